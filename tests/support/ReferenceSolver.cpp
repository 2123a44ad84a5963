/*
 * Turns a stage record's 6 x 6 cell grid into blocks and finds the fewest slides that bring block
 * 0 to the right edge. The search packs a position into a 64-bit key, takes keys from a queue in
 * order of distance, unpacks each into a scratch block list and tests slides with one-bit-per-cell
 * masks. The one-move check compares two block lists using the same masks, without searching. A
 * key holds moving coordinates alone, so it has meaning only beside the block list it came from.
 */
#include "ReferenceSolver.h"

#include <deque>
#include <unordered_map>

namespace {
constexpr int kSize = 6;

// Coordinates are 1-based and bits run row by row: (1, 1) is bit 0, (2, 3) is 6 + 2 = bit 8, (6,
// 6) is bit 35.
uint64_t cellBit(int row, int col) { return 1ull << ((row - 1) * kSize + (col - 1)); }

uint64_t blockMask(const ReferenceBlock& b) {
  uint64_t mask = 0;
  for (int k = 0; k < b.length; ++k) mask |= b.horizontal ? cellBit(b.row, b.col + k) : cellBit(b.row + k, b.col);
  return mask;
}

// A position is the moving coordinate of every block, four bits each.
using Key = uint64_t;

// Block i takes bits 4i to 4i + 3, so at most 16 blocks fit. Moving coordinates 2 and 5 pack to
// 0x52.
Key keyOf(const std::vector<ReferenceBlock>& blocks) {
  Key key = 0;
  for (size_t i = 0; i < blocks.size(); ++i)
    key |= static_cast<Key>(blocks[i].horizontal ? blocks[i].col : blocks[i].row) << (4 * i);
  return key;
}

void applyKey(std::vector<ReferenceBlock>& blocks, Key key) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    const int position = static_cast<int>((key >> (4 * i)) & 0xF);
    (blocks[i].horizontal ? blocks[i].col : blocks[i].row) = position;
  }
}
}  // namespace

// Cells are read row by row, so the first cell met for a number is the block's top left and later
// cells settle its direction. Numbers outside 1 to blockCount count as empty.
std::vector<ReferenceBlock> referenceBlocks(const StageData& record) {
  std::vector<ReferenceBlock> blocks(static_cast<size_t>(record.blockCount));
  std::vector<int> seen(blocks.size(), 0);
  for (int i = 0; i < 36 && i < static_cast<int>(record.cells.size()); ++i) {
    const int v = record.cells[static_cast<size_t>(i)];
    if (v < 1 || v > record.blockCount) continue;
    ReferenceBlock& b = blocks[static_cast<size_t>(v - 1)];
    const int row = i / kSize + 1, col = i % kSize + 1;
    if (seen[static_cast<size_t>(v - 1)]++ == 0) {
      b.row = row;
      b.col = col;
    } else {
      b.horizontal = row == b.row;
    }
    ++b.length;
  }
  return blocks;
}

bool referenceIsOneMove(const std::vector<ReferenceBlock>& from, const std::vector<ReferenceBlock>& to) {
  if (from.size() != to.size()) return false;
  int moved = -1;
  for (size_t i = 0; i < from.size(); ++i) {
    if (from[i].row != to[i].row || from[i].col != to[i].col) {
      if (moved >= 0) return false;
      moved = static_cast<int>(i);
    }
  }
  if (moved < 0) return false;
  const ReferenceBlock& a = from[static_cast<size_t>(moved)];
  const ReferenceBlock& b = to[static_cast<size_t>(moved)];
  if (a.horizontal ? a.row != b.row : a.col != b.col) return false;
  // Every cell swept on the way must be free of the other blocks.
  uint64_t others = 0;
  for (size_t i = 0; i < from.size(); ++i) {
    if (static_cast<int>(i) != moved) others |= blockMask(from[i]);
  }
  ReferenceBlock step = a;
  int& position = step.horizontal ? step.col : step.row;
  const int target = step.horizontal ? b.col : b.row;
  while (position != target) {
    position += target > position ? 1 : -1;
    // Bounds come before the mask: column 7 would give the bit of column 1 in the next row.
    if (position < 1 || position + step.length - 1 > kSize) return false;
    if (blockMask(step) & others) return false;
  }
  return true;
}

ReferenceResult referenceSolve(const StageData& record) {
  ReferenceResult result;
  std::vector<ReferenceBlock> blocks = referenceBlocks(record);
  if (blocks.empty()) return result;
  // A block of length 2 touches the right edge at column 6 - 2 + 1 = 5.
  const int exitCol = kSize - blocks[0].length + 1;

  std::unordered_map<Key, int> distance;
  std::deque<Key> frontier;
  const Key start = keyOf(blocks);
  distance[start] = 0;
  frontier.push_back(start);
  std::vector<ReferenceBlock> current = blocks;
  while (!frontier.empty()) {
    const Key key = frontier.front();
    frontier.pop_front();
    ++result.positionsVisited;
    applyKey(current, key);
    const int d = distance[key];
    // Keys leave the queue in order of distance, so the first solved one has the fewest moves.
    if (current[0].col == exitCol) {
      result.moves = d;
      return result;
    }
    uint64_t occupied = 0;
    for (const ReferenceBlock& b : current) occupied |= blockMask(b);
    for (size_t i = 0; i < current.size(); ++i) {
      ReferenceBlock moving = current[i];
      const uint64_t own = blockMask(moving);
      int& position = moving.horizontal ? moving.col : moving.row;
      const int origin = position;
      for (int direction : {-1, 1}) {
        position = origin;
        for (;;) {
          position += direction;
          if (position < 1 || position + moving.length - 1 > kSize) break;
          // The block's own old cells are left out, or a one-cell step of a longer block would
          // collide with itself.
          if (blockMask(moving) & (occupied & ~own)) break;
          const Key next = (key & ~(static_cast<Key>(0xF) << (4 * i))) | (static_cast<Key>(position) << (4 * i));
          // emplace keeps the first, shortest distance of a key, so no position is queued twice.
          if (distance.emplace(next, d + 1).second) frontier.push_back(next);
        }
      }
    }
  }
  return result;
}
