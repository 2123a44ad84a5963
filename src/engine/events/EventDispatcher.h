// EventDispatcher: delivers touch and key events to registered listeners. Order: fixed
// priorities below zero (lowest first), then node-bound listeners by drawing order of their
// nodes in the running scene (topmost first), then fixed priorities above zero. Registering
// or removing listeners while an event is being delivered is safe: new listeners hear the
// next event, removed ones hear nothing more. The director switches the whole dispatcher off
// while a scene transition runs. The order is worked out once and kept until a listener is
// added or removed, the running scene changes or a node joins, leaves or moves in the drawing
// order of any tree (Node::drawingOrderGeneration).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"

namespace ve {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained while registered; registering it twice is ignored.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (0 is the node-bound band).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();

    void dispatchEvent(Event* event);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    std::size_t getListenerCount() const { return m_listeners.size(); }

private:
    using Listeners = std::vector<RefPtr<EventListener>>;
    // The listeners of one type in delivery order. The list is shared, never changed once
    // built, so a delivery may go on walking it while handlers add or remove listeners.
    struct OrderCache {
        std::shared_ptr<const Listeners> listeners;
        uint64_t build = 0;  // a number no other build of any type shares
        const void* scene = nullptr;
        uint64_t drawingOrder = 0;
        uint64_t listenerChanges = 0;
    };

    void add(EventListener* listener);
    std::shared_ptr<const Listeners> sortedListeners(EventListener::Type type);
    std::shared_ptr<const Listeners> buildOrder(EventListener::Type type) const;
    // The listeners of `order` that have claimed the touch, in that order; false when one of
    // them is not placed in it (then the whole order must be walked).
    bool claimantsInOrder(const Touch* touch, uint64_t build, Listeners& out) const;
    void dispatchTouchEvent(EventTouch* event);
    void dispatchKeyboardEvent(EventKeyboard* event);

    std::vector<RefPtr<EventListener>> m_listeners;
    OrderCache m_order[3];  // by EventListener::Type
    uint64_t m_orderBuilds = 0;
    // One-by-one listeners that may hold claims (every listener holding one is here), so that
    // a move or a release asks only those.
    std::vector<RefPtr<EventListenerTouchOneByOne>> m_claimHolders;
    uint64_t m_listenerChanges = 1;
    unsigned m_nextRegistrationOrder = 1;
    bool m_enabled = true;
};

}  // namespace ve
