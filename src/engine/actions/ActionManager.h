// ActionManager: runs every node's actions once per frame. A target is retained while it has
// actions, so an action may remove its own node safely. Targets are paused and resumed as a
// whole; stopping actions from inside an action is safe.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/RefPtr.h"

namespace ve {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target. An action runs on one target at a time; adding one that
    // is already running is ignored.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    // Drops the target's actions and its paused state (the node is going away).
    void forgetTarget(Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Slot {
        RefPtr<Action> action;
        bool dead = false;
    };
    struct Entry {
        Node* target = nullptr;
        std::vector<Slot> slots;
    };

    Entry* findEntry(const Node* target) const;
    void stopSlot(Slot& slot);
    void sweep();

    std::vector<std::unique_ptr<Entry>> m_entries;
    std::unordered_map<const Node*, Entry*> m_index;
    std::unordered_set<const Node*> m_pausedTargets;
    int m_updating = 0;
    bool m_needsSweep = false;
};

}  // namespace ve
