// PopLayer: the game's modal dialog. A dimmed full-screen layer with a nine-patch panel, a
// message label, an optional close button and up to three action buttons (yes, no, ok). A
// button or the back key runs the caller's action, then asks the owning layer to remove the
// dialog on the next scheduler tick. Stack it with owner->addLayer(dialog, true, 0).
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "ui/TouchSprite.h"
#include "ui/ZvLayer.h"

// A dialog action: a member function without arguments of a target (not retained).
using PopActionHandler = void (ve::Ref::*)();

template <class T>
PopActionHandler popAction(void (T::*action)()) {
  return static_cast<PopActionHandler>(action);
}

struct PopAction {
  ve::Ref* target = nullptr;
  PopActionHandler handler = nullptr;

  bool isSet() const { return target != nullptr && handler != nullptr; }
  // Runs the action; an empty one is skipped.
  void run() const;
};

class PopLayer : public ZvLayer {
 public:
  static constexpr float kDefaultWidth = 400.0f;
  static constexpr float kDefaultHeight = 280.0f;
  static constexpr int kPanelZ = 1;
  static constexpr int kDecorationZ = 5;
  static constexpr int kMessageZ = 7;
  static constexpr int kYesZ = 20;
  static constexpr int kNoZ = 30;
  static constexpr int kOkZ = 40;
  static constexpr int kCloseZ = 100;

  static PopLayer* create();
  bool init() override;

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void onKeyPressed(ve::KeyCode key, ve::Event* event) override;
  void onKeyReleased(ve::KeyCode key, ve::Event* event) override;

  virtual ve::Label* getMessageLabel() const { return m_messageLabel; }
  virtual void setMessageLabel(ve::Label* label) { m_messageLabel = label; }

  // Resizes the panel and re-places the close button and the message; action buttons stay.
  void setPopSize(float width, float height);
  const ve::Size& getPopSize() const { return m_popSize; }
  // The message text; "|" in it (the string table's line-break mark) starts a new line.
  void setMessage(const std::string& text);
  // Label centre at 31 + fraction x (height - 42) on the panel, fraction clamped to 0..1.
  void setMessagePositionY(float fraction);
  // Places a decoration at (fx x width, fy x height) on the panel, z-order 5.
  void setBackground(ve::Node* sprite, float fx, float fy);
  void hide_Back_Btn();

  // Each stores the action, builds a button from the image bound to the dialog's own handler
  // and places it at (x, y) on the panel. Returns the button (null when the image is missing
  // and no sprite could be made).
  TouchSprite* addYesBtn(const char* image, float x, float y, ve::Ref* target, PopActionHandler action);
  TouchSprite* addNoBtn(const char* image, float x, float y, ve::Ref* target, PopActionHandler action);
  TouchSprite* addOkBtn(const char* image, float x, float y, ve::Ref* target, PopActionHandler action);

  bool yesCallBack(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool noCallBack(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool okCallBack(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool OnClick_Hide(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);

  bool isClosed() const { return m_bClosed; }
  // The panel: a nine-patch of the panel image, or a plain node of the same size when the
  // image is missing.
  ve::Node* getBackground() const { return m_background; }
  TouchSprite* getCloseButton() const { return m_closeButton; }

 protected:
  PopLayer() = default;
  ~PopLayer() override = default;

  TouchSprite* addActionButton(const char* image, float x, float y, int z, ClickHandler handler);
  // Shared body of the four button handlers: the action runs on a completed click.
  bool handleButton(tagCLICK_EVENT_ID event, bool inside, const PopAction* action);
  // Queues this dialog's removal on its owner, once.
  void close();

  ve::Size m_popSize{kDefaultWidth, kDefaultHeight};
  ve::Node* m_background = nullptr;  // the panel, child of the layer
  TouchSprite* m_closeButton = nullptr;      // child of the panel
  bool m_bClosed = false;
  PopAction m_yesAction;
  PopAction m_noAction;
  PopAction m_okAction;
  ve::Label* m_messageLabel = nullptr;  // child of the panel
};
