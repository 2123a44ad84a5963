/*
 * Searches breadth-first for the fewest moves that bring block 0 of a 6 x 6 sliding puzzle to its
 * last position, a slide of any length counting as one move. A position is packed into 3 bits per
 * block, and a whole depth is expanded from one list into the next, so the first arrival at the
 * exit is a shortest one. Free room comes from a table built at start-up; visited positions go
 * into a hash table that each thread keeps between calls.
 */
#include "TunedBfs.h"

#include <cstdint>
#include <vector>

#include "ReferenceSolver.h"

namespace {
// Free cells beside index i in a line of 8 bits, a set bit being occupied: up counts from bit i
// upwards, down from bit i - 1 downwards. For 11000100, up at 3 is 3 and down at 2 is 2.
struct Room {
  uint8_t up[256][9];
  uint8_t down[256][9];
  Room() {
    for (int line = 0; line < 256; ++line) {
      for (int i = 0; i <= 8; ++i) {
        int n = 0;
        while (i + n < 8 && !((line >> (i + n)) & 1)) ++n;
        up[line][i] = static_cast<uint8_t>(n);
        n = 0;
        while (i - 1 - n >= 0 && !((line >> (i - 1 - n)) & 1)) ++n;
        down[line][i] = static_cast<uint8_t>(n);
      }
    }
  }
};
const Room kRoom;

// Open addressing over (stamp << 48 | code); a slot of another stamp is free.
class Table {
 public:
  Table() { resize(17); }
  void next() {
    m_size = 0;
    // A slot has 16 bits for the stamp, so at 65,536 all slots are zeroed and it restarts at 1; a
    // zero slot thus never looks current.
    if (++m_stamp == 0x10000) {
      std::fill(m_slots.begin(), m_slots.end(), 0);
      m_stamp = 1;
    }
  }
  bool insert(uint64_t code) {
    // Growing fourfold at half full keeps free slots in the table, which is what ends the probing
    // below.
    if (m_size * 2 >= m_slots.size()) {
      std::vector<uint64_t> old;
      old.swap(m_slots);
      resize(m_bits + 2);
      for (uint64_t s : old)
        if ((s >> 48) == m_stamp) place(s);
    }
    const uint64_t key = (m_stamp << 48) | code;
    for (size_t i = (code * 0x9E3779B97F4A7C15ull) >> m_shift;; i = (i + 1) & m_mask) {
      if (m_slots[i] == key) return false;
      if ((m_slots[i] >> 48) != m_stamp) {
        m_slots[i] = key;
        ++m_size;
        return true;
      }
    }
  }

 private:
  void resize(int bits) {
    m_bits = bits;
    m_slots.assign(size_t{1} << bits, 0);
    m_mask = m_slots.size() - 1;
    m_shift = 64 - bits;
  }
  void place(uint64_t slot) {
    size_t i = ((slot & ((1ull << 48) - 1)) * 0x9E3779B97F4A7C15ull) >> m_shift;
    while ((m_slots[i] >> 48) == m_stamp) i = (i + 1) & m_mask;
    m_slots[i] = slot;
  }
  std::vector<uint64_t> m_slots;
  size_t m_mask = 0, m_size = 0;
  int m_bits = 0, m_shift = 0;
  uint64_t m_stamp = 1;
};
}  // namespace

TunedBfsResult tunedBfsSolve(const StageData& record) {
  TunedBfsResult result;
  const std::vector<ReferenceBlock> blocks = referenceBlocks(record);
  const int count = static_cast<int>(blocks.size());
  // Sixteen blocks fill 48 bits; the 16 above them hold the stamp or the tag.
  if (count == 0 || count > 16) return result;
  uint64_t cells[16][8][2] = {};
  uint8_t word[16], shift[16], length[16];
  uint64_t start = 0;
  for (int b = 0; b < count; ++b) {
    const ReferenceBlock& block = blocks[static_cast<size_t>(b)];
    word[b] = block.horizontal ? 0 : 1;
    shift[b] = static_cast<uint8_t>(8 * ((block.horizontal ? block.row : block.col) - 1));
    length[b] = static_cast<uint8_t>(block.length);
    start |= static_cast<uint64_t>(block.horizontal ? block.col : block.row) << (3 * b);
    for (int p = 1; p + block.length - 1 <= 6; ++p) {
      for (int k = 0; k < block.length; ++k) {
        const int r = (block.horizontal ? block.row : p + k) - 1, c = (block.horizontal ? p + k : block.col) - 1;
        cells[b][p][0] |= 1ull << (r * 8 + c);
        cells[b][p][1] |= 1ull << (c * 8 + r);
      }
    }
  }
  const uint64_t exitCode = static_cast<uint64_t>(7 - blocks[0].length);
  thread_local Table table;
  table.next();
  table.insert(start);
  result.positionsVisited = 1;
  if ((start & 7) == exitCode) {
    result.moves = 0;
    return result;
  }
  thread_local std::vector<uint64_t> frontier, following;
  frontier.assign(1, start);
  for (int depth = 1; !frontier.empty(); ++depth) {
    following.clear();
    for (const uint64_t entry : frontier) {
      const uint64_t code = entry & ((1ull << 48) - 1);
      // The start carries no tag, which gives -1 and so excludes no block.
      const int moved = static_cast<int>(entry >> 48) - 1;
      uint64_t occ[2] = {0, 0};
      for (int b = 0; b < count; ++b) {
        const uint64_t* c = cells[b][(code >> (3 * b)) & 7];
        occ[0] |= c[0];
        occ[1] |= c[1];
      }
      for (int b = 0; b < count; ++b) {
        // All slides of this block were already tried from the position before, so moving it again
        // finds nothing new.
        if (b == moved) continue;
        // Bits 6 and 7 are set as a wall behind the six cells. A block of length 2 at position 1
        // on an empty line gives 11000011, and up at 2 is 4: positions 2 to 5.
        const unsigned line = static_cast<unsigned>((occ[word[b]] >> shift[b]) & 0xFF) | 0xC0;
        const int s = static_cast<int>((code >> (3 * b)) & 7) - 1;
        const uint64_t unit = 1ull << (3 * b);
        const uint64_t tag = static_cast<uint64_t>(b + 1) << 48;
        uint64_t n = code;
        for (int k = kRoom.up[line][s + length[b]]; k > 0; --k) {
          n += unit;
          if (!table.insert(n)) continue;
          ++result.positionsVisited;
          // Tested only on upward slides, since the exit is block 0's highest position.
          if (b == 0 && (n & 7) == exitCode) {
            result.moves = depth;
            return result;
          }
          following.push_back(n | tag);
        }
        n = code;
        for (int k = kRoom.down[line][s]; k > 0; --k) {
          n -= unit;
          if (!table.insert(n)) continue;
          ++result.positionsVisited;
          following.push_back(n | tag);
        }
      }
    }
    frontier.swap(following);
  }
  return result;
}
