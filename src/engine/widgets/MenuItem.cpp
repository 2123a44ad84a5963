// MenuItem: state and callback; MenuItemSprite swaps the visibility of its image children.
#include "engine/widgets/MenuItem.h"

namespace ve {

MenuItem* MenuItem::create(const Callback& callback)
{
    auto* item = new MenuItem();
    if (!item->initWithCallback(callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const Callback& callback)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_callback = callback;
    return true;
}

void MenuItem::activate()
{
    // A disabled item or an empty callback makes this a silent no-op.
    if (m_enabled && m_callback) {
        RefPtr<MenuItem> keep(this);  // the callback may remove the item
        // Runs a copy, because the callback may call setCallback() and so replace the function
        // object while it is executing.
        auto callback = m_callback;
        callback(this);
    }
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback)
{
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const Callback& callback)
{
    auto* item = new MenuItemSprite();
    if (!item->initWithImages(normal, selected, disabled, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, const Callback& callback)
{
    // The null check comes first, so without a normal image nothing is initialised and create()
    // returns null.
    if (!normal || !initWithCallback(callback)) {
        return false;
    }
    // The item's opacity and colour reach whichever image it shows.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // The normal image goes in first and sets the content size. Passing the same node again as the
    // selected image is then refused by replaceImage, and the normal image serves both states.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image)
{
    if (image == slot) {
        return;
    }
    if (image && (image == m_normal || image == m_selectedImage || image == m_disabled)) {
        return;  // one node cannot fill two slots: replacing one would free the other
    }
    // The old child is removed before the slot is overwritten, since the slot holds the only
    // pointer to it here.
    if (slot) {
        removeChild(slot, true);
    }
    slot = image;
    if (image) {
        if (image->getParent()) {
            image->removeFromParent();
        }
        // With a zero anchor and position the image's lower left corner meets the item's, so the
        // content size taken from the normal image covers it.
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
        addChild(image);
    }
    // Visibility is worked out again, since a new image may not be the one the current state calls
    // for.
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image)
{
    replaceImage(m_normal, image);
    // Clearing the normal image leaves the last content size, and with it the touch area,
    // unchanged.
    if (m_normal) {
        setContentSize(m_normal->getContentSize());
    }
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    replaceImage(m_selectedImage, image);
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    replaceImage(m_disabled, image);
}

void MenuItemSprite::selected()
{
    // The base class changes the flag first, because updateImages() reads it back through
    // isSelected().
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemSprite::updateImages()
{
    Node* shown = m_normal;
    // Disabled outranks selected: an item that is both shows its disabled image, or the normal one
    // if there is none, and never the selected one.
    if (!isEnabled()) {
        shown = m_disabled ? m_disabled : m_normal;
    } else if (isSelected() && m_selectedImage) {
        shown = m_selectedImage;
    }
    for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

}  // namespace ve
