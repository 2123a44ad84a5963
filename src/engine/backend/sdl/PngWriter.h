// PngWriter: saves straight RGBA8 pixels (rows top to bottom) as a PNG file through SDL_image,
// for screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ve {

// False when the pixels do not match the size or the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace ve
