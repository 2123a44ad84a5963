// DrawList: one frame's drawing as a flat list of commands, built by visiting the scene graph
// in drawing order and handed to the backend. Every command carries the transform from its
// node's local space (y upwards) to frame pixels (origin top left, y downwards), so a backend
// only maps the corners of each quad and needs no knowledge of nodes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace ve {

// A backend texture; 0 means "no texture".
using TextureHandle = uint32_t;

struct DrawCommand {
    enum class Kind {
        // A textured quad covering local (0, 0)..(width, height). source is in texture pixels
        // with the origin at the top left and the size as displayed; its top left pixel lands
        // on local (0, height). rotated: the region is stored turned 90 degrees clockwise in
        // the texture (sprite-sheet packing), so it occupies source.size.height wide by
        // source.size.width high there. flipX/flipY mirror the picture inside the quad.
        TexturedQuad,
        // A solid quad covering local (0, 0)..(width, height) in colour.
        SolidRect,
        // Restricts drawing to clip (frame pixels) intersected with the current clip until the
        // matching PopClip.
        PushClip,
        PopClip,
    };

    Kind kind = Kind::SolidRect;
    AffineTransform transform;  // local space -> frame pixels
    float width = 0.0f;
    float height = 0.0f;
    TextureHandle texture = 0;
    Rect source;  // texture pixels
    bool rotated = false;
    bool flipX = false;
    bool flipY = false;
    // Multiplies the texture (or fills a solid rect); a is the opacity.
    Color4B color = Color4B::WHITE;
    Rect clip;  // frame pixels, for PushClip
};

class DrawList {
public:
    void addQuad(const DrawCommand& quad) { m_commands.push_back(quad); }
    // Appends a default command and returns it to be filled in place. Cheaper than building a
    // command aside and copying it, whose small members written one by one stall the copy.
    DrawCommand& append() { return m_commands.emplace_back(); }
    void addSolidRect(const AffineTransform& transform, float width, float height, Color4B color);
    void pushClip(const Rect& framePixels);
    void popClip();
    void clear() { m_commands.clear(); }

    const std::vector<DrawCommand>& commands() const { return m_commands; }
    std::size_t size() const { return m_commands.size(); }

private:
    std::vector<DrawCommand> m_commands;
};

}  // namespace ve
