// The search finds optimal solutions (checked against an independent breadth-first solver),
// picks exactly the solution the described search order meets first (checked against a
// literal rendering of that order), replays legally and leaves the board as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "LiteralSearch.h"
#include "ReferenceSolver.h"
#include "StagePositions.h"
#include "puzzle/StageFile.h"
#include "puzzle/StageSolver.h"

namespace {
// Calling this again on a used solver replaces the stage and its results, which the test with a
// wall followed by a solved stage depends on.
void load(StageSolver& solver, const StageData& data) {
  solver.ReadInput(&data);
  solver.ReadInputInit();
}

// Unpacks a profile into the form the reference rules take. With eight blocks, block 0 sits at
// shift 28 and block 7 at shift 0; with fewer blocks the low digits are used. A profile carries no
// length or direction, so these come from the solver's pieces, and `p` must belong to the stage
// loaded in `s`.
std::vector<ReferenceBlock> blocksAt(const StageSolver& s, const BoardProfile& p) {
  std::vector<ReferenceBlock> blocks(static_cast<size_t>(s.pieceCount));
  for (int i = 0; i < s.pieceCount; ++i) {
    const int shift = 4 * (s.pieceCount - 1 - i);
    blocks[i].row = static_cast<int>((p.first >> shift) & 0xF);
    blocks[i].col = static_cast<int>((p.second >> shift) & 0xF);
    blocks[i].length = s.pieces[i].length;
    blocks[i].horizontal = s.pieces[i].horizontal;
  }
  return blocks;
}
}  // namespace

class SolverOnPositions : public ::testing::TestWithParam<TestPosition> {};

TEST_P(SolverOnPositions, FindsTheOptimalSolutionInSearchOrderAndRestoresTheBoard) {
  const TestPosition& position = GetParam();
  const StageData data = position.record();
  StageSolver s;
  load(s, data);
  // Both snapshots must be taken before Solve, because they are what shows that the search put the
  // board back. They cover the whole arrays, border and unused entries included.
  char gridBefore[kGridSize][kGridSize];
  std::memcpy(gridBefore, s.grid, sizeof gridBefore);
  Piece piecesBefore[kMaxBlocks];
  std::memcpy(piecesBefore, s.pieces, sizeof piecesBefore);

  s.Solve();

  const ReferenceResult reference = referenceSolve(data);
  // This checks the hand-written count against the reference first, so a wrong fixture can be told
  // from a wrong solver.
  EXPECT_EQ(reference.moves, position.expectedMoves) << "fixture";
  // The path includes the start position, so it has one entry more than there are moves. An
  // already solved stage gives one entry and 0 moves, while an empty path means unsolvable and
  // becomes -1.
  const int moves = s.solutionPath.empty() ? -1 : static_cast<int>(s.solutionPath.size()) - 1;
  EXPECT_EQ(moves, reference.moves);
  EXPECT_EQ(s.solutionPath, literalSearch(data)) << "the first shortest solution in search order";

  EXPECT_EQ(std::memcmp(gridBefore, s.grid, sizeof gridBefore), 0) << "grid restored";
  // Pieces are compared with their own equality, not as bytes, so padding inside the record could
  // not cause a false mismatch.
  EXPECT_TRUE(std::equal(std::begin(piecesBefore), std::end(piecesBefore), std::begin(s.pieces))) << "block records restored";
  EXPECT_EQ(s.history.size(), 1u);
  EXPECT_EQ(s.nextHistoryKey, 1);
  // An unsolvable stage has an empty path, and the code below reads its first and last entries.
  if (moves < 0) return;

  // The path starts at the loaded position, steps by one legal slide and ends solved.
  EXPECT_EQ(s.solutionPath.begin()->second, s.initialProfile);
  for (int step = 0; step < moves; ++step) {
    EXPECT_TRUE(referenceIsOneMove(blocksAt(s, s.solutionPath.at(step)), blocksAt(s, s.solutionPath.at(step + 1))))
        << "step " << step;
  }
  // The final position is set up on a copy. The path is a map ordered by step, so its last entry
  // is the end of the solution.
  StageSolver replay = s;
  replay.setBoardByProfile(&s.solutionPath.rbegin()->second);
  replay.refreshPieceInfo();
  EXPECT_TRUE(replay.IsSolved());
}

// The position's name becomes part of the test name, so names in the list must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Positions, SolverOnPositions, ::testing::ValuesIn(testPositions()),
                         [](const auto& info) { return info.param.name; });

TEST(Solver, DefaultStageHasItsKnownSolution) {
  // Pins the chosen solution: any change to the search must keep picking this one.
  StageSolver s;
  StageData data;
  data.setData(kDefaultStageRecord);
  load(s, data);
  s.Solve();
  // The moves are g down one, h down two, b left two, c down one and the red block right four. In
  // the third step, for example, the second digit of the columns goes from 3 to 1, which is b.
  const std::vector<BoardProfile> expected = {
      {0x36321432, 0x13442256}, {0x36321442, 0x13442256}, {0x36321444, 0x13442256},
      {0x36321444, 0x11442256}, {0x36421444, 0x11442256}, {0x36421444, 0x51442256}};
  ASSERT_EQ(s.solutionPath.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s.solutionPath.at(static_cast<int>(i)), expected[i]) << i;
}

TEST(Solver, TraversalOrderStartsFromTheRedBlockOutwards) {
  StageSolver s;
  StageData data;
  data.setData(kDefaultStageRecord);
  load(s, data);
  s.BuildTraversalOrdering();
  // a; c, g, h in its row; d, e above c and b below it; f is never reached
  const int expected[8] = {0, 2, 6, 7, 3, 4, 1, 5};
  // Although f is not reached, it still takes the last slot, so the order lists each of the eight
  // blocks once.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.traversalOrder[i], expected[i]) << i;
}

TEST(Solver, LowerBoundCountsTheExitTheBlockersAndOneJam) {
  // The bound is 0 at the exit. Otherwise it is 1 for the red block, plus 1 for each block in its
  // way, plus at most 1 for a jam. In the last case d can slide down but b is held by c and the
  // border, so the sum is still 1 + 2 + 1 = 4: the jam counts even when it is not on the first
  // blocker.
  const struct {
    const char* name;
    std::vector<std::string> rows;
    int expected;
  } cases[] = {
      {"clear run", {"......", "......", "aa....", "......", "......", "......"}, 1},
      {"at the exit", {"......", "......", "....aa", "......", "......", "......"}, 0},
      {"free blocker", {"......", "...b..", "aa.b..", "......", "......", "......"}, 2},
      {"blocker on the exit cell", {"......", ".....b", "aa...b", "......", "......", "......"}, 2},
      // d (met first) is jammed by e below and the border above, and so is b by c; only
      // one jam counts: 1 for the red block, 2 blockers, 1 jam
      {"jammed blockers", {"..b..d", "..b..d", "aab..d", "..c..e", "..c..e", "..c..."}, 4},
      {"unjammed first blocker", {"..b..d", "..b..d", "aab..d", "..c...", "..c...", "..c..."}, 4},
  };
  for (const auto& c : cases) {
    StageSolver s;
    load(s, TestPosition{c.name, c.rows, 0}.record());
    EXPECT_EQ(s.MinMovedToCompletion(), c.expected) << c.name;
  }
}

TEST(Hints, OneMoveStageShowsTheSolvedPositionAtOnce) {
  StageSolver s;
  load(s, TestPosition{"one", {"......", "......", "aa....", "......", "......", "......"}, 1}.record());
  s.Solve();
  ASSERT_EQ(s.solutionPath.size(), 2u);
  // Entry 0 of the path is the position already on the board, so a replay starts at 1.
  s.hintStep = 1;
  // False means that no further step follows, not that nothing happened: the move was made on this
  // call.
  EXPECT_FALSE(s.hintBlock());
  EXPECT_TRUE(s.IsSolved());
  EXPECT_EQ(s.nextHistoryKey, 2) << "the replayed step counts as a move";
}

TEST(Hints, ReplayStopsOneMoveBeforeTheExit) {
  for (const TestPosition& position : testPositions()) {
    // Unsolvable and solved stages have nothing to replay, and a one-move stage does play its last
    // move, as the test above shows.
    if (position.expectedMoves < 2) continue;
    StageSolver s;
    load(s, position.record());
    s.Solve();
    const int moves = static_cast<int>(s.solutionPath.size()) - 1;
    s.hintStep = 1;
    int continued = 0;
    while (s.hintBlock()) ++continued;
    // With five moves the first three calls return true and the fourth returns false after placing
    // entry 4. That makes four recorded moves, so the next history key is 5.
    EXPECT_EQ(continued, moves - 2) << position.name;
    EXPECT_EQ(s.currentProfile(), s.solutionPath.at(moves - 1)) << position.name;
    EXPECT_EQ(s.nextHistoryKey, moves) << position.name;
    // The red block's free run must reach the last column. From column 1 with length 2 that is 6 -
    // 2 = 4 steps.
    EXPECT_EQ(s.getMaxMoveRight(0), s.cols - (s.pieces[0].col + s.pieces[0].length - 1)) << position.name;
    EXPECT_FALSE(s.IsSolved()) << position.name;
  }
}

TEST(Tutorial, StepsDescribeEachMoveOfTheSolution) {
  StageSolver s;
  StageData data;
  data.setData(kDefaultStageRecord);
  load(s, data);
  s.Solve();
  int block, r0, r1, c0, c1;
  // Step n is the move from path entry n to n + 1, reported as the block, its old and new row, and
  // its old and new column. Here g goes from row 3 to row 4 and stays in column 5.
  ASSERT_TRUE(s.getTutorInfo(0, block, r0, r1, c0, c1));
  EXPECT_EQ(block, 6);
  EXPECT_EQ(r0, 3);
  EXPECT_EQ(r1, 4);
  EXPECT_EQ(c0, 5);
  EXPECT_EQ(c1, 5);
  ASSERT_TRUE(s.getTutorInfo(4, block, r0, r1, c0, c1));
  EXPECT_EQ(block, 0) << "the last step is the red block leaving";
  EXPECT_EQ(r0, 3);
  EXPECT_EQ(r1, 3);
  EXPECT_EQ(c0, 1);
  EXPECT_EQ(c1, 5);
  // Five moves give steps 0 to 4; step 5 would need an entry after the last one.
  EXPECT_FALSE(s.getTutorInfo(5, block, r0, r1, c0, c1));
  EXPECT_FALSE(s.getTutorInfo(-1, block, r0, r1, c0, c1));
}

TEST(Solver, UnsolvableAndSolvedStages) {
  StageSolver s;
  // b lies in the red block's own row and can only slide along it, so it can never clear the exit.
  load(s, TestPosition{"wall", {"......", "......", "aa..bb", "......", "......", "......"}, -1}.record());
  s.Solve();
  EXPECT_TRUE(s.solutionPath.empty());
  s.hintStep = 1;
  EXPECT_FALSE(s.hintBlock());
  int b, r0, r1, c0, c1;
  EXPECT_FALSE(s.getTutorInfo(0, b, r0, r1, c0, c1));

  load(s, TestPosition{"done", {"......", "......", "....aa", "......", "......", "......"}, 0}.record());
  s.Solve();
  ASSERT_EQ(s.solutionPath.size(), 1u);
  EXPECT_EQ(s.solutionPath.at(0), s.initialProfile);
}

TEST(Solver, SolvingMidGameSolvesTheCurrentPositionAndKeepsIt) {
  StageSolver s;
  StageData data;
  data.setData(kDefaultStageRecord);
  load(s, data);
  // This is the first move of the known five-move solution, which leaves four moves and so five
  // entries.
  ASSERT_TRUE(s.moveBlock(6, MOVE_DOWN, 1));
  const BoardProfile here = s.currentProfile();
  s.Solve();
  EXPECT_EQ(s.currentProfile(), here);
  EXPECT_EQ(s.solutionPath.size(), 5u) << "one move fewer from here";
  EXPECT_EQ(s.solutionPath.at(0), here);
  EXPECT_EQ(s.grid[5][5], 'g') << "grid and records still agree";
}

// The two drawings differ only in which letter stands where. The rows read 0x312 in one and 0x321
// in the other, because a digit's place names the block.
TEST(Profiles, EqualBlocksInSwappedPlacesDiffer) {
  StageSolver a, b;
  load(a, TestPosition{"x", {"b.....", "b.c...", "aac...", "......", "......", "......"}, 0}.record());
  load(b, TestPosition{"y", {"c.....", "c.b...", "aab...", "......", "......", "......"}, 0}.record());
  EXPECT_NE(a.initialProfile, b.initialProfile);
}
