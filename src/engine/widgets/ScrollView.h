// ScrollView: a clipped viewport onto an inner container that the player drags. The view's
// content size is the viewport; children added to the view go into the inner container, whose
// position (its lower left corner in the view's space) is the scroll offset. Drags move the
// container along the enabled axes; on release it keeps gliding with the finger's speed
// (inertia) and, with bounce on, may run past an end and springs back. A scroll bar shows
// where the viewport is on the vertical axis. With clipping on, content wholly outside the
// viewport is not drawn at all. Leans on the event dispatcher (one touch
// listener of its own) and on its per-frame update for the automatic motion.
//
// Offsets: the container at y = 0 shows its bottom end, at y = height - inner height its top
// end (the same for x with widths). Percentages run from 0 at the top to 100 at the bottom.
//
// A subclass that routes touches itself (to track several fingers, say) switches the view's
// own listener off with setTouchEnabled(false) and calls the onTouch* handlers directly. Left
// on, it does no harm: a press already driving the view is refused the second time, so each
// touch drags the view once.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

namespace ve {

class Event;
class EventListenerTouchOneByOne;

class ScrollView : public Node {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        Scrolling,        // the container moved (drag or automatic motion)
        BounceTop,        // a spring-back to the top end finished
        BounceBottom,     // a spring-back to the bottom end finished
        BounceLeft,
        BounceRight,
        AutoScrollEnded,  // inertia, a spring-back or a timed scroll came to rest
    };
    using Callback = std::function<void(ScrollView*, EventType)>;

    // Seconds a spring-back takes.
    static constexpr float kBounceBackSeconds = 0.3f;
    // Inertia: the release speed falls to 1/e every this many seconds.
    static constexpr float kInertiaTimeConstant = 0.325f;
    // Below this speed (design units per second) gliding stops.
    static constexpr float kStopSpeed = 20.0f;
    // Only moves this recent (seconds) count towards the release speed.
    static constexpr float kVelocityWindow = 0.1f;
    static constexpr float kMaxSpeed = 5000.0f;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }

    // The viewport size; the inner container grows to at least this size.
    void setContentSize(const Size& size) override;

    Node* getInnerContainer() const { return m_inner.get(); }
    // Never smaller than the viewport. The container keeps its position, moved back inside
    // the ends when the new size would leave it outside.
    virtual void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Placed as given (not clamped); a position past an end springs back on the next release.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    // Children go into the inner container.
    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setBounceEnabled(bool enabled) { m_bounce = enabled; }
    bool isBounceEnabled() const { return m_bounce; }
    void setInertiaScrollEnabled(bool enabled) { m_inertia = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertia; }
    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const { return m_clipping; }

    void setScrollBarEnabled(bool enabled) { m_barEnabled = enabled; }
    bool isScrollBarEnabled() const { return m_barEnabled; }
    void setScrollBarColor(const Color3B& color) { m_barColor = color; }
    const Color3B& getScrollBarColor() const { return m_barColor; }
    void setScrollBarOpacity(uint8_t opacity) { m_barOpacity = opacity; }
    uint8_t getScrollBarOpacity() const { return m_barOpacity; }
    void setScrollBarWidth(float width) { m_barWidth = width; }
    float getScrollBarWidth() const { return m_barWidth; }
    // Distance of the vertical bar from the right edge (x) and from the top and bottom (y).
    void setScrollBarPositionFromCorner(const Vec2& offset) { m_barCorner = offset; }
    const Vec2& getScrollBarPositionFromCorner() const { return m_barCorner; }
    // With auto-hide on, the bar shows while the content moves and fades out over the
    // auto-hide time once it rests.
    void setScrollBarAutoHideEnabled(bool enabled) { m_barAutoHide = enabled; }
    bool isScrollBarAutoHideEnabled() const { return m_barAutoHide; }
    void setScrollBarAutoHideTime(float seconds) { m_barAutoHideTime = seconds; }
    // The bar's rectangle in the view's space and its opacity now; false when none shows.
    bool getScrollBarRect(Rect& rect, uint8_t& opacity) const;

    // The view's own touch listener (on by default; it swallows the touches it claims).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setSwallowTouches(bool swallow);

    // True when the world point is on the view: the view and its ancestors are visible and the
    // point is inside the viewport and inside every clipping scroll view around it.
    bool hitTest(const Vec2& worldPoint) const;

    // Touch handlers: a press on the view claims the touch and stops automatic motion, moves
    // drag the container, the release starts inertia or a spring-back. One finger drives the
    // view at a time; a second press while one is down is refused.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    bool isDragging() const { return static_cast<bool>(m_touch); }

    // Advances the automatic motion (inertia, spring-back, timed scrolls).
    void update(float dt) override;
    bool isAutoScrolling() const { return m_motion != Motion::None; }
    void stopAutoScroll();

    void jumpToTop();
    void jumpToBottom();
    void jumpToPercentVertical(float percent);
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);
    void scrollToPercentVertical(float percent, float seconds);
    // Where the viewport is: 0 at the top end, 100 at the bottom end (0 when nothing scrolls).
    float getScrolledPercentVertical() const;

    void addEventListener(const Callback& callback) { m_callbacks.push_back(callback); }

    void onEnter() override;
    void onExit() override;
    void visit(DrawList& list, const AffineTransform& parentToFrame) override;

protected:
    ScrollView() = default;
    ~ScrollView() override;

    // Moves the container by delta along the enabled axes. With bounce on, the part of a move
    // that goes further past an end counts half; with bounce off the container stops at the ends.
    void dragInnerContainer(const Vec2& delta);
    // Starts a spring-back when the container is past an end; false when it is inside.
    bool startBounceBack();
    // The container position limited to the ends on the enabled axes.
    Vec2 clampOffset(const Vec2& offset) const;
    // Adds a child to the view itself instead of its inner container.
    void addProtectedChild(Node* child, int localZOrder) { Node::addChild(child, localZOrder); }

private:
    enum class Motion { None, Inertia, Animated };
    struct Sample {
        Vec2 delta;
        double time = 0.0;
    };

    Vec2 minOffset() const;
    // Sizes the container to at least the view and keeps it within its limits. Resizing the
    // view uses this directly, so a subclass's setInnerContainerSize hears only its callers.
    void fitInnerContainer(const Size& size);
    Vec2 axisMask() const;
    void startAnimatedScroll(const Vec2& target, float seconds, bool bounce);
    void finishMotion();
    void emit(EventType type);
    void markActivity();
    Vec2 releaseVelocity(double now) const;

    RefPtr<Node> m_inner;
    RefPtr<EventListenerTouchOneByOne> m_listener;
    Direction m_direction = Direction::Vertical;
    bool m_bounce = false;
    bool m_inertia = true;
    bool m_clipping = true;
    bool m_touchEnabled = false;

    bool m_barEnabled = true;
    Color3B m_barColor{90, 90, 90};
    uint8_t m_barOpacity = 110;
    float m_barWidth = 4.0f;
    Vec2 m_barCorner{2.0f, 2.0f};
    bool m_barAutoHide = true;
    float m_barAutoHideTime = 0.3f;
    double m_lastActivity = -1e9;

    RefPtr<Touch> m_touch;  // the finger driving the view
    std::vector<Sample> m_samples;
    double m_lastMoveTime = 0.0;

    Motion m_motion = Motion::None;
    Vec2 m_velocity;
    Vec2 m_animStart;
    Vec2 m_animTarget;
    float m_animSeconds = 0.0f;
    float m_animElapsed = 0.0f;
    bool m_animIsBounce = false;

    std::vector<Callback> m_callbacks;
};

}  // namespace ve
