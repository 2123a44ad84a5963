// DragScrollView: container limits, dragging, the glide after a fast release, and clipping.
#include "ui/DragScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/DrawList.h"

namespace {

// A release glides when the finger moved within this time before lifting.
constexpr float kGlideWindow = 0.1f;
// Slowest release speed that glides, and the speed at which a glide stops (points/second).
constexpr float kGlideStartSpeed = 60.0f;
// A glide that starts at 60 points/second falls below this after about ln(60 / 10) / 4 = 0.45 s.
constexpr float kGlideStopSpeed = 10.0f;
// Speed lost per second during a glide, as a factor (speed x exp(-kGlideDamping x t)).
constexpr float kGlideDamping = 4.0f;
// Floor for the time a drag step is divided by: two moves between updates leave m_sinceLastMove at
// 0.
constexpr float kMinMoveInterval = 1.0f / 60.0f;

}  // namespace

DragScrollView* DragScrollView::create() {
  auto* view = new DragScrollView();
  if (!view->init()) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

bool DragScrollView::init() {
  if (!ve::Layer::init()) return false;
  m_inner = ve::Layer::create();
  if (!m_inner) return false;
  m_inner->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
  m_inner->setPosition(0.0f, 0.0f);
  m_inner->setContentSize(getContentSize());
  // The qualified call attaches the container to the view itself; this class's own addChild would
  // try to add m_inner to itself.
  ve::Layer::addChild(m_inner, 0);
  // Both the glide and the time since the last drag step advance in update().
  scheduleUpdate();
  return true;
}

void DragScrollView::setContentSize(const ve::Size& size) {
  ve::Layer::setContentSize(size);
  // Refits from the size last asked for, not the enlarged one, so the container can shrink again:
  // with 300 requested, a view height of 400 gives 400, and a later 200 gives 300. This also
  // scrolls back to the top.
  if (m_inner) DragScrollView::setInnerContainerSize(m_requestedInnerSize);
}

void DragScrollView::setInnerContainerSize(const ve::Size& size) {
  m_requestedInnerSize = size;
  const ve::Size& view = getContentSize();
  const ve::Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
  m_inner->setContentSize(fitted);
  // New content shows from its top.
  const float top = view.height - fitted.height * m_inner->getScaleY();
  // Keeps the horizontal position as far as the new limits allow. A view 400 high with content
  // 1000 high at scale 1 puts y at -600.
  m_inner->setPosition(clampPosition(ve::Vec2(m_inner->getPositionX(), top)));
}

const ve::Size& DragScrollView::getInnerContainerSize() const { return m_inner->getContentSize(); }

void DragScrollView::setInnerContainerPosition(const ve::Vec2& position) { m_inner->setPosition(position); }

const ve::Vec2& DragScrollView::getInnerContainerPosition() const { return m_inner->getPosition(); }

// Capped at 0 because std::clamp needs its lower bound not above the upper one. With a view 400
// wide and a container of 1000, scale 1 gives -600, while scale 0.3 gives 0 and the axis cannot
// move.
float DragScrollView::getMinContainerX() const {
  return std::min(0.0f, getContentSize().width - m_inner->getContentSize().width * m_inner->getScaleX());
}

float DragScrollView::getMinContainerY() const {
  return std::min(0.0f, getContentSize().height - m_inner->getContentSize().height * m_inner->getScaleY());
}

ve::Vec2 DragScrollView::clampPosition(const ve::Vec2& position) const {
  return ve::Vec2(std::clamp(position.x, getMinContainerX(), 0.0f),
                  std::clamp(position.y, getMinContainerY(), 0.0f));
}

// y grows upwards, so the lowest position shows the top edge. The glide is stopped first, or the
// next update would move the content on.
void DragScrollView::jumpToTop() {
  stopScrolling();
  setInnerContainerPosition(ve::Vec2(m_inner->getPositionX(), getMinContainerY()));
}

void DragScrollView::jumpToBottom() {
  stopScrolling();
  setInnerContainerPosition(ve::Vec2(m_inner->getPositionX(), 0.0f));
}

void DragScrollView::stopScrolling() {
  m_autoScrolling = false;
  m_velocity = ve::Vec2(0.0f, 0.0f);
}

void DragScrollView::addChild(ve::Node* child) { m_inner->addChild(child); }
void DragScrollView::addChild(ve::Node* child, int localZOrder) { m_inner->addChild(child, localZOrder); }
void DragScrollView::addChild(ve::Node* child, int localZOrder, int tag) {
  m_inner->addChild(child, localZOrder, tag);
}
void DragScrollView::addChild(ve::Node* child, int localZOrder, const std::string& name) {
  m_inner->addChild(child, localZOrder, name);
}

// For children that must stay put while the content scrolls; they are still clipped to the view's
// box.
void DragScrollView::addProtectedChild(ve::Node* child, int localZOrder) {
  ve::Layer::addChild(child, localZOrder);
}

bool DragScrollView::hitTest(const ve::Vec2& worldPoint) const {
  const ve::Vec2 point = convertToNodeSpace(worldPoint);
  const ve::Size& size = getContentSize();
  return point.x >= 0.0f && point.x <= size.width && point.y >= 0.0f && point.y <= size.height;
}

bool DragScrollView::onTouchBegan(ve::Touch* touch, ve::Event*) {
  // One hidden ancestor is enough to refuse the touch.
  for (const ve::Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  if (!touch || !hitTest(touch->getLocation())) return false;
  handlePressLogic(touch);
  return true;
}

void DragScrollView::onTouchMoved(ve::Touch* touch, ve::Event*) { handleMoveLogic(touch); }

void DragScrollView::onTouchEnded(ve::Touch* touch, ve::Event*) { handleReleaseLogic(touch); }

void DragScrollView::onTouchCancelled(ve::Touch* touch, ve::Event*) { handleReleaseLogic(touch); }

// Pressing catches a gliding container at once and starts the drag distance afresh.
void DragScrollView::handlePressLogic(ve::Touch*) {
  stopScrolling();
  m_touchDown = true;
  m_moveDistance = 0.0f;
  m_sinceLastMove = 0.0f;
}

void DragScrollView::handleMoveLogic(ve::Touch* touch) {
  if (!m_touchDown || !touch) return;
  // Measured in the view's own space, so the content keeps up with the finger when the view is
  // scaled.
  const ve::Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
  const ve::Vec2 before = m_inner->getPosition();
  scrollBy(delta);
  const ve::Vec2 moved = m_inner->getPosition() - before;
  // Counts finger travel, including travel that a limit or a locked axis kept from moving the
  // container.
  m_moveDistance += std::sqrt(delta.x * delta.x + delta.y * delta.y);
  const float interval = std::max(m_sinceLastMove, kMinMoveInterval);
  // Uses the movement left after clamping, so pushing against a limit gives no speed. A 5 point
  // step with no update since the last one gives 5 / (1/60) = 300 points/second.
  m_velocity = ve::Vec2(moved.x / interval, moved.y / interval);
  m_sinceLastMove = 0.0f;
}

void DragScrollView::handleReleaseLogic(ve::Touch*) {
  if (!m_touchDown) return;
  m_touchDown = false;
  const float speed = std::sqrt(m_velocity.x * m_velocity.x + m_velocity.y * m_velocity.y);
  // The velocity stays as the last move left it, so the time test is what stops a finger that
  // rested before lifting from starting a glide.
  m_autoScrolling = m_inertia && m_sinceLastMove <= kGlideWindow && speed >= kGlideStartSpeed;
  if (!m_autoScrolling) m_velocity = ve::Vec2(0.0f, 0.0f);
}

void DragScrollView::scrollBy(const ve::Vec2& delta) {
  ve::Vec2 step = delta;
  if (m_direction == Direction::Vertical || m_direction == Direction::None) step.x = 0.0f;
  if (m_direction == Direction::Horizontal || m_direction == Direction::None) step.y = 0.0f;
  setInnerContainerPosition(clampPosition(m_inner->getPosition() + step));
}

void DragScrollView::update(float dt) {
  if (m_touchDown) m_sinceLastMove += dt;
  if (m_autoScrolling) autoScrollStep(dt);
}

void DragScrollView::autoScrollStep(float dt) {
  const ve::Vec2 before = m_inner->getPosition();
  scrollBy(ve::Vec2(m_velocity.x * dt, m_velocity.y * dt));
  const ve::Vec2 moved = m_inner->getPosition() - before;
  // The exponential makes the slowdown independent of frame rate; at 1/60 s the factor is about
  // 0.94, taking 300 to about 281.
  const float damping = std::exp(-kGlideDamping * dt);
  m_velocity = ve::Vec2(m_velocity.x * damping, m_velocity.y * damping);
  const float speed = std::sqrt(m_velocity.x * m_velocity.x + m_velocity.y * m_velocity.y);
  // A glide ends when it slows down or runs into a limit.
  if (speed < kGlideStopSpeed || (moved.x == 0.0f && moved.y == 0.0f)) stopScrolling();
}

void DragScrollView::visit(ve::DrawList& list, const ve::AffineTransform& parentToFrame) {
  if (!isVisible()) return;
  const ve::AffineTransform toFrame = parentToFrame * getNodeToParentTransform();
  const ve::Size& size = getContentSize();
  // The clip is in frame coordinates, so it needs the view's own transform included, while
  // Layer::visit below takes the parent's. Each push needs its pop, or the clip would stay on for
  // whatever is drawn next.
  list.pushClip(toFrame.apply(ve::Rect(0.0f, 0.0f, size.width, size.height)));
  ve::Layer::visit(list, parentToFrame);
  list.popClip();
}
