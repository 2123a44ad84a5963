// The stage selection's sprite sheet loads through the engine's frame cache with its texture
// container, and its frames fit the minimap layout (10 units a cell, results on the bottom strip).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "AssetTree.h"
#include "engine/files/FileUtils.h"
#include "engine/files/ImageInfo.h"
#include "engine/files/SpriteSheet.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testkit/TestKit.h"

namespace {

const std::vector<std::string> kFrameNames = {
    "stage.png",          "stage_perfect.png",  "stage_star.png",     "stage_star2.png",
    "stage_star3.png",    "stage_blockred.png", "stage_block00.png",  "stage_block01.png",
    "stage_block02.png",  "stage_block03.png",  "bar_h.png",          "bar_v.png",
};

TEST(MinimapSheet, LoadsThroughTheFrameCacheWithEveryFrame)
{
    ve::TestKit kit;
    assettest::SearchOrder order("en");
    ve::SpriteFrameCache* cache = ve::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("minimap/minimap.plist"));
    for (const std::string& name : kFrameNames) {
        ve::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_GT(frame->getRect().size.width, 0) << name;
    }
    ve::SpriteFrameCache::destroyInstance();
}

// Frames lie inside the texture and never overlap, so no frame shows a piece of another.
TEST(MinimapSheet, FramesAreDisjointAndInsideTheTexture)
{
    assettest::SearchOrder order("en");
    ve::FileUtils& files = ve::FileUtils::getInstance();
    ve::SpriteSheetData sheet;
    ASSERT_TRUE(ve::parseSpriteSheet(files.fullPathForFilename("minimap/minimap.plist"), sheet));
    std::ifstream in(sheet.textureFile, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ve::decodeTextureContainer(bytes, w, h, rgba)) << sheet.textureFile;
    ASSERT_EQ(sheet.frames.size(), kFrameNames.size());
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const ve::SpriteSheetFrame& a = sheet.frames[i];
        EXPECT_FALSE(a.rotated) << a.name;
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w, w) << a.name;
        EXPECT_LE(a.y + a.h, h) << a.name;
        for (size_t j = i + 1; j < sheet.frames.size(); ++j) {
            const ve::SpriteSheetFrame& b = sheet.frames[j];
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    }
}

TEST(MinimapSheet, FramesFitTheMinimapLayout)
{
    assettest::SearchOrder order("en");
    ve::SpriteSheetData sheet;
    ASSERT_TRUE(ve::parseSpriteSheet(ve::FileUtils::getInstance().fullPathForFilename("minimap/minimap.plist"), sheet));
    std::map<std::string, ve::SpriteSheetFrame> frames;
    for (const ve::SpriteSheetFrame& frame : sheet.frames) {
        frames[frame.name] = frame;
    }
    // Blocks: 10 units a cell, at most one unit of gap.
    const struct {
        const char* name;
        int cellsWide;
        int cellsHigh;
    } blocks[] = {{"stage_blockred.png", 2, 1}, {"stage_block01.png", 2, 1}, {"stage_block00.png", 3, 1},
                  {"stage_block03.png", 1, 2}, {"stage_block02.png", 1, 3}};
    for (const auto& block : blocks) {
        const ve::SpriteSheetFrame& f = frames[block.name];
        EXPECT_GE(f.w, 10 * block.cellsWide - 1) << block.name;
        EXPECT_LE(f.w, 10 * block.cellsWide) << block.name;
        EXPECT_GE(f.h, 10 * block.cellsHigh - 1) << block.name;
        EXPECT_LE(f.h, 10 * block.cellsHigh) << block.name;
    }
    // The card holds the 6 x 6 window at x 21..81, y 33..93 and the stage number at y + 49 from
    // its centre; connectors reach the neighbouring card (150 across, 170 up).
    const ve::SpriteSheetFrame& card = frames["stage.png"];
    EXPECT_GT(card.w, 81);
    EXPECT_GT(card.h, 93);
    EXPECT_LT(card.w, 150);
    EXPECT_LT(card.h, 170);
    // A horizontal connector starts at a card's left edge, a vertical one at its centre; each
    // must end under the next card and not beyond it.
    EXPECT_GT(frames["bar_h.png"].w, 150);
    EXPECT_LE(frames["bar_h.png"].w, 150 + card.w);
    EXPECT_GT(frames["bar_v.png"].h, 170 - card.h / 2);
    EXPECT_LE(frames["bar_v.png"].h, 170 + card.h / 2);
    // Stars start at x 10 and the perfect badge is centred at x 49: both stay on the card.
    EXPECT_LE(10 + frames["stage_star3.png"].w, card.w);
    EXPECT_LE(frames["stage_perfect.png"].w, 2 * 49);
}

}  // namespace
