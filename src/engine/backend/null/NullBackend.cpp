// NullBackend: bookkeeping only. Text width counts UTF-8 code points, not bytes, so that the
// fixed metrics treat every character alike.
#include "engine/backend/null/NullBackend.h"

#include <algorithm>

#include "engine/files/ImageInfo.h"

namespace ve {

// Keeps the books of a backend without drawing: loadTexture, createTexture and renderText check
// their input and then share makeTexture, which hands out handles, while pollEvents delivers
// queued input and readPixels reports an all-zero frame of the current size.
bool NullBackend::openFrame(const std::string& title, int width, int height)
{
    m_title = title;
    setFrameSize(width, height);
    return true;
}

void NullBackend::setFrameSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

TextureInfo NullBackend::makeTexture(int width, int height)
{
    // The counter starts at 1, so 0 stays free to mean failure, and a released handle does not
    // come back with the next texture.
    TextureInfo info{m_nextHandle++, width, height};
    m_textures[info.handle] = info;
    return info;
}

TextureInfo NullBackend::loadTexture(const std::vector<uint8_t>& encoded)
{
    int width = 0;
    int height = 0;
    if (!readImageSize(encoded, width, height)) {
        return {};
    }
    return makeTexture(width, height);
}

TextureInfo NullBackend::createTexture(int width, int height, const std::vector<uint8_t>& rgba)
{
    // The cast comes first so that the product is worked out in size_t; a 2 x 3 texture needs
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return {};
    }
    return makeTexture(width, height);
}

void NullBackend::releaseTexture(TextureHandle texture)
{
    m_textures.erase(texture);
}

FontMetrics NullBackend::getFontMetrics(const FontChoice& font)
{
    // Size 20 gives a line height of 24, an ascent of 20 and a descent of 4.
    const float lineHeight = font.size * kLineHeightFactor;
    return FontMetrics{lineHeight, font.size, lineHeight - font.size};
}

float NullBackend::measureTextWidth(const FontChoice& font, const std::string& line)
{
    std::size_t characters = 0;
    for (unsigned char c : line) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so the two bytes C3 A9 count as one
        // character, 6 wide at size 10.
        if ((c & 0xC0) != 0x80) {
            ++characters;  // count lead bytes only
        }
    }
    return static_cast<float>(characters) * font.size * kCharWidthFactor;
}

TextureInfo NullBackend::renderText(const TextRenderRequest& request)
{
    if (request.boxWidth <= 0 || request.boxHeight <= 0) {
        return {};
    }
    return makeTexture(request.boxWidth, request.boxHeight);
}

void NullBackend::pollEvents(std::vector<InputEvent>& out)
{
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

void NullBackend::drawFrame(const DrawList&)
{
    ++m_framesDrawn;
}

bool NullBackend::readPixels(int& width, int& height, std::vector<uint8_t>& rgba)
{
    width = m_width;
    height = m_height;
    // setFrameSize stores sizes unchecked, so a negative one counts as 0 here and gives an empty
    // buffer.
    rgba.assign(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height) * 4, 0);
    return true;
}

}  // namespace ve
