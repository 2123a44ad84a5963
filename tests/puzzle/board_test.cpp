// The board model on the built-in fallback stage: loading, room, moves, undo, reset, profiles.
#include <gtest/gtest.h>

#include <cstring>

#include "puzzle/StageFile.h"
#include "puzzle/StageSolver.h"

namespace {
// The record is a local that is gone when this returns, so the tests rely on the solver holding
// its own copy of the stage. ReadInput takes the data and ReadInputInit then prepares the board
// from it, so the two calls keep this order.
void load(StageSolver& solver, const char* record) {
  StageData data;
  data.setData(record);
  solver.ReadInput(&data);
  solver.ReadInputInit();
}

// The grid has a border around the board, so the cells start at index 1. Taking exactly `cols`
// characters from there leaves out the border on both sides.
std::string boardText(const StageSolver& s) {
  std::string text;
  for (int r = 1; r <= s.rows; ++r) text += std::string(&s.grid[r][1], static_cast<size_t>(s.cols)) + "\n";
  return text;
}
}  // namespace

TEST(Board, LoadsTheDefaultStage) {
  StageSolver s;
  load(s, kDefaultStageRecord);
  EXPECT_EQ(s.pieceCount, 8);
  EXPECT_EQ(s.redRow, 3);
  EXPECT_EQ(boardText(s), ".eee..\n...ddh\naa.cgh\n.f.cgh\n.f.c..\n..bbb.\n");
  // Six columns plus one border cell on each side give eight characters, and the string compare
  // also needs a terminator right behind them.
  EXPECT_STREQ(s.grid[0], "________") << "rows read as text end after the right border";
  EXPECT_STREQ(&s.grid[3][1], "aa.cgh_");

  const Piece& red = s.pieces[0];
  EXPECT_TRUE(red.horizontal);
  EXPECT_EQ(red.length, 2);
  EXPECT_EQ(red.row, 3);
  EXPECT_EQ(red.col, 1);
  // The red block covers columns 1 and 2, column 3 is empty and c stands in column 4, which leaves
  // one step. On its left is the border.
  EXPECT_EQ(s.getMaxMoveRight(0), 1);
  EXPECT_EQ(s.getMaxMoveLeft(0), 0);

  const Piece& c = s.pieces[2];
  EXPECT_FALSE(c.horizontal);
  EXPECT_EQ(c.length, 3);
  EXPECT_EQ(c.row, 3);
  EXPECT_EQ(c.col, 4);
  EXPECT_EQ(s.getMaxMoveUp(2), 0);
  EXPECT_EQ(s.getMaxMoveDown(2), 0);

  const Piece& g = s.pieces[6];
  EXPECT_FALSE(g.horizontal);
  EXPECT_EQ(g.length, 2);
  // g covers rows 3 and 4 of column 5. d is above it, row 5 is empty and b lies in row 6, so it
  // has one step down and none up.
  EXPECT_EQ(s.getMaxMoveUp(6), 0);
  EXPECT_EQ(s.getMaxMoveDown(6), 1);

  // A profile holds one hex digit per block with block 0 in the highest digit: rows in `first`,
  // columns in `second`. The leading 3 and 1 put the red block at row 3, column 1; the final 2 and
  // 6 put h at row 2, column 6.
  EXPECT_EQ(s.initialProfile.first, 0x36321432u);
  EXPECT_EQ(s.initialProfile.second, 0x13442256u);
  // The start position is stored under key 0, so the next free key is 1 before a move is made.
  EXPECT_EQ(s.nextHistoryKey, 1);
  EXPECT_EQ(s.history.size(), 1u);
  EXPECT_FALSE(s.IsSolved());
  EXPECT_EQ(s.getMaxMoveUp(8), 0) << "an unknown block has no room";
  EXPECT_FALSE(s.canMoveRight(0, 0));
  EXPECT_TRUE(s.canMoveRight(0, 1));
  EXPECT_FALSE(s.canMoveRight(0, 2));
}

TEST(Board, RefusedMovesChangeNothing) {
  StageSolver s;
  load(s, kDefaultStageRecord);
  const std::string before = boardText(s);
  // In order: c is vertical and cannot go sideways, the red block is horizontal and cannot go up,
  // zero steps are no move, 7 is no accepted direction, and blocks 8 and -1 lie outside 0 to 7.
  const struct {
    int block, direction, n;
  } refused[] = {{2, MOVE_LEFT, 1}, {2, MOVE_RIGHT, 1}, {0, MOVE_UP, 1}, {6, MOVE_DOWN, 0},
                 {6, 7, 1},       {8, MOVE_DOWN, 1},  {-1, MOVE_UP, 1}};
  for (const auto& m : refused) {
    EXPECT_FALSE(s.moveBlock(m.block, m.direction, m.n)) << m.block << " " << m.direction;
    EXPECT_EQ(boardText(s), before);
    EXPECT_EQ(s.nextHistoryKey, 1);
  }
}

TEST(Board, MovesUndoAndReset) {
  StageSolver s;
  load(s, kDefaultStageRecord);
  const std::string start = boardText(s);
  ASSERT_TRUE(s.moveBlock(6, MOVE_DOWN, 1));  // g down
  ASSERT_TRUE(s.moveBlock(7, MOVE_DOWN, 2));  // h down to the bottom
  ASSERT_TRUE(s.moveBlock(4, MOVE_LEFT, 1));  // e left
  // A slide of two cells is one move, so three calls advance the key from 1 to 4.
  EXPECT_EQ(s.nextHistoryKey, 4);
  EXPECT_EQ(boardText(s), "eee...\n...dd.\naa.c..\n.f.cgh\n.f.cgh\n..bbbh\n");

  EXPECT_EQ(s.undoBlock(), 4) << "undo reports the block moved last";
  EXPECT_EQ(s.nextHistoryKey, 3);
  EXPECT_EQ(s.pieces[4].col, 2);

  ASSERT_TRUE(s.moveBlock(7, MOVE_UP, 2));  // h back: the position repeats, the history grows
  EXPECT_EQ(s.nextHistoryKey, 4);
  // Undo gave key 3 free and this move took it again. Keys 1 and 3 both describe the board with
  // just g moved.
  EXPECT_EQ(s.history.at(3), s.history.at(1));

  s.resetBlock();
  EXPECT_EQ(boardText(s), start);
  EXPECT_EQ(s.nextHistoryKey, 1);
  EXPECT_EQ(s.history.size(), 1u);
  EXPECT_EQ(s.currentProfile(), s.initialProfile);
  EXPECT_EQ(s.pieces[6].row, 3);
}

TEST(Board, UndoAndResetOnAFreshStageDoNothing) {
  StageSolver s;
  load(s, kDefaultStageRecord);
  const std::string start = boardText(s);
  // 0 is also the index of the red block, so the return value alone does not tell that there was
  // nothing to undo.
  EXPECT_EQ(s.undoBlock(), 0);
  s.resetBlock();
  EXPECT_EQ(boardText(s), start);
  EXPECT_EQ(s.nextHistoryKey, 1);
}

TEST(Board, MoveBeyondTheRoomStopsAtTheObstacleWithoutRecording) {
  StageSolver s;
  load(s, kDefaultStageRecord);
  // h covers rows 2 to 4 with rows 5 and 6 free below it. Of the four steps two fit, so its top
  // row goes from 2 to 4 although the call returns false.
  EXPECT_FALSE(s.moveBlock(7, MOVE_DOWN, 4));
  EXPECT_EQ(s.pieces[7].row, 4) << "the steps that fit were made";
  EXPECT_EQ(s.nextHistoryKey, 1);
}

TEST(Board, SolvedExactlyWhenTheRedBlockReachesTheLastColumn) {
  StageSolver s;
  std::vector<int> cells(36, 0);
  // Cells are numbered row by row from 0, so 12 and 13 are columns 1 and 2 of row 3.
  cells[12] = cells[13] = 1;
  std::string record = "0|1|0|1";
  for (int v : cells) {
    record += '|';
    record += std::to_string(v);
  }
  load(s, record.c_str());
  for (int col = 1; col <= 4; ++col) {
    EXPECT_FALSE(s.IsSolved()) << col;
    ASSERT_TRUE(s.moveBlock(0, MOVE_RIGHT, 1));
  }
  EXPECT_TRUE(s.IsSolved());
  EXPECT_EQ(s.pieces[0].col, 5);
}

TEST(Board, SetBoardByProfileRebuildsAndRefusesImpossibleProfiles) {
  StageSolver s;
  load(s, kDefaultStageRecord);
  ASSERT_TRUE(s.moveBlock(6, MOVE_DOWN, 1));
  const BoardProfile moved = s.currentProfile();
  // The return value is the index of the block whose place changed, here g in both directions. A
  // refused profile gives 0.
  EXPECT_EQ(s.setBoardByProfile(&s.initialProfile), 6);
  EXPECT_EQ(s.pieces[6].row, 3);
  EXPECT_EQ(s.setBoardByProfile(&moved), 6);
  EXPECT_EQ(s.grid[5][5], 'g');

  const std::string before = boardText(s);
  BoardProfile offBoard = moved;
  offBoard.second |= 0xF;  // block h in column 15
  EXPECT_EQ(s.setBoardByProfile(&offBoard), 0);
  EXPECT_EQ(s.setBoardByProfile(nullptr), 0);
  EXPECT_EQ(boardText(s), before);
}

TEST(Board, InvalidRecordsGiveAnEmptyBoard) {
  StageSolver s;
  load(s, kDefaultStageRecord);
  StageData broken;
  broken.setData(kDefaultStageRecord);
  // Loading over a good stage shows that its blocks do not survive a bad record.
  broken.cells[0] = 40;  // a block number past "p"
  s.ReadInput(&broken);
  s.ReadInputInit();
  EXPECT_EQ(s.pieceCount, 0);
  EXPECT_FALSE(s.IsSolved());
  EXPECT_FALSE(s.moveBlock(0, MOVE_RIGHT, 1));
  s.Solve();
  EXPECT_TRUE(s.solutionPath.empty());

  StageData empty;  // a record that never parsed: zero sizes, no cells
  s.ReadInput(&empty);
  s.ReadInputInit();
  EXPECT_EQ(s.pieceCount, 0);
  s.ReadInput(nullptr);  // ignored
  EXPECT_EQ(s.pieceCount, 0);
}
