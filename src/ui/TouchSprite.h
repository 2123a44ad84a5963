// TouchSprite: the sprite behind every button and every puzzle block. It owns up to three
// image children (normal, pressed, disabled), tests touches against its own content box and
// reports each phase of a claimed touch to one callback, a member function of a target object
// (not retained). The callback decides whether a touch is claimed and what a click does; the
// sprite only swaps its images and filters touches by its enabled and visibility state.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"

enum tagCLICK_EVENT_ID : int32_t {
  CLICK_EVENT_BEGAN = 0,  // a touch begins inside the sprite
  CLICK_EVENT_MOVED = 1,  // a claimed touch moves
  CLICK_EVENT_ENDED = 2,  // a claimed touch is lifted
};

// bool handler(sender, touch, event, tag, inside). The sender is the TouchSprite itself, tag
// its node tag at delivery, inside whether the touch point lies in its content box.
using ClickHandler = bool (ve::Ref::*)(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event,
                                       int tag, bool inside);

// Turns a member function of any Ref subclass into a ClickHandler.
template <class T>
ClickHandler clickHandler(bool (T::*handler)(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID, int, bool)) {
  return static_cast<ClickHandler>(handler);
}

class TouchSprite : public ve::Sprite {
 public:
  // Image children: z-order and tag of each look.
  static constexpr int kNormalZ = -30, kNormalTag = 10;
  static constexpr int kSelectedZ = -20, kSelectedTag = 20;
  static constexpr int kDisabledZ = -10, kDisabledTag = 30;

  // Any path may be null; a path that fails to load gives no image. Autoreleased.
  static TouchSprite* create(const char* normalImage, const char* selectedImage,
                             const char* disabledImage, ve::Ref* target, ClickHandler callback);
  // The same with ready nodes, any of which may be null. Autoreleased.
  static TouchSprite* createWithNodes(ve::Node* normal, ve::Node* selected, ve::Node* disabled,
                                      ve::Ref* target, ClickHandler callback);

  bool initWithNormalImage(const char* normalImage, const char* selectedImage,
                           const char* disabledImage, ve::Ref* target, ClickHandler callback);
  bool initWithNormalSprite(ve::Node* normal, ve::Node* selected, ve::Node* disabled,
                            ve::Ref* target, ClickHandler callback);

  void setNormalImage(ve::Node* image);
  void setSelectedImage(ve::Node* image);
  void setDisabledImage(ve::Node* image);
  ve::Node* getNormalImage() const { return m_normalImage; }
  ve::Node* getSelectedImage() const { return m_selectedImage; }
  ve::Node* getDisabledImage() const { return m_disabledImage; }
  // The pressed look made from the normal image: scaled by (W - 1) / W, opacity 200.
  void setSelectedImageAutoCreate();

  void setOpacity(uint8_t opacity) override;
  void setColor(const ve::Color3B& color) override;

  void onEnter() override;
  void onExit() override;

  // Single-touch protocol (the registered listener).
  virtual bool onTouchBegan(ve::Touch* touch, ve::Event* event);
  virtual void onTouchMoved(ve::Touch* touch, ve::Event* event);
  virtual void onTouchEnded(ve::Touch* touch, ve::Event* event);
  virtual void ccTouchCancelled(ve::Touch* touch, ve::Event* event);
  // Multi-touch protocol: the same for the first touch of a batch, while m_touchesListener
  // is enabled. That listener is never registered, so these hear nothing from the platform.
  virtual void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void onTouchesCancelled(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void touchDelegateRetain();
  virtual void touchDelegateRelease();
  virtual void selected();
  virtual void unselected();
  virtual bool isSelected() const { return m_bSelected; }
  virtual void setEnabled(bool enabled);
  virtual bool isEnabled() const { return m_bEnabled; }
  virtual void updateImagesVisibility();

  // The touch point lies in the content box (anchor-relative, through every ancestor).
  bool containsTouchLocation(const ve::Touch* touch) const;
  // Enabled, touchable, visible, and every ancestor visible.
  bool isAcceptingTouches() const;
  void setTouchEnabled(bool enabled) { m_bTouchEnable = enabled; }
  bool isTouchEnabled() const { return m_bTouchEnable; }
  tagCLICK_EVENT_ID getClickEventId() const { return m_clickEventId; }
  ve::EventListenerTouchOneByOne* getTouchListener() const { return m_touchListener.get(); }
  ve::EventListenerTouchAllAtOnce* getTouchesListener() const { return m_touchesListener.get(); }

 protected:
  TouchSprite();
  ~TouchSprite() override;

  bool deliver(ve::Touch* touch, bool inside);

  tagCLICK_EVENT_ID m_clickEventId = CLICK_EVENT_BEGAN;
  ve::RefPtr<ve::EventListenerTouchOneByOne> m_touchListener;
  ve::RefPtr<ve::EventListenerTouchAllAtOnce> m_touchesListener;
  bool m_bTouchEnable = false;
  bool m_bSelected = false;
  bool m_bEnabled = false;
  ve::Ref* m_target = nullptr;
  ClickHandler m_callback = nullptr;
  ve::Node* m_normalImage = nullptr;    // child
  ve::Node* m_selectedImage = nullptr;  // child
  ve::Node* m_disabledImage = nullptr;  // child
  bool m_bTouchesTracking = false;
};
