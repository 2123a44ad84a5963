/*
 * Searches a stage's block slides depth first and returns the positions along the best path found.
 * literalSearch turns the record into a walled letter grid, derives a Block for each letter, fixes
 * the order in which blocks are tried, then calls find with growing depth limits. find moves
 * blocks in place and undoes each slide, so grid and blocks must always agree when it calls
 * itself. Block order and direction order decide between equally short solutions.
 */
#include "LiteralSearch.h"

#include <cstring>
#include <deque>

namespace {
struct Block {
  int row = 0, col = 0, length = 0;
  bool horizontal = false;
};

struct Search {
  int rows = 6, cols = 6, count = 0, redRow = 0, depthLimit = 0;
  char grid[9][9] = {};
  Block blocks[16];
  int order[16] = {};
  std::map<BoardProfile, int> seen;
  std::map<int, BoardProfile> history, solution;

  // Packs one hex digit per block, so 16 blocks just fill 64 bits: rows 3 and 5 give 3 * 16 + 5 =
  // 53.
  BoardProfile profile() const {
    BoardProfile p;
    for (int i = 0; i < count; ++i) {
      p.first = p.first * 16 + static_cast<uint64_t>(blocks[i].row);
      p.second = p.second * 16 + static_cast<uint64_t>(blocks[i].col);
    }
    return p;
  }

  char at(int r, int c) const { return r >= 0 && r < 9 && c >= 0 && c < 9 ? grid[r][c] : 0; }

  // Estimates the moves still needed: one for the red block unless it is at the gate, one for each
  // occupied cell ahead of it, and one more if a blocker is shut in at both ends. That extra is
  // added once, as a single move may free several blockers. One shut-in blocker gives 1 + 1 + 1 =
  // 3.
  int lowerBound() const {
    int h = grid[redRow][cols] == 'a' ? 0 : 1;
    const int last = blocks[0].col + blocks[0].length - 1;
    bool added = false;
    for (int c = cols; c > last; --c) {
      const char ch = grid[redRow][c];
      if (ch == '.') continue;
      ++h;
      if (!added) {
        const Block& b = blocks[ch - 'a'];
        if (at(b.row + b.length, c) != '.' && at(b.row - 1, c) != '.') {
          ++h;
          added = true;
        }
      }
    }
    return h;
  }

  void find(int depth, int last) {
    if (depth >= depthLimit) return;
    if (depth + lowerBound() >= depthLimit) return;
    if (grid[redRow][cols] == 'a') {
      // From here only strictly shorter paths are accepted, so the first of equal length stays.
      // Deeper history entries left by abandoned branches are cut before the copy.
      depthLimit = depth;
      history.erase(history.lower_bound(depth), history.end());
      solution = history;
      solution[static_cast<int>(solution.size())] = profile();
      return;
    }
    const BoardProfile p = profile();
    const auto found = seen.find(p);
    if (found != seen.end() && found->second <= depth) return;
    seen[p] = depth;
    history[depth] = p;

    for (int k = 0; k < count; ++k) {
      const int i = order[k];
      // One slide covers any distance, so moving the same block twice running would waste a move.
      if (i == last) continue;
      Block& b = blocks[i];
      const char letter = static_cast<char>('a' + i);
      char saved[9][9];
      for (int dir : {1, -1}) {
        std::memcpy(saved, grid, sizeof grid);
        const Block before = b;
        for (;;) {
          int& pos = b.horizontal ? b.col : b.row;
          const int lead = dir > 0 ? pos + b.length : pos - 1;
          const char next = b.horizontal ? grid[b.row][lead] : grid[lead][b.col];
          if (next != '.') break;
          const int trail = dir > 0 ? pos : pos + b.length - 1;
          if (b.horizontal) {
            grid[b.row][trail] = '.';
            grid[b.row][lead] = letter;
          } else {
            grid[trail][b.col] = '.';
            grid[lead][b.col] = letter;
          }
          pos += dir;
          // Each stop on the way is tried as one move. The call leaves grid and blocks as it found
          // them, so the slide can continue.
          find(depth + 1, i);
        }
        std::memcpy(grid, saved, sizeof grid);
        b = before;
      }
    }
  }
};
}  // namespace

std::map<int, BoardProfile> literalSearch(const StageData& record) {
  Search s;
  s.count = record.blockCount;
  for (int r = 0; r <= 7; ++r)
    for (int c = 0; c <= 7; ++c) s.grid[r][c] = (r == 0 || r == 7 || c == 0 || c == 7) ? '_' : '.';
  for (int i = 0; i < 36; ++i) {
    const int v = record.cells[static_cast<size_t>(i)];
    if (v > 0) s.grid[i / 6 + 1][i % 6 + 1] = static_cast<char>('a' + v - 1);
  }
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) {
      const char ch = s.grid[r][c];
      if (ch == '.') continue;
      Block& b = s.blocks[ch - 'a'];
      if (ch == 'a') s.redRow = r;
      if (b.length++ == 0) {
        b.row = r;
        b.col = c;
        b.horizontal = s.grid[r][c + 1] == ch;
      }
    }
  }
  // Breadth-first from the red block along each block's axis, both sides, every cell.
  bool flagged[16] = {true};
  std::deque<int> queue{0};
  int n = 0;
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    s.order[n++] = i;
    const Block& b = s.blocks[i];
    auto reach = [&](char ch) {
      if (ch >= 'a' && ch < 'a' + s.count && !flagged[ch - 'a']) {
        flagged[ch - 'a'] = true;
        queue.push_back(ch - 'a');
      }
    };
    if (b.horizontal) {
      for (int c = b.col + b.length; c <= 6; ++c) reach(s.grid[b.row][c]);
      for (int c = b.col - 1; c >= 1; --c) reach(s.grid[b.row][c]);
    } else {
      for (int r = b.row - 1; r >= 1; --r) reach(s.grid[r][b.col]);
      for (int r = b.row + b.length; r <= 6; ++r) reach(s.grid[r][b.col]);
    }
  }
  for (int i = 0; i < s.count; ++i)
    if (!flagged[i]) s.order[n++] = i;

  for (int attempt = 0; attempt < 6 && s.solution.empty(); ++attempt) {
    // Otherwise the start, stored at depth 0 by the previous pass, would end this pass at once.
    s.seen.clear();
    s.history.clear();
    s.depthLimit += 50;
    s.find(0, -1);
  }
  return s.solution;
}
