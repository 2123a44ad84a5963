// The stage path's layout rules.
#include "play/StageGridLayout.h"

// Turns stage numbers and puzzle pieces into positions and picture names for the stage path; stage
// 3 lands at (380, 270), directly above stage 2 at (380, 100).
ve::Vec2 minimapCentre(int stage)
{
    return {stageGridColumn(stage) * kMinimapColumnStep + 80.0f, stageGridRow(stage) * kMinimapRowStep + 100.0f};
}

float stageContentHeight(int stageCount)
{
    // Rounds up, so 10 stages take 4 rows.
    const int rows = (stageCount + 2) / 3;
    return rows * kMinimapRowStep;
}

float initialStageScrollY(int questIndex, int stageCount, float contentHeight)
{
    if (questIndex < 9) return 0.0f;
    const int currentRow = questIndex / 3;
    const int lastRow = (stageCount - 1) / 3;
    // Near the end the content's top meets the view's top; otherwise one row stays visible below
    // the current one. With 30 stages, index 12 gives -510 and index 27 gives -1080.
    if (currentRow > lastRow - 3) return kStageViewHeight - contentHeight;
    return (1 - currentRow) * kMinimapRowStep;
}

ve::Vec2 minimapBlockPosition(const Piece& piece)
{
    if (piece.horizontal) {
        // Cells count from 1, rows downwards: length 2 at column 1, row 3 gives (31, 68).
        return {(piece.col - 1 + piece.length * 0.5f) * 10.0f + 21.0f, 93.0f - (piece.row - 1 + 0.5f) * 10.0f};
    }
    return {(piece.col - 1 + 0.5f) * 10.0f + 21.0f, 93.0f - (piece.row - 1 + piece.length * 0.5f) * 10.0f};
}

const char* minimapBlockFrame(const Piece& piece)
{
    if (piece.index == 0) return "stage_blockred.png";
    if (piece.horizontal) return piece.length == 3 ? "stage_block00.png" : "stage_block01.png";
    return piece.length == 3 ? "stage_block02.png" : "stage_block03.png";
}

const char* minimapResultFrame(int perfect, int stars)
{
    if (perfect > 0) return "stage_perfect.png";
    if (stars < 0) stars = 0;
    if (stars > 3) stars = 3;
    switch (stars) {
    case 1: return "stage_star.png";
    case 2: return "stage_star2.png";
    case 3: return "stage_star3.png";
    default: return nullptr;
    }
}
