// Image header readers for PNG (IHDR), JPEG (first start-of-frame marker), WebP (VP8, VP8L
// and VP8X chunks) and the texture container. Every read is bounds-checked.
#include "engine/files/ImageInfo.h"

#include <cstring>

namespace ve {

namespace {

// Reads without a bounds check, so the caller must already know that two bytes are there. Bytes 01
// 2c give 300.
uint32_t bigEndian16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t littleEndian16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t littleEndian24(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}
uint32_t littleEndian32(const uint8_t* p) {
    return littleEndian24(p) | (uint32_t(p[3]) << 24);
}

// Writes the size only when both sides are usable, so a reader that fails leaves the caller's
// values as they were. The upper bound keeps the casts to int from turning negative.
bool accept(uint32_t width, uint32_t height, int& w, int& h) {
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
        return false;
    }
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

bool readPngSize(const std::vector<uint8_t>& b, int& w, int& h) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature (8), the chunk length and type (4 + 4) and then width and
    // height (4 + 4), so the reads at 16 and 20 stay inside.
    if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 ||
        std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
        return false;
    }
    return accept(bigEndian32(b.data() + 16), bigEndian32(b.data() + 20), w, h);
}

bool readJpegSize(const std::vector<uint8_t>& b, int& w, int& h) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) {
        return false;
    }
    std::size_t pos = 2;
    while (pos + 1 < b.size()) {
        if (b[pos] != 0xff) {
            return false;
        }
        uint8_t marker = b[pos + 1];
        if (marker == 0xff) {  // fill byte before a marker
            // One step only, since the second 0xff may itself begin the marker.
            ++pos;
            continue;
        }
        pos += 2;
        // Markers without a length field.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) {  // end of image or start of scan: no frame
            return false;
        }
        if (pos + 2 > b.size()) {
            return false;
        }
        uint32_t length = bigEndian16(b.data() + pos);
        // The length counts its own two bytes, so less than 2 is malformed, and a zero would leave
        // the walk standing on the length field. The second test keeps the whole segment inside
        // the buffer.
        if (length < 2 || pos + length > b.size()) {
            return false;
        }
        // c4, c8 and cc lie inside the start-of-frame range but do not start a frame: c4 defines
        // Huffman tables, c8 is reserved and cc sets arithmetic coding.
        bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 &&
                            marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            // Seven bytes are length (2), precision (1), height (2) and width (2). Height comes
            // first.
            if (length < 7) {
                return false;
            }
            uint32_t height = bigEndian16(b.data() + pos + 3);
            uint32_t width = bigEndian16(b.data() + pos + 5);
            return accept(width, height, w, h);
        }
        // From the length field to the next marker: with pos 4 and length 16 the walk goes on at
        // 20.
        pos += length;
    }
    return false;
}

bool readWebpSize(const std::vector<uint8_t>& b, int& w, int& h) {
    // 12 bytes of RIFF header, 8 of chunk header and 10 of data. No branch below reads past
    // data[9], which is byte 29, so this one test covers all three.
    if (b.size() < 30 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WEBP", 4) != 0) {
        return false;
    }
    const uint8_t* chunk = b.data() + 12;
    const uint8_t* data = chunk + 8;
    if (std::memcmp(chunk, "VP8 ", 4) == 0) {
        // Lossy: 3-byte frame tag, start code 9d 01 2a, then 14-bit width and height.
        if (data[3] != 0x9d || data[4] != 0x01 || data[5] != 0x2a) {
            return false;
        }
        // The mask drops the top two bits of each field, which hold a scaling hint and not size.
        return accept(littleEndian16(data + 6) & 0x3fff, littleEndian16(data + 8) & 0x3fff, w,
                      h);
    }
    if (std::memcmp(chunk, "VP8L", 4) == 0) {
        // Lossless: signature 0x2f, then width - 1 and height - 1 in 14 bits each.
        if (data[0] != 0x2f) {
            return false;
        }
        // A 256 x 128 image stores 255 and 127, so the low 28 bits are 0x1fc0ff. The four bits
        // above them are not size and are ignored.
        uint32_t bits = littleEndian32(data + 1);
        return accept((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1, w, h);
    }
    if (std::memcmp(chunk, "VP8X", 4) == 0) {
        // Extended: flags and reserved bytes, then canvas width - 1 and height - 1 in 24 bits.
        return accept(littleEndian24(data + 4) + 1, littleEndian24(data + 7) + 1, w, h);
    }
    return false;
}

bool readContainerSize(const std::vector<uint8_t>& b, int& w, int& h) {
    if (!isTextureContainer(b)) {
        return false;
    }
    return accept(littleEndian32(b.data() + 8), littleEndian32(b.data() + 12), w, h);
}

}  // namespace

bool isTextureContainer(const std::vector<uint8_t>& bytes) {
    // The size test must come first, as the other two read up to byte 7 and callers go on to read
    // the rest of the 20-byte header.
    return bytes.size() >= 20 && std::memcmp(bytes.data(), "VCCZ", 4) == 0 &&
           littleEndian32(bytes.data() + 4) == 1;
}

bool readImageSize(const std::vector<uint8_t>& bytes, int& w, int& h) {
    // Each reader tests its own signature first, so a file of another format falls through to the
    // next one, and the first success ends the chain.
    return readPngSize(bytes, w, h) || readJpegSize(bytes, w, h) ||
           readWebpSize(bytes, w, h) || readContainerSize(bytes, w, h);
}

}  // namespace ve
