// Action: the shared start/stop/step logic of interval and instant actions.
#include "engine/actions/Action.h"

#include <algorithm>

namespace ve {

namespace {
// Float frame deltas add up to slightly less than the nominal time; treat a remainder this
// small as finished so that a 1 s action at 60 frames per second ends on frame 60.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

void Action::startWithTarget(Node* target)
{
    m_target = target;
}

void Action::stop()
{
    m_target = nullptr;
}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration)
{
    m_duration = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_elapsed = 0.0;
}

void ActionInterval::step(float dt)
{
    m_elapsed += dt;
    float t = 1.0f;
    if (m_duration > 0.0f && m_elapsed + kTimeEpsilon < m_duration) {
        t = static_cast<float>(std::clamp(m_elapsed / m_duration, 0.0, 1.0));
    }
    update(t);
}

bool ActionInterval::isDone() const
{
    return m_elapsed + kTimeEpsilon >= m_duration;
}

void ActionInstant::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float)
{
    m_done = true;
    update(1.0f);
}

}  // namespace ve
