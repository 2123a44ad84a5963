// The shortest-solution search and the readers of its result (hint replay, tutorial steps).
// Depth-first branch and bound: blocks are tried in a fixed order (the red block, then the
// blocks in its way, then the blocks in theirs), every slide distance is one move, a position
// reached before at the same or a lower depth is not searched again, and the lower bound prunes
// branches that cannot beat the best solution found so far. The first shortest solution met in
// this order is the one kept.
//
// Which solution that is does not depend on how sharp the lower bound is or on the first depth
// bound, as long as the bound never overestimates and the depth bound exceeds the optimum: a
// prefix of the first shortest solution can only be cut off by a position reached before at
// the same depth, and that earlier route would make an even earlier shortest solution. So the
// search first measures the optimum breadth-first (PositionLevels) and then runs the same
// depth-first search with a depth bound one above it and the exact bound from those levels,
// which leads it straight down the solution it would otherwise find after a long detour.
#include <cstring>

#include "puzzle/StageSolver.h"

namespace {
constexpr char kEmpty = '.';
}  // namespace

void StageSolver::BuildTraversalOrdering() {
  std::memset(blockFlags, 0, sizeof blockFlags);
  std::memset(traversalOrder, 0, sizeof traversalOrder);
  int queue[kMaxBlocks];
  int head = 0, tail = 0, count = 0;
  auto reach = [&](char ch) {
    const int i = ch - 'a';
    if (i >= 0 && i < pieceCount && !blockFlags[i]) {
      blockFlags[i] = 1;
      queue[tail++] = i;
    }
  };
  if (pieceCount > 0) reach('a');
  while (head < tail) {
    const int b = queue[head++];
    traversalOrder[count++] = b;
    const Piece& p = pieces[b];
    if (!p.horizontal) {
      for (int r = p.row - 1; r >= 1; --r) reach(grid[r][p.col]);
      for (int r = p.row + p.length; r <= rows; ++r) reach(grid[r][p.col]);
    } else {
      for (int c = p.col + p.length; c <= cols; ++c) reach(grid[p.row][c]);
      for (int c = p.col - 1; c >= 1; --c) reach(grid[p.row][c]);
    }
  }
  for (int i = 0; i < pieceCount; ++i) {
    if (!blockFlags[i]) traversalOrder[count++] = i;
  }
  std::memset(blockFlags, 0, sizeof blockFlags);
}

int StageSolver::MinMovedToCompletion() const {
  // The red block needs one move unless it is at the exit; every cell between it and the exit
  // that is not empty needs its block moved; and a blocker jammed above and below needs one
  // more move to make room first.
  const char* row = grid[redRow];
  int h = row[cols] == 'a' ? 0 : 1;
  const int redLast = pieces[0].col + pieces[0].length - 1;
  bool jamCounted = false;
  for (int c = cols; c > redLast && c >= 1; --c) {
    const char ch = row[c];
    if (ch == kEmpty) continue;
    ++h;
    if (jamCounted) continue;
    const int i = ch - 'a';
    if (i < 0 || i >= pieceCount) continue;
    const Piece& p = pieces[i];
    if (cellAt(p.row + p.length, c) != kEmpty && cellAt(p.row - 1, c) != kEmpty) {
      ++h;
      jamCounted = true;
    }
  }
  return h;
}

uint64_t StageSolver::searchCode() const {
  uint64_t code = 0;
  for (int i = 0; i < pieceCount; ++i) {
    const uint64_t position = static_cast<uint64_t>(pieces[i].horizontal ? pieces[i].col : pieces[i].row) & 7;
    code |= position << (3 * i);
  }
  return code;
}

BoardProfile StageSolver::profileFromCode(uint64_t code) const {
  BoardProfile profile;
  for (int i = 0; i < pieceCount; ++i) {
    const uint64_t position = (code >> (3 * i)) & 7;
    const uint64_t row = pieces[i].horizontal ? static_cast<uint64_t>(pieces[i].row) : position;
    const uint64_t col = pieces[i].horizontal ? position : static_cast<uint64_t>(pieces[i].col);
    profile.first = (profile.first << 4) | row;
    profile.second = (profile.second << 4) | col;
  }
  return profile;
}

bool StageSolver::SeenCurrentProfileAtLowerDepth(int depth) {
  if (seenProfiles.get(m_code) <= depth) return true;
  seenProfiles.set(m_code, static_cast<int16_t>(depth));
  m_path[depth] = m_code;
  return false;
}

void StageSolver::recordSolution(int depth) {
  releaseEntries(solutionPath);
  for (int d = 0; d < depth; ++d) appendEntry(solutionPath, d, profileFromCode(m_path[d]));
  appendEntry(solutionPath, depth, currentProfile());
}

void StageSolver::FindShortestSolution(int depth, int lastBlock) {
  // Every call has passed the bound (the start's is exact), and the bound from the levels is at
  // least as sharp as MinMovedToCompletion, so neither needs checking again here.
  if (grid[redRow][cols] == 'a') {
    // Only a solution of the optimal length gets past the bound: nothing can replace it.
    depthLimit = depth;
    recordSolution(depth);
    m_found = true;
    return;
  }
  if (SeenCurrentProfileAtLowerDepth(depth)) return;

  // The bound is checked before the call, which most children do not survive. Once a solution
  // is met the search stops.
  const int next = depth + 1;
  auto descend = [&](int b) {
    if (next + m_levels.lowerBound(m_code, next) < depthLimit) FindShortestSolution(next, b);
  };

  for (int k = 0; k < pieceCount; ++k) {
    const int b = traversalOrder[k];
    if (b == lastBlock) continue;
    Piece& p = pieces[b];
    const char letter = static_cast<char>('a' + b);
    const uint64_t unit = 1ull << (3 * b);
    const Piece saved = p;
    const uint64_t savedCode = m_code;
    if (!p.horizontal) {
      const int col = p.col;
      char column[kGridSize];
      for (int r = 0; r <= rows + 1; ++r) column[r] = grid[r][col];
      auto restore = [&] {
        for (int r = 0; r <= rows + 1; ++r) grid[r][col] = column[r];
        p = saved;
        m_code = savedCode;
      };
      if (grid[p.row + p.length][col] == kEmpty) {
        do {
          grid[p.row][col] = kEmpty;
          grid[p.row + p.length][col] = letter;
          ++p.row;
          m_code += unit;
          descend(b);
        } while (!m_found && grid[p.row + p.length][col] == kEmpty);
        restore();
        if (m_found) return;
      }
      if (grid[p.row - 1][col] == kEmpty) {
        do {
          grid[p.row + p.length - 1][col] = kEmpty;
          grid[p.row - 1][col] = letter;
          --p.row;
          m_code -= unit;
          descend(b);
        } while (!m_found && grid[p.row - 1][col] == kEmpty);
        restore();
        if (m_found) return;
      }
    } else {
      char* line = grid[p.row];
      char saveLine[kGridSize];
      std::memcpy(saveLine, line, kGridSize);
      auto restore = [&] {
        std::memcpy(line, saveLine, kGridSize);
        p = saved;
        m_code = savedCode;
      };
      if (line[p.col + p.length] == kEmpty) {
        do {
          line[p.col] = kEmpty;
          line[p.col + p.length] = letter;
          ++p.col;
          m_code += unit;
          descend(b);
        } while (!m_found && line[p.col + p.length] == kEmpty);
        restore();
        if (m_found) return;
      }
      if (line[p.col - 1] == kEmpty) {
        do {
          line[p.col + p.length - 1] = kEmpty;
          line[p.col - 1] = letter;
          --p.col;
          m_code -= unit;
          descend(b);
        } while (!m_found && line[p.col - 1] == kEmpty);
        restore();
        if (m_found) return;
      }
    }
  }
}

void StageSolver::ComputeMinMoves() {
  std::memset(blockFlags, 0, sizeof blockFlags);
  BuildPlacementTable();
  BuildTraversalOrdering();
  initialProfile = currentProfile();
  depthLimit = 0;
  releaseEntries(solutionPath);

  // Only a board whose every block is two or three cells long can be searched.
  if (pieceCount < 1 || pieceCount > kMaxBlocks || redRow < 1) return;
  for (int i = 0; i < pieceCount; ++i) {
    if (pieces[i].length < 2 || pieces[i].length > 3) return;
  }

  // The search starts from the position it was called in, so that the board and the block
  // records always describe the same position.
  char start[kGridSize][kGridSize];
  std::memcpy(start, grid, sizeof grid);
  m_code = searchCode();
  constexpr int kLongestSearch = kSearchStep * kSearchTries;
  const int best = m_levels.build(pieces, pieceCount, rows, cols, redRow, m_code, kLongestSearch - 1);
  if (best < 0) {
    depthLimit = kLongestSearch;  // every bound was tried
  } else {
    std::memcpy(grid, start, sizeof grid);
    seenProfiles.clear();
    depthLimit = best + 1;
    m_found = false;
    FindShortestSolution(0, -1);
    m_found = false;
  }
  m_levels.clear();
}

void StageSolver::Solve() {
  ComputeMinMoves();
  seenProfiles.clear();
  restartHistory();
}

bool StageSolver::hintBlock() {
  const int k = hintStep++;
  const auto step = solutionPath.find(k);
  if (step == solutionPath.end()) return false;
  const BoardProfile profile = step->second;
  setBoardByProfile(&profile);
  refreshPieceInfo();
  history[nextHistoryKey] = profile;
  ++nextHistoryKey;
  return solutionPath.count(k + 1) != 0 && static_cast<size_t>(k) + 3 <= solutionPath.size();
}

bool StageSolver::getTutorInfo(int step, int& block, int& rowBefore, int& rowAfter, int& colBefore,
                               int& colAfter) const {
  const auto from = solutionPath.find(step);
  const auto to = solutionPath.find(step + 1);
  if (from == solutionPath.end() || to == solutionPath.end()) return false;
  for (int digit = 0; digit < pieceCount; ++digit) {
    const int shift = 4 * digit;
    const int r0 = static_cast<int>((from->second.first >> shift) & 0xF);
    const int r1 = static_cast<int>((to->second.first >> shift) & 0xF);
    const int c0 = static_cast<int>((from->second.second >> shift) & 0xF);
    const int c1 = static_cast<int>((to->second.second >> shift) & 0xF);
    if (r0 != r1 || c0 != c1) {
      block = pieceCount - 1 - digit;
      rowBefore = r0;
      rowAfter = r1;
      colBefore = c0;
      colAfter = c1;
      return true;
    }
  }
  return false;
}
