// DragScrollView: a clipped scrolling container. Children added to it go into an inner
// container that is dragged within the view's content box; a release while moving fast keeps
// the container gliding (slowing down) and the container never leaves its limits. It has no
// touch listener of its own: the owner of the input (ZVZoomScrollView) feeds it touches
// through onTouchBegan / Moved / Ended / Cancelled.
#pragma once

#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"

class DragScrollView : public ve::Layer {
 public:
  enum class Direction { None, Vertical, Horizontal, Both };

  static DragScrollView* create();
  bool init() override;

  // The visible box of the view (clip rectangle).
  void setContentSize(const ve::Size& size) override;
  void setDirection(Direction direction) { m_direction = direction; }
  Direction getDirection() const { return m_direction; }

  ve::Node* getInnerContainer() const { return m_inner; }
  // The inner container is at least as large as the view; new content shows from its top.
  virtual void setInnerContainerSize(const ve::Size& size);
  const ve::Size& getInnerContainerSize() const;
  // Lower-left corner of the inner container in the view; not clamped.
  void setInnerContainerPosition(const ve::Vec2& position);
  const ve::Vec2& getInnerContainerPosition() const;
  // The limits of the container position on each axis (min <= max).
  float getMinContainerX() const;
  float getMinContainerY() const;
  void jumpToTop();
  void jumpToBottom();

  void setInertiaScrollEnabled(bool enabled) { m_inertia = enabled; }
  bool isInertiaScrollEnabled() const { return m_inertia; }
  bool isAutoScrolling() const { return m_autoScrolling; }
  virtual void stopScrolling();
  // Total distance the current (or last) touch has dragged the content, in points.
  float getTouchMoveDistance() const { return m_moveDistance; }

  // Children go into the inner container.
  void addChild(ve::Node* child) override;
  void addChild(ve::Node* child, int localZOrder) override;
  void addChild(ve::Node* child, int localZOrder, int tag) override;
  void addChild(ve::Node* child, int localZOrder, const std::string& name) override;

  // Touch handling: a touch that begins inside the view's box drags the container.
  virtual bool onTouchBegan(ve::Touch* touch, ve::Event* event);
  virtual void onTouchMoved(ve::Touch* touch, ve::Event* event);
  virtual void onTouchEnded(ve::Touch* touch, ve::Event* event);
  virtual void onTouchCancelled(ve::Touch* touch, ve::Event* event);

  // The glide after a fast release.
  void update(float dt) override;
  void visit(ve::DrawList& list, const ve::AffineTransform& parentToFrame) override;

  // Whether a point in world space lies in the view's box.
  bool hitTest(const ve::Vec2& worldPoint) const;

 protected:
  DragScrollView() = default;
  ~DragScrollView() override = default;

  // Adds a child to the view itself rather than to the inner container.
  void addProtectedChild(ve::Node* child, int localZOrder);
  void handlePressLogic(ve::Touch* touch);
  void handleMoveLogic(ve::Touch* touch);
  void handleReleaseLogic(ve::Touch* touch);
  void autoScrollStep(float dt);
  // Moves the container by delta along the allowed axes, clamped to the limits.
  void scrollBy(const ve::Vec2& delta);
  ve::Vec2 clampPosition(const ve::Vec2& position) const;

  ve::Layer* m_inner = nullptr;  // child
  Direction m_direction = Direction::Vertical;
  bool m_inertia = true;
  bool m_touchDown = false;
  bool m_autoScrolling = false;
  ve::Vec2 m_velocity;  // points per second, for the glide
  float m_moveDistance = 0.0f;
  float m_sinceLastMove = 0.0f;  // seconds since the last drag step
  ve::Size m_requestedInnerSize;  // as last asked for; the container is at least the view's size
};
