// SpriteFrame: factories.
#include "engine/scene/SpriteFrame.h"

#include "engine/director/Director.h"
#include "engine/scene/TextureCache.h"

namespace ve {

// Builds autoreleased frames that describe a region of a texture; the shorter factories fill in
// defaults and hand over to the longest one, which rejects a null texture.
SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    // Untrimmed: with no offset and an original size equal to the region, a sprite showing this
    // frame gets a zero offset position.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize)
{
    if (!texture) {
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    frame->m_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

}  // namespace ve
