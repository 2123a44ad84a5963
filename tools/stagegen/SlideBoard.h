// The stage generator's own compact board: a fixed set of blocks (orientation, length, lane) and
// a position packed into one 64-bit word, three bits per block, with 36-bit occupancy masks so
// that move generation is a few mask tests. Plain C++, no dependencies.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace stagegen {

constexpr int kBoardSize = 6;
constexpr int kGateRow = 2;      // zero-based row of the red block and the gate
constexpr int kMaxBlocks = 16;
constexpr int kSolvedRedColumn = kBoardSize - 2;  // leftmost column of the red block when solved

// One block: horizontal blocks live in row `lane` and move along it, vertical ones in column
// `lane`. Block 0 of every layout is the red block (horizontal, length 2, in the gate row).
struct Block {
  bool horizontal = true;
  int length = 2;
  int lane = kGateRow;
};

using State = uint64_t;  // block i's offset along its lane in bits 3i..3i+2

inline int blockOffset(State s, int i) { return static_cast<int>((s >> (3 * i)) & 7u); }
inline State withOffset(State s, int i, int offset) {
  return (s & ~(State{7} << (3 * i))) | (State(offset) << (3 * i));
}

// The fixed part of a puzzle: which blocks exist. Offsets come from a State.
class Layout {
 public:
  Layout() = default;
  explicit Layout(const std::vector<Block>& blocks);

  int blockCount() const { return m_count; }
  const Block& block(int i) const { return m_blocks[i]; }
  int maxOffset(int i) const { return kBoardSize - m_blocks[i].length; }
  uint64_t mask(int i, int offset) const { return m_masks[i][offset]; }
  uint64_t occupancy(State s) const;
  bool isSolved(State s) const { return blockOffset(s, 0) == kSolvedRedColumn; }

  // Calls f(next) for every position one move away: one block sliding 1..n free cells.
  template <class F>
  void forEachMove(State s, F&& f) const {
    const uint64_t occ = occupancy(s);
    for (int i = 0; i < m_count; ++i) {
      const int p = blockOffset(s, i);
      const uint64_t rest = occ ^ m_masks[i][p];
      for (int q = p - 1; q >= 0 && !(m_masks[i][q] & rest); --q) f(withOffset(s, i, q));
      const int last = maxOffset(i);
      for (int q = p + 1; q <= last && !(m_masks[i][q] & rest); ++q) f(withOffset(s, i, q));
    }
  }

  // The same layout without block `removed` (never 0), and a state mapped onto it.
  Layout without(int removed) const;
  static State dropBlock(State s, int removed);

  // Board cells row by row from the top: 0 empty, else the block index + 1.
  std::array<int, 36> cells(State s) const;

  // Identity of a starting position independent of block numbering: the red block's cell and
  // the sorted set of the other blocks' (first cell, orientation, length).
  std::string canonicalKey(State s) const;

 private:
  int m_count = 0;
  std::array<Block, kMaxBlocks> m_blocks{};
  std::array<std::array<uint64_t, kBoardSize>, kMaxBlocks> m_masks{};
};

// Cell index of row r, column c (both zero-based).
inline int cellIndex(int r, int c) { return r * kBoardSize + c; }

// Builds a layout and state from board cells (0 empty, else block number 1..n with block 1 the
// red block). Returns false when the cells do not form blocks of 2 or 3 in a line, the red
// block is not horizontal of length 2 in the gate row, or there are more than 16 blocks.
bool layoutFromCells(const std::array<int, 36>& cells, Layout& layout, State& state);

}  // namespace stagegen
