// SdlDrawListRenderer: replays a DrawList on an SDL_Renderer. Each quad's corners are mapped
// by its transform. Quads that stay upright (scaled or mirrored only) are drawn as rectangle
// copies and fills; turned or skewed ones as triangles, where consecutive quads that share a
// texture (or are all solid) go out in one SDL_RenderGeometry call. Clip
// commands nest: each one is intersected with the clip around it, and quads that fall wholly
// outside the clip in force are dropped before they reach SDL.
#pragma once

#include <vector>

#include <SDL.h>

#include "engine/backend/sdl/SdlTextureTable.h"

namespace ve {

class DrawList;
struct DrawCommand;

class SdlDrawListRenderer {
public:
    // Draws onto the renderer's current target, which is frameWidth x frameHeight pixels.
    void render(SDL_Renderer* renderer, const DrawList& list, const SdlTextureTable& textures,
                int frameWidth, int frameHeight);

private:
    void addQuad(const DrawCommand& command, SDL_Texture* texture, int textureWidth, int textureHeight, bool opaque);
    // Draws an unturned quad (mirroring allowed) as one rectangle copy or fill, which SDL does
    // far faster than triangles; false when the quad needs triangles.
    bool copyAsRectangle(const DrawCommand& command, SDL_Texture* texture, float minX, float minY, float maxX,
                         float maxY, bool opaque);
    void flush();
    void applyClip();

    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_batchTexture = nullptr;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<SDL_Rect> m_clips;  // the frame first, then each pushed clip as intersected
};

}  // namespace ve
