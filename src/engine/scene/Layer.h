// Layer: a full-screen grouping node (content size = visible size, positioned by its lower
// left corner). LayerColor fills its content box with a colour at the node's opacity.
#pragma once

#include "engine/scene/Node.h"

namespace ve {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer();
};

class LayerColor : public Layer {
public:
    // The colour's alpha becomes the layer's opacity.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(DrawList& list, const AffineTransform& nodeToFrame) override;

protected:
    LayerColor() = default;
};

}  // namespace ve
