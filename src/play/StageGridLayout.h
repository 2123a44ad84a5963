// Geometry of the stage selection's winding path: rows of three minimaps from the bottom up,
// left to right on even rows and right to left on odd ones, the content height, the scroll
// position that shows the current stage, and the miniature blocks drawn on each minimap.
#pragma once

#include "engine/base/Geometry.h"
#include "puzzle/StageSolver.h"

constexpr float kMinimapColumnStep = 150.0f;
constexpr float kMinimapRowStep = 170.0f;
constexpr float kStageViewWidth = 480.0f;
constexpr float kStageViewHeight = 620.0f;
// A press on a minimap that travels further than this is a scroll, not a tap.
constexpr float kTapSlopX = 107.0f;
constexpr float kTapSlopY = 93.0f;

inline int stageGridRow(int stage) { return stage / 3; }
inline int stageGridColumn(int stage)
{
    const int row = stageGridRow(stage);
    return row % 2 == 0 ? stage % 3 : 2 - stage % 3;
}
ve::Vec2 minimapCentre(int stage);
float stageContentHeight(int stageCount);
// The inner container's y offset at the start, from the level's progress index.
float initialStageScrollY(int questIndex, int stageCount, float contentHeight);
// Centre of a miniature block on a minimap (10 pixels per cell).
ve::Vec2 minimapBlockPosition(const Piece& piece);
const char* minimapBlockFrame(const Piece& piece);
// The result badge frame for a stage: the perfect badge, or the star strip for 1..3 stars;
// null when the stage has no result yet.
const char* minimapResultFrame(int perfect, int stars);
// Whether the path from stage i to i + 1 runs upwards (the last stage of a row).
inline bool connectorIsVertical(int stage) { return (stage + 1) % 3 == 0; }
