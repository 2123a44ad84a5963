#include "puzzle/PositionLevels.h"

#include <array>

#include "puzzle/LevelTable.h"
#include "puzzle/StageSolver.h"

namespace {
// Free cells of an eight-cell line (bit set = occupied) from cell i upwards, and from cell
// i - 1 downwards, so that a block on cells s..e-1 has up[line][e] cells of room after it and
// down[line][s] before it.
struct RoomTable {
  std::array<std::array<uint8_t, 9>, 256> up{}, down{};
};

constexpr RoomTable makeRoomTable() {
  RoomTable t;
  for (int line = 0; line < 256; ++line) {
    for (int i = 0; i <= 8; ++i) {
      int n = 0;
      while (i + n < 8 && !((line >> (i + n)) & 1)) ++n;
      t.up[line][i] = static_cast<uint8_t>(n);
      n = 0;
      while (i - 1 - n >= 0 && !((line >> (i - 1 - n)) & 1)) ++n;
      t.down[line][i] = static_cast<uint8_t>(n);
    }
  }
  return t;
}

constexpr RoomTable kRoom = makeRoomTable();

// Frontier entries: the code, and above it the block moved to reach it plus one (0: none).
constexpr int kMovedShift = 48;
constexpr uint64_t kCodeMask = (1ull << kMovedShift) - 1;

int positionOf(uint64_t code, int block) { return static_cast<int>((code >> (3 * block)) & 7); }

// What the level table keeps of a level. Slides can be undone, so neighbouring positions lie at
// most one level apart, and the backward pass only ever asks whether a neighbour of a position
// of level l + 1 lies at level l rather than l + 1 or l + 2: the level modulo three tells them
// apart. Twice that leaves the lowest bit for the mark of a shortest solution, and the table a
// small value field.
int levelTag(int level) { return (level % 3) * 2; }
}  // namespace

void PositionLevels::clear() {
  m_table = nullptr;
  m_best = -1;
}

void PositionLevels::occupancy(uint64_t code, uint64_t words[2]) const {
  uint64_t rowsWord = 0, colsWord = 0;
  for (int b = 0; b < m_count; ++b) {
    const uint64_t* cells = m_cellWords[b][(code >> (3 * b)) & 7];
    rowsWord |= cells[0];
    colsWord |= cells[1];
  }
  words[0] = rowsWord;
  words[1] = colsWord;
}

template <typename Visit>
void PositionLevels::forEachSlideOf(uint64_t code, const uint64_t words[2], int b, Visit&& visit) const {
  const Lane lane = m_lanes[b];
  const unsigned line = static_cast<unsigned>((words[lane.word] >> lane.shift) & 0xFF) | lane.wall;
  const int start = positionOf(code, b) - 1;
  const uint64_t unit = 1ull << (3 * b);
  const int after = kRoom.up[line][start + lane.length];
  const int before = kRoom.down[line][start];
  uint64_t next = code;
  for (int k = 0; k < after; ++k) visit(next += unit, b);
  next = code;
  for (int k = 0; k < before; ++k) visit(next -= unit, b);
}

template <typename Visit>
void PositionLevels::forEachNeighbour(uint64_t code, int skip, Visit&& visit) const {
  uint64_t words[2];
  occupancy(code, words);
  for (int b = 0; b < m_count; ++b) {
    if (b != skip) forEachSlideOf(code, words, b, visit);
  }
}

int PositionLevels::build(const Piece* pieces, int count, int rows, int cols, int redRow, uint64_t startCode,
                          int maxMoves) {
  clear();
  m_table = &LevelTable::forThisThread();
  m_count = count;
  m_redSolved = 0;
  for (int b = 0; b < count; ++b) {
    const Piece& piece = pieces[b];
    Lane& lane = m_lanes[b];
    lane.word = piece.horizontal ? 0 : 1;
    lane.shift = static_cast<uint8_t>(8 * ((piece.horizontal ? piece.row : piece.col) - 1));
    lane.length = static_cast<uint8_t>(piece.length);
    lane.wall = static_cast<uint8_t>(0xFF << (piece.horizontal ? cols : rows));
    const int maxPosition = (piece.horizontal ? cols : rows) - piece.length + 1;
    for (int p = 0; p < 8; ++p) {
      m_cellWords[b][p][0] = m_cellWords[b][p][1] = 0;
      if (p < 1 || p > maxPosition) continue;
      for (int k = 0; k < piece.length; ++k) {
        const int r = (piece.horizontal ? piece.row : p + k) - 1;
        const int c = (piece.horizontal ? p + k : piece.col) - 1;
        m_cellWords[b][p][0] |= 1ull << (r * 8 + c);
        m_cellWords[b][p][1] |= 1ull << (c * 8 + r);
      }
      const bool coversExit = piece.horizontal ? piece.row == redRow && p <= cols && cols <= p + piece.length - 1
                                               : piece.col == cols && p <= redRow && redRow <= p + piece.length - 1;
      if (b == 0 && coversExit) m_redSolved |= 1u << p;
    }
  }
  // A red block along the exit row: the cells it passes on its way out from each position, and
  // the blocks that can stand on them.
  m_exitPosition = 0;
  m_crosserCount = 0;
  if (count > 0 && pieces[0].horizontal && pieces[0].row == redRow) {
    const int length = pieces[0].length;
    m_exitPosition = cols - length + 1;
    uint64_t exitRow = 0;
    for (int p = 1; p <= 7; ++p) {
      m_exitPath[p] = 0;
      for (int c = p + length; c <= cols && p <= m_exitPosition; ++c) m_exitPath[p] |= 1ull << ((redRow - 1) * 8 + c - 1);
      exitRow |= m_exitPath[p];
    }
    for (int b = 1; b < count; ++b) {
      uint64_t reach = 0;
      for (int p = 0; p < 8; ++p) reach |= m_cellWords[b][p][0];
      if (reach & exitRow) m_crossers[m_crosserCount++] = static_cast<uint8_t>(b);
    }
  }

  // Forward, level by level. A solved position first appears one red slide away from a
  // position of the level before (moving any other block would leave the red block where it
  // already covered the exit), so once one is met the rest of that level only tries the red
  // block, and only its solved slides are entered: every solved position of the last level is
  // then known, and the other positions of that level are not needed for the bounds.
  LevelTable& table = *m_table;
  std::vector<uint64_t>& solvedCodes = m_solved;
  solvedCodes.clear();
  table.insert(startCode, 0);
  if (redSolvedAt(positionOf(startCode, 0))) solvedCodes.push_back(startCode);
  m_frontier.assign(1, startCode);
  int level = 0;
  while (solvedCodes.empty()) {
    const int next = level + 1;
    if (next > maxMoves || m_frontier.empty()) return -1;
    m_next.clear();
    const int value = levelTag(next);
    size_t i = 0;
    for (; i < m_frontier.size() && solvedCodes.empty(); ++i) {
      const uint64_t entry = m_frontier[i];
      const uint64_t code = entry & kCodeMask;
      const int skip = static_cast<int>(entry >> kMovedShift) - 1;
      forEachNeighbour(code, skip, [&](uint64_t neighbour, int block) {
        if (!table.insert(neighbour, value)) return;
        m_next.push_back(neighbour | (static_cast<uint64_t>(block + 1) << kMovedShift));
        if (block == 0 && redSolvedAt(positionOf(neighbour, 0))) solvedCodes.push_back(neighbour);
      });
    }
    if (m_exitPosition > 0) {
      // The red block lies along the exit row, so the only solved slide is the one to the exit,
      // open when no block that can stand in that row covers the cells on the way.
      for (; i < m_frontier.size(); ++i) {
        const uint64_t entry = m_frontier[i];
        if ((entry >> kMovedShift) == 1) continue;  // reached by a red slide: nothing new
        const uint64_t code = entry & kCodeMask;
        const uint64_t path = m_exitPath[positionOf(code, 0)];
        bool open = true;
        for (int k = 0; k < m_crosserCount && open; ++k) {
          const int b = m_crossers[k];
          open = (m_cellWords[b][positionOf(code, b)][0] & path) == 0;
        }
        if (!open) continue;
        const uint64_t neighbour = (code & ~7ull) | static_cast<uint64_t>(m_exitPosition);
        if (table.insert(neighbour, value)) solvedCodes.push_back(neighbour);
      }
    }
    for (; i < m_frontier.size(); ++i) {
      const uint64_t entry = m_frontier[i];
      if ((entry >> kMovedShift) == 1) continue;  // reached by a red slide: nothing new
      const uint64_t code = entry & kCodeMask;
      uint64_t words[2];
      occupancy(code, words);
      const Lane lane = m_lanes[0];
      const unsigned line = static_cast<unsigned>((words[lane.word] >> lane.shift) & 0xFF) | lane.wall;
      const int start = positionOf(code, 0) - 1;
      const int after = kRoom.up[line][start + lane.length];
      const int before = kRoom.down[line][start];
      for (int p = start + 1 - before; p <= start + 1 + after; ++p) {
        if (p == start + 1 || !redSolvedAt(p)) continue;
        const uint64_t neighbour = (code & ~7ull) | static_cast<uint64_t>(p);
        if (table.insert(neighbour, value)) solvedCodes.push_back(neighbour);
      }
    }
    m_frontier.swap(m_next);
    level = next;
  }
  m_best = level;

  // Backward from the solved positions: a position one level lower that neighbours a marked
  // one lies on a shortest solution too. The block whose slide led down to a marked position
  // is not tried again from it: sliding it back or further gives a position at most one level
  // below the one it came from, never two. For the same reason a solved position of the last
  // level has only red slides to the level above (see the forward pass).
  std::vector<uint64_t>& marked = m_frontier;
  marked.clear();
  for (uint64_t code : solvedCodes) {
    table.set(code, levelTag(m_best) + 1);
    marked.push_back(code | (1ull << kMovedShift));
  }
  std::vector<uint64_t>& below = m_next;
  for (int lower = m_best - 1; lower >= 1; --lower) {
    below.clear();
    const bool fromSolved = lower == m_best - 1;
    const int tag = levelTag(lower);
    for (uint64_t entry : marked) {
      const uint64_t code = entry & kCodeMask;
      auto mark = [&](uint64_t neighbour, int block) {
        if (!table.replace(neighbour, tag, tag + 1)) return;
        below.push_back(neighbour | (static_cast<uint64_t>(block + 1) << kMovedShift));
      };
      if (fromSolved) {
        uint64_t words[2];
        occupancy(code, words);
        forEachSlideOf(code, words, 0, mark);
      } else {
        forEachNeighbour(code, static_cast<int>(entry >> kMovedShift) - 1, mark);
      }
    }
    marked.swap(below);
  }
  // Every position of level 1 neighbours the start, the one position of level 0.
  if (m_best > 0 && !marked.empty()) {
    table.replace(startCode, levelTag(0), levelTag(0) + 1);
  }
  return m_best;
}

int PositionLevels::lowerBound(uint64_t code, int depth) const {
  if (m_best < 0) return 0;
  // Exact on a shortest solution: a marked position whose level agrees with the depth modulo
  // three. Were its level in fact lower than the depth, the route here was longer than the
  // shortest and best - depth still underestimates the moves left. Any other position lies off
  // every shortest solution or below the depth's level, so at least best - depth + 1 moves
  // from the end.
  const int value = m_table->get(code);
  const int bound = value == levelTag(depth) + 1 ? m_best - depth : m_best - depth + 1;
  return bound > 0 ? bound : 0;
}
