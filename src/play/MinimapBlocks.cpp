/*
 * Keeps a list of textured rectangles and emits them as draw commands from one node. Adding a
 * block resolves its frame name through the shared cache once and stores the texture, source
 * rectangle and corner, so drawing needs no lookup. Frames must therefore be loaded before blocks
 * are added. Blocks are emitted in the order they were added.
 */
#include "play/MinimapBlocks.h"

#include <algorithm>

#include "engine/backend/DrawList.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace play {

MinimapBlocks* MinimapBlocks::create()
{
    auto* node = new MinimapBlocks();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool MinimapBlocks::addBlock(const std::string& frameName, const ve::Vec2& centre)
{
    ve::SpriteFrame* frame = ve::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame == nullptr || frame->getTexture() == nullptr) return false;
    const ve::Rect& source = frame->getRect();
    if (source.size.width <= 0.0f || source.size.height <= 0.0f) return false;
    // A sprite centred on `centre` shows its trimmed region shifted by the frame's offset.
    const ve::Vec2 origin(centre.x + frame->getOffset().x - source.size.width * 0.5f,
                          centre.y + frame->getOffset().y - source.size.height * 0.5f);
    // For centre (50, 40), a 20 by 10 region and offset (2, 0), the stored corner is (42, 35).
    m_blocks.push_back({frame->getTexture(), source, frame->isRotated(), origin});
    const ve::Size& box = getContentSize();
    // The box grows only to the right and upwards, to (62, 45) in that example, and never shrinks.
    setContentSize({std::max(box.width, origin.x + source.size.width), std::max(box.height, origin.y + source.size.height)});
    return true;
}

void MinimapBlocks::draw(ve::DrawList& list, const ve::AffineTransform& nodeToFrame)
{
    if (m_blocks.empty()) return;
    // Opacity and colour are taken once for the node and shared by all its quads.
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const ve::Color4B color(getDisplayedColor(), opacity);
    for (const Block& block : m_blocks) {
        ve::DrawCommand& quad = list.append();
        quad.kind = ve::DrawCommand::Kind::TexturedQuad;
        quad.transform = nodeToFrame * ve::AffineTransform::translation(block.origin.x, block.origin.y);
        quad.width = block.source.size.width;
        quad.height = block.source.size.height;
        quad.texture = block.texture->getHandle();
        quad.source = block.source;
        quad.rotated = block.rotated;
        quad.color = color;
    }
}

}  // namespace play
