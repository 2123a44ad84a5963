// Backend: everything the engine needs from the machine, behind one interface. A backend
// opens the frame, turns encoded images and RGBA pixels into textures, measures and renders
// text, draws a frame from a DrawList, reports input, presents and reads the frame back.
// The null backend (tests, tools) draws nothing; the desktop backend fills this in with SDL2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/backend/InputEvent.h"

namespace ve {

struct TextureInfo {
    TextureHandle handle = 0;  // 0 when loading failed
    int width = 0;             // pixels
    int height = 0;
};

// A system font: a font name (empty = the backend's default font) at a size in points.
struct FontChoice {
    std::string name;
    float size = 12.0f;
    bool operator==(const FontChoice& o) const { return name == o.name && size == o.size; }
};

struct FontMetrics {
    float lineHeight = 0.0f;  // distance between baselines of consecutive lines
    float ascent = 0.0f;      // baseline to top of the line box
    float descent = 0.0f;     // baseline to bottom of the line box (positive)
};

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Already broken lines of text to rasterise into one texture of boxWidth x boxHeight pixels,
// white on transparent (labels tint it through the draw colour).
struct TextRenderRequest {
    FontChoice font;
    std::vector<std::string> lines;  // UTF-8
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    int boxWidth = 0;
    int boxHeight = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The frame: a window on the desktop, nothing on null. Sizes are in pixels.
    virtual bool openFrame(const std::string& title, int width, int height) = 0;
    virtual void setFrameSize(int width, int height) = 0;

    // Decodes an encoded image (PNG, WebP, JPEG) into a texture.
    virtual TextureInfo loadTexture(const std::vector<uint8_t>& encoded) = 0;
    // Makes a texture from straight-alpha RGBA8 pixels, rows top to bottom.
    virtual TextureInfo createTexture(int width, int height, const std::vector<uint8_t>& rgba) = 0;
    virtual void releaseTexture(TextureHandle texture) = 0;

    virtual FontMetrics getFontMetrics(const FontChoice& font) = 0;
    // Advance width of one line of UTF-8 text.
    virtual float measureTextWidth(const FontChoice& font, const std::string& line) = 0;
    virtual TextureInfo renderText(const TextRenderRequest& request) = 0;

    // Appends the input that arrived since the last call.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // Draws one frame: clears, runs the commands in order, leaves the result to present().
    virtual void drawFrame(const DrawList& list) = 0;
    virtual void present() = 0;
    // The last drawn frame as straight RGBA8, rows top to bottom. False when unsupported.
    virtual bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
};

}  // namespace ve
