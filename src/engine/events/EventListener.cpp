// EventListener: factories and the hearing rule.
#include "engine/events/EventListener.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace ve {

// Combines the listener's own flags with the state of its node. The dispatcher asks right before
// each delivery, so a pause takes effect within the current event.
bool EventListener::canHear() const
{
    if (!m_registered || !m_enabled) {
        return false;
    }
    return !m_node || (m_node->isRunning() && !m_node->isPaused());
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

// Touches are compared by address, not by id, so a new touch reusing an old id does not inherit
// its claim.
bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const
{
    return std::any_of(m_claimed.begin(), m_claimed.end(), [touch](const auto& t) { return t.get() == touch; });
}

void EventListenerTouchOneByOne::releaseClaim(const Touch* touch)
{
    // Does nothing when the touch is not claimed, so releasing twice is harmless.
    std::erase_if(m_claimed, [touch](const auto& t) { return t.get() == touch; });
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* listener = new EventListenerTouchAllAtOnce();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

}  // namespace ve
