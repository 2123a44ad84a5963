// The board of the stage being played and its optimal solver. The board is a bordered 9 x 9
// character grid ("_" border, "." empty, "a".."p" blocks, "a" the red block) with one record
// per block and an undo history of positions. The solver is a depth-first branch-and-bound
// search with a table of reached positions, a lower bound on the moves left and a fixed block
// order, which keeps the first shortest solution it meets (within 300 moves); it always leaves
// the board as it found it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "puzzle/BoardProfile.h"
#include "puzzle/PositionLevels.h"
#include "puzzle/SeenTable.h"
#include "puzzle/StageData.h"

enum MoveDirection { MOVE_UP = 0, MOVE_DOWN = 1, MOVE_LEFT = 2, MOVE_RIGHT = 3 };

constexpr int kSearchStep = 50;
constexpr int kSearchTries = 6;
constexpr int kMaxBlocks = 16;
constexpr int kGridSize = 9;

struct Piece {
  int32_t row = 0;     // row of the top cell, 1-based from the top
  int32_t col = 0;     // column of the leftmost cell, 1-based from the left
  int32_t length = 0;  // 2 or 3; 0 while the slot is unused
  bool horizontal = false;
  int32_t index = 0;
  // Field by field: the padding after `horizontal` holds nothing and need not match.
  bool operator==(const Piece&) const = default;
};

class StageSolver {
 public:
  // Loading: ReadInput then ReadInputInit. A record that is not a valid board (wrong sizes,
  // block numbers outside 1..16 or above the count, blocks that are not two or three cells in
  // one row or column) gives an empty board with no blocks.
  void ReadInput(const StageData* record);
  void ReadInputInit();

  // Room along each axis from the block's end cells; 0 for an unknown block.
  int getMaxMoveUp(int i) const;
  int getMaxMoveDown(int i) const;
  int getMaxMoveLeft(int i) const;
  int getMaxMoveRight(int i) const;
  bool canMoveUp(int i, int n) const { return n > 0 && getMaxMoveUp(i) >= n; }
  bool canMoveDown(int i, int n) const { return n > 0 && getMaxMoveDown(i) >= n; }
  bool canMoveLeft(int i, int n) const { return n > 0 && getMaxMoveLeft(i) >= n; }
  bool canMoveRight(int i, int n) const { return n > 0 && getMaxMoveRight(i) >= n; }
  bool IsSolved() const;

  // Moves block i n cells; true when all n steps were made and recorded in the history.
  bool moveBlock(int i, int direction, int n);
  // Undoes the last recorded move; returns the lowest index of a block that moved.
  int undoBlock();
  // Back to the loaded position with a history of one entry.
  void resetBlock();
  // Rebuilds the grid for a profile; returns the lowest index of a block that moved. A profile
  // that would put a block outside the board changes nothing and returns 0.
  int setBoardByProfile(const BoardProfile* profile);
  BoardProfile currentProfile() const;

  // The search: Solve fills solutionPath (key 0 the start, key D the solved position) and
  // leaves the board in the position it was called in, with a history of that position only.
  void Solve();
  void ComputeMinMoves();
  // Applies solution step hintStep as a recorded move; false when the replay should stop.
  bool hintBlock();
  // The move from solution step `step` to `step` + 1.
  bool getTutorInfo(int step, int& block, int& rowBefore, int& rowAfter, int& colBefore, int& colAfter) const;

  // Search steps, public so that tests can look at them.
  void BuildPlacementTable();
  void refreshPieceInfo();
  void BuildTraversalOrdering();
  int MinMovedToCompletion() const;
  bool SeenCurrentProfileAtLowerDepth(int depth);
  void FindShortestSolution(int depth, int lastBlock);

  // Board fields.
  BoardProfile initialProfile;
  std::map<int32_t, BoardProfile> history;
  int32_t nextHistoryKey = 0;
  Piece pieces[kMaxBlocks];
  bool hintPlaying = false;
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t pieceCount = 0;
  char grid[kGridSize][kGridSize] = {};
  char initialGrid[kGridSize][kGridSize] = {};
  int32_t redRow = 0;

  // Search fields.
  SeenTable seenProfiles;
  std::map<int32_t, BoardProfile> solutionPath;
  int32_t hintStep = 0;
  uint8_t blockFlags[kMaxBlocks] = {};
  int32_t traversalOrder[kMaxBlocks] = {};
  int32_t depthLimit = 0;

 private:
  char cellAt(int r, int c) const {
    return r >= 0 && r < kGridSize && c >= 0 && c < kGridSize ? grid[r][c] : '\0';
  }
  void writeBorder();
  void clearBoard();
  // The compact code of the current position (see SeenTable) and its profile form.
  uint64_t searchCode() const;
  BoardProfile profileFromCode(uint64_t code) const;
  void recordSolution(int depth);
  // The position maps churn through the same few entries on every load and solve, so their
  // entries are kept for reuse instead of being freed and allocated again.
  using ProfileMap = std::map<int32_t, BoardProfile>;
  void releaseEntries(ProfileMap& map);
  void appendEntry(ProfileMap& map, int32_t key, const BoardProfile& profile);
  void restartHistory();  // history holds the initial profile only

  // The path being explored, as compact codes by depth.
  uint64_t m_path[kSearchStep * kSearchTries + 1] = {};
  uint64_t m_code = 0;  // compact code of the current position, kept up to date by the search
  PositionLevels m_levels;  // exact lower bounds for the running search; empty otherwise
  bool m_found = false;     // the running search has met a solution of the optimal length
  // Spare entries belong to one board: a copy starts without any.
  struct SpareEntries {
    std::vector<ProfileMap::node_type> nodes;
    SpareEntries() = default;
    SpareEntries(const SpareEntries&) {}
    SpareEntries(SpareEntries&&) = default;
    SpareEntries& operator=(const SpareEntries&) { return *this; }
    SpareEntries& operator=(SpareEntries&&) = default;
  };
  SpareEntries m_spare;
};
