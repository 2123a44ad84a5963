// SpriteBatchNode: factories.
#include "engine/scene/SpriteBatchNode.h"

#include "engine/director/Director.h"
#include "engine/scene/TextureCache.h"

namespace ve {

// Loads a texture by name or takes a given one, and wraps it in an autoreleased node that stores
// it with the capacity.
SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, unsigned capacity)
{
    return createWithTexture(Director::getInstance()->getTextureCache()->addImage(filename), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity)
{
    // A null texture ends here, before a node is allocated.
    if (!texture) {
        return nullptr;
    }
    auto* batch = new SpriteBatchNode();
    batch->m_texture = texture;
    batch->m_capacity = capacity;
    batch->autorelease();
    return batch;
}

}  // namespace ve
