// The single-play tables and the small computations over them.
#include "play/PlayRules.h"

#include <cmath>

// Turns single-play numbers into what the scene shows and counts: block positions and images, star
// ratings, advertisement points, drag results and tutorial arrows. The functions keep no state. A
// drag passes through two of them: dragAlongAxis limits the finger's travel to the room the board
// reports, and dragOffset turns that result into a sprite offset.
const char* const kAchievementNames[kAchievementCount] = {
    "achievementGet_3_stars", "achievementGet_6_stars", "achievementGet_12_stars",
    "achievementGet_240_stars", "Get_1000_stars", "Get_1500_stars", "Get_2000_stars",
    "Get_3000_stars",
};

int clampLevel(int level) { return level < 0 ? 0 : level >= kLevelCount ? kLevelCount - 1 : level; }

ve::Vec2 blockPositionAt(int row, int col, int length, bool horizontal)
{
    // Rows and columns count from 1 at the top left. A horizontal block of length 2 at row 3,
    // column 1 gets x = 1 * 77 + 9 = 86 and y = 560 - 2.5 * 77 = 367.5.
    if (horizontal) {
        return {(col - 1 + length * 0.5f) * kCellSize + kBoardLeft, kBoardTop - (row - 1 + 0.5f) * kCellSize};
    }
    return {(col - 1 + 0.5f) * kCellSize + kBoardLeft, kBoardTop - (row - 1 + length * 0.5f) * kCellSize};
}

ve::Vec2 blockPosition(const Piece& piece)
{
    return blockPositionAt(piece.row, piece.col, piece.length, piece.horizontal);
}

const char* blockImage(const Piece& piece)
{
    if (piece.index == 0) return "game/block_red.png";
    if (piece.horizontal) return piece.length == 3 ? "game/block00.png" : "game/block01.png";
    return piece.length == 3 ? "game/block02.png" : "game/block03.png";
}

int starsFor(int level, int moves, int par)
{
    const int* margin = kStarMargin[clampLevel(level)];
    // At level 0 with par 10, up to 13 moves give three stars, up to 20 give two, and more give
    // one.
    if (moves <= par + margin[1]) return 3;
    if (moves <= par + margin[2]) return 2;
    return 1;
}

int fullAdPointsFor(int level)
{
    switch (level) {
    case 0: return 1;
    case 1: return 2;
    default: return 3;
    }
}

DragResult dragAlongAxis(const StageSolver& board, const Piece& piece, float displacement)
{
    DragResult result;
    const float travel = std::fabs(displacement);
    const int whole = static_cast<int>(travel);
    const int entered = whole / static_cast<int>(kCellSize) + 1;
    int room = 0;
    if (piece.horizontal) {
        result.direction = displacement > 0 ? MOVE_RIGHT : MOVE_LEFT;
        room = displacement > 0 ? board.getMaxMoveRight(piece.index) : board.getMaxMoveLeft(piece.index);
    } else {
        result.direction = displacement > 0 ? MOVE_UP : MOVE_DOWN;
        room = displacement > 0 ? board.getMaxMoveUp(piece.index) : board.getMaxMoveDown(piece.index);
    }
    // entered counts the cell the finger is in, so 100 pixels is cell 2. With room for only 1 the
    // sprite stops at 77 pixels.
    if (room < entered) {
        result.cells = room;
        result.offset = room * kCellSize;
    } else {
        // 100 pixels is 23 into cell 2, below 38, and releases to 1 cell; 120 is 43 into it and
        // releases to 2. As entered fits the room here, the rounded-up count does too.
        result.cells = whole % static_cast<int>(kCellSize) < kSnapThreshold ? entered - 1 : entered;
        result.offset = travel;
    }
    return result;
}

ve::Vec2 dragOffset(const DragResult& drag)
{
    switch (drag.direction) {
    case MOVE_UP: return {0.0f, drag.offset};
    case MOVE_DOWN: return {0.0f, -drag.offset};
    case MOVE_LEFT: return {-drag.offset, 0.0f};
    case MOVE_RIGHT: return {drag.offset, 0.0f};
    default: return {0.0f, 0.0f};
    }
}

TutorialMove tutorialMoveLook(int fromRow, int toRow, int fromCol, int toCol)
{
    // Rows are tested first, so a step that changes both shows the vertical arrow.
    if (toRow < fromRow) return {"tutorial/arrow_u.png", {0.0f, 50.0f}};
    if (toRow > fromRow) return {"tutorial/arrow_d.png", {0.0f, -50.0f}};
    if (toCol < fromCol) return {"tutorial/arrow_l.png", {-50.0f, 0.0f}};
    if (toCol > fromCol) return {"tutorial/arrow_r.png", {50.0f, 0.0f}};
    return {"game/hint_spot.png", {0.0f, 0.0f}};
}

ve::Vec2 moveArrowSpot(const ve::Size& block, bool redBlock, const ve::Vec2& travel)
{
    const ve::Vec2 centre(block.width * 0.5f, block.height * 0.5f);
    if (!redBlock) return centre;
    // The arrow goes half a cell beyond the leading edge: a block 154 wide moving right gives x =
    // 77 + 77 + 38.5 = 192.5.
    if (travel.x != 0.0f) {
        const float side = travel.x > 0.0f ? 1.0f : -1.0f;
        return {centre.x + side * (block.width * 0.5f + kCellSize * 0.5f), centre.y};
    }
    if (travel.y != 0.0f) {
        const float side = travel.y > 0.0f ? 1.0f : -1.0f;
        return {centre.x, centre.y + side * (block.height * 0.5f + kCellSize * 0.5f)};
    }
    return centre;
}
