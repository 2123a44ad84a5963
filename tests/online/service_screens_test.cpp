// The desktop host's game-service screens over the title, against a real game service: the
// waiting room counts the seconds and its Cancel takes the player out of the queue; a seated
// opponent closes it; a service that cannot be reached is told plainly with Retry and Close;
// the leaderboard ranks equal scores alike and the achievements are named, never keyed; the
// invite list pages through the players and invites only the one chosen.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "LineClient.h"
#include "OnlineTitle.h"
#include "ServiceFixture.h"
#include "e2e/GameDriver.h"
#include "host/HostCalls.h"
#include "host/desktop/DesktopServiceConfig.h"
#include "host/desktop/DesktopServiceScreen.h"
#include "host/desktop/DesktopServiceScreens.h"
#include "play/PlayScene.h"
#include "scenes/TitleScene.h"

namespace {

// Plays the title against a real game service run by the test, and checks both what the desktop
// service screen shows and what the service was asked. A test taps a title button or sends a host
// command, then lets online() run the game until a condition on the screen, the manager or the
// service's handled counts holds. Buttons are named by position, so service_button_0 is Cancel,
// Close, More or Retry depending on the screen. The two derived fixtures change only the port or
// the host name in the configuration the game gets.
class ServiceScreens : public ::testing::Test {
 protected:
  // Port 0 stands for the fixture's own service. Reading m_running.port() here relies on m_running
  // being declared before m_scope, since members are built in declaration order.
  explicit ServiceScreens(unsigned short port = 0, const std::string& host = "127.0.0.1")
      : m_scope(port != 0 ? port : m_running.port(), host, 1.0) {}

  void SetUp() override { launchToTitle(game); }
  // The game mode is static and outlives the game object, so a match started by one test would
  // otherwise carry over into the next.
  void TearDown() override { PlayScene::m_gamemode = 0; }

  template <class Condition>
  bool online(Condition condition, double seconds = LineClient::kWait) {
    return runOnline(game, condition, seconds);
  }

  std::string text(const char* key) { return game.manager()->getstringDataStr(key); }
  // Null while no service screen is shown, so the two checks below test the pointer before reading
  // from it. Ask again after each wait, because the screen may have been replaced or closed.
  DesktopServiceScreen* screen() { return DesktopServiceScreen::current(); }
  bool screenTitled(const char* key) { return screen() != nullptr && screen()->title() == text(key); }
  bool screenSays(const char* key) { return screen() != nullptr && screen()->message() == text(key); }

  // Declared first and so destroyed last: the service and its configuration both outlive the game
  // that uses them.
  RunningService m_running{plainConfig()};
  ServiceConfigScope m_scope;
  GameDriver game;
};

// A service that has stopped: nothing answers on its port.
class UnreachableServiceScreens : public ServiceScreens {
 protected:
  UnreachableServiceScreens() : ServiceScreens(stoppedPort()) {}
  // Static because it runs while the base class's arguments are evaluated, before any part of the
  // fixture exists. The port is read while the service is still up, then the service is stopped.
  // The fixture's own m_running still starts, but the configuration does not point at it.
  static unsigned short stoppedPort() {
    RunningService stopped(plainConfig());
    const unsigned short port = stopped.port();
    stopped.stop();
    return port;
  }
};

// The service named by a host name, looked up when the game connects.
class ServiceByNameScreens : public ServiceScreens {
 protected:
  // Port 0 keeps the port of the running service; only the way the host is written differs from
  // the base fixture.
  ServiceByNameScreens() : ServiceScreens(0, "localhost") {}
};

}  // namespace

TEST_F(ServiceByNameScreens, AHostNameIsLookedUpAndSignsIn) {
  ASSERT_TRUE(game.tapNamed("title_multi"));
  EXPECT_TRUE(online([&] { return game.manager()->m_signedIn; })) << m_running.log();
}

TEST_F(ServiceScreens, TheWaitingRoomCountsSecondsAndCancelLeavesTheQueue) {
  ASSERT_TRUE(game.tapNamed("title_multi"));
  ASSERT_TRUE(online([&] { return screenTitled("svc_searching"); })) << m_running.log();
  ASSERT_TRUE(online([&] { return m_running.service().handledCount("startmatch") == 1; })) << m_running.log();
  // The seconds are counted on the game's clock: two seconds of frames show "2".
  const std::string before = screen()->message();
  // At 60 frames a second, 125 frames are about 2.08 s, five frames past the second full second.
  // The text before is held as a copy, so it can be compared after the screen has moved on.
  game.kit().stepFrames(125);
  const std::string after = screen()->message();
  EXPECT_NE(before, after);
  EXPECT_NE(after.find('2'), std::string::npos) << after;

  ASSERT_TRUE(game.tapNamed("service_button_0")) << "Cancel";
  // Waiting for the service's count shows that the cancel reached the queue; a closed screen alone
  // would not show that.
  ASSERT_TRUE(online([&] { return m_running.service().handledCount("leavematch") == 1; })) << m_running.log();
  EXPECT_TRUE(online([&] { return screen() == nullptr; }));
}

TEST_F(ServiceScreens, ASeatedOpponentClosesTheWaitingRoom) {
  ASSERT_TRUE(game.tapNamed("title_multi"));
  ASSERT_TRUE(online([&] { return m_running.service().handledCount("startmatch") == 1; })) << m_running.log();
  // The waiting room must be up before the second player arrives, or the closing check at the end
  // would pass without a screen ever having been shown.
  ASSERT_TRUE(screenTitled("svc_searching"));
  LineClient other(m_running.port());
  ASSERT_TRUE(other.signIn("dev-other", "Other"));
  other.request("startmatch");
  EXPECT_TRUE(online([&] { return screen() == nullptr; })) << m_running.log();
}

TEST_F(ServiceScreens, EqualScoresShareARankOnTheLeaderboard) {
  // P1's 7 ranks first, and P0 and P2 share rank 2 with 4 each. The order of the tied two is left
  // open, so no name is checked on those rows.
  const int scores[] = {4, 7, 4};
  std::vector<std::unique_ptr<LineClient>> players;
  for (int i = 0; i < 3; ++i) {
    players.push_back(std::make_unique<LineClient>(m_running.port()));
    ASSERT_TRUE(players.back()->signIn("dev-" + std::to_string(i), "P" + std::to_string(i)));
    Json::Value score(Json::objectValue);
    score["command"] = "changeleaderboard_multiwin";
    score["value"] = scores[i];
    players.back()->send(score);
  }
  // The scores are sent without waiting for an answer, so the leaderboard is opened only after the
  // service has handled all three.
  ASSERT_TRUE(online([&] { return m_running.service().handledCount("changeleaderboard_multiwin") == 3; }));
  ASSERT_TRUE(game.tapNamed("title_leader"));
  ASSERT_TRUE(online([&] { return screenTitled("svc_leaderboard"); })) << m_running.log();
  const auto& rows = screen()->rows();
  // Only the three players who sent a score are expected; the game's own player has sent none.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].middle, "P1");
  EXPECT_EQ(rows[0].left, "1");
  EXPECT_EQ(rows[1].left, "2");
  EXPECT_EQ(rows[2].left, "2");
  EXPECT_EQ(rows[2].right, "4");
  ASSERT_TRUE(game.tapNamed("service_button_0")) << "Close";
  EXPECT_TRUE(online([&] { return screen() == nullptr; }));
}

TEST_F(ServiceScreens, AchievementsAreNamedAndTheUnlockedOnesMarked) {
  ASSERT_TRUE(game.tapNamed("title_achieve"));
  ASSERT_TRUE(online([&] { return screenTitled("svc_achievements"); })) << m_running.log();
  Json::Value unlock(Json::objectValue);
  unlock["command"] = "unlockachivement";
  unlock["value"] = "achievement1st_multiplayer_win";
  unlock["subvalue"] = 1;
  zvPlayGameMessage(unlock);
  // The list on screen was requested before the unlock, so it is asked for again.
  Json::Value list(Json::objectValue);
  list["command"] = "googleachivement";
  zvPlayGameMessage(list);
  // The mark on the first row tells the new list from the earlier one, and the test for empty rows
  // guards the index.
  ASSERT_TRUE(online([&] { return screen() != nullptr && !screen()->rows().empty() && screen()->rows()[0].marked; }))
      << m_running.log();
  const auto& rows = screen()->rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].middle, text("achievement1st_multiplayer_win_name"));
  EXPECT_EQ(rows[0].below, text("achievement1st_multiplayer_win_desc"));
  EXPECT_FALSE(rows[0].dimmed);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i].dimmed) << i;
    // The string keys begin with "achievement", so this catches a name that fell back to its key.
    EXPECT_EQ(rows[i].middle.find("achievement"), std::string::npos) << rows[i].middle;
  }
}

TEST_F(ServiceScreens, TheInviteListPagesThroughPlayersAndInvitesOnlyTheChosenOne) {
  Json::Value login(Json::objectValue);
  // Signs in by a direct host command, because a tap on multiplayer would go on to ask for a
  // match.
  login["command"] = "googlelogin";
  zvPlayGameMessage(login);
  ASSERT_TRUE(online([&] { return game.manager()->m_signedIn; })) << m_running.log();
  constexpr int kPlayers = 7;  // one more than a page
  std::vector<std::unique_ptr<LineClient>> players;
  // The sign-in order fixes the pages: newest first gives P6 to P1 on page one and leaves P0 alone
  // on page two.
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(std::make_unique<LineClient>(m_running.port()));
    ASSERT_TRUE(players.back()->signIn(std::string("dev-").append(std::to_string(i)),
                                       std::string("P").append(std::to_string(i))));
  }
  Json::Value invite(Json::objectValue);
  invite["command"] = "googleinvite";
  zvPlayGameMessage(invite);
  ASSERT_TRUE(online([&] { return screenTitled("svc_invite"); })) << m_running.log();
  ASSERT_EQ(screen()->rows().size(), DesktopServiceScreens::kInviteRowsPerPage);
  EXPECT_EQ(screen()->rows()[0].middle, "P6") << "the newest first";
  EXPECT_EQ(screen()->rows()[0].below, text("svc_online"));
  EXPECT_EQ(m_running.service().handledCount("googleinvite"), 0u) << "nobody is invited before one is chosen";

  ASSERT_TRUE(game.tapNamed("service_button_0")) << "More";
  ASSERT_TRUE(online([&] { return screen() != nullptr && screen()->rows().size() == 1; }));
  EXPECT_EQ(screen()->rows()[0].middle, "P0");
  // Row names count from the top of the page. Row 0 is P0 here but was P6 on page one, so a choice
  // that ignored the page would invite the wrong player.
  ASSERT_TRUE(game.tapNamed("service_row_0"));
  ASSERT_TRUE(online([&] { return m_running.service().handledCount("googleinvite") == 1; })) << m_running.log();
  EXPECT_TRUE(online([&] { return screen() == nullptr; }));
  // Each player's answer to a request made now comes after any invitation the service sent it.
  for (int i = 0; i < kPlayers; ++i) {
    players[i]->request("googleleaderboard");
    bool invited = false;
    // Reads up to the leaderboard answer, or until next() has no event to give. Once seen, an
    // invitation stays noted whatever follows it.
    for (auto event = players[i]->next(); event && (*event)["command"] != "googleleaderboard";
         event = players[i]->next()) {
      invited = invited || (*event)["command"] == "googleinviteed";
    }
    EXPECT_EQ(invited, i == 0) << "P" << i;
  }
}

TEST_F(UnreachableServiceScreens, ASignInThatCannotReachTheServiceSaysSoPlainlyWithRetryAndClose) {
  ASSERT_TRUE(game.tapNamed("title_multi"));
  ASSERT_TRUE(online([&] { return screenSays("svc_signinfail"); }));
  const std::string shown = screen()->message();
  // Neither a bracketed error text nor the service's address may reach the player.
  EXPECT_EQ(shown.find('['), std::string::npos) << shown;
  EXPECT_EQ(shown.find("127.0.0.1"), std::string::npos) << shown;
  EXPECT_EQ(game.named("title_online_dialog"), nullptr) << "the game shows no second message";

  // Drops the calls of the first attempt, so the single request counted below is the one made by
  // Retry.
  game.host().clearCalls();
  ASSERT_TRUE(game.tapNamed("service_button_0")) << "Retry";
  ASSERT_EQ(game.host().callsOf("zvPlayGameMessage").size(), 1u);
  EXPECT_NE(game.host().callsOf("zvPlayGameMessage")[0].arguments[0].find("googlelogin"), std::string::npos);
  ASSERT_TRUE(online([&] { return screenSays("svc_signinfail"); })) << "asked again, failed again";

  ASSERT_TRUE(game.tapNamed("service_button_1")) << "Close";
  ASSERT_TRUE(online([&] { return screen() == nullptr; }));
  EXPECT_FALSE(game.manager()->m_signedIn);
}
