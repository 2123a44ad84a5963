// EventDispatcher: listeners live in one list; the delivery order of each type is a sorted,
// retained copy by the drawing order found by walking the running scene exactly as drawing
// does, rebuilt when the listeners, the scene or the drawing order have changed since.
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace ve {

namespace {

// Numbers every node in drawing order: children below zero, the node, then the rest.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next)
{
    // Sorting must come first: the two loops split the children at the first one whose z-order is
    // not negative, which works only when the negative ones lead the list.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawingOrder(children[i], order, next);
    }
    // The node takes its number between the two groups. With leaf children at z-orders -1, 0 and 2
    // and next at 0, the child at -1 gets 0, the node 1 and the other two 2 and 3.
    order[node] = next++;
    for (; i < children.size(); ++i) {
        numberInDrawingOrder(children[i], order, next);
    }
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    // Clears the registered flag of every listener, so one that is also retained elsewhere no
    // longer reports itself registered with a dispatcher that is gone.
    removeAllEventListeners();
}

// Common end of both registration methods, which must already have set the node and the priority
// and ruled out null and registered listeners. The new change count makes the cached order of
// every type stale.
void EventDispatcher::add(EventListener* listener)
{
    listener->m_registered = true;
    listener->m_registrationOrder = m_nextRegistrationOrder++;
    m_listeners.emplace_back(listener);
    ++m_listenerChanges;
}

// Priority 0 places the listener between the negative and positive fixed priorities. The node is
// held as a plain pointer that canHear dereferences, so it must live as long as the registration.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node || listener->m_registered) {
        return;
    }
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority)
{
    if (!listener || priority == 0 || listener->m_registered) {
        return;
    }
    // A null node makes canHear skip its running and paused tests, so only the registered and
    // enabled flags count for a fixed-priority listener.
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    add(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || !listener->m_registered) {
        return;
    }
    // The lists below may hold the last references, and the listener is still needed after the
    // first of them lets go.
    RefPtr<EventListener> keep(listener);
    // A delivery in progress walks its own retained order, where this listener still stands; the
    // cleared flag makes canHear refuse it there.
    listener->m_registered = false;
    if (listener->getType() == EventListener::Type::TouchOneByOne) {
        // Open claims are dropped without calling an end or cancel handler, and registering the
        // listener again does not bring them back.
        static_cast<EventListenerTouchOneByOne*>(listener)->m_claimed.clear();
        std::erase_if(m_claimHolders, [listener](const auto& l) { return l.get() == listener; });
    }
    std::erase_if(m_listeners, [listener](const auto& l) { return l.get() == listener; });
    ++m_listenerChanges;
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    if (!node) {
        return;
    }
    // Matches are collected first because removeEventListener erases from m_listeners, which would
    // invalidate the loop over it.
    std::vector<RefPtr<EventListener>> matching;
    for (const auto& listener : m_listeners) {
        if (listener->m_node == node) {
            matching.push_back(listener);
        }
    }
    for (auto& listener : matching) {
        removeEventListener(listener.get());
    }
    if (recursive) {
        for (Node* child : node->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeAllEventListeners()
{
    // Iterates over a copy, since each removal shrinks m_listeners.
    auto all = m_listeners;
    for (auto& listener : all) {
        removeEventListener(listener.get());
    }
}

// Returns the cached order of one type, rebuilding it when any of its three keys differs. A
// rebuild swaps in a new list and leaves the old one untouched for whoever still holds it.
std::shared_ptr<const EventDispatcher::Listeners> EventDispatcher::sortedListeners(EventListener::Type type)
{
    OrderCache& cache = m_order[static_cast<int>(type)];
    const void* scene = Director::getInstance()->getRunningScene();
    // Read before the build, so if the counter moved during it, the cache would count as stale at
    // the next call instead of being kept wrongly.
    const uint64_t drawingOrder = Node::drawingOrderGeneration();
    if (!cache.listeners || cache.scene != scene || cache.drawingOrder != drawingOrder ||
        cache.listenerChanges != m_listenerChanges) {
        cache.listeners = buildOrder(type);
        // Numbers start at 1, so a listener that was never placed, with its build still 0, matches
        // no real order.
        cache.build = ++m_orderBuilds;
        if (type == EventListener::Type::TouchOneByOne) {
            for (std::size_t i = 0; i < cache.listeners->size(); ++i) {
                auto* listener = static_cast<EventListenerTouchOneByOne*>((*cache.listeners)[i].get());
                // Stamping each listener with its build and index lets claimantsInOrder restore
                // the delivery order of a few listeners without searching the whole list.
                listener->m_orderBuild = cache.build;
                listener->m_orderPlace = i;
            }
        }
        cache.scene = scene;
        cache.drawingOrder = drawingOrder;
        cache.listenerChanges = m_listenerChanges;
    }
    return cache.listeners;
}

std::shared_ptr<const EventDispatcher::Listeners> EventDispatcher::buildOrder(EventListener::Type type) const
{
    auto sorted = std::make_shared<Listeners>();
    Listeners& result = *sorted;
    bool anyNodeBound = false;
    for (const auto& listener : m_listeners) {
        if (listener->getType() == type) {
            result.push_back(listener);
            anyNodeBound = anyNodeBound || listener->m_node;
        }
    }
    std::unordered_map<const Node*, int> order;
    // The walk over the whole scene is skipped when no listener of this type is bound to a node,
    // since no comparison would then look up a drawing index.
    if (anyNodeBound) {
        int next = 0;
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            numberInDrawingOrder(scene, order, next);
        }
    }
    // A node outside the running scene gets -1, below every real index. Listeners with indices 3,
    // -1 and 7 are therefore asked in the order 7, 3, -1.
    auto drawIndex = [&order](const EventListener* l) {
        auto it = order.find(l->m_node);
        return it == order.end() ? -1 : it->second;
    };
    std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
        // Priorities -5, 0 and 10 sort in that order, with the node-bound listeners all at 0.
        // Equal priorities fall through to the drawing order, then to the registration order, so
        // two listeners on one node are asked in the order they were added.
        if (a->m_fixedPriority != b->m_fixedPriority) {
            return a->m_fixedPriority < b->m_fixedPriority;
        }
        if (a->m_node && b->m_node) {
            const int ia = drawIndex(a.get());
            const int ib = drawIndex(b.get());
            if (ia != ib) {
                return ia > ib;  // drawn later = on top = asked first
            }
        }
        return a->m_registrationOrder < b->m_registrationOrder;
    });
    return sorted;
}

// Collects in out the listeners that claimed the touch. On false, out may be partly filled and
// must not be used.
bool EventDispatcher::claimantsInOrder(const Touch* touch, uint64_t build, Listeners& out) const
{
    out.clear();
    for (const auto& holder : m_claimHolders) {
        if (!holder->hasClaimed(touch)) {
            continue;
        }
        // A holder can carry another build number when a nested dispatch has rebuilt the order, or
        // when it was registered after this order was made. Its place would then be an index into
        // a different list.
        if (holder->m_orderBuild != build) {
            return false;
        }
        out.emplace_back(holder.get());
    }
    // Holders stand in the order they first claimed something, not in delivery order; holders with
    // places 5 and 2 come out as 2, 5.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return static_cast<const EventListenerTouchOneByOne*>(a.get())->m_orderPlace <
               static_cast<const EventListenerTouchOneByOne*>(b.get())->m_orderPlace;
    });
    return true;
}

void EventDispatcher::dispatchEvent(Event* event)
{
    // While the dispatcher is off an event is dropped, not queued for later.
    if (!event || !m_enabled) {
        return;
    }
    if (event->getType() == Event::Type::Touch) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        dispatchKeyboardEvent(static_cast<EventKeyboard*>(event));
    }
}

// Runs in two passes: each touch goes through the one-by-one listeners on its own, then the
// touches nobody swallowed go together to the all-at-once listeners. Claims made at the press
// decide who hears the later phases.
void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    const bool ending = code == Code::Ended || code == Code::Cancelled;
    // This shared pointer keeps the list alive even if a handler causes a rebuild that replaces
    // the cached one.
    const auto oneByOneOrder = sortedListeners(EventListener::Type::TouchOneByOne);
    // Taken right after the order it belongs to, because a nested dispatch from a handler may give
    // the cache a new number.
    const uint64_t oneByOneBuild = m_order[static_cast<int>(EventListener::Type::TouchOneByOne)].build;
    const Listeners& oneByOne = *oneByOneOrder;
    // A separate copy, so swallowing can erase from it while the loop below walks the event's own
    // touches.
    std::vector<Touch*> remaining = event->getTouches();
    Listeners claimants;

    for (Touch* touch : event->getTouches()) {
        // Keeps the touch alive if a handler lets go of the last other reference, as the claim
        // clean-up below still uses it.
        RefPtr<Touch> keepTouch(touch);
        // Past the press only the listeners that claimed the touch hear it, so walking just
        // those in delivery order is the same as walking all.
        const Listeners* walk = &oneByOne;
        if (code != Code::Began && claimantsInOrder(touch, oneByOneBuild, claimants)) {
            walk = &claimants;
        }
        for (const auto& base : *walk) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base.get());
            // Asked again before each call, since an earlier handler may have removed or disabled
            // this listener or paused its node.
            if (!listener->canHear()) {
                continue;
            }
            event->setCurrentTarget(listener->m_node);
            bool claimed = false;
            if (code == Code::Began) {
                if (listener->onTouchBegan && listener->onTouchBegan(touch, event)) {
                    // The handler may have unregistered its own listener. No claim is recorded
                    // then, but the touch still counts as claimed for swallowing.
                    if (listener->m_registered) {
                        listener->m_claimed.emplace_back(touch);
                        // A listener claiming several touches is entered only once, so
                        // claimantsInOrder does not list it twice.
                        if (std::find(m_claimHolders.begin(), m_claimHolders.end(), listener) ==
                            m_claimHolders.end()) {
                            m_claimHolders.emplace_back(listener);
                        }
                    }
                    claimed = true;
                }
            } else if (listener->hasClaimed(touch)) {
                claimed = true;
                // Released before the handler runs, so hasClaimed already answers false inside it.
                if (ending) {
                    listener->releaseClaim(touch);
                }
                if (code == Code::Moved && listener->onTouchMoved) {
                    listener->onTouchMoved(touch, event);
                } else if (code == Code::Ended && listener->onTouchEnded) {
                    listener->onTouchEnded(touch, event);
                } else if (code == Code::Cancelled && listener->onTouchCancelled) {
                    listener->onTouchCancelled(touch, event);
                }
            }
            // Swallowing applies to moves and ends as well as presses. With touches A and B and A
            // swallowed, only B reaches the second pass; a claim without swallowing leaves the
            // touch visible to later listeners.
            if (claimed && listener->m_swallow) {
                std::erase(remaining, touch);
                break;
            }
            // Leaves only the listener loop, so the claims of an ending touch are still released
            // below.
            if (event->isStopped()) {
                break;
            }
        }
        if (ending) {
            // The finger is gone: a claim held by a listener that could not hear it now (paused,
            // disabled) must not linger.
            auto holders = m_claimHolders;
            for (const auto& holder : holders) {
                holder->releaseClaim(touch);
            }
            // Listeners still claiming another finger stay in the list.
            std::erase_if(m_claimHolders, [](const auto& l) { return l->m_claimed.empty(); });
        }
        // Stopping ends the whole event: the touches after this one and the second pass are
        // skipped.
        if (event->isStopped()) {
            return;
        }
    }

    if (remaining.empty()) {
        return;
    }
    const auto allAtOnce = sortedListeners(EventListener::Type::TouchAllAtOnce);
    for (const auto& base : *allAtOnce) {
        auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base.get());
        if (!listener->canHear()) {
            continue;
        }
        // Set before each handler call, so the handler finds its own listener's node, or null for
        // a fixed priority.
        event->setCurrentTarget(listener->m_node);
        switch (code) {
        case Code::Began:
            if (listener->onTouchesBegan) listener->onTouchesBegan(remaining, event);
            break;
        case Code::Moved:
            if (listener->onTouchesMoved) listener->onTouchesMoved(remaining, event);
            break;
        case Code::Ended:
            if (listener->onTouchesEnded) listener->onTouchesEnded(remaining, event);
            break;
        case Code::Cancelled:
            if (listener->onTouchesCancelled) listener->onTouchesCancelled(remaining, event);
            break;
        }
        if (event->isStopped()) {
            return;
        }
    }
}

// Keys have no claims: every listener able to hear gets the event in order until a handler stops
// it.
void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event)
{
    const auto keyboard = sortedListeners(EventListener::Type::Keyboard);
    for (const auto& base : *keyboard) {
        auto* listener = static_cast<EventListenerKeyboard*>(base.get());
        if (!listener->canHear()) {
            continue;
        }
        event->setCurrentTarget(listener->m_node);
        // A press without a press handler ends here and does not fall through to the release
        // handler.
        if (event->isPressed()) {
            if (listener->onKeyPressed) listener->onKeyPressed(event->getKeyCode(), event);
        } else if (listener->onKeyReleased) {
            listener->onKeyReleased(event->getKeyCode(), event);
        }
        if (event->isStopped()) {
            return;
        }
    }
}

}  // namespace ve
