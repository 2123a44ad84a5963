// An independent breadth-first solver used only to check the game's search: it explores every
// position reachable from the start, one slide of one block (any distance) per move.
#pragma once

#include <cstdint>
#include <vector>

#include "puzzle/StageData.h"

struct ReferenceBlock {
  int row = 0, col = 0;  // 1-based top-left cell
  int length = 0;
  bool horizontal = false;
};

struct ReferenceResult {
  int moves = -1;             // optimal move count, -1 when the red block can never leave
  size_t positionsVisited = 0;
};

// Blocks of a valid record, in block-number order (index 0 is the red block).
std::vector<ReferenceBlock> referenceBlocks(const StageData& record);
ReferenceResult referenceSolve(const StageData& record);
// True when `to` follows from `from` by one legal slide of one block.
bool referenceIsOneMove(const std::vector<ReferenceBlock>& from, const std::vector<ReferenceBlock>& to);
