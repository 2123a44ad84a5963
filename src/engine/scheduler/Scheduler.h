// Scheduler: per-frame updates and interval timers, keyed by target. A timer is a member
// function of a Ref target (or a keyed std::function) with an interval (0 = every frame), a
// repeat count and an initial delay. Targets are paused and resumed as a whole. Scheduling or
// unscheduling from inside a running timer is safe: removals take effect at once, additions
// start counting on the next tick. Targets are not retained; owners unschedule on teardown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"

namespace ve {

using SEL_SCHEDULE = void (Ref::*)(float);

// Turns a member function of any Ref subclass into a scheduler selector.
template <class T>
SEL_SCHEDULE scheduleSelector(void (T::*function)(float))
{
    return static_cast<SEL_SCHEDULE>(function);
}

class Scheduler {
public:
    // Repeat count meaning "until unscheduled".
    static constexpr unsigned kRepeatForever = 0xfffffffeu;
    // Priority of the per-frame updates the engine itself runs before the game's.
    static constexpr int kPrioritySystem = -1000000;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls (target->*selector)(elapsed) every interval seconds. repeat is the number of
    // calls after the first (0 = once, kRepeatForever = until unscheduled); the first call
    // comes after delay seconds when delay > 0, else after one interval. Scheduling a
    // selector that is already scheduled updates its interval, repeat and delay. A target
    // scheduled with paused = true is paused (an already paused target stays paused).
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    // The same for a std::function identified by (target, key).
    void schedule(std::function<void(float)> callback, void* target, float interval,
                  unsigned repeat, float delay, bool paused, const std::string& key);
    void schedule(std::function<void(float)> callback, void* target, float interval, bool paused,
                  const std::string& key);

    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(const std::string& key, const void* target) const;

    // One call per frame with the frame's delta; lower priorities run first.
    void scheduleUpdate(std::function<void(float)> callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(const void* target) const;

    // Removes the target's timers and its update; also forgets its paused state.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // One engine tick: updates in priority order, then timers in scheduling order.
    void update(float dt);

    std::size_t timerCount() const;

private:
    struct Timer;
    struct UpdateEntry;

    Timer* findTimer(const void* target, SEL_SCHEDULE selector, const std::string& key) const;
    void addTimer(std::unique_ptr<Timer> timer, bool paused);
    void runTimer(Timer& timer, float dt);
    void sweep();
    void insertUpdate(std::unique_ptr<UpdateEntry> entry);

    std::vector<std::unique_ptr<Timer>> m_timers;
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;
    std::vector<std::unique_ptr<UpdateEntry>> m_pendingUpdates;
    std::unordered_set<const void*> m_pausedTargets;
    bool m_updating = false;
    bool m_needsSweep = false;
};

}  // namespace ve
