// CompositeActions: actions built from other actions: Sequence (one after another), Spawn
// (together), Repeat (a number of times) and RepeatForever. The factories take the parts as
// arguments; null parts are skipped, so a trailing nullptr is accepted.
#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace ve {

class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Parts>
    static Sequence* create(FiniteTimeAction* first, Parts... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<double> m_ends;  // end time of each part within the sequence
    std::size_t m_current = 0;
    bool m_currentStarted = false;
};

class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Parts>
    static Spawn* create(FiniteTimeAction* first, Parts... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    unsigned m_completed = 0;
};

// Runs an interval action again and again until stopped; carries leftover time into the next
// round so that the rhythm does not drift.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }

private:
    RefPtr<ActionInterval> m_inner;
};

}  // namespace ve
