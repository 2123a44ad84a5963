// The hint worker solves a private copy on a real thread; the engine thread's board is never
// touched until the result is taken back.
#include <gtest/gtest.h>

#include "StagePositions.h"
#include "puzzle/SolveThread.h"
#include "puzzle/StageFile.h"

namespace {
// Waits for the worker's thread itself, then reads what it reported.
bool waitFor(SolveThread& thread, bool& succeeded) {
  thread.waitUntilFinished();
  return thread.isFinished(succeeded);
}
}  // namespace

TEST(SolveThread, SolvesOnItsOwnCopyAndHandsTheResultBack) {
  StageSolver board;
  StageData data;
  data.setData(kDefaultStageRecord);
  board.ReadInput(&data);
  board.ReadInputInit();
  board.hintPlaying = true;
  board.hintStep = 1;

  SolveThread thread;
  ASSERT_TRUE(thread.start(board));
  EXPECT_EQ(thread.m_solver, &board);
  bool succeeded = false;
  ASSERT_TRUE(waitFor(thread, succeeded));
  EXPECT_TRUE(succeeded);
  EXPECT_TRUE(board.solutionPath.empty()) << "the engine thread's board is not shared";

  ASSERT_TRUE(thread.copyResultTo(board));
  EXPECT_EQ(board.solutionPath.size(), 6u);
  EXPECT_TRUE(board.hintPlaying) << "the scene's hint state is kept";
  EXPECT_EQ(board.hintStep, 1);
  EXPECT_TRUE(board.hintBlock());

  // The same worker runs again for the next hint.
  ASSERT_TRUE(thread.start(board));
  ASSERT_TRUE(waitFor(thread, succeeded));
  EXPECT_TRUE(succeeded);
}

TEST(SolveThread, AnAbandonedSolveIsNeverApplied) {
  StageSolver board;
  StageData data;
  data.setData(kDefaultStageRecord);
  board.ReadInput(&data);
  board.ReadInputInit();
  SolveThread thread;
  ASSERT_TRUE(thread.start(board));
  thread.abandon();
  ASSERT_TRUE(board.moveBlock(6, MOVE_DOWN, 1)) << "the board is free to use at once";
  bool succeeded = true;
  ASSERT_TRUE(waitFor(thread, succeeded));
  EXPECT_FALSE(succeeded);
  EXPECT_FALSE(thread.copyResultTo(board));
  EXPECT_EQ(board.nextHistoryKey, 2);
}

TEST(SolveThread, DestroyingARunningWorkerJoinsIt) {
  StageSolver board;
  StageData data;
  data.setData(kDefaultStageRecord);
  board.ReadInput(&data);
  board.ReadInputInit();
  auto* thread = new SolveThread;
  ASSERT_TRUE(thread->start(board));
  delete thread;  // must wait for the worker, which uses memory owned by the object
  SUCCEED();
}
