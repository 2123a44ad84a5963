// EventDispatcher: listeners live in one list; each dispatch sorts a retained snapshot by the
// drawing order found by walking the running scene exactly as drawing does.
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
    node->sortAllChildren();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawingOrder(children[i], order, next);
    }
    order[node] = next++;
    for (; i < children.size(); ++i) {
        numberInDrawingOrder(children[i], order, next);
    }
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    removeAllEventListeners();
}

void EventDispatcher::add(EventListener* listener)
{
    listener->m_registered = true;
    listener->m_registrationOrder = m_nextRegistrationOrder++;
    m_listeners.emplace_back(listener);
}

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
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    add(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || !listener->m_registered) {
        return;
    }
    RefPtr<EventListener> keep(listener);
    listener->m_registered = false;
    if (listener->getType() == EventListener::Type::TouchOneByOne) {
        static_cast<EventListenerTouchOneByOne*>(listener)->m_claimed.clear();
    }
    std::erase_if(m_listeners, [listener](const auto& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    if (!node) {
        return;
    }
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
    auto all = m_listeners;
    for (auto& listener : all) {
        removeEventListener(listener.get());
    }
}

std::vector<RefPtr<EventListener>> EventDispatcher::sortedListeners(EventListener::Type type) const
{
    std::vector<RefPtr<EventListener>> result;
    bool anyNodeBound = false;
    for (const auto& listener : m_listeners) {
        if (listener->getType() == type) {
            result.push_back(listener);
            anyNodeBound = anyNodeBound || listener->m_node;
        }
    }
    std::unordered_map<const Node*, int> order;
    if (anyNodeBound) {
        int next = 0;
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            numberInDrawingOrder(scene, order, next);
        }
    }
    auto drawIndex = [&order](const EventListener* l) {
        auto it = order.find(l->m_node);
        return it == order.end() ? -1 : it->second;
    };
    std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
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
    return result;
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!event || !m_enabled) {
        return;
    }
    if (event->getType() == Event::Type::Touch) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        dispatchKeyboardEvent(static_cast<EventKeyboard*>(event));
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    const bool ending = code == Code::Ended || code == Code::Cancelled;
    auto oneByOne = sortedListeners(EventListener::Type::TouchOneByOne);
    std::vector<Touch*> remaining = event->getTouches();

    for (Touch* touch : event->getTouches()) {
        RefPtr<Touch> keepTouch(touch);
        for (auto& base : oneByOne) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base.get());
            if (!listener->canHear()) {
                continue;
            }
            event->setCurrentTarget(listener->m_node);
            bool claimed = false;
            if (code == Code::Began) {
                if (listener->onTouchBegan && listener->onTouchBegan(touch, event)) {
                    if (listener->m_registered) {
                        listener->m_claimed.emplace_back(touch);
                    }
                    claimed = true;
                }
            } else if (listener->hasClaimed(touch)) {
                claimed = true;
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
            if (claimed && listener->m_swallow) {
                std::erase(remaining, touch);
                break;
            }
            if (event->isStopped()) {
                break;
            }
        }
        if (ending) {
            // The finger is gone: a claim held by a listener that could not hear it now (paused,
            // disabled) must not linger.
            for (auto& base : oneByOne) {
                static_cast<EventListenerTouchOneByOne*>(base.get())->releaseClaim(touch);
            }
        }
        if (event->isStopped()) {
            return;
        }
    }

    if (remaining.empty()) {
        return;
    }
    for (auto& base : sortedListeners(EventListener::Type::TouchAllAtOnce)) {
        auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base.get());
        if (!listener->canHear()) {
            continue;
        }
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

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event)
{
    for (auto& base : sortedListeners(EventListener::Type::Keyboard)) {
        auto* listener = static_cast<EventListenerKeyboard*>(base.get());
        if (!listener->canHear()) {
            continue;
        }
        event->setCurrentTarget(listener->m_node);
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
