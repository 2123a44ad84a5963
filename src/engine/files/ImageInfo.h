// Image facts without a GPU: the pixel size of PNG, WebP, JPEG and texture-container files
// read from their headers, and the texture container codec.
//
// Texture container (".pvr.ccz", our own format): "VCCZ", then four little-endian uint32
// (format version 1, width, height, uncompressed length = width * height * 4), then a zlib
// stream of RGBA8 pixels, rows top to bottom, straight (non-premultiplied) alpha.
#pragma once

#include <cstdint>
#include <vector>

namespace ve {

// True and the size when `bytes` start like a PNG, WebP (lossy, lossless or extended), JPEG
// or texture container with a positive width and height. Reads headers only.
bool readImageSize(const std::vector<uint8_t>& bytes, int& w, int& h);

bool isTextureContainer(const std::vector<uint8_t>& bytes);

// Unpacks a texture container into `rgba` (w * h * 4 bytes). False, with `rgba` empty, when
// the header is wrong or the stream is damaged, short or longer than the header says.
bool decodeTextureContainer(const std::vector<uint8_t>& bytes, int& w, int& h,
                            std::vector<uint8_t>& rgba);

// Packs w x h RGBA8 pixels; empty when the sizes are not positive or `rgba` is not w*h*4 bytes.
std::vector<uint8_t> encodeTextureContainer(int w, int h, const std::vector<uint8_t>& rgba);

}  // namespace ve
