// Masks, cell conversion and the numbering-free position identity of the generator's board.
#include "SlideBoard.h"

#include <algorithm>

namespace stagegen {

// Holds a position as a block list plus a State that packs a 3-bit offset per block. The
// constructor precomputes a mask for each block at each offset that fits the board, and occupancy
// and cells look these up. Taking a block away needs both without and dropBlock with the same
// index, or the offsets no longer match their blocks. layoutFromCells rebuilds layout and state
// from a grid.
Layout::Layout(const std::vector<Block>& blocks) {
  m_count = static_cast<int>(std::min<size_t>(blocks.size(), kMaxBlocks));
  for (int i = 0; i < m_count; ++i) {
    m_blocks[i] = blocks[i];
    const Block& b = m_blocks[i];
    for (int p = 0; p + b.length <= kBoardSize; ++p) {
      uint64_t m = 0;
      for (int k = 0; k < b.length; ++k) {
        const int cell = b.horizontal ? cellIndex(b.lane, p + k) : cellIndex(p + k, b.lane);
        m |= uint64_t{1} << cell;
      }
      m_masks[i][p] = m;
    }
  }
}

uint64_t Layout::occupancy(State s) const {
  uint64_t occ = 0;
  for (int i = 0; i < m_count; ++i) occ |= m_masks[i][blockOffset(s, i)];
  return occ;
}

Layout Layout::without(int removed) const {
  std::vector<Block> rest;
  for (int i = 0; i < m_count; ++i)
    if (i != removed) rest.push_back(m_blocks[i]);
  return Layout(rest);
}

// Closes the 3-bit gap so that higher blocks move down one index, as in without. Offsets 2, 5, 3
// pack to 234; dropping block 1 keeps low = 2 and high = 3 << 3 = 24, giving 26, which is offsets
// 2, 3.
State Layout::dropBlock(State s, int removed) {
  const int shift = 3 * removed;
  const State low = s & ((State{1} << shift) - 1);
  const State high = (s >> (shift + 3)) << shift;
  return low | high;
}

std::array<int, 36> Layout::cells(State s) const {
  std::array<int, 36> out{};
  for (int i = 0; i < m_count; ++i) {
    const uint64_t m = m_masks[i][blockOffset(s, i)];
    for (int c = 0; c < 36; ++c)
      if (m & (uint64_t{1} << c)) out[c] = i + 1;
  }
  return out;
}

namespace {
int firstCell(const Block& b, int offset) {
  return b.horizontal ? cellIndex(b.lane, offset) : cellIndex(offset, b.lane);
}
}  // namespace

// Sorting the other blocks removes their numbering from the key, while the red block stays first.
// Each byte holds first cell, direction and length: a horizontal block of length 3 at cell 7 gives
// 7 * 4 + 2 + 1 = 31. The largest value, 35 * 4 + 3 = 143, still fits.
std::string Layout::canonicalKey(State s) const {
  std::vector<uint8_t> others;
  for (int i = 1; i < m_count; ++i) {
    const Block& b = m_blocks[i];
    others.push_back(static_cast<uint8_t>(firstCell(b, blockOffset(s, i)) * 4 +
                                          (b.horizontal ? 2 : 0) + (b.length - 2)));
  }
  std::sort(others.begin(), others.end());
  std::string key;
  key.push_back(static_cast<char>(firstCell(m_blocks[0], blockOffset(s, 0))));
  for (uint8_t v : others) key.push_back(static_cast<char>(v));
  return key;
}

// Block numbers must run from 1 without gaps, as a skipped number finds no cells and fails the
// size test. The outputs are written only after all checks, so a false return leaves them
// unchanged.
bool layoutFromCells(const std::array<int, 36>& cells, Layout& layout, State& state) {
  int count = 0;
  for (int v : cells) {
    if (v < 0 || v > kMaxBlocks) return false;
    count = std::max(count, v);
  }
  std::vector<Block> blocks(count);
  std::vector<int> offsets(count, -1);
  for (int n = 1; n <= count; ++n) {
    std::vector<int> at;
    for (int c = 0; c < 36; ++c)
      if (cells[c] == n) at.push_back(c);
    if (at.size() < 2 || at.size() > 3) return false;
    const int r0 = at[0] / kBoardSize, c0 = at[0] % kBoardSize;
    bool horizontal = true, vertical = true;
    for (size_t k = 0; k < at.size(); ++k) {
      // The column test stops a block from wrapping around: cells 5 and 6 are neighbours by index
      // but lie in different rows.
      horizontal = horizontal && at[k] == cellIndex(r0, c0 + static_cast<int>(k)) &&
                   c0 + static_cast<int>(k) < kBoardSize;
      vertical = vertical && at[k] == cellIndex(r0 + static_cast<int>(k), c0);
    }
    if (!horizontal && !vertical) return false;
    Block& b = blocks[n - 1];
    b.horizontal = horizontal;
    b.length = static_cast<int>(at.size());
    b.lane = horizontal ? r0 : c0;
    offsets[n - 1] = horizontal ? c0 : r0;
  }
  if (count < 1 || !blocks[0].horizontal || blocks[0].length != 2 || blocks[0].lane != kGateRow)
    return false;
  layout = Layout(blocks);
  state = 0;
  for (int i = 0; i < count; ++i) state = withOffset(state, i, offsets[i]);
  return true;
}

}  // namespace stagegen
