// Sounds: the sound table maps the nine names the game plays to effect files that are valid PCM
// WAV, and the title tune is an OGG Vorbis stream of about thirty seconds.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "AssetTree.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Value.h"

namespace {

using assettest::builtPath;

uint32_t little32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Duration in seconds of a PCM WAV file; negative when it is not one.
double wavSeconds(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        return -1;
    }
    uint32_t byteRate = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = little32(b, at + 4);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && at + 24 <= b.size()) {
            if ((b[at + 8] | b[at + 9] << 8) != 1) {
                return -1;  // not PCM
            }
            byteRate = little32(b, at + 16);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (byteRate == 0 || at + 8 + size > b.size()) {
                return -1;
            }
            return double(size) / byteRate;
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

TEST(Sounds, TableMapsEveryPlayedNameToAnEffect)
{
    const ve::ValueMap table = ve::FileUtils::getInstance().getValueMapFromFile(builtPath("raw/SoundEffects.plist"));
    std::set<std::string> files;
    for (const char* name : {"BTN_CLICK", "POP_WARN", "WIN", "TIME_WARN", "NETJOIN", "MULTI_ONSTAGE",
                             "HINT_GET", "GAMEOVER_LOSE", "BLOCKMOVE"}) {
        ASSERT_TRUE(table.count(name)) << name;
        const std::string file = table.at(name).asString();
        EXPECT_LE(file.size(), 95u) << name;  // the game builds "mfx/" paths in 100 bytes
        const double seconds = wavSeconds(builtPath("mfx/" + file));
        EXPECT_GT(seconds, 0.02) << name << " -> " << file;
        EXPECT_LT(seconds, 4.0) << name << " -> " << file;
        files.insert(file);
    }
    EXPECT_EQ(files.size(), 9u) << "every sound has its own effect";
}

TEST(Sounds, TitleTuneIsAThirtySecondVorbisStream)
{
    OggVorbis_File ogg;
    ASSERT_EQ(ov_fopen(builtPath("mfx/Title.ogg").c_str(), &ogg), 0);
    const double seconds = ov_time_total(&ogg, -1);
    EXPECT_GT(seconds, 25.0);
    EXPECT_LT(seconds, 35.0);
    // Decodes to the end.
    char buffer[8192];
    int section = 0;
    long total = 0, got = 0;
    while ((got = ov_read(&ogg, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        total += got;
    }
    EXPECT_EQ(got, 0);
    EXPECT_GT(total, 0);
    ov_clear(&ogg);
}

}  // namespace
