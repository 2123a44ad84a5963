// IntervalActions: each action records the target's starting value in startWithTarget and
// interpolates linearly in update.
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace ve {

// Changes node properties by recording a start value when the action begins and computing start
// plus change times t on each update. Values are derived from the start and not added frame by
// frame, so rounding does not build up. MoveTo and ScaleBy reuse the update of their base class
// and only work out the missing change or end value at start. Updates do nothing once m_target is
// null.
MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    return makeAction<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta)
{
    m_delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at start and not at creation, so the move is relative to wherever the node is when its
    // turn comes.
    m_start = target->getPosition();
}

void MoveBy::update(float t)
{
    if (m_target) {
        // Writes an absolute position: from x 10 with delta 20, t 0.25 gives 15. Two moves running
        // on one node therefore overwrite each other and do not add up.
        m_target->setPosition(m_start + m_delta * t);
    }
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return makeAction<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position)
{
    m_end = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Needs the m_start that the base call has just recorded; MoveBy::update then ends on m_end.
    m_delta = m_end - m_start;
}

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return makeAction<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return makeAction<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY)
{
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (m_target) {
        m_target->setScaleX(m_startX + (m_endX - m_startX) * t);
        m_target->setScaleY(m_startY + (m_endY - m_startY) * t);
    }
}

ScaleBy* ScaleBy::create(float duration, float factor)
{
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY)
{
    return makeAction<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY)
{
    m_factorX = factorX;
    m_factorY = factorY;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // Worked out anew at each start, so repeats compound: factor 2 takes a scale of 1.5 to 3, and
    // the next run to 6. The base call must come first because it records the start scale.
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

RotateBy* RotateBy::create(float duration, float deltaDegrees)
{
    return makeAction<RotateBy>(duration, deltaDegrees);
}

bool RotateBy::init(float duration, float deltaDegrees)
{
    m_delta = deltaDegrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t)
{
    if (m_target) {
        // The angle is not wrapped, so a delta of 720 makes two full turns.
        m_target->setRotation(m_start + m_delta * t);
    }
}

RotateTo* RotateTo::create(float duration, float degrees)
{
    return makeAction<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees)
{
    m_end = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = std::fmod(target->getRotation(), 360.0f);
    // The remainder lies between -360 and 360, so a single correction brings it within half a
    // turn. From 350 to 10 the difference is -340, which becomes 20, and the node ends at 370, the
    // same direction as 10. A difference of exactly 180 keeps its sign.
    m_delta = std::fmod(m_end - m_start, 360.0f);
    if (m_delta > 180.0f) {
        m_delta -= 360.0f;
    } else if (m_delta < -180.0f) {
        m_delta += 360.0f;
    }
}

void RotateTo::update(float t)
{
    if (m_target) {
        m_target->setRotation(m_start + m_delta * t);
    }
}

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    return makeAction<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity)
{
    m_end = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (m_target) {
        const float value = m_start + (static_cast<float>(m_end) - m_start) * t;
        // Rounds to the nearest value instead of cutting off: 0 to 255 at t 0.5 is 127.5 and gives
        // 128. t must stay within 0 to 1 for the result to fit a byte.
        m_target->setOpacity(static_cast<uint8_t>(std::lround(value)));
    }
}

Blink* Blink::create(float duration, int times)
{
    return makeAction<Blink>(duration, times);
}

bool Blink::init(float duration, int times)
{
    if (times < 1) {
        return false;
    }
    m_times = times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Must be read before the first update, which may hide the node.
    m_originalVisible = target->isVisible();
}

void Blink::update(float t)
{
    if (!m_target) {
        return;
    }
    if (t >= 1.0f) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // Progress measured in slices; values within rounding of a slice or half-slice boundary
    // count as past it, so every slice has as many hidden as visible frames at a steady rate.
    constexpr double kSnap = 1e-4;
    const double slices = static_cast<double>(t) * m_times;
    // Just below a boundary the snapped floor is already the next slice, which makes the
    // difference slightly negative; max turns that into 0, the hidden start of the slice. With 2
    // times, t 0.3 gives 0.6 and shows the node, while t 0.6 gives 0.2 and hides it.
    const double within = std::max(0.0, slices - std::floor(slices + kSnap));
    m_target->setVisible(within + kSnap >= 0.5);
}

void Blink::stop()
{
    if (m_target) {
        // An action stopped halfway could otherwise leave the node hidden. This comes before the
        // base stop, while m_target is still at hand.
        m_target->setVisible(m_originalVisible);
    }
    ActionInterval::stop();
}

DelayTime* DelayTime::create(float duration)
{
    return makeAction<DelayTime>(duration);
}

}  // namespace ve
