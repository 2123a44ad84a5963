// ZVZoomScrollView: finger tracking, the scroll handlers held back during a pinch, and the
// pinch handlers.
#include "ui/ZVZoomScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

namespace {

// Null when no director exists, so callers test the result before touching listeners.
ve::EventDispatcher* dispatcher() {
  ve::Director* director = ve::Director::getInstanceIfCreated();
  return director ? director->getEventDispatcher() : nullptr;
}

}  // namespace

ZVZoomScrollView* ZVZoomScrollView::create() {
  auto* view = new ZVZoomScrollView();
  if (!view->init()) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

ZVZoomScrollView::~ZVZoomScrollView() {
  // The tracking listener's handlers point at this view; it must not outlive it.
  if (ve::EventDispatcher* events = dispatcher()) {
    events->removeEventListener(m_touchesListener.get());
    events->removeEventListener(m_trackListener.get());
  }
  m_trackedTouches.clear();
}

bool ZVZoomScrollView::init() {
  const bool result = ve::ScrollView::init();
  if (!result) return false;
  // Touches reach the view through the tracking listener below, not its own.
  setTouchEnabled(false);
  setBounceEnabled(false);
  setScrollBarEnabled(false);

  // Nothing here registers this listener with the dispatcher. It carries the pinch callbacks and
  // an enabled flag, and onTouchMoved_zoom calls its move callback directly. The handlers are
  // virtual, so a subclass override is reached.
  m_touchesListener = ve::EventListenerTouchAllAtOnce::create();
  m_touchesListener->onTouchesBegan = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesBegan(t, e);
  };
  m_touchesListener->onTouchesMoved = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesMoved(t, e);
  };
  m_touchesListener->onTouchesEnded = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesEnded(t, e);
  };
  m_touchesListener->onTouchesCancelled = [this](const std::vector<ve::Touch*>& t, ve::Event* e) {
    onTouchesCancelled(t, e);
  };

  m_trackListener = ve::EventListenerTouchOneByOne::create();
  // Swallowing would keep the touch from listeners further down, so buttons in the content would
  // not hear it.
  m_trackListener->setSwallowTouches(false);
  m_trackListener->onTouchBegan = [this](ve::Touch* t, ve::Event* e) { return onTouchBegan_zoom(t, e); };
  m_trackListener->onTouchMoved = [this](ve::Touch* t, ve::Event* e) { onTouchMoved_zoom(t, e); };
  m_trackListener->onTouchEnded = [this](ve::Touch* t, ve::Event* e) { onTouchEnded_zoom(t, e); };
  m_trackListener->onTouchCancelled = [this](ve::Touch* t, ve::Event* e) { ccTouchCancelled_zoom(t, e); };

  m_trackLayer = ve::Layer::create();
  if (!m_trackLayer) return false;
  addProtectedChild(m_trackLayer, kTrackLayerZ);

  m_zoomSensitivity = kDefaultZoomSensitivity;
  // With both limits at 1, setZoomOn(true) alone changes nothing: a pinch asking for 1.2 is
  // clamped to 1 and applyZoom returns early.
  m_minZoom = 1.0f;
  m_maxZoom = 1.0f;
  m_bZoomOn = false;
  if (ve::EventDispatcher* events = dispatcher()) {
    events->addEventListenerWithSceneGraphPriority(m_trackListener.get(), m_trackLayer);
  }
  return result;
}

void ZVZoomScrollView::onEnter() {
  ve::ScrollView::onEnter();
  // Back in the running scene after an exit: listen again.
  if (ve::EventDispatcher* events = dispatcher()) {
    events->addEventListenerWithSceneGraphPriority(m_trackListener.get(), m_trackLayer);
  }
}

// The end of a touch may not arrive once the view has left the scene. A finger left in
// m_trackedTouches would make the next single drag count as two, and onTouchMoved_zoom would not
// scroll.
void ZVZoomScrollView::onExit() {
  ve::ScrollView::onExit();
  m_trackedTouches.clear();
  resetPinch();
  m_touchCount = 0;
}

void ZVZoomScrollView::update(float dt) { ve::ScrollView::update(dt); }

void ZVZoomScrollView::setInnerContainerSize(const ve::Size& size) {
  ve::ScrollView::setInnerContainerSize(size);
  jumpToTop();  // new content shows from its top
  // Only the first call records the size. A value set earlier through setOriginSize is replaced,
  // since that setter leaves m_bOriginSet false.
  if (!m_bOriginSet) {
    m_originSize = size;
    m_bOriginSet = true;
  }
}

bool ZVZoomScrollView::onTouchBegan(ve::Touch* touch, ve::Event* event) {
  if (!m_bZooming) return ve::ScrollView::onTouchBegan(touch, event);
  return touch && hitTest(touch->getLocation());
}

void ZVZoomScrollView::onTouchMoved(ve::Touch* touch, ve::Event* event) {
  if (!m_bZooming) ve::ScrollView::onTouchMoved(touch, event);
}

void ZVZoomScrollView::onTouchEnded(ve::Touch* touch, ve::Event* event) {
  if (m_bZooming) {
    // The finger was pinching, not dragging: let go of it without a glide.
    m_bZooming = false;
    ve::ScrollView::onTouchEnded(touch, event);
    // The base handler may start a glide, so the stop has to come after it.
    stopAutoScroll();
    return;
  }
  ve::ScrollView::onTouchEnded(touch, event);
}

void ZVZoomScrollView::onTouchCancelled(ve::Touch* touch, ve::Event* event) {
  if (m_bZooming) {
    m_bZooming = false;
    ve::ScrollView::onTouchCancelled(touch, event);
    stopAutoScroll();
    return;
  }
  ve::ScrollView::onTouchCancelled(touch, event);
}

// Tracks the finger whatever the scroll handler answers. Returning true claims the touch, so that
// its moves and its end are delivered here too.
bool ZVZoomScrollView::onTouchBegan_zoom(ve::Touch* touch, ve::Event* event) {
  m_trackedTouches.emplace_back(touch);
  onTouchBegan(touch, event);
  return true;
}

// Each event names one finger but a pinch needs both, so every move passes the whole tracked list,
// in the order the fingers went down. One finger scrolls, two can zoom, three or more do neither.
void ZVZoomScrollView::onTouchMoved_zoom(ve::Touch* touch, ve::Event* event) {
  std::vector<ve::Touch*> touches;
  for (const auto& tracked : m_trackedTouches) touches.push_back(tracked.get());
  if (m_touchesListener->onTouchesMoved) m_touchesListener->onTouchesMoved(touches, event);
  if (m_trackedTouches.size() == 1) onTouchMoved(touch, event);
}

void ZVZoomScrollView::onTouchEnded_zoom(ve::Touch* touch, ve::Event* event) {
  // Holds the touch past the erase below, which may drop the last other reference before
  // onTouchEnded uses it.
  ve::RefPtr<ve::Touch> keep(touch);
  auto it = std::find(m_trackedTouches.begin(), m_trackedTouches.end(), keep);
  // Worked out before the erase, which invalidates the iterator. The first finger supplied the
  // anchor, so the pinch ends with it; an empty list, as after onExit, resets too.
  const bool first = m_trackedTouches.empty() || it == m_trackedTouches.begin();
  if (it != m_trackedTouches.end()) m_trackedTouches.erase(it);
  if (first) resetPinch();
  onTouchEnded(touch, event);
}

void ZVZoomScrollView::ccTouchCancelled_zoom(ve::Touch* touch, ve::Event* event) {
  ve::RefPtr<ve::Touch> keep(touch);
  auto it = std::find(m_trackedTouches.begin(), m_trackedTouches.end(), keep);
  const bool first = m_trackedTouches.empty() || it == m_trackedTouches.begin();
  if (it != m_trackedTouches.end()) m_trackedTouches.erase(it);
  if (first) resetPinch();
  onTouchCancelled(touch, event);
}

void ZVZoomScrollView::resetPinch() {
  m_pinchAnchor = ve::Vec2(-1.0f, -1.0f);
  // A negative distance marks that no pinch has a baseline; a measured one is zero or more.
  m_prevDistance = -1.0f;
  m_bZooming = false;
}

void ZVZoomScrollView::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
  if (!m_touchesListener->isEnabled()) return;
  m_touchCount += static_cast<int>(touches.size());
}

void ZVZoomScrollView::onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event*) {
  if (!m_touchesListener->isEnabled()) return;
  m_touchCount = static_cast<int>(touches.size());
  if (!m_bZoomOn || touches.size() != 2) return;
  const ve::Vec2 a = touches[0]->getLocation();
  const ve::Vec2 b = touches[1]->getLocation();
  const float distance = std::hypot(a.x - b.x, a.y - b.y);
  // The first two-finger move only stores a baseline, so the content does not jump. The anchor
  // stays where the first finger was at that moment.
  if (m_prevDistance < 0.0f) {
    m_prevDistance = distance;
    m_pinchAnchor = a;
    m_bZooming = true;
    return;
  }
  m_bZooming = true;
  // With the default sensitivity, a spread from 200 to 240 adds 40 * 0.005 = 0.2 to the zoom. The
  // distance is stored even when the zoom was clamped, so closing the fingers at a limit takes
  // effect at once.
  applyZoom(m_zoom + (distance - m_prevDistance) * m_zoomSensitivity);
  m_prevDistance = distance;
}

void ZVZoomScrollView::onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event*) {
  if (!m_touchesListener->isEnabled()) return;
  m_touchCount = std::max(0, m_touchCount - static_cast<int>(touches.size()));
  m_pinchAnchor = ve::Vec2(-1.0f, -1.0f);
  m_prevDistance = -1.0f;
  if (m_touchCount == 0) m_bZooming = false;
}

void ZVZoomScrollView::onTouchesCancelled(const std::vector<ve::Touch*>& touches, ve::Event* event) {
  onTouchesEnded(touches, event);
}

void ZVZoomScrollView::applyZoom(float zoom) {
  // Sorting the limits lets the setters be called in either order and meets std::clamp's need for
  // low <= high. Both must stay above zero because m_zoom becomes a divisor.
  const float low = std::min(m_minZoom, m_maxZoom);
  const float high = std::max(m_minZoom, m_maxZoom);
  const float clamped = std::clamp(zoom, low, high);
  if (clamped == m_zoom) return;
  // Scale about the pinch anchor: the content point under it stays under it.
  const ve::Vec2 anchorInView = convertToNodeSpace(m_pinchAnchor);
  ve::Node* inner = getInnerContainer();
  const ve::Vec2 position = inner->getPosition();
  const float ratio = clamped / m_zoom;
  m_zoom = clamped;
  inner->setScale(clamped);
  // For an anchor at x 100, a container at x 20 and a ratio of 1.5, the new x is 100 - 80 * 1.5 =
  // -20.
  const ve::Vec2 moved(anchorInView.x - (anchorInView.x - position.x) * ratio,
                       anchorInView.y - (anchorInView.y - position.y) * ratio);
  setInnerContainerPosition(clampOffset(moved));
}
