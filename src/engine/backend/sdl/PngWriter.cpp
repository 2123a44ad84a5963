// PngWriter: wraps the pixels in a surface without copying and hands it to IMG_SavePNG.
#include "engine/backend/sdl/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

namespace ve {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    if (path.empty() || width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace ve
