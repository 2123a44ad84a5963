// The numbers of single play in one place: board geometry and the drag snap, the block images,
// star margins and scoring, full-screen advertisement points, achievement thresholds and the
// hint search time-out. Plain functions of these tables, shared by the play scene and tests.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "puzzle/StageSolver.h"

// Board geometry in the 480 x 800 design space.
constexpr float kCellSize = 77.0f;
constexpr float kBoardLeft = 9.0f;
constexpr float kBoardTop = 560.0f;
// A drag snaps on to the next cell once the finger is this many pixels into it.
constexpr int kSnapThreshold = 38;

constexpr int kLevelCount = 4;

// Per level: the move margins over par for three stars (index 1) and two stars (index 2).
// Index 0 is the perfect limit and index 3 is kept but not used.
constexpr int kStarMargin[kLevelCount][4] = {
    {0, 3, 10, 100},
    {0, 4, 14, 100},
    {0, 10, 25, 100},
    {0, 15, 35, 100},
};

constexpr int kFullAdThreshold = 6;
constexpr int kReviewPromptPlays = 6;

constexpr int kAchievementCount = 8;
constexpr int kAchievementStars[kAchievementCount] = {3, 6, 12, 240, 1000, 1500, 2000, 3000};
extern const char* const kAchievementNames[kAchievementCount];

// Polls of the hint worker (one every 0.1 s) before the search is given up.
constexpr int kSolveTimeoutTicks = 1200;

// The tutorial stage.
constexpr int kTutorialLevel = 0;
constexpr int kTutorialStage = 0;
inline bool isTutorialStage(int level, int stage) { return level == kTutorialLevel && stage == kTutorialStage; }

// Clamps a level index into 0..3 for table look-ups.
int clampLevel(int level);

// Centre of a block sprite for a block of the given shape whose top left cell is (row, col).
ve::Vec2 blockPositionAt(int row, int col, int length, bool horizontal);
ve::Vec2 blockPosition(const Piece& piece);
// The image of a block on the play board.
const char* blockImage(const Piece& piece);

// Stars for a solved stage: 3 within par + margin 1, 2 within par + margin 2, else 1.
int starsFor(int level, int moves, int par);
inline bool isPerfect(int moves, int par) { return moves <= par; }

// Points a single-player stage adds towards the next full-screen advertisement.
int fullAdPointsFor(int level);

// Where a drag along a block's axis has got to.
struct DragResult {
    int direction = -1;   // MOVE_UP, MOVE_DOWN, MOVE_LEFT or MOVE_RIGHT
    int cells = 0;        // whole cells a release would move
    float offset = 0.0f;  // distance of the sprite from its start, along the direction
};
// displacement: finger travel along the axis (x for a horizontal block, y for a vertical one,
// y growing upwards). The room comes from the board in the direction the sign selects.
DragResult dragAlongAxis(const StageSolver& board, const Piece& piece, float displacement);
// The sprite's offset vector for a drag result (up on screen is +y).
ve::Vec2 dragOffset(const DragResult& drag);

// The block and its destination cell of a tutorial step, and the arrow and hand that show it.
struct TutorialMove {
    const char* arrowImage = nullptr;
    ve::Vec2 handTravel;
};
TutorialMove tutorialMoveLook(int fromRow, int toRow, int fromCol, int toCol);
// Where the arrow of a move sits on a block sprite of this size, in the sprite's coordinates:
// at its centre, or for the red block, whose picture carries an arrow of its own, in the cell
// it moves into (`travel` gives the direction).
ve::Vec2 moveArrowSpot(const ve::Size& block, bool redBlock, const ve::Vec2& travel);
