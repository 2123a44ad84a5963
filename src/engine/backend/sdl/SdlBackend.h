// SdlBackend: the desktop backend. An SDL2 window (resizable) with an SDL_Renderer; every
// frame is drawn into a target texture of the frame's size and then copied to the window, so
// the last frame can always be read back. Images decode through SDL_image, system-font text
// through SDL_ttf, input arrives as SDL events. Headless (or when no display can be opened)
// it runs on SDL's offscreen video driver with the software renderer.
// This header keeps SDL out of its users: only files in this folder include SDL.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlTextureTable.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace ve {

class SdlDrawListRenderer;
class SdlFontLibrary;
class SdlInputTranslator;

struct SdlBackendOptions {
    // Offscreen video driver and software renderer, whatever display there is.
    bool headless = false;
    // Report SDL failures on stderr.
    bool verbose = false;
};

class SdlBackend : public Backend {
public:
    explicit SdlBackend(const SdlBackendOptions& options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False when SDL could not give a window and renderer at all; every call is then harmless.
    bool isAvailable() const { return m_renderer != nullptr; }
    // True on the offscreen driver (asked for, or the fallback when no display opened).
    bool isHeadless() const { return m_headless; }
    // The SDL renderer's name ("software", "opengl", ...), empty when unavailable.
    std::string rendererName() const;

    // The part of the window's display left free by panels and docks, in window units; false
    // offscreen or when SDL cannot tell.
    bool usableDisplaySize(int& width, int& height) const;
    // The window frame's total extra width and height around the content; false while the
    // window manager has not said (the window may not be shown yet).
    bool windowDecorationSize(int& width, int& height) const;

    bool openFrame(const std::string& title, int width, int height) override;
    void setFrameSize(int width, int height) override;

    TextureInfo loadTexture(const std::vector<uint8_t>& encoded) override;
    TextureInfo createTexture(int width, int height, const std::vector<uint8_t>& rgba) override;
    void releaseTexture(TextureHandle texture) override;
    std::size_t liveTextureCount() const { return m_textures.size(); }

    FontMetrics getFontMetrics(const FontChoice& font) override;
    float measureTextWidth(const FontChoice& font, const std::string& line) override;
    TextureInfo renderText(const TextRenderRequest& request) override;

    void pollEvents(std::vector<InputEvent>& out) override;
    void drawFrame(const DrawList& list) override;
    void present() override;
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

    // Feeds input in as if it came from the machine: touches become left-button mouse events
    // (frame pixels), keys become key events, and they travel through SDL's event queue to
    // the next pollEvents. Other kinds are delivered at the next poll as they are.
    void simulateInput(const InputEvent& event);

private:
    bool createWindowAndRenderer();
    void ensureFrameTarget();
    TextureInfo adoptTexture(SDL_Texture* texture, int width, int height, bool opaque);
    void logFailure(const char* what) const;

    bool m_verbose = false;
    bool m_headless = false;
    bool m_videoStarted = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_frameTarget = nullptr;
    int m_frameWidth = 480;
    int m_frameHeight = 800;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    TextureHandle m_nextHandle = 1;
    SdlTextureTable m_textures;
    std::unique_ptr<SdlDrawListRenderer> m_drawing;
    std::unique_ptr<SdlFontLibrary> m_fonts;
    std::unique_ptr<SdlInputTranslator> m_input;
    std::vector<InputEvent> m_simulated;
};

}  // namespace ve
