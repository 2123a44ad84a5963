// SdlBackend: window and renderer set-up (with the offscreen fallback), textures, the frame
// target, and the event pump.
#include "engine/backend/sdl/SdlBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/backend/sdl/SdlDrawListRenderer.h"
#include "engine/backend/sdl/SdlFontLibrary.h"
#include "engine/backend/sdl/SdlInputTranslator.h"

namespace ve {

namespace {

// Draws through SDL into a frame texture, which present() copies to the window and readPixels()
// reads back. The constructor starts video, falls back to the offscreen driver when there is no
// display, and makes a hidden window with a renderer; openFrame then sizes and shows it. Decoded
// images, raw pixels and rendered text all end in adoptTexture, which fills the handle table that
// drawFrame passes to the draw-list renderer. When a set-up step fails the object still exists,
// and calls that need the missing piece return early or with an empty result.
constexpr const char* kOffscreenDriver = "offscreen";

bool onOffscreenDriver()
{
    // SDL returns null while no video driver is running, which counts as not offscreen.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, kOffscreenDriver) == 0;
}

// True when every pixel's alpha byte (at alphaOffset in each 4-byte pixel) is 255.
bool isOpaque(const uint8_t* pixels, int width, int height, int pitch, int alphaOffset)
{
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, not by width * 4, because a surface may pad its rows.
        const uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + alphaOffset] != 255) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

SdlBackend::SdlBackend(const SdlBackendOptions& options)
    : m_verbose(options.verbose),
      m_drawing(std::make_unique<SdlDrawListRenderer>()),
      m_input(std::make_unique<SdlInputTranslator>())
{
    if (options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, kOffscreenDriver);
    }
    // The game sleeps between frames itself; a screensaver should still be allowed.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    m_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // A headless run has already asked for the offscreen driver, so only a run that wanted a
    // display gets a second try.
    if (!m_videoStarted && !options.headless) {
        logFailure("no display, running offscreen");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, kOffscreenDriver);
        m_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!m_videoStarted) {
        logFailure("cannot start SDL video");
        return;
    }
    // The running driver is asked, not the option, because the fallback above can also end up
    // offscreen.
    m_headless = onOffscreenDriver();
    if (m_headless) {
        // The software renderer draws into the offscreen window's own pixels; no GL context
        // is needed behind them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP | IMG_INIT_JPG);
    m_fonts = std::make_unique<SdlFontLibrary>(m_verbose);
    // A failure here is only logged; openFrame reports it later by returning false.
    if (!createWindowAndRenderer()) {
        logFailure("cannot create a window and renderer");
    }
}

SdlBackend::~SdlBackend()
{
    // Order matters: textures belong to the renderer and the renderer to the window, so each goes
    // before its owner, and SDL itself is shut down last.
    for (auto& entry : m_textures) {
        SDL_DestroyTexture(entry.second.texture);
    }
    m_textures.clear();
    m_fonts.reset();
    if (m_frameTarget) {
        SDL_DestroyTexture(m_frameTarget);
    }
    if (m_renderer) {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
    }
    // Undoes only what the constructor started: without video, IMG_Init was not reached either.
    if (m_videoStarted) {
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Prints SDL's latest error text, so call it straight after the failing call, before another SDL
// call can replace that text.
void SdlBackend::logFailure(const char* what) const
{
    if (m_verbose) {
        std::fprintf(stderr, "velmstone: %s: %s\n", what, SDL_GetError());
    }
}

bool SdlBackend::createWindowAndRenderer()
{
    // Hidden until the frame is opened, so textures can be made before there is a frame.
    m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_frameWidth, m_frameHeight,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!m_window) {
        return false;
    }
    // Both attempts ask for target textures because drawFrame renders into one. Offscreen goes
    // straight to the software renderer; on a desktop that one is the fallback when no accelerated
    // renderer can be made.
    if (!m_headless) {
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!m_renderer) {
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!m_renderer) {
        return false;
    }
    if (m_verbose) {
        std::fprintf(stderr, "velmstone: video driver %s, renderer %s\n", SDL_GetCurrentVideoDriver(),
                     rendererName().c_str());
    }
    return true;
}

std::string SdlBackend::rendererName() const
{
    SDL_RendererInfo info;
    if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0) {
        return {};
    }
    return info.name ? info.name : "";
}

bool SdlBackend::usableDisplaySize(int& width, int& height) const
{
    if (!m_window || m_headless) {
        return false;
    }
    // SDL gives a negative index on error; the first display is used then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
    SDL_Rect bounds;
    // Usable bounds leave out areas such as taskbars. On failure width and height keep the
    // caller's values.
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        return false;
    }
    width = bounds.w;
    height = bounds.h;
    return true;
}

bool SdlBackend::windowDecorationSize(int& width, int& height) const
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (!m_window || m_headless || SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0) {
        return false;
    }
    // Borders of 4 left, right and bottom with a title bar of 30 give 8 x 34, the amount the
    // window adds around its contents.
    width = left + right;
    height = top + bottom;
    return true;
}

bool SdlBackend::openFrame(const std::string& title, int width, int height)
{
    if (!m_window) {
        return false;
    }
    SDL_SetWindowTitle(m_window, title.c_str());
    // Sizing comes before centring, so the position is worked out for the new size, and before
    // showing, so the window does not appear at its old one.
    setFrameSize(width, height);
    SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(m_window);
    return m_renderer != nullptr;
}

void SdlBackend::setFrameSize(int width, int height)
{
    // A size that is not positive is ignored and the former frame size stands.
    if (width <= 0 || height <= 0) {
        return;
    }
    m_frameWidth = width;
    m_frameHeight = height;
    if (m_window) {
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
        // A window that already has this size, for instance after the user dragged it there, is
        // not asked to resize again.
        if (windowWidth != width || windowHeight != height) {
            SDL_SetWindowSize(m_window, width, height);
        }
    }
    ensureFrameTarget();
}

void SdlBackend::ensureFrameTarget()
{
    // The texture is kept while its size matches the frame. After a failed creation it is null, so
    // the next call tries again, and drawFrame calls this every frame.
    if (!m_renderer || (m_frameTarget && m_targetWidth == m_frameWidth && m_targetHeight == m_frameHeight)) {
        return;
    }
    if (m_frameTarget) {
        SDL_DestroyTexture(m_frameTarget);
    }
    // The new texture does not take over the old picture, so a drawFrame has to come before the
    // next present() or readPixels().
    m_frameTarget = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m_frameWidth,
                                      m_frameHeight);
    m_targetWidth = m_frameTarget ? m_frameWidth : 0;
    m_targetHeight = m_frameTarget ? m_frameHeight : 0;
    if (!m_frameTarget) {
        logFailure("cannot create the frame texture");
    }
}

// Takes ownership of the texture: from here on releaseTexture or the destructor destroys it. A
// null texture gives handle 0, so callers can pass on a failed creation unchecked.
TextureInfo SdlBackend::adoptTexture(SDL_Texture* texture, int width, int height, bool opaque)
{
    if (!texture) {
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const TextureHandle handle = m_nextHandle++;
    m_textures[handle] = SdlTextureEntry{texture, width, height, opaque};
    return TextureInfo{handle, width, height};
}

TextureInfo SdlBackend::loadTexture(const std::vector<uint8_t>& encoded)
{
    if (!m_renderer || encoded.empty()) {
        return {};
    }
    // The stream reads the caller's bytes without copying them, which works because decoding ends
    // within this call. The 1 passed below makes IMG_Load_RW close the stream, on failure too.
    SDL_RWops* stream = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    SDL_Surface* decoded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!decoded) {
        logFailure("cannot decode an image");
        return {};
    }
    // One pixel format for every texture keeps alpha straight and blits on the fast path.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!converted) {
        return {};
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, converted);
    // Size and opacity are read now because the surface is freed before adoptTexture runs.
    const int width = converted->w;
    const int height = converted->h;
    // On a little-endian machine ARGB8888 lies in memory as B, G, R, A, which puts alpha at byte
    // 3.
    const bool opaque = isOpaque(static_cast<const uint8_t*>(converted->pixels), width, height, converted->pitch, 3);
    SDL_FreeSurface(converted);
    return adoptTexture(texture, width, height, opaque);
}

TextureInfo SdlBackend::createTexture(int width, int height, const std::vector<uint8_t>& rgba)
{
    if (!m_renderer || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return {};
    }
    // Stored in the frame's own pixel format, which keeps drawing on SDL's fast blitters.
    std::vector<uint8_t> argb(rgba.size());
    // RGBA32 names the byte order R, G, B, A on every machine, matching the input; rows on both
    // sides are packed, so the pitch is width * 4.
    if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4, SDL_PIXELFORMAT_ARGB8888,
                          argb.data(), width * 4) != 0) {
        return {};
    }
    SDL_Texture* texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        logFailure("cannot create a texture");
        return {};
    }
    SDL_UpdateTexture(texture, nullptr, argb.data(), width * 4);
    // Opacity is judged from the RGBA input, where alpha is byte 3 whatever the machine's byte
    // order.
    return adoptTexture(texture, width, height, isOpaque(rgba.data(), width, height, width * 4, 3));
}

void SdlBackend::releaseTexture(TextureHandle texture)
{
    // An unknown handle, such as 0 or one already released, is ignored.
    auto it = m_textures.find(texture);
    if (it != m_textures.end()) {
        SDL_DestroyTexture(it->second.texture);
        m_textures.erase(it);
    }
}

FontMetrics SdlBackend::getFontMetrics(const FontChoice& font)
{
    if (!m_fonts) {
        // Without a font library, as when video did not start, size 20 gives 24, 20 and 4, the
        // proportions NullBackend uses.
        return FontMetrics{font.size * 1.2f, font.size, font.size * 0.2f};
    }
    return m_fonts->metrics(font);
}

float SdlBackend::measureTextWidth(const FontChoice& font, const std::string& line)
{
    return m_fonts ? m_fonts->measure(font, line) : 0.0f;
}

TextureInfo SdlBackend::renderText(const TextRenderRequest& request)
{
    std::vector<uint8_t> rgba;
    if (!m_fonts || !m_fonts->render(request, rgba)) {
        return {};
    }
    // createTexture checks again that the pixels fill the box exactly, and returns handle 0 if
    // they do not.
    return createTexture(request.boxWidth, request.boxHeight, rgba);
}

void SdlBackend::pollEvents(std::vector<InputEvent>& out)
{
    if (!m_videoStarted) {
        return;
    }
    if (m_window) {
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
        if (windowWidth > 0 && windowHeight > 0) {
            // Must be set before the events below are translated. A 1600 pixel wide frame in an
            // 800 unit wide window gives a factor of 2.
            m_input->setWindowToFrameScale(static_cast<float>(m_frameWidth) / static_cast<float>(windowWidth),
                                           static_cast<float>(m_frameHeight) / static_cast<float>(windowHeight));
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        m_input->translate(event, out);
    }
    // Events without an SDL form follow all SDL events of this poll, even if they were simulated
    // earlier.
    out.insert(out.end(), m_simulated.begin(), m_simulated.end());
    m_simulated.clear();
}

void SdlBackend::simulateInput(const InputEvent& event)
{
    if (!m_videoStarted) {
        return;
    }
    // Input that has an SDL form goes through SDL's queue, so the next poll translates it on the
    // same path as real input; the rest waits in m_simulated.
    std::optional<SDL_Event> sdlEvent = m_input->toSdlEvent(event, m_window ? SDL_GetWindowID(m_window) : 0);
    if (sdlEvent) {
        SDL_PushEvent(&*sdlEvent);
    } else {
        m_simulated.push_back(event);
    }
}

void SdlBackend::drawFrame(const DrawList& list)
{
    ensureFrameTarget();
    if (!m_frameTarget) {
        return;
    }
    SDL_SetRenderTarget(m_renderer, m_frameTarget);
    // Clearing to opaque black keeps the previous frame from showing where the list draws nothing.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    m_drawing->render(m_renderer, list, m_textures, m_targetWidth, m_targetHeight);
    // The target goes back to the window because present() draws to whatever target is current.
    SDL_SetRenderTarget(m_renderer, nullptr);
}

void SdlBackend::present()
{
    // Without a frame texture the window keeps what it showed.
    if (!m_frameTarget) {
        return;
    }
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // While a window resize is pending the frame is stretched over the window as it is.
    SDL_RenderCopy(m_renderer, m_frameTarget, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
}

bool SdlBackend::readPixels(int& width, int& height, std::vector<uint8_t>& rgba)
{
    if (!m_frameTarget) {
        return false;
    }
    width = m_targetWidth;
    height = m_targetHeight;
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    // SDL reads from the current target, so the frame texture has to be bound for the read and the
    // window restored afterwards, also when reading fails.
    SDL_SetRenderTarget(m_renderer, m_frameTarget);
    const bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
    SDL_SetRenderTarget(m_renderer, nullptr);
    if (!ok) {
        logFailure("cannot read the frame back");
    }
    return ok;
}

}  // namespace ve
