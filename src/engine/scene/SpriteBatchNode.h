// SpriteBatchNode: groups many sprites that share one texture so that a backend can draw them
// together. It draws nothing itself; its children are drawn in the usual order.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace ve {

class SpriteBatchNode : public Node {
public:
    // Null when the texture cannot be loaded. capacity is a hint for the expected child count.
    static SpriteBatchNode* create(const std::string& filename, unsigned capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 29);

    Texture2D* getTexture() const { return m_texture.get(); }
    unsigned getCapacity() const { return m_capacity; }

private:
    SpriteBatchNode() = default;
    RefPtr<Texture2D> m_texture;
    unsigned m_capacity = 0;
};

}  // namespace ve
