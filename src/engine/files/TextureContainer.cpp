// Texture container codec: a 20-byte header and a zlib stream of RGBA8 pixels. Decoding
// inflates in slices so a header that claims a huge image costs memory only for the bytes
// that are really there.
#include <cstring>
#include <zlib.h>

#include "engine/files/ImageInfo.h"

namespace ve {

namespace {

constexpr std::size_t kHeaderSize = 20;
constexpr uint32_t kFormatVersion = 1;
// Larger sides than this are no texture this engine can use.
constexpr uint32_t kMaxSide = 16384;

uint32_t readLittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
           (uint32_t(p[3]) << 24);
}

void writeLittleEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

bool inflateExactly(const uint8_t* input, std::size_t inputSize, std::size_t expected,
                    std::vector<uint8_t>& out) {
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    constexpr std::size_t kSlice = 1 << 20;
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(inputSize);
    int status = Z_OK;
    out.clear();
    while (status == Z_OK) {
        std::size_t produced = out.size();
        std::size_t room = expected - produced;
        if (room == 0) {
            // Full: the stream must end here. A one-byte probe tells a clean end from more data.
            uint8_t probe = 0;
            stream.next_out = &probe;
            stream.avail_out = 1;
            status = inflate(&stream, Z_FINISH);
            if (stream.avail_out == 0) {
                status = Z_DATA_ERROR;  // longer than the header says
            }
            break;
        }
        std::size_t slice = room < kSlice ? room : kSlice;
        out.resize(produced + slice);
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(slice);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(produced + (slice - stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            break;  // input ran out before the stream ended
        }
        if (status == Z_BUF_ERROR) {
            status = Z_OK;
        }
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && out.size() == expected;
}

}  // namespace

bool decodeTextureContainer(const std::vector<uint8_t>& bytes, int& w, int& h,
                            std::vector<uint8_t>& rgba) {
    rgba.clear();
    if (!isTextureContainer(bytes)) {
        return false;
    }
    const uint8_t* header = bytes.data();
    uint32_t version = readLittleEndian32(header + 4);
    uint32_t width = readLittleEndian32(header + 8);
    uint32_t height = readLittleEndian32(header + 12);
    uint32_t length = readLittleEndian32(header + 16);
    if (version != kFormatVersion || width == 0 || height == 0 || width > kMaxSide ||
        height > kMaxSide || uint64_t(length) != uint64_t(width) * height * 4) {
        return false;
    }
    if (!inflateExactly(header + kHeaderSize, bytes.size() - kHeaderSize, length, rgba)) {
        rgba.clear();
        return false;
    }
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

std::vector<uint8_t> encodeTextureContainer(int w, int h, const std::vector<uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || uint32_t(w) > kMaxSide || uint32_t(h) > kMaxSide ||
        rgba.size() != std::size_t(w) * std::size_t(h) * 4) {
        return {};
    }
    uLongf compressedSize = compressBound(static_cast<uLong>(rgba.size()));
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + compressedSize);
    out.insert(out.end(), {'V', 'C', 'C', 'Z'});
    writeLittleEndian32(out, kFormatVersion);
    writeLittleEndian32(out, static_cast<uint32_t>(w));
    writeLittleEndian32(out, static_cast<uint32_t>(h));
    writeLittleEndian32(out, static_cast<uint32_t>(rgba.size()));
    out.resize(kHeaderSize + compressedSize);
    if (compress2(out.data() + kHeaderSize, &compressedSize, rgba.data(),
                  static_cast<uLong>(rgba.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    out.resize(kHeaderSize + compressedSize);
    return out;
}

}  // namespace ve
