// Breadth-first levels of the positions reachable from a start, up to the first level that holds
// a solved position, with the positions that lie on a shortest solution marked. It gives the
// search an exact lower bound on the moves still needed, so the depth-first search walks
// straight down the first shortest solution in its own order instead of exploring around it.
#pragma once

#include <cstdint>
#include <vector>

#include "puzzle/SeenTable.h"

struct Piece;

class PositionLevels {
 public:
  // Explores from `startCode` (see SeenTable for the code); returns the optimal move count, or
  // -1 when no solved position is reachable within `maxMoves`. The red block is piece 0; the
  // position is solved when it covers cell (redRow, cols).
  int build(const Piece* pieces, int count, int rows, int cols, int redRow, uint64_t startCode, int maxMoves);
  void clear();

  // A lower bound on the moves from `code` to a solved position: exact on a shortest
  // solution, one more than the level count elsewhere, 0 for a position never reached.
  int lowerBound(uint64_t code) const;

 private:
  bool solved(uint64_t code) const;
  template <typename Visit>
  void forEachNeighbour(uint64_t code, Visit&& visit) const;

  SeenTable m_levels;  // level * 2 + 1 when on a shortest solution
  int m_best = -1;
  int m_count = 0;
  int m_redRow = 0, m_cols = 0;
  int m_maxPosition[16] = {};
  bool m_redHorizontal = true;
  int m_redLength = 0, m_redFixed = 0;
  uint64_t m_cellMask[16][8] = {};  // cells covered by block b at position p
};
