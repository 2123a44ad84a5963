// SpriteFrame: a region of a texture that a sprite shows: the rectangle in texture pixels,
// whether it is stored rotated, and for trimmed sprite-sheet images the original (untrimmed)
// size and the offset of the trimmed region's centre from the original's centre.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

namespace ve {

class SpriteFrame : public Ref {
public:
    // The file goes through the texture cache; null when it cannot be loaded.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return m_texture.get(); }
    // Texture pixels, origin top left; width and height as displayed (before rotation).
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

}  // namespace ve
