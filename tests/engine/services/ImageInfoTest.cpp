// Image sizes from PNG, JPEG, WebP and texture-container headers, and the texture container
// codec: the exact byte layout, round trips and damaged containers.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <zlib.h>

#include "engine/files/ImageInfo.h"

namespace ve {
namespace {

using Bytes = std::vector<uint8_t>;

// Starts a byte buffer with room to grow, so the small appends that follow never reallocate.
Bytes startBytes(std::initializer_list<uint8_t> first) {
    Bytes b;
    b.reserve(256);
    b.insert(b.end(), first);
    return b;
}

// High byte first, as PNG and JPEG store numbers: 480 is 0x01e0 and becomes 01 e0. Bits above the
// low 16 are dropped.
void put16be(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void put32be(Bytes& b, uint32_t v) { put16be(b, v >> 16); put16be(b, v & 0xffff); }
// Low byte first, as WebP and the texture container store numbers: 300 is 0x012c and becomes 2c
// 01.
void put16le(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
// Low 16 bits, then the third byte: 69999 is 0x01116f and becomes 6f 11 01.
void put24le(Bytes& b, uint32_t v) { put16le(b, v & 0xffff); b.push_back(uint8_t(v >> 16)); }
void put32le(Bytes& b, uint32_t v) { put16le(b, v & 0xffff); put16le(b, v >> 16); }
void putText(Bytes& b, const char* text) { b.insert(b.end(), text, text + std::strlen(text)); }

// Signature, IHDR length and name, then width and height. It stops there, at 24 bytes, because the
// truncation test expects every shorter prefix to be refused; bytes the reader does not need would
// break that test.
Bytes png(uint32_t w, uint32_t h) {
    Bytes b = startBytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
    put32be(b, 13);
    putText(b, "IHDR");
    put32be(b, w);
    put32be(b, h);
    return b;
}

// Builds segments up to and including the frame header, whose marker the caller picks: 0xc0 is
// baseline, 0xc2 progressive. Each segment length counts its own two bytes but not the marker.
Bytes jpeg(uint32_t w, uint32_t h, uint8_t frameMarker) {
    Bytes b = startBytes({0xff, 0xd8});
    b.insert(b.end(), {0xff, 0xe0});  // APP0 (JFIF)
    // 16 = 2 for the length, 4 for "JFIF" and 10 for the bytes after it, the first of which is the
    // text's closing NUL.
    put16be(b, 16);
    putText(b, "JFIF");
    b.insert(b.end(), {0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    // 0xc4 lies among the frame marker values, so a reader that tests only the range would take a
    // size from this table.
    b.insert(b.end(), {0xff, 0xff, 0xc4});  // a fill byte, then a Huffman table: not a frame
    put16be(b, 4);
    b.insert(b.end(), {0, 0});
    b.insert(b.end(), {0xff, frameMarker});
    put16be(b, 11);
    b.push_back(8);
    // JPEG stores height before width.
    put16be(b, h);
    put16be(b, w);
    b.insert(b.end(), {1, 1, 0x11, 0});
    return b;
}

// The RIFF size 22 covers "WEBP" (4), the chunk header (8) and a 10-byte payload. Callers must
// therefore append exactly 10 bytes, and the chunk name must have four characters, hence the space
// in "VP8 ".
Bytes webpHeader(const char* chunk) {
    Bytes b;
    putText(b, "RIFF");
    put32le(b, 22);
    putText(b, "WEBP");
    putText(b, chunk);
    put32le(b, 10);
    return b;
}

Bytes webpLossy(uint32_t w, uint32_t h) {
    Bytes b = webpHeader("VP8 ");
    // A three-byte frame tag with its lowest bit clear, meaning a key frame, then the fixed start
    // code; only key frames carry a size.
    b.insert(b.end(), {0x50, 0x01, 0x00, 0x9d, 0x01, 0x2a});
    put16le(b, w);
    put16le(b, h);
    return b;
}

Bytes webpLossless(uint32_t w, uint32_t h) {
    Bytes b = webpHeader("VP8L");
    b.push_back(0x2f);
    // Both sizes are stored minus one in 14 bits each. 16384 x 1 gives 0x3fff and 0, the largest
    // width the field can hold.
    put32le(b, (w - 1) | ((h - 1) << 14));
    b.insert(b.end(), 5, 0);  // the rest of the stream
    return b;
}

Bytes webpExtended(uint32_t w, uint32_t h) {
    Bytes b = webpHeader("VP8X");
    b.insert(b.end(), {0x10, 0, 0, 0});
    // Sizes minus one in 24 bits; the 70000 used below would not fit in 16.
    put24le(b, w - 1);
    put24le(b, h - 1);
    return b;
}

TEST(ImageInfoTest, ReadsSizesFromEveryFormatAndRefusesEveryTruncation) {
    struct Case {
        const char* name;
        Bytes bytes;
        int w, h;
    };
    Bytes rgba(3 * 2 * 4, 7);
    const Case cases[] = {
        {"png", png(480, 800), 480, 800},
        {"jpeg baseline", jpeg(640, 480, 0xc0), 640, 480},
        {"jpeg progressive", jpeg(12, 34, 0xc2), 12, 34},
        {"webp lossy", webpLossy(300, 200), 300, 200},
        {"webp lossless", webpLossless(16384, 1), 16384, 1},
        {"webp extended", webpExtended(70000, 3), 70000, 3},
        {"texture container", encodeTextureContainer(3, 2, rgba), 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        ASSERT_TRUE(readImageSize(c.bytes, w, h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // Every header cut short is refused (and never read past its end).
        std::size_t needed = std::string(c.name) == "texture container" ? 20 : c.bytes.size();
        for (std::size_t n = 0; n < needed; ++n) {
            // The container needs only its 20-byte header for this, as its size is read without
            // inflating the pixels.
            Bytes cut(c.bytes.begin(), c.bytes.begin() + n);
            int cw = -1, ch = -1;
            EXPECT_FALSE(readImageSize(cut, cw, ch)) << "length " << n;
            // A refused read must leave the caller's width untouched.
            EXPECT_EQ(cw, -1);
        }
    }
}

TEST(ImageInfoTest, RefusesZeroSizesAndOtherFiles) {
    const Bytes refused[] = {
        png(0, 10),
        jpeg(10, 0, 0xc0),
        webpLossy(0, 5),
        Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0},
        Bytes(64, 0),
    };
    for (const Bytes& bytes : refused) {
        int w = 0, h = 0;
        EXPECT_FALSE(readImageSize(bytes, w, h));
    }
}

TEST(TextureContainerTest, EncodesTheDocumentedLayout) {
    // 3 x 2 pixels, rows top to bottom, each pixel distinct, alpha not premultiplied.
    Bytes rgba;
    for (int i = 0; i < 6; ++i) {
        rgba.insert(rgba.end(), {uint8_t(10 * i), uint8_t(200 - i), uint8_t(i), uint8_t(40 + i)});
    }
    Bytes file = encodeTextureContainer(3, 2, rgba);
    // Guards the 20-byte slice taken next.
    ASSERT_GT(file.size(), 20u);
    Bytes header(file.begin(), file.begin() + 20);
    // Magic, then four little-endian 32-bit numbers: version 1, width 3, height 2 and unpacked
    // length 3 * 2 * 4 = 24.
    EXPECT_EQ(header, (Bytes{'V', 'C', 'C', 'Z', 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 24, 0, 0, 0}));
    // The rest is a plain zlib stream that any zlib reader inflates to the pixels.
    Bytes inflated(24);
    // Holds the buffer's capacity on the way in and the number of bytes written on the way out.
    uLongf inflatedSize = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &inflatedSize, file.data() + 20, file.size() - 20), Z_OK);
    EXPECT_EQ(inflated, rgba);

    int w = 0, h = 0;
    Bytes decoded;
    ASSERT_TRUE(decodeTextureContainer(file, w, h, decoded));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(decoded, rgba);
}

TEST(TextureContainerTest, RoundTripsALargeImage) {
    // Larger than one inflate slice, so the streamed decoding is exercised.
    const int w = 700, h = 500;
    Bytes rgba(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        // Scatters the byte values so the data packs poorly and misplaced output shows, yet is the
        // same on each run.
        rgba[i] = uint8_t((i * 2654435761u) >> 13);
    }
    int dw = 0, dh = 0;
    Bytes decoded;
    ASSERT_TRUE(decodeTextureContainer(encodeTextureContainer(w, h, rgba), dw, dh, decoded));
    EXPECT_EQ(decoded, rgba);
}

// Builds the file by hand, without the encoder, so that header fields can disagree with each other
// or with the packed pixels.
Bytes container(uint32_t version, uint32_t w, uint32_t h, uint32_t length, const Bytes& pixels) {
    Bytes b;
    putText(b, "VCCZ");
    put32le(b, version);
    put32le(b, w);
    put32le(b, h);
    put32le(b, length);
    // The worst-case packed size; compress lowers it to the real one, and only that many bytes are
    // appended.
    uLongf size = compressBound(pixels.size());
    Bytes stream(size);
    compress(stream.data(), &size, pixels.data(), pixels.size());
    b.insert(b.end(), stream.begin(), stream.begin() + size);
    return b;
}

TEST(TextureContainerTest, RefusesDamagedContainers) {
    Bytes fourPixels(16, 9);
    Bytes good = container(1, 2, 2, 16, fourPixels);
    // A zlib stream ends in a four-byte checksum, so losing six bytes also cuts into the packed
    // data.
    Bytes truncated(good.begin(), good.end() - 6);
    Bytes corrupt = good;
    // Offset 22 is past the 20-byte header and the two-byte zlib header, so the damage falls in
    // the packed data itself.
    corrupt[22] ^= 0x5a;
    Bytes badMagic = good;
    badMagic[0] = 'X';
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // In most cases a single rule is broken. Zero width has a matching length of 0, so only the
    // size check can refuse it. 60000 * 60000 * 4 is 14,400,000,000, more than the 32-bit length
    // field can state.
    const Case cases[] = {
        {"version 2", container(2, 2, 2, 16, fourPixels)},
        {"length not w*h*4", container(1, 2, 2, 12, Bytes(12, 9))},
        {"fewer pixels than the header says", container(1, 2, 2, 16, Bytes(12, 9))},
        {"more pixels than the header says", container(1, 2, 2, 16, Bytes(20, 9))},
        {"zero width", container(1, 0, 2, 0, Bytes())},
        {"huge size claimed", container(1, 60000, 60000, 0, fourPixels)},
        {"truncated stream", truncated},
        {"corrupt stream", corrupt},
        {"bad magic", badMagic},
        {"header only", Bytes(good.begin(), good.begin() + 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = -1, h = -1;
        // Filled beforehand, so the check below proves that a failed decode empties it.
        Bytes rgba(3, 1);
        EXPECT_FALSE(decodeTextureContainer(c.bytes, w, h, rgba));
        EXPECT_TRUE(rgba.empty());
    }
    // The undamaged container decodes, so the refusals above come from the damage and not from the
    // builder.
    int w = 0, h = 0;
    Bytes rgba;
    EXPECT_TRUE(decodeTextureContainer(good, w, h, rgba));
}

TEST(TextureContainerTest, EncodeRefusesPixelsThatDoNotMatchTheSize) {
    EXPECT_TRUE(encodeTextureContainer(2, 2, Bytes(15)).empty());
    EXPECT_TRUE(encodeTextureContainer(0, 2, Bytes()).empty());
    // -1 * -1 * 4 equals the 4 bytes given, so only a check on the sign refuses this; likewise 0 *
    // 2 * 4 matches the empty buffer above.
    EXPECT_TRUE(encodeTextureContainer(-1, -1, Bytes(4)).empty());
}

}  // namespace
}  // namespace ve
