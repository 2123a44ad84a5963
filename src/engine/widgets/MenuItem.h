// MenuItem: a tappable entry of a Menu. It knows whether it is enabled and selected (the finger
// is on it) and calls its callback when activated. MenuItemSprite shows one of up to three
// image nodes (normal, selected, disabled) as its children; its content size is the normal
// image's, and the images sit at its lower left corner.
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace ve {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback = nullptr);
    bool initWithCallback(const Callback& callback);

    void setCallback(const Callback& callback) { m_callback = callback; }
    // Calls the callback when enabled.
    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // The content box in the parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() = default;

private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

class MenuItemSprite : public MenuItem {
public:
    // Null when normal is null. The images become children of the item.
    static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const Callback& callback = nullptr);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;

private:
    void replaceImage(Node*& slot, Node* image);
    // Shows the image that fits the state: disabled, selected or normal (normal stands in
    // for a missing one).
    void updateImages();

    Node* m_normal = nullptr;  // children of this item
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

}  // namespace ve
