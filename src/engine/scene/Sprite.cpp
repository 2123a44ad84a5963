// Sprite: geometry of the shown region within the content box, and its quad.
#include "engine/scene/Sprite.h"

#include "engine/backend/DrawList.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace ve {

// Builds sprites from files, textures or frames, keeps the shown region with its place in the
// content box, and draws it as one quad. The factories run an init function through build, which
// deletes the sprite when that fails and autoreleases it otherwise. Changes of texture rectangle
// or frame go through the three-argument setTextureRect, which sets region and content size and
// then recomputes the offset that draw uses. The trim offset has to be set before that call.
template <class Init>
Sprite* Sprite::build(Init init)
{
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create()
{
    return build([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename)
{
    return build([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    return build([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    // Checked here because the size is read from the texture before the other overload can test
    // it.
    if (!texture) {
        return nullptr;
    }
    const Rect rect(0, 0, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    return createWithTexture(texture, rect, false);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return build([&](Sprite* s) { return texture && s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return build([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::init()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& filename)
{
    if (filename.empty()) {
        return false;
    }
    // An existing file that fails to load ends in failure; the frame cache is tried only when
    // there is no file.
    if (FileUtils::getInstance().isFileExist(filename)) {
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
        if (!texture) {
            return false;
        }
        const Rect rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                        static_cast<float>(texture->getPixelsHigh()));
        return initWithTexture(texture, rect, false);
    }
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(filename));
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture && initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (!init()) {
        return false;
    }
    m_texture = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    // setSpriteFrame silently ignores null, so without this test a missing frame would give an
    // empty sprite instead of a failure.
    if (!frame || !init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture)
{
    m_texture = texture;
    // Needed for a null texture, which skips setTextureRect. Region and size then stay, and draw
    // fills that area with the plain colour.
    m_frame.reset();
    if (texture) {
        setTextureRect(Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                            static_cast<float>(texture->getPixelsHigh())));
    }
}

void Sprite::setTextureRect(const Rect& rect)
{
    // A plain rectangle is untrimmed, so an offset left by an earlier frame must go before the
    // position is recomputed.
    m_unflippedOffset = Vec2::ZERO;
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    m_rect = rect;
    m_rectRotated = rotated;
    m_hasRect = true;
    // The cached frame describes the previous region; getSpriteFrame builds a new one on demand.
    m_frame.reset();
    // Has to precede updateOffsetPosition, which centres the region in the content size.
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition()
{
    const Size& content = getContentSize();
    const Vec2 offset(m_flipX ? -m_unflippedOffset.x : m_unflippedOffset.x,
                      m_flipY ? -m_unflippedOffset.y : m_unflippedOffset.y);
    // A 60 by 40 region of a 100 by 80 original with offset (5, -10) lands at (25, 10). Flipped in
    // x it lands at (15, 10), swapping the left and right margins.
    m_offsetPosition = Vec2(offset.x + (content.width - m_rect.size.width) * 0.5f,
                            offset.y + (content.height - m_rect.size.height) * 0.5f);
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        return;
    }
    // The frame may be the one held only by m_frame, which setTextureRect resets; this reference
    // keeps it alive until it is stored again.
    RefPtr<SpriteFrame> keep(frame);
    m_texture = frame->getTexture();
    m_unflippedOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Stored last, since setTextureRect clears m_frame.
    m_frame = frame;
}

void Sprite::setSpriteFrame(const std::string& name)
{
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    // Built on first request and kept until the region or texture changes. The sprite holds the
    // reference, hence the mutable member.
    if (!m_frame && m_texture) {
        m_frame = SpriteFrame::createWithTexture(m_texture.get(), m_rect, m_rectRotated, m_unflippedOffset,
                                                 getContentSize());
    }
    return m_frame.get();
}

void Sprite::setFlippedX(bool flipped)
{
    m_flipX = flipped;
    // The trim margins swap sides, so the quad moves although the content size stays the same.
    updateOffsetPosition();
}

void Sprite::setFlippedY(bool flipped)
{
    m_flipY = flipped;
    updateOffsetPosition();
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToFrame)
{
    if (!m_hasRect || m_rect.size.width <= 0.0f || m_rect.size.height <= 0.0f) {
        return;
    }
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) {
        return;
    }
    const Color4B color(getDisplayedColor(), opacity);
    const AffineTransform quadToFrame =
        nodeToFrame * AffineTransform::translation(m_offsetPosition.x, m_offsetPosition.y);
    // A region without a texture becomes a solid rectangle, where flips and rotation have nothing
    // to act on.
    if (!m_texture) {
        list.addSolidRect(quadToFrame, m_rect.size.width, m_rect.size.height, color);
        return;
    }
    DrawCommand& quad = list.append();
    quad.kind = DrawCommand::Kind::TexturedQuad;
    quad.transform = quadToFrame;
    quad.width = m_rect.size.width;
    quad.height = m_rect.size.height;
    quad.texture = m_texture->getHandle();
    quad.source = m_rect;
    quad.rotated = m_rectRotated;
    // These mirror the image within the quad; the quad's own position was already mirrored in
    // updateOffsetPosition.
    quad.flipX = m_flipX;
    quad.flipY = m_flipY;
    quad.color = color;
}

}  // namespace ve
