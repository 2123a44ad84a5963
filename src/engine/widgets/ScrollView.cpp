// ScrollView: drag, inertia and spring-back work on the container offset per enabled axis.
// Inertia lets the release speed decay exponentially; past an end (bounce on) the speed is
// braked hard and a timed ease-out brings the container back to the end. Touch timing comes
// from the director's frame clock so that it follows the manual clock in tests.
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/backend/DrawList.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

namespace ve {

namespace {

// Past an end, gliding speed falls to 1/e in this many seconds.
constexpr float kOvershootBrakeSeconds = 0.04f;
// How far past an end the container may go, as a share of the viewport.
constexpr float kMaxOvershootShare = 0.5f;
// Offsets closer than this count as equal, so rounding errors start no bounce and show no scroll
// bar.
constexpr float kEpsilon = 1e-3f;

double now()
{
    return Director::getInstance()->getTotalTime();
}

// Starts fast and slows towards the end: t 0 gives 0, t 0.5 gives 0.875 and t 1 gives exactly 1.
float easeOutCubic(float t)
{
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

}  // namespace

ScrollView* ScrollView::create()
{
    auto* view = new ScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::~ScrollView()
{
    // The listener is null while touch is disabled, and the director may already be gone at
    // shutdown.
    if (m_listener) {
        if (Director* director = Director::getInstanceIfCreated()) {
            director->getEventDispatcher()->removeEventListener(m_listener.get());
        }
    }
}

bool ScrollView::init()
{
    if (!Node::init()) {
        return false;
    }
    m_inner = Node::create();
    m_inner->setAnchorPoint(Vec2::ZERO);
    // Calls the base version on purpose: this class's addChild() forwards to the container and
    // would ignore the container itself.
    Node::addChild(m_inner.get(), 0);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    // The size can be set before init() has made the container, so there may be nothing to fit
    // yet.
    if (m_inner) {
        fitInnerContainer(m_inner->getContentSize());
    }
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    fitInnerContainer(size);
}

void ScrollView::fitInnerContainer(const Size& size)
{
    const Size view = getContentSize();
    // The container is never smaller than the viewport on either axis. A 100 high request in a 200
    // high view gives 200, which leaves no room to scroll.
    m_inner->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    // Clamping must follow the resize, because the permitted offsets depend on the new container
    // size.
    m_inner->setPosition(clampOffset(m_inner->getPosition()));
}

const Size& ScrollView::getInnerContainerSize() const
{
    return m_inner->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    // The position is taken as given, without clamping, so a caller can put the container past an
    // end. Scrolling is emitted even if the position did not change.
    m_inner->setPosition(position);
    emit(EventType::Scrolling);
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return m_inner->getPosition();
}

void ScrollView::addChild(Node* child, int localZOrder)
{
    if (child == m_inner.get()) {
        return;
    }
    m_inner->addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    if (child == m_inner.get()) {
        return;  // the container belongs to the view
    }
    // Children added through addChild() live in the container, so they are removed from there;
    // anything else, null included, goes to the base class.
    if (child && child->getParent() == m_inner.get()) {
        m_inner->removeChild(child, cleanup);
    } else {
        Node::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    // Empties the container but keeps it, since the other methods use m_inner without a null
    // check.
    m_inner->removeAllChildrenWithCleanup(cleanup);
}

// --- geometry -----------------------------------------------------------------------------

Vec2 ScrollView::minOffset() const
{
    const Size view = getContentSize();
    const Size inner = m_inner->getContentSize();
    // Offsets run from this value up to 0. A view 100 high with a container 300 high gives -200:
    // at -200 the top of the content shows, at 0 its bottom. An axis with nothing to scroll gives
    // 0.
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const
{
    const Vec2 low = minOffset();
    // The lower bound is never above 0, so the bounds handed to std::clamp are always in order.
    return Vec2(std::clamp(offset.x, low.x, 0.0f), std::clamp(offset.y, low.y, 0.0f));
}

Vec2 ScrollView::axisMask() const
{
    // Gives 1 for an axis that may scroll and 0 for one that may not, so drag and release speed
    // can be filtered by axis.
    switch (m_direction) {
    case Direction::Vertical:
        return Vec2(0.0f, 1.0f);
    case Direction::Horizontal:
        return Vec2(1.0f, 0.0f);
    case Direction::Both:
        return Vec2(1.0f, 1.0f);
    case Direction::None:
        break;
    }
    return Vec2::ZERO;
}

// --- touch --------------------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled)
{
    // Without this check a repeated enable would register a second listener and lose the pointer
    // to the first.
    if (enabled == m_touchEnabled) {
        return;
    }
    m_touchEnabled = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        dispatcher->removeEventListener(m_listener.get());
        m_listener.reset();
        return;
    }
    m_listener = EventListenerTouchOneByOne::create();
    // Each enabling builds a new listener that swallows touches, so a setSwallowTouches(false)
    // made earlier has to be repeated.
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    m_listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    m_listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    m_listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
}

void ScrollView::setSwallowTouches(bool swallow)
{
    // Has no effect while touch is disabled, and the value is not remembered.
    if (m_listener) {
        m_listener->setSwallowTouches(swallow);
    }
}

bool ScrollView::hitTest(const Vec2& worldPoint) const
{
    // A view under a hidden ancestor must not take touches, even if its own flag says visible.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    for (const Node* node = this; node; node = node->getParent()) {
        const auto* view = dynamic_cast<const ScrollView*>(node);
        // The view's own box always counts; an outer scroll view counts only if it clips. A touch
        // on a part that an outer view has cut away is therefore refused.
        if (!view || (view != this && !view->isClippingEnabled())) {
            continue;
        }
        const Size size = view->getContentSize();
        if (!Rect(0, 0, size.width, size.height).containsPoint(view->convertToNodeSpace(worldPoint))) {
            return false;
        }
    }
    return true;
}

bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    if (m_touch && m_touch->hasEnded()) {
        m_touch.reset();  // its end went by while this view could not hear it
    }
    // One finger drives the view at a time. The null check stands before the call that reads the
    // touch location.
    if (!touch || m_touch || !isRunning() || !hitTest(touch->getLocation())) {
        return false;
    }
    m_touch = touch;
    // Touching a moving container catches it where it is, without an AutoScrollEnded event. Old
    // samples are dropped so that an earlier drag cannot add to this one's release speed.
    stopAutoScroll();
    m_samples.clear();
    // The first move measures its duration from the moment of the press.
    m_lastMoveTime = now();
    markActivity();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (!touch || touch != m_touch.get()) {
        return;
    }
    // The finger's movement measured in the view's own space (the view may be scaled).
    const Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    const double time = now();
    // Each sample pairs a movement with the time since the previous one; releaseVelocity() later
    // adds up both.
    m_samples.push_back({delta, time - m_lastMoveTime});
    m_lastMoveTime = time;
    // Keeps the newest eight samples, dropping the oldest from the front.
    if (m_samples.size() > 8) {
        m_samples.erase(m_samples.begin());
    }
    dragInnerContainer(delta);
}

Vec2 ScrollView::releaseVelocity(double time) const
{
    if (m_samples.empty() || time - m_lastMoveTime > kVelocityWindow) {
        return Vec2::ZERO;  // the finger rested before letting go
    }
    Vec2 distance;
    double seconds = 0.0;
    // Goes from newest to oldest until the window is filled; the sample that crosses its edge
    // still counts whole. Movements of 10 and 6 units over 0.02 s each, both counted, give 16 /
    // 0.04 = 400 units per second.
    for (auto it = m_samples.rbegin(); it != m_samples.rend() && seconds < kVelocityWindow; ++it) {
        distance = distance + it->delta;
        seconds += it->time;
    }
    // If all moves came at the same clock reading the sum is zero, so one frame interval stands in
    // and prevents a division by zero.
    if (seconds <= 0.0) {
        seconds = Director::getInstance()->getAnimationInterval();
    }
    Vec2 velocity = distance * static_cast<float>(1.0 / seconds);
    velocity.x = std::clamp(velocity.x, -kMaxSpeed, kMaxSpeed);
    velocity.y = std::clamp(velocity.y, -kMaxSpeed, kMaxSpeed);
    return velocity;
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    if (!touch || touch != m_touch.get()) {
        return;
    }
    const double time = now();
    m_touch.reset();
    markActivity();
    // Coming back from past an end takes precedence over inertia: the release speed is then
    // discarded.
    if (startBounceBack()) {
        return;
    }
    if (!m_inertia) {
        return;
    }
    const Vec2 mask = axisMask();
    Vec2 velocity = releaseVelocity(time);
    // Removes the speed of a locked axis, which the samples still contain because they record the
    // finger's full movement.
    velocity = Vec2(velocity.x * mask.x, velocity.y * mask.y);
    // Too slow to glide: the container stays where it is and no AutoScrollEnded follows.
    if (std::abs(velocity.x) < kStopSpeed && std::abs(velocity.y) < kStopSpeed) {
        return;
    }
    m_velocity = velocity;
    m_motion = Motion::Inertia;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    // A cancelled touch is treated as a release, so it can also start a bounce or a glide.
    onTouchEnded(touch, event);
}

void ScrollView::dragInnerContainer(const Vec2& delta)
{
    const Vec2 mask = axisMask();
    const Vec2 low = minOffset();
    const Size view = getContentSize();
    Vec2 position = m_inner->getPosition();
    auto moveAxis = [this](float pos, float d, float lo, float length) {
        // With bounce off the container stops dead at either end.
        if (!m_bounce) {
            return std::clamp(pos + d, lo, 0.0f);
        }
        // The share of the move that lies past an end counts half.
        float next = pos + d;
        // From -10 a move of 30 would reach 20; the 10 up to the end count in full and the 20
        // beyond count half, giving 10. From 10, already past the end, a move of 20 gives 20.
        // Moving back towards the range is not slowed.
        if (d > 0.0f && next > 0.0f) {
            const float from = std::max(pos, 0.0f);
            next = from + (next - from) * 0.5f;
        } else if (d < 0.0f && next < lo) {
            const float from = std::min(pos, lo);
            next = from + (next - from) * 0.5f;
        }
        const float over = length * kMaxOvershootShare;
        // However long the drag, the container goes at most half a viewport past an end.
        return std::clamp(next, lo - over, over);
    };
    if (mask.x != 0.0f) {
        position.x = moveAxis(position.x, delta.x, low.x, view.width);
    }
    if (mask.y != 0.0f) {
        position.y = moveAxis(position.y, delta.y, low.y, view.height);
    }
    // Pushing against a limit changes nothing and so emits no Scrolling event.
    if (position != m_inner->getPosition()) {
        m_inner->setPosition(position);
        markActivity();
        emit(EventType::Scrolling);
    }
}

// --- automatic motion ---------------------------------------------------------------------

void ScrollView::onExit()
{
    // A view off the stage may miss the end of its touch, so touch and motion are both dropped
    // here.
    m_touch.reset();
    stopAutoScroll();
    Node::onExit();
}

void ScrollView::onEnter()
{
    Node::onEnter();
    // The view may enter more than once, and its update must not be scheduled a second time.
    if (!Director::getInstance()->getScheduler()->isUpdateScheduled(this)) {
        scheduleUpdate();
    }
}

bool ScrollView::startBounceBack()
{
    const Vec2 position = m_inner->getPosition();
    const Vec2 target = clampOffset(position);
    // The clamped position equals the current one while the container is within its range, so a
    // real difference means it is past an end on some axis.
    if (std::abs(target.x - position.x) < kEpsilon && std::abs(target.y - position.y) < kEpsilon) {
        return false;
    }
    startAnimatedScroll(target, kBounceBackSeconds, true);
    return true;
}

void ScrollView::startAnimatedScroll(const Vec2& target, float seconds, bool bounce)
{
    // An animation replaces a glide still under way, so its speed must not linger.
    m_velocity = Vec2::ZERO;
    // No duration means a jump: the container is placed at once, with one Scrolling event but
    // neither a bounce event nor AutoScrollEnded. It also keeps update() from dividing by zero.
    if (seconds <= 0.0f) {
        m_motion = Motion::None;
        setInnerContainerPosition(target);
        markActivity();
        return;
    }
    m_motion = Motion::Animated;
    m_animStart = m_inner->getPosition();
    m_animTarget = target;
    m_animSeconds = seconds;
    m_animElapsed = 0.0f;
    m_animIsBounce = bounce;
}

void ScrollView::stopAutoScroll()
{
    // Stops silently; finishMotion() is the path that reports an end to the callbacks.
    m_motion = Motion::None;
    m_velocity = Vec2::ZERO;
}

void ScrollView::finishMotion()
{
    // The motion's data is copied and its state cleared before any event goes out, because a
    // callback may start a new scroll that overwrites these members.
    const bool wasBounce = m_motion == Motion::Animated && m_animIsBounce;
    const Vec2 from = m_animStart;
    m_motion = Motion::None;
    m_velocity = Vec2::ZERO;
    if (wasBounce) {
        const Vec2 to = m_animTarget;
        // Below its lowest offset the container had left a gap above the top end.
        if (from.y < to.y - kEpsilon) {
            emit(EventType::BounceTop);
        } else if (from.y > to.y + kEpsilon) {
            emit(EventType::BounceBottom);
        }
        // An offset below the lowest one leaves a gap at the right edge, one above 0 a gap at the
        // left. A bounce on both axes reports both.
        if (from.x < to.x - kEpsilon) {
            emit(EventType::BounceRight);
        } else if (from.x > to.x + kEpsilon) {
            emit(EventType::BounceLeft);
        }
    }
    emit(EventType::AutoScrollEnded);
}

void ScrollView::update(float dt)
{
    if (m_motion == Motion::None || dt <= 0.0f) {
        return;
    }
    markActivity();
    if (m_motion == Motion::Animated) {
        m_animElapsed += dt;
        // Capped at 1, so a long last frame lands exactly on the target instead of beyond it.
        const float t = std::min(1.0f, m_animElapsed / m_animSeconds);
        m_inner->setPosition(m_animStart + (m_animTarget - m_animStart) * easeOutCubic(t));
        emit(EventType::Scrolling);
        if (t >= 1.0f) {
            finishMotion();
        }
        return;
    }

    // Inertia.
    const Vec2 low = minOffset();
    const Size view = getContentSize();
    Vec2 position = m_inner->getPosition() + m_velocity * dt;
    // Exponential factors make the slowdown independent of the frame rate: two half steps multiply
    // to the same factor as one whole step.
    const float decay = std::exp(-dt / kInertiaTimeConstant);
    const float brake = std::exp(-dt / kOvershootBrakeSeconds);
    auto glideAxis = [&](float& pos, float& speed, float lo, float length) {
        // The ordinary decay applies everywhere; the brake comes on top only past an end. A step
        // of 0.04 s there multiplies the speed by a further 0.37 or so.
        speed *= decay;
        if (pos > 0.0f || pos < lo) {
            if (!m_bounce) {
                pos = std::clamp(pos, lo, 0.0f);
                speed = 0.0f;
                return;
            }
            speed *= brake;
            const float over = length * kMaxOvershootShare;
            // At the overshoot limit this axis loses its speed at once, while the other may go on
            // gliding.
            if (pos > over || pos < lo - over) {
                pos = std::clamp(pos, lo - over, over);
                speed = 0.0f;
            }
        }
    };
    glideAxis(position.x, m_velocity.x, low.x, view.width);
    glideAxis(position.y, m_velocity.y, low.y, view.height);
    m_inner->setPosition(position);
    emit(EventType::Scrolling);
    // The glide ends only when both axes are slow, so a diagonal throw runs until the faster one
    // has died down.
    if (std::abs(m_velocity.x) < kStopSpeed && std::abs(m_velocity.y) < kStopSpeed) {
        m_motion = Motion::None;
        m_velocity = Vec2::ZERO;
        // If a bounce follows, finishMotion() will emit AutoScrollEnded when that is over, so
        // glide and bounce together report one end.
        if (!(m_bounce && startBounceBack())) {
            emit(EventType::AutoScrollEnded);
        }
    }
}

void ScrollView::jumpToTop()
{
    jumpToPercentVertical(0.0f);
}

void ScrollView::jumpToBottom()
{
    jumpToPercentVertical(100.0f);
}

void ScrollView::jumpToPercentVertical(float percent)
{
    scrollToPercentVertical(percent, 0.0f);
}

void ScrollView::scrollToTop(float seconds)
{
    scrollToPercentVertical(0.0f, seconds);
}

void ScrollView::scrollToBottom(float seconds)
{
    scrollToPercentVertical(100.0f, seconds);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds)
{
    const float low = minOffset().y;
    const float share = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // Percent counts from the top, where the offset is lowest. With a lowest offset of -200, 0
    // gives -200, 25 gives -150 and 100 gives 0. The horizontal offset is kept.
    startAnimatedScroll(Vec2(m_inner->getPositionX(), low * (1.0f - share)), seconds, false);
}

float ScrollView::getScrolledPercentVertical() const
{
    const float low = minOffset().y;
    // Content that fits the view counts as being at the top; this also keeps the division below
    // away from zero.
    if (low >= 0.0f) {
        return 0.0f;
    }
    // The reverse of scrollToPercentVertical(): offset -150 with a lowest of -200 gives 25.
    // Overshoot is clamped to 0 or 100.
    return std::clamp((1.0f - m_inner->getPositionY() / low) * 100.0f, 0.0f, 100.0f);
}

void ScrollView::emit(EventType type)
{
    if (m_callbacks.empty()) {
        return;
    }
    // A callback may drop the last outside reference to the view, so it is held until the loop is
    // done.
    RefPtr<ScrollView> keep(this);
    auto callbacks = m_callbacks;  // a callback may add another
    for (auto& callback : callbacks) {
        callback(this, type);
    }
}

void ScrollView::markActivity()
{
    // Restarts the idle time from which getScrollBarRect() works out the fade.
    m_lastActivity = now();
}

// --- drawing ------------------------------------------------------------------------------

bool ScrollView::getScrollBarRect(Rect& rect, uint8_t& opacity) const
{
    const Size view = getContentSize();
    const Size inner = m_inner->getContentSize();
    // Only a vertical bar exists, and only if vertical scrolling is enabled and the content is
    // higher than the view.
    if (!m_barEnabled || axisMask().y == 0.0f || inner.height <= view.height + kEpsilon) {
        return false;
    }
    float shown = 1.0f;
    if (m_barAutoHide && !isDragging() && !isAutoScrolling()) {
        const double idle = now() - m_lastActivity;
        // The bar fades evenly while idle: 0.25 s into a hide time of 1 s leaves 0.75 of its
        // opacity. A hide time of zero or less hides it as soon as motion stops.
        shown = m_barAutoHideTime > 0.0f ? 1.0f - static_cast<float>(idle / m_barAutoHideTime) : 0.0f;
        if (shown <= 0.0f) {
            return false;
        }
    }
    opacity = static_cast<uint8_t>(std::clamp(shown, 0.0f, 1.0f) * m_barOpacity);

    const float track = view.height - 2.0f * m_barCorner.y;
    const float y = m_inner->getPositionY();
    const float low = minOffset().y;
    // Past an end the bar shortens by the overshoot, as if squeezed against that end.
    const float overshoot = y > 0.0f ? y : (y < low ? low - y : 0.0f);
    // The bar takes the same share of the track as the view does of the content. A view of 200,
    // content of 800 and no margin give 50, and an overshoot of 20 cuts that to 30. The minimum of
    // twice the bar width is itself limited to the track, which keeps the clamp bounds in order.
    const float length =
        std::clamp(track * view.height / inner.height - overshoot, std::min(track, m_barWidth * 2.0f), track);
    const float fromTop = getScrolledPercentVertical() / 100.0f;
    // y grows upwards, so at the top of the content the bar gets the whole free length of the
    // track beneath it.
    const float bottom = m_barCorner.y + (track - length) * (1.0f - fromTop);
    rect = Rect(view.width - m_barCorner.x - m_barWidth, bottom, m_barWidth, length);
    return true;
}

void ScrollView::visit(DrawList& list, const AffineTransform& parentToFrame)
{
    if (!isVisible()) {
        return;
    }
    const AffineTransform toFrame = parentToFrame * getNodeToParentTransform();
    const Size view = getContentSize();
    const Rect viewport = toFrame.apply(Rect(0, 0, view.width, view.height));
    if (m_clipping) {
        list.pushClip(viewport);
    }
    {
        // What the clip cuts away need not be drawn at all.
        std::optional<VisibleArea> area;
        // The area lives only inside this block, so it covers the children and is gone before the
        // bar is drawn.
        if (m_clipping) {
            area.emplace(viewport);
        }
        Node::visit(list, parentToFrame);
    }
    Rect bar;
    uint8_t opacity = 0;
    // Drawn after the children so that it lies on top of them, but before popClip() so that it
    // stays within the viewport.
    if (getScrollBarRect(bar, opacity)) {
        const AffineTransform barToFrame = toFrame * AffineTransform::translation(bar.origin.x, bar.origin.y);
        list.addSolidRect(barToFrame, bar.size.width, bar.size.height,
                          Color4B(m_barColor.r, m_barColor.g, m_barColor.b, opacity));
    }
    // Must match the pushClip() above, or the clip would leak into whatever is drawn next.
    if (m_clipping) {
        list.popClip();
    }
}

}  // namespace ve
