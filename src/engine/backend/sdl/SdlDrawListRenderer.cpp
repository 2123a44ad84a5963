// SdlDrawListRenderer: corner mapping, texture coordinates of flipped and sheet-rotated
// regions, batching by texture and the clip stack.
#include "engine/backend/sdl/SdlDrawListRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/DrawList.h"

namespace ve {

namespace {

// Screen pixels and texture coordinates closer than this count as equal.
constexpr float kPositionEpsilon = 1e-3f;
constexpr float kTexCoordEpsilon = 1e-6f;

// True when the edge from a to b is horizontal on screen but vertical in the texture, or the
// other way round.
bool textureRunsAcross(const SDL_Vertex& a, const SDL_Vertex& b)
{
    const bool horizontal = std::fabs(b.position.y - a.position.y) < kPositionEpsilon;
    const bool vertical = std::fabs(b.position.x - a.position.x) < kPositionEpsilon;
    const bool alongV = std::fabs(b.tex_coord.x - a.tex_coord.x) < kTexCoordEpsilon;
    const bool alongU = std::fabs(b.tex_coord.y - a.tex_coord.y) < kTexCoordEpsilon;
    return (horizontal && alongV && !alongU) || (vertical && alongU && !alongV);
}

// A clip rectangle in frame pixels, rounded to whole pixels (edges at the nearest pixel
// boundary, so two clips that share an edge do not overlap).
SDL_Rect toPixelRect(const Rect& r)
{
    const int x0 = static_cast<int>(std::lround(r.getMinX()));
    const int y0 = static_cast<int>(std::lround(r.getMinY()));
    const int x1 = static_cast<int>(std::lround(r.getMaxX()));
    const int y1 = static_cast<int>(std::lround(r.getMaxY()));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b)
{
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w);
    const int y1 = std::min(a.y + a.h, b.y + b.h);
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void SdlDrawListRenderer::render(SDL_Renderer* renderer, const DrawList& list, const SdlTextureTable& textures,
                                 int frameWidth, int frameHeight)
{
    m_renderer = renderer;
    m_batchTexture = nullptr;
    m_vertices.clear();
    m_indices.clear();
    m_clips.assign(1, SDL_Rect{0, 0, frameWidth, frameHeight});
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    applyClip();
    for (const DrawCommand& command : list.commands()) {
        switch (command.kind) {
        case DrawCommand::Kind::PushClip:
            flush();
            m_clips.push_back(intersect(m_clips.back(), toPixelRect(command.clip)));
            applyClip();
            break;
        case DrawCommand::Kind::PopClip:
            flush();
            if (m_clips.size() > 1) {
                m_clips.pop_back();
            }
            applyClip();
            break;
        case DrawCommand::Kind::SolidRect:
            addQuad(command, nullptr, 1, 1, true);
            break;
        case DrawCommand::Kind::TexturedQuad: {
            auto it = textures.find(command.texture);
            if (it != textures.end() && it->second.texture) {
                addQuad(command, it->second.texture, it->second.width, it->second.height, it->second.opaque);
            }
            break;
        }
        }
    }
    flush();
    SDL_RenderSetClipRect(renderer, nullptr);
    m_renderer = nullptr;
}

void SdlDrawListRenderer::applyClip()
{
    const SDL_Rect& clip = m_clips.back();
    if (m_clips.size() == 1) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
    } else if (clip.w > 0 && clip.h > 0) {
        SDL_RenderSetClipRect(m_renderer, &clip);
    }
    // An empty clip draws nothing: addQuad drops quads while it is in force.
}

void SdlDrawListRenderer::addQuad(const DrawCommand& command, SDL_Texture* texture, int textureWidth,
                                  int textureHeight, bool opaque)
{
    const SDL_Rect& clip = m_clips.back();
    if (command.width <= 0.0f || command.height <= 0.0f || command.color.a == 0 || clip.w <= 0 ||
        clip.h <= 0) {
        return;
    }
    const AffineTransform& t = command.transform;
    const SDL_Color color{command.color.r, command.color.g, command.color.b, command.color.a};
    const float w = command.width;
    const float h = command.height;
    const Rect& source = command.source;
    // Corners bottom left, bottom right, top right, top left (local y upwards). fx runs across
    // the picture from its left edge, fy down it from its top edge.
    const float localX[4] = {0.0f, w, w, 0.0f};
    const float localY[4] = {0.0f, 0.0f, h, h};
    const float cornerFx[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float cornerFy[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    SDL_Vertex corners[4];
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    for (int i = 0; i < 4; ++i) {
        SDL_Vertex& vertex = corners[i];
        vertex.position.x = t.a * localX[i] + t.c * localY[i] + t.tx;
        vertex.position.y = t.b * localX[i] + t.d * localY[i] + t.ty;
        vertex.color = color;
        vertex.tex_coord = SDL_FPoint{0.0f, 0.0f};
        if (texture) {
            const float fx = command.flipX ? 1.0f - cornerFx[i] : cornerFx[i];
            const float fy = command.flipY ? 1.0f - cornerFy[i] : cornerFy[i];
            const float px = fx * source.size.width;   // picture pixels from its top left
            const float py = fy * source.size.height;
            float u = source.origin.x + px;
            float v = source.origin.y + py;
            if (command.rotated) {
                // Stored turned a quarter clockwise: the picture's top edge is the region's
                // right edge, its left edge the region's top edge.
                u = source.origin.x + source.size.height - py;
                v = source.origin.y + px;
            }
            vertex.tex_coord = SDL_FPoint{u / static_cast<float>(textureWidth), v / static_cast<float>(textureHeight)};
        }
        minX = i == 0 ? vertex.position.x : std::min(minX, vertex.position.x);
        maxX = i == 0 ? vertex.position.x : std::max(maxX, vertex.position.x);
        minY = i == 0 ? vertex.position.y : std::min(minY, vertex.position.y);
        maxY = i == 0 ? vertex.position.y : std::max(maxY, vertex.position.y);
    }
    // Quads wholly outside the clip (scrolled-away rows of a list, say) are not sent at all.
    if (maxX <= static_cast<float>(clip.x) || minX >= static_cast<float>(clip.x + clip.w) ||
        maxY <= static_cast<float>(clip.y) || minY >= static_cast<float>(clip.y + clip.h)) {
        return;
    }
    if (copyAsRectangle(command, texture, minX, minY, maxX, maxY, opaque)) {
        return;
    }
    if (texture != m_batchTexture) {
        flush();
        m_batchTexture = texture;
    }
    const int base = static_cast<int>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), corners, corners + 4);
    if (texture && textureRunsAcross(corners[0], corners[1])) {
        // The quad is axis-aligned on screen while its texture runs across it (a quarter turn,
        // or a sheet region stored turned); the software renderer would take such a pair of
        // triangles for a plain rectangle copy and lose the turn. Four triangles around the
        // centre are drawn as triangles.
        SDL_Vertex centre = corners[0];
        centre.position.x = (corners[0].position.x + corners[2].position.x) * 0.5f;
        centre.position.y = (corners[0].position.y + corners[2].position.y) * 0.5f;
        centre.tex_coord.x = (corners[0].tex_coord.x + corners[2].tex_coord.x) * 0.5f;
        centre.tex_coord.y = (corners[0].tex_coord.y + corners[2].tex_coord.y) * 0.5f;
        m_vertices.push_back(centre);
        for (int index : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) {
            m_indices.push_back(base + index);
        }
        return;
    }
    for (int index : {0, 1, 2, 0, 2, 3}) {
        m_indices.push_back(base + index);
    }
}

bool SdlDrawListRenderer::copyAsRectangle(const DrawCommand& command, SDL_Texture* texture, float minX, float minY,
                                          float maxX, float maxY, bool opaque)
{
    const AffineTransform& t = command.transform;
    if (t.b != 0.0f || t.c != 0.0f || command.rotated) {
        return false;  // turned or skewed: triangles
    }
    const Rect& s = command.source;
    const auto whole = [](float v) { return std::fabs(v - std::round(v)) < kPositionEpsilon; };
    if (texture && !(whole(s.origin.x) && whole(s.origin.y) && whole(s.size.width) && whole(s.size.height))) {
        return false;
    }
    flush();
    // Edges snap to the nearest pixel boundary, the same way for every quad, so pieces that
    // share an edge (a nine-patch's, say) neither overlap nor leave a gap.
    const int x0 = static_cast<int>(std::lround(minX));
    const int y0 = static_cast<int>(std::lround(minY));
    const SDL_Rect target{x0, y0, static_cast<int>(std::lround(maxX)) - x0, static_cast<int>(std::lround(maxY)) - y0};
    if (target.w <= 0 || target.h <= 0) {
        return true;
    }
    const Color4B& colour = command.color;
    if (!texture) {
        SDL_SetRenderDrawBlendMode(m_renderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRect(m_renderer, &target);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        return true;
    }
    // Local y runs up and frame y down, so a negative d is an upright picture.
    int flip = SDL_FLIP_NONE;
    if ((t.a < 0.0f) != command.flipX) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if ((t.d > 0.0f) != command.flipY) {
        flip |= SDL_FLIP_VERTICAL;
    }
    const SDL_Rect source{static_cast<int>(std::lround(s.origin.x)), static_cast<int>(std::lround(s.origin.y)),
                          static_cast<int>(std::lround(s.size.width)), static_cast<int>(std::lround(s.size.height))};
    // An opaque picture drawn at full opacity needs no blending: a plain copy is much faster.
    SDL_SetTextureBlendMode(texture, opaque && colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    SDL_RenderCopyEx(m_renderer, texture, &source, &target, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

void SdlDrawListRenderer::flush()
{
    if (!m_vertices.empty()) {
        if (m_batchTexture) {
            // Colours come with the vertices; the texture's own modulation stays neutral.
            SDL_SetTextureBlendMode(m_batchTexture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(m_batchTexture, 255, 255, 255);
            SDL_SetTextureAlphaMod(m_batchTexture, 255);
        }
        SDL_RenderGeometry(m_renderer, m_batchTexture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                           m_indices.data(), static_cast<int>(m_indices.size()));
    }
    m_vertices.clear();
    m_indices.clear();
}

}  // namespace ve
