// ActionManager: entries per target in a flat list; removal marks slots dead and a sweep
// after the tick erases them and releases targets whose last action ended.
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace ve {

// Runs actions on nodes, stepping the live ones once per tick. Each target has one entry with a
// list of slots, found through m_index and retained while the entry exists. Stopping an action
// only marks its slot dead; sweep erases dead slots, and no sweep runs while m_updating is
// nonzero, so the loops in update keep valid entries and indices even when a step adds or removes
// actions.
ActionManager::ActionManager() = default;

// Stops what is still running and gives back the retained targets.
ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::Entry* ActionManager::findEntry(const Node* target) const
{
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

// Ignores a null action or target, and an action that already has a target, since one action
// object can run on only one node at a time.
void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target || action->getTarget()) {
        return;
    }
    Entry* entry = findEntry(target);
    if (!entry) {
        // Entries live on the heap so that the pointers in m_index stay valid when m_entries
        // grows.
        auto created = std::make_unique<Entry>();
        created->target = target;
        entry = created.get();
        m_entries.push_back(std::move(created));
        m_index[target] = entry;
        // One retain per entry, not per action; sweep pairs it with one release when the last slot
        // is gone.
        target->retain();
    }
    // Passing false does not resume a target that is already paused; the new action then waits
    // with the others.
    if (paused) {
        m_pausedTargets.insert(target);
    }
    entry->slots.push_back(Slot{RefPtr<Action>(action), false});
    action->startWithTarget(target);
}

// Marks the slot before calling stop, so a nested removal of the same slot returns at once. The
// local reference keeps the action alive, and the slot is not touched after stop, which may add
// slots and move the list.
void ActionManager::stopSlot(Slot& slot)
{
    if (slot.dead) {
        return;
    }
    slot.dead = true;
    m_needsSweep = true;
    RefPtr<Action> action = slot.action;
    action->stop();
}

void ActionManager::removeAction(Action* action)
{
    if (!action) {
        return;
    }
    // A stopped action has no target, so no entry is found and the call does nothing.
    if (Entry* entry = findEntry(action->getTarget())) {
        for (Slot& slot : entry->slots) {
            if (slot.action.get() == action) {
                stopSlot(slot);
                // Leaving the loop right away matters: stopping may have grown the list and
                // invalidated the iteration.
                break;
            }
        }
    }
    if (!m_updating) {
        sweep();
    }
}

// Stops only the first live action with the tag; others sharing it keep running.
void ActionManager::removeActionByTag(int tag, Node* target)
{
    if (Entry* entry = findEntry(target)) {
        for (std::size_t i = 0; i < entry->slots.size(); ++i) {
            if (!entry->slots[i].dead && entry->slots[i].action->getTag() == tag) {
                stopSlot(entry->slots[i]);
                break;
            }
        }
    }
    if (!m_updating) {
        sweep();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (Entry* entry = findEntry(target)) {
        // Index loop: stopping an action may add slots to this entry.
        for (std::size_t i = 0; i < entry->slots.size(); ++i) {
            stopSlot(entry->slots[i]);
        }
    }
    if (!m_updating) {
        sweep();
    }
}

// Also drops the paused mark, which removing the actions alone would leave behind.
void ActionManager::forgetTarget(Node* target)
{
    removeAllActionsFromTarget(target);
    m_pausedTargets.erase(target);
}

void ActionManager::removeAllActions()
{
    // Sizes are read again on each round, so actions or entries added by a stop are stopped as
    // well.
    for (std::size_t e = 0; e < m_entries.size(); ++e) {
        for (std::size_t i = 0; i < m_entries[e]->slots.size(); ++i) {
            stopSlot(m_entries[e]->slots[i]);
        }
    }
    m_pausedTargets.clear();
    if (!m_updating) {
        sweep();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (Entry* entry = findEntry(target)) {
        for (const Slot& slot : entry->slots) {
            if (!slot.dead && slot.action->getTag() == tag) {
                return slot.action.get();
            }
        }
    }
    return nullptr;
}

// Dead slots awaiting the sweep are left out, so the count is right even in the middle of a tick.
std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    Entry* entry = findEntry(target);
    if (!entry) {
        return 0;
    }
    return std::count_if(entry->slots.begin(), entry->slots.end(), [](const Slot& s) { return !s.dead; });
}

void ActionManager::pauseTarget(Node* target)
{
    if (target) {
        m_pausedTargets.insert(target);
    }
}

void ActionManager::resumeTarget(Node* target)
{
    m_pausedTargets.erase(target);
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    return m_pausedTargets.count(target) != 0;
}

void ActionManager::update(float dt)
{
    // A counter rather than a flag, so a nested update does not allow sweeping while the outer one
    // is still looping.
    ++m_updating;
    // Actions added during this tick are stepped from the next one.
    const std::size_t entryCount = m_entries.size();
    for (std::size_t e = 0; e < entryCount; ++e) {
        Entry* entry = m_entries[e].get();
        if (isTargetPaused(entry->target)) {
            continue;
        }
        const std::size_t slotCount = entry->slots.size();
        for (std::size_t i = 0; i < slotCount; ++i) {
            // The pause is tested again for each slot because an earlier step may have paused this
            // target.
            if (entry->slots[i].dead || isTargetPaused(entry->target)) {
                continue;
            }
            // Keeps the action alive through its step, even if the step removes it.
            RefPtr<Action> action = entry->slots[i].action;
            action->step(dt);
            // The step may have added slots (reallocating the list) or stopped this one.
            if (!entry->slots[i].dead && action->isDone()) {
                stopSlot(entry->slots[i]);
            }
        }
    }
    --m_updating;
    sweep();
}

// Erases dead slots, then entries left empty. A target with one of two actions finished stays;
// when both are finished it is released once.
void ActionManager::sweep()
{
    if (!m_needsSweep || m_updating) {
        return;
    }
    m_needsSweep = false;
    std::vector<Node*> released;
    for (auto& entry : m_entries) {
        std::erase_if(entry->slots, [](const Slot& s) { return s.dead; });
        if (entry->slots.empty()) {
            released.push_back(entry->target);
            // The index goes first, so a lookup cannot return an entry that is about to be
            // destroyed.
            m_index.erase(entry->target);
        }
    }
    std::erase_if(m_entries, [](const auto& e) { return e->slots.empty(); });
    // Releasing last: a destructor may call back into this manager.
    for (Node* target : released) {
        target->release();
    }
}

}  // namespace ve
