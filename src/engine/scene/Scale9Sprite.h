// Scale9Sprite: a nine-patch sprite. The centre rectangle (cap insets, in the image's pixels
// from its top left corner) stretches to the preferred size; the corners keep their size and
// the edges stretch along one axis. Corners shrink proportionally when the preferred size is
// smaller than the corners together.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace ve {

class Scale9Sprite : public Node {
public:
    // Null when the image cannot be loaded. An empty centre rectangle means the middle third.
    static Scale9Sprite* create(const std::string& filename, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }
    // The image's own size.
    Size getOriginalSize() const;
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }

    void draw(DrawList& list, const AffineTransform& nodeToFrame) override;

private:
    Scale9Sprite() = default;
    RefPtr<SpriteFrame> m_frame;
    Rect m_capInsets;
};

}  // namespace ve
