// GdprPopLayer: the consent dialog of both GDPR screens. A fixed board image over a dark
// backing, a hidden close button, and five action slots (yes, no, ok, extra, hide); the extra
// button runs its action and leaves the dialog open, the others close it afterwards.
#pragma once

#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"
#include "ui/ZvLayer.h"

class GdprPopLayer : public ZvLayer {
 public:
  static constexpr uint8_t kBackingOpacity = 196;
  static constexpr int kCloseZ = 100;

  static GdprPopLayer* create();
  bool init() override;
  void onKeyReleased(ve::KeyCode key, ve::Event* event) override;

  // Each stores the action and puts a button of the image at (x, y) on the board. Returns
  // the button, or null when the image cannot be loaded.
  TouchSprite* addYesBtn(const char* image, float x, float y, ve::Ref* target, PopActionHandler action);
  TouchSprite* addNoBtn(const char* image, float x, float y, ve::Ref* target, PopActionHandler action);
  TouchSprite* addOkBtn(const char* image, float x, float y, ve::Ref* target, PopActionHandler action);
  TouchSprite* addExtraBtn(const char* image, float x, float y, ve::Ref* target, PopActionHandler action);

  void setYesClickFunc(ve::Ref* target, PopActionHandler action) { m_yesAction = {target, action}; }
  void setNoClickFunc(ve::Ref* target, PopActionHandler action) { m_noAction = {target, action}; }
  void setOkClickFunc(ve::Ref* target, PopActionHandler action) { m_okAction = {target, action}; }
  void setExtraClickFunc(ve::Ref* target, PopActionHandler action) { m_extraAction = {target, action}; }
  void setHideClickFunc(ve::Ref* target, PopActionHandler action) { m_hideAction = {target, action}; }

  void hide_CloseX_Btn();
  void OnClick_Hide_End();

  bool yesCallBack(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool noCallBack(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool okCallBack(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool extraCallBack(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
  bool OnClick_Hide(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);

  ve::Node* getBoard() const { return m_board; }
  TouchSprite* getCloseButton() const { return m_closeButton; }
  bool isClosed() const { return m_bClosed; }

 protected:
  GdprPopLayer() = default;
  ~GdprPopLayer() override = default;

  TouchSprite* addActionButton(const char* image, float x, float y, ClickHandler handler);
  bool handleButton(tagCLICK_EVENT_ID event, bool inside, const PopAction& action, bool closes);
  void close();

  ve::Node* m_board = nullptr;          // child of the layer
  TouchSprite* m_closeButton = nullptr;  // child of the board
  bool m_bClosed = false;
  PopAction m_yesAction;
  PopAction m_noAction;
  PopAction m_okAction;
  PopAction m_extraAction;
  PopAction m_hideAction;
};
