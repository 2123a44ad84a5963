// Scheduler: timers and updates live in flat lists; removal only marks an entry dead so that
// a running tick never loses its place, and a sweep after the tick drops the dead entries.
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

namespace ve {

namespace {
// Frame deltas are floats; accumulated rounding must not push a due timer to the next frame.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// One scheduled call. Either selector identifies it together with the target, or selector is null
// and key does; callback is what runs in both cases.
struct Scheduler::Timer {
    void* target = nullptr;
    SEL_SCHEDULE selector = nullptr;
    std::string key;
    std::function<void(float)> callback;
    double interval = 0.0;
    double delay = 0.0;
    // Calls after the first, so 2 means three calls in all.
    unsigned repeat = 0;
    unsigned timesExecuted = 0;
    // Time since the last call, including the remainder carried over from it.
    double elapsed = 0.0;
    // True until the first call: delay is waited for instead of interval.
    bool useDelay = false;
    bool dead = false;
    bool fresh = true;  // added during the current tick: waits for the next one
};

// A per-frame callback. A target has at most one live entry, because scheduleUpdate removes the
// old one first.
struct Scheduler::UpdateEntry {
    void* target = nullptr;
    std::function<void(float)> callback;
    int priority = 0;
    bool dead = false;
};

Scheduler::Scheduler() = default;
// Defined here because destroying the unique_ptr members needs the complete Timer and UpdateEntry
// types, which the header only declares.
Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::findTimer(const void* target, SEL_SCHEDULE selector,
                                       const std::string& key) const
{
    for (const auto& timer : m_timers) {
        if (timer->dead || timer->target != target) {
            continue;
        }
        // A null selector switches to matching by key, and then only among keyed timers. Dead
        // timers were skipped above, so a timer that was removed or has finished can be scheduled
        // anew within the same tick.
        if (selector ? timer->selector == selector : (!timer->selector && timer->key == key)) {
            return timer.get();
        }
    }
    return nullptr;
}

void Scheduler::addTimer(std::unique_ptr<Timer> timer, bool paused)
{
    if (paused) {
        m_pausedTargets.insert(timer->target);
    }
    // A timer appended during a tick would be reached by the loop still running in update, so the
    // flag holds it back until the next tick.
    timer->fresh = m_updating;
    m_timers.push_back(std::move(timer));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused)
{
    if (!selector || !target) {
        return;
    }
    // An existing timer is changed in place: its elapsed time and call count carry on, so time
    // already waited counts towards the new interval.
    if (Timer* existing = findTimer(target, selector, {})) {
        existing->interval = std::max(0.0f, interval);
        existing->repeat = repeat;
        existing->delay = std::max(0.0f, delay);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->selector = selector;
    timer->callback = [target, selector](float dt) { (target->*selector)(dt); };
    // Negative values become 0, which means every frame.
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    timer->useDelay = delay > 0.0f;
    addTimer(std::move(timer), paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::schedule(std::function<void(float)> callback, void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key)
{
    // The key is the timer's identity, so an empty one is refused; unschedule and isScheduled
    // likewise find nothing for it.
    if (!callback || !target || key.empty()) {
        return;
    }
    if (Timer* existing = findTimer(target, nullptr, key)) {
        existing->interval = std::max(0.0f, interval);
        existing->repeat = repeat;
        existing->delay = std::max(0.0f, delay);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    timer->useDelay = delay > 0.0f;
    addTimer(std::move(timer), paused);
}

void Scheduler::schedule(std::function<void(float)> callback, void* target, float interval,
                         bool paused, const std::string& key)
{
    schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    if (Timer* timer = selector ? findTimer(target, selector, {}) : nullptr) {
        timer->dead = true;
        m_needsSweep = true;
    }
    // During a tick the entry only stays marked: erasing it would shift the indexes update is
    // walking and could destroy the Timer that runTimer is using.
    if (!m_updating) {
        sweep();
    }
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (Timer* timer = key.empty() ? nullptr : findTimer(target, nullptr, key)) {
        timer->dead = true;
        m_needsSweep = true;
    }
    if (!m_updating) {
        sweep();
    }
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const
{
    return selector && findTimer(target, selector, {}) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    return !key.empty() && findTimer(target, nullptr, key) != nullptr;
}

void Scheduler::scheduleUpdate(std::function<void(float)> callback, void* target, int priority,
                               bool paused)
{
    if (!callback || !target) {
        return;
    }
    // Drops an earlier update of this target, so scheduling again replaces its callback and
    // priority.
    unscheduleUpdate(target);
    if (paused) {
        m_pausedTargets.insert(target);
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->callback = std::move(callback);
    entry->priority = priority;
    // Inserting into the sorted list during the walk could shift the running entry to the next
    // index and call it twice in one tick.
    if (m_updating) {
        m_pendingUpdates.push_back(std::move(entry));  // merged after the tick
        return;
    }
    insertUpdate(std::move(entry));
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry)
{
    const int priority = entry->priority;
    // Keep the list ordered by priority; equal priorities keep scheduling order.
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                               [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    m_updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target)
{
    for (auto& entry : m_updates) {
        if (!entry->dead && entry->target == target) {
            entry->dead = true;
            m_needsSweep = true;
        }
    }
    // Pending entries are not being walked, so they can be erased at once, even during a tick.
    std::erase_if(m_pendingUpdates, [target](const auto& e) { return e->target == target; });
    if (!m_updating) {
        sweep();
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const
{
    // Pending entries count too, so the answer is true as soon as an update is scheduled inside a
    // tick.
    auto live = [target](const auto& e) { return !e->dead && e->target == target; };
    return std::any_of(m_updates.begin(), m_updates.end(), live) ||
           std::any_of(m_pendingUpdates.begin(), m_pendingUpdates.end(), live);
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    for (auto& timer : m_timers) {
        if (timer->target == target && !timer->dead) {
            timer->dead = true;
            m_needsSweep = true;
        }
    }
    unscheduleUpdate(target);
    m_pausedTargets.erase(target);
    if (!m_updating) {
        sweep();
    }
}

void Scheduler::unscheduleAll()
{
    for (auto& timer : m_timers) {
        timer->dead = true;
    }
    for (auto& entry : m_updates) {
        entry->dead = true;
    }
    m_pendingUpdates.clear();
    // Pause marks go as well, so a target scheduled later starts unpaused unless it asks
    // otherwise.
    m_pausedTargets.clear();
    m_needsSweep = true;
    if (!m_updating) {
        sweep();
    }
}

void Scheduler::pauseTarget(void* target)
{
    if (target) {
        // The mark needs no existing timer or update; it also holds back whatever is scheduled for
        // this target later.
        m_pausedTargets.insert(target);
    }
}

void Scheduler::resumeTarget(void* target)
{
    m_pausedTargets.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const
{
    return m_pausedTargets.count(target) != 0;
}

// Adds dt and calls back at most once when the timer is due. With interval 0.5 and dt 0.2, elapsed
// reaches 0.6 on the third tick: the callback gets 0.6 and 0.1 is kept for the next round.
void Scheduler::runTimer(Timer& timer, float dt)
{
    timer.elapsed += dt;
    const double due = timer.useDelay ? timer.delay : timer.interval;
    if (timer.elapsed + kTimeEpsilon < due) {
        return;
    }
    // Read before the remainder is split off, so the callback gets the full elapsed time.
    const float reported = static_cast<float>(timer.elapsed);
    // Keep the remainder so that intervals do not drift, but never build up a backlog.
    timer.elapsed = due > 0.0 ? std::max(0.0, timer.elapsed - due) : 0.0;
    // With interval 0.5 and a dt of 1.7, 1.2 would remain after the call; that is a whole interval
    // or more, so it is dropped instead of causing calls on the following ticks.
    if (timer.interval > 0.0 && timer.elapsed >= timer.interval) {
        timer.elapsed = 0.0;
    }
    timer.useDelay = false;
    // Tested before the count goes up: with repeat 0 the first call is the last, with repeat 2 the
    // third.
    const bool last = timer.repeat != kRepeatForever && timer.timesExecuted >= timer.repeat;
    ++timer.timesExecuted;
    if (last) {
        timer.dead = true;  // before the call, so that rescheduling from inside starts anew
        m_needsSweep = true;
    }
    // Copy: the callback may unschedule (and so destroy) this timer's own function.
    auto callback = timer.callback;
    callback(reported);
}

// Runs updates, then timers, then drops dead entries and merges the updates scheduled meanwhile.
// While m_updating is set, other methods only mark entries or queue them, which keeps both walks
// valid.
void Scheduler::update(float dt)
{
    m_updating = true;
    for (auto& timer : m_timers) {
        // Timers added before this tick may run in it; those added from here on stay fresh.
        timer->fresh = false;
    }
    // Indexes, not iterators: callbacks may append entries while we walk.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry& entry = *m_updates[i];
        // Checked just before each call, so an unschedule or pause made by an earlier callback
        // already counts in this tick.
        if (entry.dead || isTargetPaused(entry.target)) {
            continue;
        }
        auto callback = entry.callback;
        callback(dt);
    }
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        // The reference survives an append by a callback: the vector may move its pointers, but
        // not the Timer objects.
        Timer& timer = *m_timers[i];
        if (timer.dead || timer.fresh || isTargetPaused(timer.target)) {
            continue;
        }
        runTimer(timer, dt);
    }
    m_updating = false;
    sweep();
    // Merged once the walk is over, so these updates first run on the next tick, in priority
    // order.
    auto pending = std::move(m_pendingUpdates);
    m_pendingUpdates.clear();
    for (auto& entry : pending) {
        insertUpdate(std::move(entry));
    }
}

// Erases entries marked dead. Call it only when no tick is walking the lists; the flag makes it
// cheap when nothing was removed.
void Scheduler::sweep()
{
    if (!m_needsSweep) {
        return;
    }
    m_needsSweep = false;
    std::erase_if(m_timers, [](const auto& t) { return t->dead; });
    std::erase_if(m_updates, [](const auto& e) { return e->dead; });
}

std::size_t Scheduler::timerCount() const
{
    // Dead timers can stay in the list until the tick ends, so they are left out of the count.
    return std::count_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return !t->dead; });
}

}  // namespace ve
