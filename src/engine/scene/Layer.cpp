// Layer and LayerColor.
#include "engine/scene/Layer.h"

#include "engine/backend/DrawList.h"
#include "engine/director/Director.h"

namespace ve {

// Builds grouping nodes that by default cover the director's visible size, and a coloured kind
// that draws one solid rectangle over its content box. Each create allocates, runs an init step,
// then either autoreleases the object or deletes it and returns null. The colour is stored split,
// rgb as the node colour and alpha as the opacity, so draw can join them again after the
// ancestors' cascading has been applied.
Layer::Layer()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer* Layer::create()
{
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init()
{
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

LayerColor* LayerColor::create()
{
    auto* layer = new LayerColor();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init()
{
    // Alpha 0 means a plain create() draws nothing until the opacity is raised.
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    const Size visible = Director::getInstance()->getVisibleSize();
    return initWithColor(color, visible.width, visible.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    // The qualified call matters: an unqualified init() would dispatch back to LayerColor::init
    // and recurse without end. It also sets the visible size, so the requested size has to follow
    // it.
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& nodeToFrame)
{
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) {
        return;
    }
    list.addSolidRect(nodeToFrame, getContentSize().width, getContentSize().height,
                      Color4B(getDisplayedColor(), opacity));
}

}  // namespace ve
