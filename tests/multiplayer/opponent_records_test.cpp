// The choice of the host player from both records, and the opponent's records as the
// manager takes them from hostile payloads.
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "multiplayer/HostPlayerChoice.h"

TEST(HostPlayerChoice, FewerWinsThenMoreLossesThenTheSmallerIdHosts) {
  const struct {
    HostChoiceRecord me, opp;
    bool host;
  } cases[] = {
      {{5, 0, "b"}, {4, 9, "a"}, false},  // more wins: guest
      {{4, 9, "a"}, {5, 0, "b"}, true},
      {{3, 1, "a"}, {3, 2, "b"}, false},  // equal wins, fewer losses: guest
      {{3, 2, "b"}, {3, 1, "a"}, true},
      {{0, 0, "p1x"}, {0, 0, "p2"}, true},  // first differing character decides
      {{0, 0, "p2"}, {0, 0, "p1x"}, false},
      {{0, 0, "p1"}, {0, 0, "p10"}, true},  // one id starts the other: the shorter hosts
      {{0, 0, "p10"}, {0, 0, "p1"}, false},
      {{0, 0, "\xff"}, {0, 0, "a"}, false},  // bytes compare unsigned on every device
      {{0, 0, "same"}, {0, 0, "same"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseHostPlayer(c.me, c.opp), c.host) << c.me.parid << " vs " << c.opp.parid;
  }
}

TEST(OpponentRecords, HostilePayloadsOnlyEverYieldPlainValues) {
  AppFixture app;
  AppManager& m = app.manager();
  m.m_oppInfo->m_win = 3;
  m.m_oppInfo->m_lose = 3;
  const struct {
    const char* payload;
    int win, lose;
  } cases[] = {
      {R"({"command":"SENDSAVEDATA","win":7,"lose":2})", 7, 2},  // any letter case
      {R"({"command":"sendsavedata","win":"7","lose":null})", 0, 0},
      {R"({"command":"sendsavedata","win":1e300,"lose":-4294967296})", 0, 0},
      {R"({"command":"sendsavedata","win":2147483647,"lose":-2147483648})", 2147483647, -2147483647 - 1},
      {R"({"command":"sendsavedata","win":[1],"lose":{"a":1}})", 0, 0},
      {R"({"command":"sendsavedata","win":9.9,"lose":true})", 9, 1},
  };
  for (const auto& c : cases) {
    m.onMessage(c.payload);
    EXPECT_EQ(m.m_oppInfo->m_win, c.win) << c.payload;
    EXPECT_EQ(m.m_oppInfo->m_lose, c.lose) << c.payload;
  }
  m.onMessage(R"({"command":"sendmydata","realname":5,"id":["x"],"parid":"p2"})");
  EXPECT_EQ(m.m_oppInfo->m_realname, "");
  EXPECT_EQ(m.m_oppInfo->m_parid, "p2");
  for (const char* bad : {"", "{", "[1,2]", "\"text\"", R"({"command":"sendsavedata",)"}) {
    m.onMessage(bad);
    m.onSetData(bad);
  }
  EXPECT_EQ(m.m_oppInfo->m_parid, "p2");
}
