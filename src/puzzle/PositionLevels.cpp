#include "puzzle/PositionLevels.h"

#include "puzzle/StageSolver.h"

namespace {
int positionOf(uint64_t code, int block) { return static_cast<int>((code >> (3 * block)) & 7); }
uint64_t withPosition(uint64_t code, int block, int position) {
  return (code & ~(7ull << (3 * block))) | (static_cast<uint64_t>(position) << (3 * block));
}
}  // namespace

void PositionLevels::clear() {
  m_levels.clear();
  m_best = -1;
}

bool PositionLevels::solved(uint64_t code) const {
  const int p = positionOf(code, 0);
  if (m_redHorizontal) return m_redFixed == m_redRow && p <= m_cols && m_cols <= p + m_redLength - 1;
  return m_redFixed == m_cols && p <= m_redRow && m_redRow <= p + m_redLength - 1;
}

template <typename Visit>
void PositionLevels::forEachNeighbour(uint64_t code, Visit&& visit) const {
  uint64_t occupied = 0;
  for (int b = 0; b < m_count; ++b) occupied |= m_cellMask[b][positionOf(code, b)];
  for (int b = 0; b < m_count; ++b) {
    const int p = positionOf(code, b);
    const uint64_t others = occupied & ~m_cellMask[b][p];
    for (int q = p + 1; q <= m_maxPosition[b] && !(m_cellMask[b][q] & others); ++q) visit(withPosition(code, b, q));
    for (int q = p - 1; q >= 1 && !(m_cellMask[b][q] & others); --q) visit(withPosition(code, b, q));
  }
}

int PositionLevels::build(const Piece* pieces, int count, int rows, int cols, int redRow, uint64_t startCode,
                          int maxMoves) {
  clear();
  m_count = count;
  m_redRow = redRow;
  m_cols = cols;
  m_redHorizontal = pieces[0].horizontal;
  m_redLength = pieces[0].length;
  m_redFixed = pieces[0].horizontal ? pieces[0].row : pieces[0].col;
  for (int b = 0; b < count; ++b) {
    const Piece& piece = pieces[b];
    m_maxPosition[b] = (piece.horizontal ? cols : rows) - piece.length + 1;
    for (int p = 0; p < 8; ++p) {
      m_cellMask[b][p] = 0;
      if (p < 1 || p > m_maxPosition[b]) continue;
      for (int k = 0; k < piece.length; ++k) {
        const int r = piece.horizontal ? piece.row : p + k;
        const int c = piece.horizontal ? p + k : piece.col;
        m_cellMask[b][p] |= 1ull << ((r - 1) * 8 + (c - 1));
      }
    }
  }

  // Forward, level by level, until a level holds a solved position (that level is finished so
  // that every solved position of it is known).
  std::vector<std::vector<uint64_t>> levels(1, std::vector<uint64_t>{startCode});
  m_levels.set(startCode, 0);
  std::vector<uint64_t> solvedCodes;
  if (solved(startCode)) solvedCodes.push_back(startCode);
  while (solvedCodes.empty()) {
    const int next = static_cast<int>(levels.size());
    if (next > maxMoves) return -1;
    std::vector<uint64_t> frontier;
    for (uint64_t code : levels.back()) {
      forEachNeighbour(code, [&](uint64_t neighbour) {
        if (m_levels.get(neighbour) != SeenTable::kAbsent) return;
        m_levels.set(neighbour, static_cast<int16_t>(next * 2));
        frontier.push_back(neighbour);
        if (solved(neighbour)) solvedCodes.push_back(neighbour);
      });
    }
    if (frontier.empty()) return -1;
    levels.push_back(std::move(frontier));
  }
  m_best = static_cast<int>(levels.size()) - 1;

  // Backward from the solved positions: a position one level lower that neighbours a marked
  // one lies on a shortest solution too.
  std::vector<uint64_t> marked = solvedCodes;
  for (uint64_t code : marked) m_levels.set(code, static_cast<int16_t>(m_best * 2 + 1));
  for (int level = m_best - 1; level >= 0; --level) {
    std::vector<uint64_t> below;
    for (uint64_t code : marked) {
      forEachNeighbour(code, [&](uint64_t neighbour) {
        if (m_levels.get(neighbour) != level * 2) return;
        m_levels.set(neighbour, static_cast<int16_t>(level * 2 + 1));
        below.push_back(neighbour);
      });
    }
    marked.swap(below);
  }
  return m_best;
}

int PositionLevels::lowerBound(uint64_t code) const {
  const int16_t entry = m_levels.get(code);
  if (entry == SeenTable::kAbsent || m_best < 0) return 0;
  const int level = entry / 2;
  const bool onShortestSolution = (entry & 1) != 0;
  const int bound = m_best - level + (onShortestSolution ? 0 : 1);
  return bound > 0 ? bound : 0;
}
