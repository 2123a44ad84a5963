// Menu: a layer that turns touches on its MenuItem children into activations. A press on an
// enabled, visible item selects it and claims the touch (swallowing it); moving the finger
// selects the item under it (or none); releasing on the selected item activates it, a cancel
// or a release elsewhere only deselects. Items are hit-tested in their own space (scale and
// rotation respected), topmost first. Unlike a full-screen layer the menu starts at (0, 0) in
// its parent and has no size of its own, so items are placed in the parent's coordinates.
#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace ve {

class Event;
class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

class Menu : public Node {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);

    // Switches the menu's touch handling; items keep their own enabled flags.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Lays the items out in a column (top to bottom) or a row (left to right), centred on the
    // menu's origin, with `padding` between them.
    void alignItemsVertically(float padding = 5.0f);
    void alignItemsHorizontally(float padding = 5.0f);

    // The item under a world point: visible, enabled, topmost first; null when none.
    MenuItem* getItemAt(const Vec2& worldPoint) const;
    MenuItem* getSelectedItem() const { return m_selected.get(); }

    void removeChild(Node* child, bool cleanup = true) override;
    void onExit() override;

protected:
    Menu() = default;
    ~Menu() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

private:
    std::vector<MenuItem*> items() const;
    void select(MenuItem* item);

    RefPtr<EventListenerTouchOneByOne> m_listener;
    RefPtr<MenuItem> m_selected;
    RefPtr<Touch> m_touch;
    bool m_enabled = true;
};

}  // namespace ve
