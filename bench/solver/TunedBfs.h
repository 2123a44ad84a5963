// A breadth-first solver tuned as far as a plain shortest-move count allows, the yardstick for
// the game's search: positions as packed words of 3-bit block coordinates, row and column
// occupancy words with table lookups for each block's room, one probe per new position into a
// table kept across solves, the block just moved never re-expanded, and a stop at the first
// solved position generated.
#pragma once

#include <cstddef>

#include "puzzle/StageData.h"

struct TunedBfsResult {
  int moves = -1;  // -1 when the red block can never leave
  size_t positionsVisited = 0;
};

TunedBfsResult tunedBfsSolve(const StageData& record);
