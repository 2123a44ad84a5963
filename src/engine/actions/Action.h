// Action: the base of everything a node can run over time. FiniteTimeAction has a duration;
// ActionInterval maps elapsed time to progress 0..1 and calls update(progress); ActionInstant
// does its work in one step. Actions are started on a target by the action manager.
#pragma once

#include <utility>

#include "engine/base/Ref.h"

namespace ve {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; the target is forgotten.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in 0..1.
    virtual void update(float t);
    virtual bool isDone() const = 0;

    Node* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    Node* m_target = nullptr;
    int m_tag = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }

protected:
    float m_duration = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return m_elapsed; }

protected:
    bool initWithDuration(float duration);
    double m_elapsed = 0.0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }

protected:
    bool m_done = false;
};

// Builds an autoreleased action: constructs T, runs init(args...), returns null on failure.
template <class T, class... Args>
T* makeAction(Args&&... args)
{
    T* action = new T();
    if (!action->init(std::forward<Args>(args)...)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

}  // namespace ve
