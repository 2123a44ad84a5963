// Sprite: a node that shows a texture region: a whole image file, a rectangle of a texture,
// or a sprite frame (possibly trimmed or rotated in its sheet). Tint through the node colour,
// opacity, horizontal and vertical flip. A sprite without a texture but with a texture
// rectangle draws a solid rectangle in its colour.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

namespace ve {

class Sprite : public Node {
public:
    // An empty sprite (no texture, zero size).
    static Sprite* create();
    // The whole image; when no such file exists, the sprite frame of that name from the
    // sprite frame cache. Null when neither is found.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    Texture2D* getTexture() const { return m_texture.get(); }
    // Shows the whole new texture.
    virtual void setTexture(Texture2D* texture);
    // The shown region in texture pixels; also sets the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // A frame describing what the sprite shows now; null without a texture.
    SpriteFrame* getSpriteFrame() const;

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return m_flipX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return m_flipY; }

    // Lower left corner of the drawn quad inside the content box (non-zero for trimmed frames).
    const Vec2& getOffsetPosition() const { return m_offsetPosition; }

    void draw(DrawList& list, const AffineTransform& nodeToFrame) override;

protected:
    Sprite() = default;
    void updateOffsetPosition();

    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rectRotated = false;
    bool m_hasRect = false;
    Vec2 m_unflippedOffset;  // frame offset of a trimmed region from the original's centre
    Vec2 m_offsetPosition;
    bool m_flipX = false;
    bool m_flipY = false;
    mutable RefPtr<SpriteFrame> m_frame;

private:
    template <class Init>
    static Sprite* build(Init init);
};

}  // namespace ve
