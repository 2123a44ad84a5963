// CompositeActions: each part is started when its turn comes and finished with update(1) and
// stop(), so instant parts run exactly once and every part ends on its final value. A part may
// stop the whole composite (a call that stops the node's actions); each loop checks for that.
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

namespace ve {

namespace {
// Runs composites by turning the overall progress t into a time or round count and handing each
// part its own progress. init keeps the parts and works out the duration, startWithTarget resets
// the bookkeeping, update drives the parts, and stop ends those still running. RepeatForever
// instead works in step, because it has no fixed length. A part may stop its composite from within
// update, so m_target is tested again before going on. The tolerance absorbs rounding at
// boundaries; it is in seconds for Sequence and Spawn, but in rounds for Repeat.
constexpr double kTimeEpsilon = 1e-5;

// Keeps the order of the list, which is the playing order of a Sequence. A list holding only nulls
// gives an empty result, which both init methods reject.
std::vector<RefPtr<FiniteTimeAction>> collect(const std::vector<FiniteTimeAction*>& actions)
{
    std::vector<RefPtr<FiniteTimeAction>> parts;
    for (FiniteTimeAction* action : actions) {
        if (action) {
            parts.emplace_back(action);
        }
    }
    return parts;
}
}  // namespace

// --- Sequence -----------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return makeAction<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions)
{
    m_actions = collect(actions);
    if (m_actions.empty()) {
        return false;
    }
    double total = 0.0;
    for (const auto& action : m_actions) {
        total += action->getDuration();
        // Running totals in double: durations 1, 0 and 2 give ends 1, 1 and 3.
        m_ends.push_back(total);
    }
    return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::update(float t)
{
    const double time = t * static_cast<double>(m_duration);
    Node* target = m_target;
    // One long frame can finish several parts. With ends 1, 1 and 3 and t 0.5, time is 1.5: the
    // first two parts finish and the third gets (1.5 - 1) / 2 = 0.25.
    while (m_target && m_current < m_actions.size()) {
        RefPtr<FiniteTimeAction> part = m_actions[m_current];
        if (!m_currentStarted) {
            // Started only now, so that the part reads the values its predecessors left on the
            // node; a MoveBy, for instance, takes its start position here.
            part->startWithTarget(target);
            m_currentStarted = true;
        }
        const double end = m_ends[m_current];
        // At t = 1 all remaining parts finish whatever the rounding of the end times.
        if (t >= 1.0f || time + kTimeEpsilon >= end) {
            part->update(1.0f);
            if (!m_target) {
                return;  // the part stopped this sequence
            }
            part->stop();
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        const double start = end - part->getDuration();
        // While time does not run backwards the divisor is above zero: a zero-length part ends
        // where its predecessor ended, so the branch above has already finished it.
        part->update(static_cast<float>(std::clamp((time - start) / part->getDuration(), 0.0, 1.0)));
        return;
    }
}

void Sequence::stop()
{
    if (m_currentStarted && m_current < m_actions.size()) {
        // Cleared before the call, so a nested stop does not stop the part a second time. Parts
        // whose turn has not come are left alone.
        m_currentStarted = false;
        m_actions[m_current]->stop();
    }
    ActionInterval::stop();
}

// --- Spawn --------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    return makeAction<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions)
{
    m_actions = collect(actions);
    if (m_actions.empty()) {
        return false;
    }
    // The longest part sets the length; shorter ones finish earlier within update.
    float longest = 0.0f;
    for (const auto& action : m_actions) {
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    // Every part starts before any is updated, so all of them record the node's state from the
    // same moment.
    for (auto& action : m_actions) {
        action->startWithTarget(target);
    }
}

void Spawn::update(float t)
{
    const double time = t * static_cast<double>(m_duration);
    for (std::size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i]) {
            continue;
        }
        RefPtr<FiniteTimeAction> part = m_actions[i];
        const double duration = part->getDuration();
        if (t >= 1.0f || time + kTimeEpsilon >= duration) {
            m_finished[i] = true;
            part->update(1.0f);
            if (m_target) {
                part->stop();
            }
        } else {
            // Here duration exceeds time by more than the tolerance, so it is not zero. At time 2,
            // a part lasting 4 gets 0.5.
            part->update(static_cast<float>(time / duration));
        }
    }
}

void Spawn::stop()
{
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        // m_finished is empty until the first start, and then there is nothing to stop.
        if (!m_finished.empty() && !m_finished[i]) {
            m_finished[i] = true;
            m_actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

// --- Repeat -------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    return makeAction<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times)
{
    if (!action || times == 0) {
        return false;
    }
    m_inner = action;
    m_times = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_inner->startWithTarget(target);
}

void Repeat::update(float t)
{
    const double rounds = static_cast<double>(t) * m_times;
    Node* target = m_target;
    // With 3 times and t 0.5, rounds is 1.5: one round is completed here and the next one gets 0.5
    // below. A long frame may complete several.
    while (m_target && m_completed < m_times && (t >= 1.0f || rounds + kTimeEpsilon >= m_completed + 1.0)) {
        m_inner->update(1.0f);
        if (!m_target) {
            return;
        }
        m_inner->stop();
        ++m_completed;
        if (m_completed < m_times) {
            // Starting again makes the inner action read the node afresh, so a repeated MoveBy
            // continues from where the last round ended.
            m_inner->startWithTarget(target);
        }
    }
    if (m_target && m_completed < m_times) {
        m_inner->update(static_cast<float>(std::clamp(rounds - m_completed, 0.0, 1.0)));
    }
}

void Repeat::stop()
{
    // After the last round the inner action is already stopped and must not be stopped again.
    if (m_completed < m_times && m_inner->getTarget()) {
        m_inner->stop();
    }
    ActionInterval::stop();
}

// --- RepeatForever ------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return makeAction<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action)
{
    if (!action) {
        return false;
    }
    m_inner = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    Node* target = m_target;
    m_inner->step(dt);
    // A zero-length inner action restarts once per frame instead of spinning.
    int rounds = 0;
    while (m_target && m_inner->isDone() && rounds++ < 1000) {
        // Read before the restart, which begins a new round. An elapsed time of 1.2 with duration
        // 0.5 passes 0.7 on to the next round.
        const double leftover = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(target);
        if (m_inner->getDuration() <= 0.0f || leftover <= 0.0) {
            break;
        }
        m_inner->step(static_cast<float>(leftover));
    }
}

void RepeatForever::stop()
{
    if (m_inner->getTarget()) {
        m_inner->stop();
    }
    Action::stop();
}

}  // namespace ve
