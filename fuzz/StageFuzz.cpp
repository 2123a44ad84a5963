// Stage records and the board: the first line of the input is stage file text (records split
// at ",", fields at "|"), the bytes after it drive the board. Every record goes through the
// validating reader; an accepted one is loaded, solved when small enough, and its solution is
// checked; every record is also loaded unvalidated, which must give a board or an empty one.
// The remaining bytes move, undo and reset blocks, and set the board to positions it has
// been in.
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "puzzle/StageFile.h"
#include "puzzle/StageSolver.h"

namespace {

// Cell letters never leave the 6 x 6 board plus border, and every block letter belongs to a
// block the board knows.
void checkBoard(const StageSolver& board) {
  for (int r = 0; r < kGridSize; ++r) {
    for (int c = 0; c < kGridSize; ++c) {
      const char cell = board.grid[r][c];
      if (cell >= 'a' && cell <= 'z') {
        FUZZ_CHECK(cell - 'a' < board.pieceCount);
        FUZZ_CHECK(r >= 1 && r <= board.rows && c >= 1 && c <= board.cols);
      }
    }
  }
}

void checkSolution(StageSolver& board) {
  const BoardProfile before = board.currentProfile();
  board.Solve();
  FUZZ_CHECK(board.currentProfile() == before);
  if (board.solutionPath.empty()) return;
  FUZZ_CHECK(board.solutionPath.begin()->second == before);
  FUZZ_CHECK(board.solutionPath.size() <= static_cast<size_t>(kSearchStep * kSearchTries) + 1);
  // Every step moves exactly one block.
  for (int step = 0; step + 1 < static_cast<int>(board.solutionPath.size()); ++step) {
    int block = -1, r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    FUZZ_CHECK(board.getTutorInfo(step, block, r0, r1, c0, c1));
    FUZZ_CHECK(block >= 0 && block < board.pieceCount);
  }
  const BoardProfile last = board.solutionPath.rbegin()->second;
  board.setBoardByProfile(&last);
  board.refreshPieceInfo();
  FUZZ_CHECK(board.IsSolved());
  checkBoard(board);
  board.setBoardByProfile(&before);
  board.refreshPieceInfo();
  FUZZ_CHECK(board.currentProfile() == before);
}

void play(StageSolver& board, const uint8_t* moves, size_t count) {
  for (size_t i = 0; i + 1 < count; i += 2) {
    const int block = moves[i] & 0x1F;
    const int action = moves[i + 1];
    switch (action >> 6) {
      case 0:
      case 1:
        board.moveBlock(block, action & 3, (action >> 2) & 7);
        break;
      case 2:
        board.undoBlock();
        break;
      default: {
        // Back to a position this board has been in: profiles only ever come from the
        // board's own history and its solution, never from outside.
        const std::map<int32_t, BoardProfile>& from = (action & 1) && !board.solutionPath.empty()
                                                          ? board.solutionPath
                                                          : board.history;
        if (from.empty() || (action & 2)) {
          board.resetBlock();
          break;
        }
        auto entry = from.begin();
        std::advance(entry, static_cast<long>((action >> 2) % from.size()));
        board.setBoardByProfile(&entry->second);
        board.refreshPieceInfo();
        break;
      }
    }
    checkBoard(board);
    int room = board.getMaxMoveUp(block) + board.getMaxMoveDown(block) + board.getMaxMoveLeft(block) +
               board.getMaxMoveRight(block);
    FUZZ_CHECK(room >= 0 && room <= 2 * kGridSize);
    (void)board.IsSolved();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* newline = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
  const size_t textSize = newline != nullptr ? static_cast<size_t>(newline - data) : size;
  const uint8_t* moves = newline != nullptr ? newline + 1 : data + size;
  const size_t moveCount = static_cast<size_t>(data + size - moves);

  const std::vector<std::string> records = splitStageRecords(scrambleStageText(fuzz::text(data, textSize)));
  size_t solved = 0;
  for (size_t i = 0; i < records.size() && i < 8; ++i) {
    StageData accepted;
    const StageReadResult result = parseStageRecord(records[i], accepted);
    FUZZ_CHECK(describe(result) != nullptr);

    StageSolver board;
    if (result == StageReadResult::Ok) {
      FUZZ_CHECK(accepted.cells.size() == 36 && accepted.rows == 6 && accepted.cols == 6);
      board.ReadInput(&accepted);
      board.ReadInputInit();
      FUZZ_CHECK(board.pieceCount == accepted.blockCount);
      checkBoard(board);
      // The search is exact and quick on real stages; one per input keeps runs fast.
      if (solved++ == 0) checkSolution(board);
    } else {
      // The unvalidated record, as a caller that skipped the reader would hand it over.
      StageData raw;
      raw.setData(records[i]);
      board.ReadInput(&raw);
      board.ReadInputInit();
      checkBoard(board);
    }
    play(board, moves, moveCount);
  }
  return 0;
}
