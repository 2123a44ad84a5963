#include "puzzle/PositionLevels.h"

#include <algorithm>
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
// The most slides from one position: sixteen blocks with at most six cells of room each on an
// eight-cell line.
constexpr size_t kMostSlides = 16 * 6;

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
    // The cells at position 1; each position further on moves them one cell along the line,
    // one bit in the word of the block's own lines and eight in the other.
    uint64_t first[2] = {0, 0};
    for (int k = 0; k < piece.length; ++k) {
      const int r = piece.horizontal ? piece.row - 1 : k;
      const int c = piece.horizontal ? k : piece.col - 1;
      first[0] |= 1ull << (r * 8 + c);
      first[1] |= 1ull << (c * 8 + r);
    }
    const int along = piece.horizontal ? 0 : 1;
    m_cellWords[b][0][0] = m_cellWords[b][0][1] = 0;
    for (int p = 1; p < 8; ++p) {
      const bool onBoard = p <= maxPosition;
      m_cellWords[b][p][along] = onBoard ? first[along] << (p - 1) : 0;
      m_cellWords[b][p][1 - along] = onBoard ? first[1 - along] << (8 * (p - 1)) : 0;
    }
    if (b == 0) {
      for (int p = 1; p <= maxPosition; ++p) {
        const bool coversExit = piece.horizontal ? piece.row == redRow && p <= cols && cols <= p + piece.length - 1
                                                 : piece.col == cols && p <= redRow && redRow <= p + piece.length - 1;
        if (coversExit) m_redSolved |= 1u << p;
      }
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
  //
  // Every slide from a position of one level to a position of the next, new or met before, is
  // kept as an edge between their table slots; the backward pass then needs neither slides nor
  // lookups. The block just moved is never slid again, so its slides give no edge; neither can
  // they lead to the next level, since they reach positions one slide from the parent.
  LevelTable& table = *m_table;
  const size_t growthsBefore = table.growths();
  m_solvedSlots.clear();
  m_edgeStart.assign(1, 0);
  size_t edgeCount = 0;
  Edge* edges = m_edges.data();
  auto makeRoom = [&](size_t count) {
    if (edgeCount + count <= m_edges.size()) return;
    m_edges.resize(std::max(m_edges.size() * 2, edgeCount + count));
    edges = m_edges.data();
  };
  // Enters a slide from the position in `parentSlot` to `neighbour` at level tag `value`;
  // returns the neighbour's slot, with LevelTable::kStored when it is new. The edge is written
  // either way and kept by counting it, without a branch on whether it leads to the next level.
  auto enter = [&](uint64_t neighbour, int value, uint32_t parentSlot) {
    const size_t placed = table.place(neighbour, value);
    const size_t slot = placed & ~LevelTable::kStored;
    if ((placed & LevelTable::kStored) != 0 || table.valueAt(slot) == value) {
      edges[edgeCount++] = Edge{static_cast<uint32_t>(slot), parentSlot};
    }
    return placed;
  };
  const size_t startSlot = table.place(startCode, 0) & ~LevelTable::kStored;
  if (redSolvedAt(positionOf(startCode, 0))) m_solvedSlots.push_back(static_cast<uint32_t>(startSlot));
  m_frontier.assign(1, startCode);
  m_frontierSlots.assign(1, static_cast<uint32_t>(startSlot));
  int level = 0;
  while (m_solvedSlots.empty()) {
    const int next = level + 1;
    if (next > maxMoves || m_frontier.empty()) return -1;
    m_next.clear();
    m_nextSlots.clear();
    const int value = levelTag(next);
    size_t i = 0;
    for (; i < m_frontier.size() && m_solvedSlots.empty(); ++i) {
      const uint64_t entry = m_frontier[i];
      const uint64_t code = entry & kCodeMask;
      const int skip = static_cast<int>(entry >> kMovedShift) - 1;
      const uint32_t parentSlot = m_frontierSlots[i];
      makeRoom(kMostSlides);
      forEachNeighbour(code, skip, [&](uint64_t neighbour, int block) {
        const size_t placed = enter(neighbour, value, parentSlot);
        if ((placed & LevelTable::kStored) == 0) return;
        const uint32_t slot = static_cast<uint32_t>(placed & ~LevelTable::kStored);
        m_next.push_back(neighbour | (static_cast<uint64_t>(block + 1) << kMovedShift));
        m_nextSlots.push_back(slot);
        if (block == 0 && redSolvedAt(positionOf(neighbour, 0))) m_solvedSlots.push_back(slot);
      });
    }
    auto enterSolved = [&](uint64_t neighbour, uint32_t parentSlot) {
      makeRoom(1);
      const size_t placed = enter(neighbour, value, parentSlot);
      if (placed & LevelTable::kStored) m_solvedSlots.push_back(static_cast<uint32_t>(placed & ~LevelTable::kStored));
    };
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
        if (open) enterSolved((code & ~7ull) | static_cast<uint64_t>(m_exitPosition), m_frontierSlots[i]);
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
        if (p != start + 1 && redSolvedAt(p)) enterSolved((code & ~7ull) | static_cast<uint64_t>(p), m_frontierSlots[i]);
      }
    }
    m_edgeStart.push_back(edgeCount);
    m_frontier.swap(m_next);
    m_frontierSlots.swap(m_nextSlots);
    level = next;
  }
  if (table.growths() != growthsBefore) {
    // The table moved its entries while they were being entered, so the kept slots are stale;
    // the table now has room for the whole search, which the second run finds in place.
    return build(pieces, count, rows, cols, redRow, startCode, maxMoves);
  }
  m_best = level;

  // Backward from the solved positions along the edges, a level at a time: a position with an
  // edge to a marked position of the next level lies on a shortest solution too.
  for (uint32_t slot : m_solvedSlots) table.markAt(slot);
  for (int l = m_best; l >= 1; --l) {
    const Edge* edge = m_edges.data() + m_edgeStart[static_cast<size_t>(l) - 1];
    const Edge* end = m_edges.data() + m_edgeStart[static_cast<size_t>(l)];
    for (; edge != end; ++edge) table.passMark(edge->child, edge->parent);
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
