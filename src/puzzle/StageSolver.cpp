// Board model: loading a record into the bordered grid, room queries, moves, undo, reset and
// rebuilding a position from its profile.
#include "puzzle/StageSolver.h"

#include <cstring>

#include "puzzle/StageFile.h"

namespace {
constexpr char kEmpty = '.';
constexpr char kBorder = '_';

char letterOf(int index) { return static_cast<char>('a' + index); }
}  // namespace

void StageSolver::clearBoard() {
  std::memset(grid, 0, sizeof grid);
  std::memset(initialGrid, 0, sizeof initialGrid);
  seenProfiles.clear();
  releaseEntries(solutionPath);
  releaseEntries(history);
}

void StageSolver::releaseEntries(ProfileMap& map) {
  constexpr size_t kMostSpare = 1024;
  while (!map.empty() && m_spare.nodes.size() < kMostSpare) m_spare.nodes.push_back(map.extract(map.begin()));
  map.clear();
}

void StageSolver::appendEntry(ProfileMap& map, int32_t key, const BoardProfile& profile) {
  if (m_spare.nodes.empty()) {
    map.emplace_hint(map.end(), key, profile);
    return;
  }
  ProfileMap::node_type entry = std::move(m_spare.nodes.back());
  m_spare.nodes.pop_back();
  // A node's key can be changed only while it is outside a map, so it is set before the insert.
  entry.key() = key;
  entry.mapped() = profile;
  map.insert(map.end(), std::move(entry));
}

void StageSolver::restartHistory() {
  if (history.size() == 1 && history.begin()->first == 0) {
    history.begin()->second = initialProfile;
  } else {
    releaseEntries(history);
    appendEntry(history, 0, initialProfile);
  }
  nextHistoryKey = 1;
}

void StageSolver::writeBorder() {
  // The far border sits at rows + 1 and cols + 1, so a 9 x 9 grid has room for at most 7 x 7
  // cells.
  if (rows < 0 || cols < 0 || rows > kGridSize - 2 || cols > kGridSize - 2) return;
  for (int c = 0; c <= cols + 1; ++c) {
    grid[0][c] = kBorder;
    grid[rows + 1][c] = kBorder;
  }
  for (int r = 0; r <= rows + 1; ++r) {
    grid[r][0] = kBorder;
    grid[r][cols + 1] = kBorder;
  }
}

// Fills the grid only: `pieces` still describes the board before until ReadInputInit rebuilds it.
void StageSolver::ReadInput(const StageData* record) {
  if (record == nullptr) return;
  clearBoard();
  redRow = 0;
  if (validateStageData(*record) != StageReadResult::Ok) {
    // Not a board we can hold: an empty board without blocks.
    rows = cols = pieceCount = 0;
    writeBorder();
    std::memcpy(initialGrid, grid, sizeof grid);
    return;
  }
  rows = record->rows;
  cols = record->cols;
  pieceCount = record->blockCount;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      // The grid counts from 1 and the cells from 0: row 2, column 3 reads cell 1 * 6 + 2 = 8.
      const int32_t v = record->cells[static_cast<size_t>((r - 1) * cols + (c - 1))];
      grid[r][c] = v == 0 ? kEmpty : static_cast<char>(0x60 + v);
    }
  }
  writeBorder();
  std::memcpy(initialGrid, grid, sizeof grid);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      // Validation has placed block 1 along row 2 counted from 0, so redRow becomes 3 here.
      if (grid[r][c] == 'a') redRow = r;
    }
  }
}

// The order matters: currentProfile reads the freshly built `pieces`, and restartHistory stores
// the initialProfile taken from them.
void StageSolver::ReadInputInit() {
  BuildPlacementTable();
  initialProfile = currentProfile();
  seenProfiles.clear();
  restartHistory();
}

void StageSolver::BuildPlacementTable() {
  for (int i = 0; i < kMaxBlocks; ++i) {
    pieces[i] = Piece{};
    if (i < pieceCount) pieces[i].index = i;
  }
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      const char ch = grid[r][c];
      const int i = ch - 'a';
      // Skips empty cells, whose '.' gives a negative index, and later cells of a block already
      // measured. The scan runs row by row, so the first cell met is the top or leftmost one.
      if (i < 0 || i >= kMaxBlocks || pieces[i].length != 0) continue;
      Piece& p = pieces[i];
      p.row = r;
      p.col = c;
      if (grid[r][c + 1] == ch) {
        p.horizontal = true;
        p.length = (c + 2 <= cols && grid[r][c + 2] == ch) ? 3 : 2;
      } else if (grid[r + 1][c] == ch) {
        p.horizontal = false;
        p.length = (r + 2 <= rows && grid[r + 2][c] == ch) ? 3 : 2;
      }
    }
  }
}

void StageSolver::refreshPieceInfo() {
  bool seen[kMaxBlocks] = {};
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      const int i = grid[r][c] - 'a';
      if (i < 0 || i >= kMaxBlocks || seen[i]) continue;
      seen[i] = true;
      pieces[i].row = r;
      pieces[i].col = c;
    }
  }
}

BoardProfile StageSolver::currentProfile() const {
  BoardProfile profile;
  if (pieceCount <= 0 || pieceCount > kMaxBlocks) return profile;
  for (int i = 0; i < pieceCount; ++i) {
    // Block 0 ends up in the highest digit: rows 3, 1 and 5 pack to 0x315. Sixteen blocks of 4
    // bits fill the 64 bits exactly, hence the limit of kMaxBlocks.
    profile.first = (profile.first << 4) | static_cast<uint64_t>(pieces[i].row & 0xF);
    profile.second = (profile.second << 4) | static_cast<uint64_t>(pieces[i].col & 0xF);
  }
  return profile;
}

// The border and the '\0' that cellAt gives outside the grid are both not empty, so the count
// stops there. The block's direction is not checked: the answer fits vertical blocks only.
int StageSolver::getMaxMoveUp(int i) const {
  if (i < 0 || i >= pieceCount) return 0;
  int n = 0;
  while (cellAt(pieces[i].row - 1 - n, pieces[i].col) == kEmpty) ++n;
  return n;
}

// A block of length 2 at row 3 tests row 5 first; with rows 5 and 6 empty, the border in row 7
// ends the count at 2.
int StageSolver::getMaxMoveDown(int i) const {
  if (i < 0 || i >= pieceCount) return 0;
  int n = 0;
  while (cellAt(pieces[i].row + pieces[i].length + n, pieces[i].col) == kEmpty) ++n;
  return n;
}

int StageSolver::getMaxMoveLeft(int i) const {
  if (i < 0 || i >= pieceCount) return 0;
  int n = 0;
  while (cellAt(pieces[i].row, pieces[i].col - 1 - n) == kEmpty) ++n;
  return n;
}

int StageSolver::getMaxMoveRight(int i) const {
  if (i < 0 || i >= pieceCount) return 0;
  int n = 0;
  while (cellAt(pieces[i].row, pieces[i].col + pieces[i].length + n) == kEmpty) ++n;
  return n;
}

bool StageSolver::IsSolved() const { return pieceCount > 0 && cellAt(redRow, cols) == 'a'; }

bool StageSolver::moveBlock(int i, int direction, int n) {
  if (n < 1 || i < 0 || i >= pieceCount) return false;
  Piece& p = pieces[i];
  const bool vertical = direction == MOVE_UP || direction == MOVE_DOWN;
  const bool horizontal = direction == MOVE_LEFT || direction == MOVE_RIGHT;
  if ((p.horizontal && !horizontal) || (!p.horizontal && !vertical) || p.length == 0) return false;
  const char letter = letterOf(i);
  int steps = 0;
  for (; steps < n; ++steps) {
    switch (direction) {
      case MOVE_UP:
        // This `break` leaves only the switch and reaches the `break` after it, which ends the
        // loop; a step that succeeds uses `continue`.
        if (cellAt(p.row - 1, p.col) != kEmpty) break;
        grid[p.row + p.length - 1][p.col] = kEmpty;
        grid[p.row - 1][p.col] = letter;
        --p.row;
        continue;
      case MOVE_DOWN:
        if (cellAt(p.row + p.length, p.col) != kEmpty) break;
        grid[p.row][p.col] = kEmpty;
        grid[p.row + p.length][p.col] = letter;
        ++p.row;
        continue;
      case MOVE_LEFT:
        if (cellAt(p.row, p.col - 1) != kEmpty) break;
        grid[p.row][p.col + p.length - 1] = kEmpty;
        grid[p.row][p.col - 1] = letter;
        --p.col;
        continue;
      default:
        if (cellAt(p.row, p.col + p.length) != kEmpty) break;
        grid[p.row][p.col] = kEmpty;
        grid[p.row][p.col + p.length] = letter;
        ++p.col;
        continue;
    }
    break;
  }
  if (steps < n) return false;
  // One entry covers the whole slide, so a single undo takes back all n cells.
  history[nextHistoryKey] = currentProfile();
  ++nextHistoryKey;
  return true;
}

int StageSolver::setBoardByProfile(const BoardProfile* profile) {
  if (profile == nullptr || pieceCount > kMaxBlocks) return 0;
  // Refuse a profile that would put any block outside the board.
  {
    // currentProfile shifts each block in from the right, so the last block sits in the lowest
    // digit and unpacking runs backwards. This is a separate pass so that no block is moved before
    // all have been checked.
    uint64_t first = profile->first, second = profile->second;
    for (int i = pieceCount - 1; i >= 0; --i) {
      const int row = static_cast<int>(first & 0xF), col = static_cast<int>(second & 0xF);
      first >>= 4;
      second >>= 4;
      const int lastRow = pieces[i].horizontal ? row : row + pieces[i].length - 1;
      const int lastCol = pieces[i].horizontal ? col + pieces[i].length - 1 : col;
      if (row < 1 || col < 1 || lastRow > rows || lastCol > cols) return 0;
    }
  }
  // Zero bytes count as blocked, so the playing cells need their '.' written separately.
  std::memset(grid, 0, sizeof grid);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) grid[r][c] = kEmpty;
  }
  int moved = -1;
  uint64_t first = profile->first, second = profile->second;
  for (int i = pieceCount - 1; i >= 0; --i) {
    const int row = static_cast<int>(first & 0xF), col = static_cast<int>(second & 0xF);
    first >>= 4;
    second >>= 4;
    Piece& p = pieces[i];
    // Compares before the position is overwritten. The loop runs downwards, so the lowest moved
    // index is the one left in `moved`.
    if (p.row != row || p.col != col) moved = i;
    p.row = row;
    p.col = col;
    for (int k = 0; k < p.length; ++k) {
      if (p.horizontal) {
        grid[row][col + k] = letterOf(i);
      } else {
        grid[row + k][col] = letterOf(i);
      }
    }
  }
  writeBorder();
  return moved < 0 ? 0 : moved;
}

int StageSolver::undoBlock() {
  // The first entry is the start position and is kept, so undo stops there.
  if (history.size() < 2) return 0;
  history.erase(std::prev(history.end()));
  // Keeps the key one past the last entry, so the next move follows without a gap.
  --nextHistoryKey;
  const BoardProfile last = std::prev(history.end())->second;
  const int moved = setBoardByProfile(&last);
  refreshPieceInfo();
  return moved;
}

void StageSolver::resetBlock() {
  if (history.size() <= 1) return;
  restartHistory();
  // Each ComputeMinMoves retakes initialProfile, so after a solve this returns to the position
  // that was solved.
  setBoardByProfile(&initialProfile);
  refreshPieceInfo();
}
