// Picture sizes that the scene layouts depend on: the board tray under the 6 x 6 play area with
// the gate row, blocks at 77 units a cell, miniatures at 7, and pictures that replace each other
// in one place (states of a button, frames of an icon) sharing one size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetTree.h"
#include "engine/files/FileUtils.h"

namespace {

using assettest::decodeImage;
using assettest::SearchOrder;

struct Size {
    int w = 0;
    int h = 0;
};

Size pictureSize(const std::string& name)
{
    Size size;
    const std::string path = ve::FileUtils::getInstance().fullPathForFilename(name);
    EXPECT_TRUE(decodeImage(path, size.w, size.h)) << name;
    return size;
}

// The board picture is centred on the play area's centre (240, 329); the play area's cells span
// x 9..471 and y 98..560 on screen, which in the picture (origin bottom left) is column 1 at x 9
// and row 1's top edge at y 470; the gate row (row 3) is centred at height 277.
TEST(Geometry, BoardTrayMatchesThePlayAreaAndTheGateRow)
{
    SearchOrder order("en");
    const Size board = pictureSize("game/movezone.png");
    EXPECT_EQ(board.w, 480);
    EXPECT_EQ(board.h, 478);
    const double boardBottom = 329.0 - board.h / 2.0;
    const double gateRowCentre = 560.0 - 2.5 * 77.0;
    EXPECT_NEAR(gateRowCentre - boardBottom, 277.0, 1.0);
    const Size gate = pictureSize("game/gate.png");
    // The gate hangs on the right edge at the red block's row and fits in the row's height.
    EXPECT_LE(gate.h, 2 * 77);
    EXPECT_LE(gate.w, 24);
}

struct BlockCase {
    const char* name;
    int cell;
    int cellsWide;
    int cellsHigh;
};

// A block of n cells fills its n cells less a small gap so that neighbours stay apart.
TEST(Geometry, BlocksFillTheirCells)
{
    const BlockCase cases[] = {
        {"game/block_red.png", 77, 2, 1},       {"game/block01.png", 77, 2, 1},
        {"game/block00.png", 77, 3, 1},         {"game/block03.png", 77, 1, 2},
        {"game/block02.png", 77, 1, 3},         {"multi/mini_blockred.png", 7, 2, 1},
        {"multi/mini_block01.png", 7, 2, 1},    {"multi/mini_block00.png", 7, 3, 1},
        {"multi/mini_block03.png", 7, 1, 2},    {"multi/mini_block02.png", 7, 1, 3},
    };
    SearchOrder order("en");
    for (const BlockCase& c : cases) {
        const Size size = pictureSize(c.name);
        const int slack = c.cell / 10;
        EXPECT_LE(size.w, c.cell * c.cellsWide) << c.name;
        EXPECT_GE(size.w, c.cell * c.cellsWide - slack) << c.name;
        EXPECT_LE(size.h, c.cell * c.cellsHigh) << c.name;
        EXPECT_GE(size.h, c.cell * c.cellsHigh - slack) << c.name;
    }
}

TEST(Geometry, MiniatureBoardHoldsSixBySixCellsOfSeven)
{
    SearchOrder order("en");
    const Size mini = pictureSize("multi/multi_stage_blockboard.png");
    // Cells start at x 1 and row 1's top edge is at y 43.
    EXPECT_GE(mini.w, 1 + 6 * 7);
    EXPECT_EQ(mini.h, 44);
}

TEST(Geometry, FullScreenPicturesCoverTheDesignArea)
{
    SearchOrder order("en");
    const Size bg = pictureSize("bg/bg.png");
    EXPECT_EQ(bg.w, 480);
    EXPECT_EQ(bg.h, 800);
}

// Nine-patch pictures must be larger than their centre rectangle's far corner.
TEST(Geometry, NinePatchesAreLargerThanTheirCentreRectangles)
{
    struct Patch {
        const char* name;
        int right;
        int top;
    };
    const Patch patches[] = {
        {"common/popup.png", 21 + 6, 21 + 6},
        {"agree/popup.png", 21 + 6, 21 + 6},
        {"multi/warning.png", 60 + 30, 60 + 30},
    };
    SearchOrder order("en");
    for (const Patch& patch : patches) {
        const Size size = pictureSize(patch.name);
        EXPECT_GT(size.w, patch.right) << patch.name;
        EXPECT_GT(size.h, patch.top) << patch.name;
    }
}

// Pictures shown in turn at one place: frames of a tiled sprite, on and off states, a button and
// its pressed image, and the three verdicts.
TEST(Geometry, PicturesShownInTurnShareOneSize)
{
    const std::vector<std::vector<std::string>> groups = {
        {"game/ping0.png", "game/ping1.png", "game/ping2.png", "game/ping3.png", "game/ping4.png"},
        {"game/star00.png", "game/star01.png"},
        {"game/retry.png", "game/retry_off.png"},
        {"game/hint.png", "game/hint_off.png"},
        {"game/undo.png", "game/undo_off.png"},
        {"game/next1.png", "game/next2.png"},
        {"game/sound_on.png", "game/sound_off.png"},
        {"title/sound_on.png", "title/sound_off.png"},
        {"multi/result_win.png", "multi/result_lose.png", "multi/result_draw.png"},
        {"multi/result_win_mini.png", "multi/result_lose_mini.png", "multi/result_draw_mini.png"},
        // the two consent dialogs put their button pairs at the same two places
        {"gdpr/bt_agree_b.webp", "gdpr/bt_disagree.webp", "gdpr/bt_yes.webp", "gdpr/bt_no.webp"},
    };
    for (const std::string& folder : assettest::kLanguageFolders) {
        SearchOrder order(folder);
        for (const auto& group : groups) {
            const Size first = pictureSize(group.front());
            for (const std::string& name : group) {
                const Size size = pictureSize(name);
                EXPECT_EQ(size.w, first.w) << name << " in " << folder;
                EXPECT_EQ(size.h, first.h) << name << " in " << folder;
            }
        }
    }
}

// The star fills sit at (47, 44) inside their frames, so a frame is 94 x 88 around them.
TEST(Geometry, StarFrameCentresItsFill)
{
    SearchOrder order("en");
    const Size frame = pictureSize("game/star00.png");
    EXPECT_NEAR(frame.w / 2.0, 47.0, 0.5);
    EXPECT_NEAR(frame.h / 2.0, 44.0, 0.5);
}

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
    int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
};

Picture picture(const std::string& name)
{
    Picture p;
    const std::string path = ve::FileUtils::getInstance().fullPathForFilename(name);
    EXPECT_TRUE(assettest::decodePngPixels(path, p.w, p.h, p.pixels)) << name;
    return p;
}

// The board of the gift, review and pause dialogs lies on the dialog's nine-patch at the same
// size, and the nine-patch corners are drawn unscaled: wherever a corner of the patch has
// colour, the board covers it at least as fully, so nothing of the patch shows around the
// board's corners.
TEST(Geometry, DialogBoardCoversThePanelCorners)
{
    SearchOrder order("en");
    const Picture patch = picture("common/popup.png");
    const Picture board = picture("common/board.png");
    ASSERT_EQ(board.w, 397);
    ASSERT_EQ(board.h, 338);
    constexpr int kCorner = 21;
    int uncovered = 0;
    for (int y = 0; y < kCorner; ++y) {
        for (int x = 0; x < kCorner; ++x) {
            const int px[2] = {x, patch.w - 1 - x};
            const int py[2] = {y, patch.h - 1 - y};
            const int bx[2] = {x, board.w - 1 - x};
            const int by[2] = {y, board.h - 1 - y};
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    uncovered += patch.alpha(px[i], py[j]) > board.alpha(bx[i], by[j]) + 8;
                }
            }
        }
    }
    EXPECT_EQ(uncovered, 0);
}

// A dialog without a board (the quit and leave questions) still has a frame: the nine-patch's
// edge is a different colour from its centre.
TEST(Geometry, DialogPanelFramesItsCentre)
{
    SearchOrder order("en");
    const Picture patch = picture("common/popup.png");
    const uint32_t centre = patch.at(patch.w / 2, patch.h / 2);
    for (const auto& [x, y] : {std::pair{patch.w / 2, 4}, std::pair{4, patch.h / 2}, std::pair{patch.w - 5, patch.h / 2}}) {
        EXPECT_EQ(patch.alpha(x, y), 255) << x << "," << y;
        EXPECT_NE(patch.at(x, y), centre) << x << "," << y;
    }
}

// The side panel slides over the title: its body is opaque, so no word of the title shows
// through it.
TEST(Geometry, SidePanelIsOpaque)
{
    SearchOrder order("en");
    const Picture panel = picture("title/slide.png");
    int seeThrough = 0;
    for (int y = 30; y < panel.h - 30; ++y) {
        for (int x = 30; x < panel.w; ++x) {
            seeThrough += panel.alpha(x, y) < 255;
        }
    }
    EXPECT_EQ(seeThrough, 0);
}

}  // namespace
