// EventDispatcher: delivers touch and key events to registered listeners. Order: fixed
// priorities below zero (lowest first), then node-bound listeners by drawing order of their
// nodes in the running scene (topmost first), then fixed priorities above zero. Registering
// or removing listeners while an event is being delivered is safe: new listeners hear the
// next event, removed ones hear nothing more. The director switches the whole dispatcher off
// while a scene transition runs.
#pragma once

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
    void add(EventListener* listener);
    std::vector<RefPtr<EventListener>> sortedListeners(EventListener::Type type) const;
    void dispatchTouchEvent(EventTouch* event);
    void dispatchKeyboardEvent(EventKeyboard* event);

    std::vector<RefPtr<EventListener>> m_listeners;
    unsigned m_nextRegistrationOrder = 1;
    bool m_enabled = true;
};

}  // namespace ve
