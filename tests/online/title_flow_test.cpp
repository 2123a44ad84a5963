// The title's online flow against a real game service: a tap on multiplayer while signed out
// signs in and then asks for a match by itself; the service pairs the game with a second
// device (a line client); the two exchange their records; the game chooses the host player
// (the opposite of what the other device's rule gives), starts the match scene and tells the
// service the match has begun.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LineClient.h"
#include "OnlineTitle.h"
#include "ServiceFixture.h"
#include "e2e/GameDriver.h"
#include "host/desktop/DesktopServiceConfig.h"
#include "multiplayer/HostPlayerChoice.h"
#include "play/PlayScene.h"
#include "scenes/TitleScene.h"

namespace {

// What the other device learns of the room before the game's record comes.
struct OtherSide {
  std::string myParid;
  std::string gameParid;
  Json::Value gameRecord;  // the game's "sendsavedata"
};

class TitleFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { launchToTitle(game); }
  void TearDown() override { PlayScene::m_gamemode = 0; }

  template <class Condition>
  bool online(Condition condition, double seconds = LineClient::kWait) {
    return runOnline(game, condition, seconds);
  }

  // Reads the other device's events until the game's record has arrived. The game's frames
  // keep running meanwhile, since it answers the room report.
  bool readRoom(OtherSide& side) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(LineClient::kWait);
    while (std::chrono::steady_clock::now() < deadline) {
      game.kit().stepFrames(1);
      const auto event = other.next(0.005);
      if (!event || !event->isObject()) continue;
      Json::Value payload;
      if (!ve::parseJsonObject((*event)["ret_msg"].asString(), payload)) continue;
      const std::string command = (*event)["command"].asString();
      if (command == "onsetdata" && payload["setdatacom"] == "setmy") side.myParid = payload["parid"].asString();
      if (command == "onmessage" && payload["command"] == "sendmydata") side.gameParid = payload["parid"].asString();
      if (command == "onmessage" && payload["command"] == "sendsavedata") {
        side.gameRecord = payload;
        return true;
      }
    }
    return false;
  }

  void sendRecord(int win, int lose) {
    Json::Value record(Json::objectValue);
    record["command"] = "sendsavedata";
    record["win"] = win;
    record["lose"] = lose;
    record["ver"] = 0;
    record["country"] = "KR";
    Json::Value request(Json::objectValue);
    request["command"] = "sendmessage";
    request["ret_msg"] = LineClient::text(record);
    other.send(request);
  }

  // Signs the other device in and queues it for a match, then plays the game's side: one tap
  // on multiplayer while signed out.
  void meetInARoom(OtherSide& side) {
    ASSERT_TRUE(other.signIn("dev-other", "Other"));
    other.request("startmatch");
    ASSERT_FALSE(game.manager()->m_signedIn);
    ASSERT_TRUE(game.tapNamed("title_multi"));
    ASSERT_TRUE(online([&] { return game.manager()->m_signedIn; })) << running.log();
    ASSERT_TRUE(readRoom(side)) << running.log();
    EXPECT_EQ(running.service().handledCount("startmatch"), 2u) << "the game asked for the match by itself";
    EXPECT_EQ(side.gameParid, game.manager()->m_myInfo->m_parid);
    EXPECT_FALSE(side.gameParid.empty());
  }

  // The game's side of the start, once the other device's record is sent.
  bool matchStarted() {
    return online([&] { return running.service().handledCount("gamestart") == 1; }) && PlayScene::m_gamemode == 1;
  }

  RunningService running{plainConfig()};
  ServiceConfigScope scope{running.port()};
  GameDriver game;
  LineClient other{running.port()};
};

}  // namespace

TEST_F(TitleFlowTest, EqualRecordsLetTheParticipantIdsChooseOppositeHosts) {
  OtherSide side;
  meetInARoom(side);
  EXPECT_EQ(side.gameRecord["win"], 0);
  EXPECT_EQ(side.gameRecord["lose"], 0);
  EXPECT_EQ(side.gameRecord["ver"], 0);

  sendRecord(0, 0);
  ASSERT_TRUE(matchStarted()) << running.log();
  const bool gameHosts = game.manager()->getStartFlag();
  EXPECT_NE(chooseHostPlayer({0, 0, side.myParid}, {0, 0, side.gameParid}), gameHosts)
      << "exactly one of the two devices hosts";
  EXPECT_EQ(game.manager()->m_oppInfo->m_country, "KR");
  EXPECT_TRUE(game.waitForScene<PlayScene>());
}

TEST_F(TitleFlowTest, TheDeviceWithFewerWinsHosts) {
  game.manager()->m_myInfo->m_win = 5;
  game.manager()->m_myInfo->m_lose = 1;
  OtherSide side;
  meetInARoom(side);
  EXPECT_EQ(side.gameRecord["win"], 5);
  EXPECT_EQ(side.gameRecord["lose"], 1);

  sendRecord(2, 7);
  ASSERT_TRUE(matchStarted()) << running.log();
  EXPECT_FALSE(game.manager()->getStartFlag()) << "more wins: the game is the guest";
  EXPECT_TRUE(chooseHostPlayer({2, 7, side.myParid}, {5, 1, side.gameParid}));
}

TEST_F(TitleFlowTest, AnInvitationWhileTheTitleIsShownIsAcceptedInTheInboxAndStartsTheMatch) {
  game.tapNamed("title_side_toggle");
  ASSERT_TRUE(game.stepUntil([&] { return game.find<TitleScene>()->m_bSlideOpen; }, 1.0f));
  ASSERT_TRUE(game.tapNamed("side_signin"));
  ASSERT_TRUE(online([&] { return game.manager()->m_signedIn; })) << running.log();
  ASSERT_TRUE(other.signIn("dev-other", "Other"));
  other.request("googleinvite");
  // The title acknowledges the invitation at once; the host shows it in the inbox.
  ASSERT_TRUE(online([&] { return game.named("service_row_0_button_0") != nullptr; })) << running.log();
  EXPECT_EQ(running.service().handledCount("googleinviteedok"), 0u) << "not taken before Accept";
  ASSERT_TRUE(game.tapNamed("service_row_0_button_0")) << "Accept";

  OtherSide side;
  ASSERT_TRUE(readRoom(side)) << running.log();
  EXPECT_EQ(running.service().handledCount("googleinviteedok"), 1u) << "taken by the inbox's Accept";
  EXPECT_EQ(running.service().handledCount("startmatch"), 0u);
  sendRecord(0, 0);
  ASSERT_TRUE(matchStarted()) << running.log();
  EXPECT_NE(chooseHostPlayer({0, 0, side.myParid}, {0, 0, side.gameParid}), game.manager()->getStartFlag());
}
