// Breadth-first levels of the positions reachable from a start, up to the first level that holds
// a solved position, with the positions that lie on a shortest solution marked. It gives the
// search an exact lower bound on the moves still needed, so the depth-first search walks
// straight down the first shortest solution in its own order instead of exploring around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class LevelTable;
struct Piece;

class PositionLevels {
 public:
  // A copy starts empty: levels and marks belong to one search, and the scratch buffers (a few
  // megabytes after a large search) are only room to reuse, not worth copying with a board.
  PositionLevels() = default;
  PositionLevels(const PositionLevels&) {}
  PositionLevels(PositionLevels&&) = default;
  PositionLevels& operator=(const PositionLevels&) {
    clear();
    return *this;
  }
  PositionLevels& operator=(PositionLevels&&) = default;

  // Explores from `startCode` (see SeenTable for the code); returns the optimal move count, or
  // -1 when no solved position is reachable within `maxMoves`. The red block is piece 0; the
  // position is solved when it covers cell (redRow, cols). Uses the calling thread's level
  // table until `clear`.
  int build(const Piece* pieces, int count, int rows, int cols, int redRow, uint64_t startCode, int maxMoves);
  void clear();

  // A lower bound on the moves from `code`, reached in `depth` moves from the start, to a
  // solved position: exact on a shortest solution. Valid until `clear` or the next `build`
  // on this thread.
  int lowerBound(uint64_t code, int depth) const;
  // The optimal move count found by `build`, or -1.
  int best() const { return m_best; }

 private:
  // Blocks as the expansion sees them: which occupancy word holds the block's line, where, and
  // the code step of one cell.
  struct Lane {
    uint8_t word = 0;   // 0: row lines (horizontal block), 1: column lines
    uint8_t shift = 0;  // bit offset of the block's line in that word
    uint8_t length = 0;
    uint8_t wall = 0;   // line bits beyond the board, always occupied
  };

  void occupancy(uint64_t code, uint64_t words[2]) const;
  // Calls visit(newCode, block) for every slide of every block other than `skip`, or of
  // block b alone, given the position's occupancy words.
  template <typename Visit>
  void forEachNeighbour(uint64_t code, int skip, Visit&& visit) const;
  template <typename Visit>
  void forEachSlideOf(uint64_t code, const uint64_t words[2], int b, Visit&& visit) const;
  bool redSolvedAt(int position) const { return (m_redSolved >> position) & 1; }

  LevelTable* m_table = nullptr;  // levelTag(level), plus 1 when on a shortest solution
  int m_best = -1;
  int m_count = 0;
  Lane m_lanes[16];
  uint64_t m_cellWords[16][8][2] = {};  // occupancy bits of block b at position p, both words
  uint32_t m_redSolved = 0;             // bit p: the red block at position p covers the exit
  int m_exitPosition = 0;               // the red block's solved position along the exit row; 0: none
  uint64_t m_exitPath[8] = {};          // row-word cells between red position p and the exit
  uint8_t m_crossers[16] = {};          // the other blocks that can cover any of those cells
  int m_crosserCount = 0;
  // A slide from a position of one level to one of the next, as their table slots.
  struct Edge {
    uint32_t child;
    uint32_t parent;
  };

  // Kept across searches so that their room is reused: the two levels being walked with their
  // table slots, the solved positions' slots, and the edges between consecutive levels, those
  // into level l + 1 from m_edgeStart[l] to m_edgeStart[l + 1].
  std::vector<uint64_t> m_frontier, m_next;
  std::vector<uint32_t> m_frontierSlots, m_nextSlots, m_solvedSlots;
  std::vector<Edge> m_edges;
  std::vector<size_t> m_edgeStart;
};
