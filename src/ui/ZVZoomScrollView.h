// ZVZoomScrollView: the stage grid's scrolling container. On top of the engine's scroll view
// (drag, glide, clipping; its own listener off, no bounce, no scroll bar) it tracks every finger on the view with a non-swallowing listener that hears
// touches before the view's content, so a one-finger drag scrolls while a two-finger gesture
// could become a pinch zoom. Zoom is off and limited to exactly 1 by default, so the view only
// scrolls; a pinch with zoom switched on scales the inner container within the limits.
#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ScrollView.h"

class ZVZoomScrollView : public ve::ScrollView {
 public:
  static constexpr float kDefaultZoomSensitivity = 0.005f;
  static constexpr int kTrackLayerZ = 100;

  static ZVZoomScrollView* create();
  bool init() override;

  void update(float dt) override;
  void onEnter() override;
  void onExit() override;

  // Scroll handlers: the base behaviour, except while a pinch is in progress.
  bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;
  void onTouchMoved(ve::Touch* touch, ve::Event* event) override;
  void onTouchEnded(ve::Touch* touch, ve::Event* event) override;
  void onTouchCancelled(ve::Touch* touch, ve::Event* event) override;

  // Pinch handlers, run through m_touchesListener while it is enabled.
  virtual void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event* event);
  virtual void onTouchesCancelled(const std::vector<ve::Touch*>& touches, ve::Event* event);

  // Finger tracking (m_trackListener).
  virtual bool onTouchBegan_zoom(ve::Touch* touch, ve::Event* event);
  virtual void onTouchMoved_zoom(ve::Touch* touch, ve::Event* event);
  virtual void onTouchEnded_zoom(ve::Touch* touch, ve::Event* event);
  virtual void ccTouchCancelled_zoom(ve::Touch* touch, ve::Event* event);

  // Shows the content from its top; the first call also records the size as the origin size.
  void setInnerContainerSize(const ve::Size& size) override;
  virtual void setOriginSize(const ve::Size& size) { m_originSize = size; }
  void setZoomOn(bool on) { m_bZoomOn = on; }
  void setZoomSensitivity(float sensitivity) { m_zoomSensitivity = sensitivity; }
  void setMinZoom(float zoom) { m_minZoom = zoom; }
  void setMaxZoom(float zoom) { m_maxZoom = zoom; }
  // Stops a glide in progress.
  void stopScrolling() { stopAutoScroll(); }

  bool isZoomOn() const { return m_bZoomOn; }
  float getZoom() const { return m_zoom; }
  float getZoomSensitivity() const { return m_zoomSensitivity; }
  float getMinZoom() const { return m_minZoom; }
  float getMaxZoom() const { return m_maxZoom; }
  bool isZooming() const { return m_bZooming; }
  const ve::Vec2& getPinchAnchor() const { return m_pinchAnchor; }
  float getPrevDistance() const { return m_prevDistance; }
  int getTouchCount() const { return m_touchCount; }
  const ve::Size& getOriginSize() const { return m_originSize; }
  std::size_t getTrackedTouchCount() const { return m_trackedTouches.size(); }

 protected:
  ZVZoomScrollView() = default;
  ~ZVZoomScrollView() override;

  void resetPinch();
  void applyZoom(float zoom);

  ve::RefPtr<ve::EventListenerTouchAllAtOnce> m_touchesListener;
  ve::RefPtr<ve::EventListenerTouchOneByOne> m_trackListener;
  ve::Layer* m_trackLayer = nullptr;  // child; gives m_trackListener its place in the order
  std::vector<ve::RefPtr<ve::Touch>> m_trackedTouches;
  bool m_bZooming = false;
  ve::Vec2 m_pinchAnchor{-1.0f, -1.0f};
  int m_touchCount = 0;
  float m_prevDistance = -1.0f;
  float m_zoom = 1.0f;
  float m_zoomSensitivity = kDefaultZoomSensitivity;
  float m_minZoom = 1.0f;
  float m_maxZoom = 1.0f;
  bool m_bZoomOn = false;
  bool m_bOriginSet = false;
  ve::Size m_originSize;
};
