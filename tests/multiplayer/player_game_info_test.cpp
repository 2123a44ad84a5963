// The per-match player record: copying from the online record and the match clock.
#include <gtest/gtest.h>

#include "multiplayer/PlayerDataInfo.h"
#include "multiplayer/PlayerGameInfo.h"

// Covers a record that copies a player's identity and counters once and then keeps that player's
// clock. checkGameTime adds the step only for the record's own side while the clock runs, and
// returns false on the step that uses up the allowance; resetGameTime must come first to set that
// allowance and start the clock.
TEST(PlayerGameInfo, CopiesIdentityAndCountersFromTheOnlineRecord) {
  PlayerDataInfo online;
  online.m_realname = "Real";
  online.m_name = "Nick";
  online.m_id = "id-1";
  online.m_parid = "p1";
  online.m_country = "KR";
  online.m_win = 5;
  online.m_draw = 2;
  online.m_lose = 3;
  PlayerGameInfo game;
  game.m_side = 1;
  game.setUserInfo(&online);
  EXPECT_EQ(game.m_realname, "Real");
  EXPECT_EQ(game.m_name, "Nick");
  EXPECT_EQ(game.m_id, "id-1");
  EXPECT_EQ(game.m_parid, "p1");
  EXPECT_EQ(game.m_country, "KR");
  EXPECT_EQ(game.m_win, 5);
  EXPECT_EQ(game.m_draw, 2);
  EXPECT_EQ(game.m_lose, 3);
  EXPECT_EQ(game.m_side, 1) << "the side is the match's, not the record's";
  // A null record is ignored and leaves the earlier copy in place.
  game.setUserInfo(nullptr);
  EXPECT_EQ(game.m_name, "Nick");
}

TEST(PlayerGameInfo, ClockExpiresOnTheStepThatReachesTheLimitAndThenStops) {
  PlayerGameInfo game;
  game.m_side = 0;
  game.resetGameTime(80.0f);
  const float step = 1.0f / 60.0f;
  // Repeats the clock's float additions, because 1/60 is not exact and a fixed count of 4800 steps
  // could be off by one.
  float sum = 0.0f;
  int steps = 0;
  while (game.checkGameTime(game.m_side, step)) {
    sum += step;
    ++steps;
    ASSERT_LT(steps, 10000) << "the clock never expired";
    ASSERT_LT(sum, 80.0f);
  }
  // The step that expired never reached the loop body, so it is added here.
  EXPECT_GE(sum + step, 80.0f) << "expired on the step where the sum first reached the limit";
  EXPECT_FALSE(game.m_clockRunning);
  EXPECT_EQ(game.m_elapsed, 0.0f);
  EXPECT_TRUE(game.checkGameTime(game.m_side, step)) << "a stopped clock has time left";
  EXPECT_EQ(game.m_elapsed, 0.0f);
}

TEST(PlayerGameInfo, ClockRunsOnlyForItsOwnSideAndWhileRunning) {
  PlayerGameInfo game;
  game.m_side = 1;
  game.resetGameTime(10.0f);
  EXPECT_TRUE(game.checkGameTime(0, 100.0f));
  EXPECT_EQ(game.m_elapsed, 0.0f);
  EXPECT_TRUE(game.checkGameTime(1, 2.5f));
  // 2.5 of 10 seconds are used, which leaves 0.75.
  EXPECT_FLOAT_EQ(game.getRemainTimePercent(1), 0.75f);
  EXPECT_EQ(game.getRemainTimePercent(0), 1.0f);

  game.initGameTime();
  EXPECT_FALSE(game.m_clockRunning);
  EXPECT_EQ(game.m_elapsed, 0.0f);
  EXPECT_TRUE(game.checkGameTime(1, 100.0f));
  EXPECT_EQ(game.getRemainTimePercent(1), 1.0f);
}

TEST(PlayerGameInfo, RemainingShareWithoutAnAllowanceIsWhole) {
  PlayerGameInfo game;
  EXPECT_EQ(game.getRemainTimePercent(0), 1.0f);
  // Even with time elapsed, a missing allowance must not lead to a division by zero.
  game.m_elapsed = 5.0f;
  EXPECT_EQ(game.getRemainTimePercent(0), 1.0f);
}
