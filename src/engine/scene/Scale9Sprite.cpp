// Scale9Sprite: nine quads cut from the frame's rectangle. Rotated sheet frames are drawn as
// one stretched quad, since their patches would have to be cut in the turned region.
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/backend/DrawList.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/director/Director.h"

namespace ve {

// Makes stretchable sprites from an image file or a sprite frame and emits their quads. The file
// factory asks the frame cache only when no such file exists; a file that exists but fails to load
// leaves the frame null, and so the result. The factories meet in createWithSpriteFrame, which
// runs initWithSpriteFrame to store frame, insets and starting size. draw works out the patches
// afresh from these, so a new size or new insets need no rebuild.
Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& capInsets)
{
    SpriteFrame* frame = nullptr;
    if (FileUtils::getInstance().isFileExist(filename)) {
        if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename)) {
            frame = SpriteFrame::createWithTexture(
                texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                              static_cast<float>(texture->getPixelsHigh())));
        }
    } else {
        frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(filename);
    }
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithSpriteFrame(frame, capInsets)) {
        // Not autoreleased yet, so a failed sprite has to be deleted directly.
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    if (!frame) {
        return false;
    }
    // Must come before setCapInsets, which measures the image through m_frame; with no frame the
    // default centre would be empty.
    m_frame = frame;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCapInsets(capInsets);
    setContentSize(frame->getRect().size);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    const Size original = getOriginalSize();
    // One non-positive dimension discards the whole rectangle, its position included. A 90 by 60
    // image then gets the centre (30, 20, 30, 20).
    if (capInsets.size.width <= 0.0f || capInsets.size.height <= 0.0f) {
        m_capInsets = Rect(original.width / 3.0f, original.height / 3.0f, original.width / 3.0f,
                           original.height / 3.0f);
    } else {
        m_capInsets = capInsets;
    }
}

Size Scale9Sprite::getOriginalSize() const
{
    return m_frame ? m_frame->getRect().size : Size::ZERO;
}

void Scale9Sprite::draw(DrawList& list, const AffineTransform& nodeToFrame)
{
    const Size target = getContentSize();
    const uint8_t opacity = getDisplayedOpacity();
    if (!m_frame || opacity == 0 || target.width <= 0.0f || target.height <= 0.0f) {
        return;
    }
    DrawCommand quad;
    quad.kind = DrawCommand::Kind::TexturedQuad;
    quad.texture = m_frame->getTexture()->getHandle();
    quad.color = Color4B(getDisplayedColor(), opacity);
    const Rect& region = m_frame->getRect();
    // The insets play no part here: a 40 by 20 region shown at 80 by 60 is scaled by 2 and 3.
    if (m_frame->isRotated()) {
        quad.transform = nodeToFrame * AffineTransform::scaling(target.width / region.size.width,
                                                                target.height / region.size.height);
        quad.width = region.size.width;
        quad.height = region.size.height;
        quad.source = region;
        quad.rotated = true;
        list.addQuad(quad);
        return;
    }
    // Source columns and rows (texture pixels, top-down) and their destinations (y upwards).
    const float srcX[4] = {0.0f, m_capInsets.getMinX(), m_capInsets.getMaxX(), region.size.width};
    const float srcY[4] = {0.0f, m_capInsets.getMinY(), m_capInsets.getMaxY(), region.size.height};
    const float left = srcX[1];
    const float right = srcX[3] - srcX[2];
    const float top = srcY[1];
    const float bottom = srcY[3] - srcY[2];
    // Left and right borders of 30 in a target 40 wide give 40 / 60, so each becomes 20 and the
    // centre column vanishes. Each axis has its own factor, so corners may shrink in one direction
    // only.
    const float shrinkX = left + right > target.width ? target.width / (left + right) : 1.0f;
    const float shrinkY = top + bottom > target.height ? target.height / (top + bottom) : 1.0f;
    const float dstX[4] = {0.0f, left * shrinkX, target.width - right * shrinkX, target.width};
    // Destination rows from the top of the box downwards, to match the source rows.
    const float dstTop[4] = {target.height, target.height - top * shrinkY, bottom * shrinkY, 0.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float sw = srcX[col + 1] - srcX[col];
            const float sh = srcY[row + 1] - srcY[row];
            const float dw = dstX[col + 1] - dstX[col];
            const float dh = dstTop[row] - dstTop[row + 1];
            // Insets that touch an edge leave an empty column or row; skipping it also keeps zero
            // out of the divisions below.
            if (sw <= 0.0f || sh <= 0.0f || dw <= 0.0f || dh <= 0.0f) {
                continue;
            }
            // dstTop falls from row to row, so entry row + 1 is the patch's lower edge. Texture
            // and colour carry over from the setup above.
            quad.transform = nodeToFrame * AffineTransform(dw / sw, 0, 0, dh / sh, dstX[col], dstTop[row + 1]);
            quad.width = sw;
            quad.height = sh;
            // Insets count from the region's corner, so the region's place in its texture is
            // added.
            quad.source = Rect(region.getMinX() + srcX[col], region.getMinY() + srcY[row], sw, sh);
            list.addQuad(quad);
        }
    }
}

}  // namespace ve
