// Menu: one swallowing touch listener bound to the menu node, so the menu is asked in drawing
// order like any other node-bound listener.
#include "engine/widgets/Menu.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/widgets/MenuItem.h"

namespace ve {

Menu* Menu::create()
{
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items)
{
    // If initialisation fails, the half-built menu is deleted here and the caller gets null, so a
    // non-null result has its touch listener registered.
    auto* menu = new Menu();
    if (!menu->initWithItems(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init()
{
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items)
{
    if (!Node::init()) {
        return false;
    }
    for (MenuItem* item : items) {
        addChild(item);
    }
    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    // The lambdas capture a bare this, so the destructor has to take the listener out of the
    // dispatcher.
    m_listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    m_listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    m_listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    m_listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    return true;
}

Menu::~Menu()
{
    // Asks only for an existing director, so destroying a menu late in shutdown does not create a
    // new one.
    if (Director* director = Director::getInstanceIfCreated()) {
        director->getEventDispatcher()->removeEventListener(m_listener.get());
    }
}

void Menu::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Disabling in mid-press forgets the touch, so its later move and end events fail the
    // comparison with m_touch and activate nothing.
    if (!enabled) {
        select(nullptr);
        m_touch.reset();
    }
}

std::vector<MenuItem*> Menu::items() const
{
    std::vector<MenuItem*> result;
    for (Node* child : getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child)) {
            result.push_back(item);
        }
    }
    return result;
}

MenuItem* Menu::getItemAt(const Vec2& worldPoint) const
{
    // The reverse walk below finds the topmost item only if the child list is in drawing order, so
    // pending order changes are applied first.
    const_cast<Menu*>(this)->sortAllChildren();
    std::vector<MenuItem*> list = items();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {  // drawn last = on top
        MenuItem* item = *it;
        if (!item->isVisible() || !item->isEnabled()) {
            continue;
        }
        const Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(item->convertToNodeSpace(worldPoint))) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item)
{
    // Moves within one item end here, so selected() and unselected() run once per change and not
    // once per move event.
    if (item == m_selected.get()) {
        return;
    }
    if (m_selected) {
        m_selected->unselected();
    }
    m_selected = item;
    if (m_selected) {
        m_selected->selected();
    }
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    if (m_touch && m_touch->hasEnded()) {
        m_touch.reset();  // its end went by while the menu could not hear it
        select(nullptr);
    }
    // The menu follows one touch at a time; a second finger is refused until the first ends or is
    // cancelled.
    if (!m_enabled || m_touch || !isRunning()) {
        return false;
    }
    // A hidden ancestor hides the menu too, so the whole parent chain is checked.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    MenuItem* item = getItemAt(touch->getLocation());
    // A press between items is not claimed, which leaves the touch to other listeners.
    if (!item) {
        return false;
    }
    m_touch = touch;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    if (touch != m_touch.get()) {
        return;
    }
    select(getItemAt(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch, Event*)
{
    if (touch != m_touch.get()) {
        return;
    }
    // Touch and selection are cleared before the callback runs, as it may remove the item or tear
    // down the menu. The local RefPtr keeps the item alive, and no member is used after
    // activate().
    m_touch.reset();
    RefPtr<MenuItem> item = m_selected;
    select(nullptr);
    if (item && item->getParent() == this) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch, Event*)
{
    if (touch != m_touch.get()) {
        return;
    }
    m_touch.reset();
    select(nullptr);
}

void Menu::removeChild(Node* child, bool cleanup)
{
    // Deselecting comes first, so the item leaves in its normal state and a later release cannot
    // activate it.
    if (child && child == m_selected.get()) {
        select(nullptr);
    }
    Node::removeChild(child, cleanup);
}

void Menu::onExit()
{
    select(nullptr);
    m_touch.reset();
    Node::onExit();
}

void Menu::alignItemsVertically(float padding)
{
    std::vector<MenuItem*> list = items();
    // Starts at minus one padding because the loop adds one per item, which is one too many. Three
    // items 20 high with padding 5 give -5 + 75 = 70, so top is 35.
    float total = -padding;
    for (MenuItem* item : list) {
        total += item->getContentSize().height * item->getScaleY() + padding;
    }
    float top = total / 2.0f;
    for (MenuItem* item : list) {
        const float height = item->getContentSize().height * item->getScaleY();
        // Turns the top edge into an anchor position: with top 35, height 20 and anchor 0.5 the
        // item goes to y 25, the next to 0, the third to -25.
        item->setPosition(0.0f, top - height * (1.0f - item->getAnchorPoint().y));
        top -= height + padding;
    }
}

void Menu::alignItemsHorizontally(float padding)
{
    std::vector<MenuItem*> list = items();
    float total = -padding;
    for (MenuItem* item : list) {
        total += item->getContentSize().width * item->getScaleX() + padding;
    }
    // Widths 40 and 60 with padding 10 total 110, so the row starts at -55; with centre anchors
    // the items land at x -35 and 25.
    float left = -total / 2.0f;
    for (MenuItem* item : list) {
        const float width = item->getContentSize().width * item->getScaleX();
        item->setPosition(left + width * item->getAnchorPoint().x, 0.0f);
        left += width + padding;
    }
}

}  // namespace ve
