// The desktop host's invitations inbox over the title, against a real game service whose clock
// the test moves: an invitation that comes opens the inbox instead of being taken at once; it
// lists who invited and how long ago, newest first; Close leaves them open for the title's
// Invitations button; Decline forgets one; Accept on an invitation that went says so; Accept
// on an open one starts the match with that inviter.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "LineClient.h"
#include "OnlineTitle.h"
#include "ServiceFixture.h"
#include "e2e/GameDriver.h"
#include "engine/testkit/NodeLookup.h"
#include "host/HostCalls.h"
#include "host/desktop/DesktopServiceScreen.h"
#include "play/PlayScene.h"
#include "scenes/TitleScene.h"

namespace {

class ServiceInbox : public ::testing::Test {
 protected:
  ServiceInbox() : m_running(clockedConfig(m_seconds)), m_scope(m_running.port(), "127.0.0.1", 1.0) {}

  static vs::ServiceConfig clockedConfig(std::atomic<int>& seconds) {
    vs::ServiceConfig config = plainConfig();
    config.idleSeconds = 300;  // the line clients send no keep-alive
    const auto start = std::chrono::steady_clock::now();
    config.clock = [&seconds, start] { return start + std::chrono::seconds(seconds.load()); };
    return config;
  }

  void SetUp() override { launchToTitle(game); }
  void TearDown() override { PlayScene::m_gamemode = 0; }

  template <class Condition>
  bool online(Condition condition, double seconds = LineClient::kWait) {
    return runOnline(game, condition, seconds);
  }

  std::string text(const char* key) { return game.manager()->getstringDataStr(key); }
  DesktopServiceScreen* screen() { return DesktopServiceScreen::current(); }
  bool inboxWith(std::size_t rows) {
    return screen() != nullptr && screen()->title() == text("svc_invitations") && screen()->rows().size() == rows;
  }
  // A player signed in on a line client who invites every free player (the game among them).
  std::unique_ptr<LineClient> inviter(const std::string& name) {
    auto client = std::make_unique<LineClient>(m_running.port());
    EXPECT_TRUE(client->signIn("dev-" + name, name));
    client->request("googleinvite");
    client->request("googleleaderboard");  // answered once the invitation was made
    EXPECT_TRUE(client->waitFor("googleleaderboard"));
    return client;
  }
  // Taps a button of the screen shown now (a screen just replaced may linger, hidden, until
  // the next frame).
  bool tapOnScreen(const std::string& name) {
    return screen() != nullptr && game.tap(ve::findNodeByName(screen(), name));
  }
  static void request(const char* command) {
    Json::Value message(Json::objectValue);
    message["command"] = command;
    zvPlayGameMessage(message);
  }

  std::atomic<int> m_seconds{0};
  RunningService m_running;
  ServiceConfigScope m_scope;
  GameDriver game;
};

TEST_F(ServiceInbox, ListsWhoInvitedAndWhenAndTakesOnlyTheInvitationAccepted) {
  request("googlelogin");
  ASSERT_TRUE(online([&] { return game.manager()->m_signedIn; })) << m_running.log();
  auto ann = inviter("Ann");
  ASSERT_TRUE(online([&] { return inboxWith(1); })) << m_running.log();
  m_seconds += 150;
  auto bo = inviter("Bo");
  // The title acknowledges the new invitation; the inbox comes again with both.
  ASSERT_TRUE(online([&] { return inboxWith(2) && screen()->rows()[0].middle == "Bo"; })) << m_running.log();
  EXPECT_EQ(m_running.service().handledCount("googleinviteedok"), 0u) << "nothing is taken before Accept";
  const auto& rows = screen()->rows();
  EXPECT_EQ(rows[0].below, text("svc_agenow"));
  EXPECT_EQ(rows[1].middle, "Ann");
  std::string twoMinutes = text("svc_agemin");
  twoMinutes.replace(twoMinutes.find("%s"), 2, "2");
  EXPECT_EQ(rows[1].below, twoMinutes);
  ASSERT_EQ(rows[1].buttons.size(), 2u);
  EXPECT_EQ(rows[1].buttons[0].text, text("svc_accept"));
  EXPECT_EQ(rows[1].buttons[1].text, text("svc_decline"));

  // Closed, the invitations stay open: the title's Invitations button lists them again.
  ASSERT_TRUE(tapOnScreen("service_button_0")) << "Close";
  ASSERT_TRUE(online([&] { return screen() == nullptr; }));
  request("googleinviteview");
  ASSERT_TRUE(online([&] { return inboxWith(2); })) << m_running.log();

  // Declined, Bo's is gone.
  ASSERT_TRUE(tapOnScreen("service_row_0_button_1")) << "Decline Bo";
  ASSERT_TRUE(online([&] { return inboxWith(1) && screen()->rows()[0].middle == "Ann"; })) << m_running.log();

  // An invitation whose inviter stopped waiting cannot be taken: the inbox says so.
  auto cy = inviter("Cy");
  ASSERT_TRUE(online([&] { return inboxWith(2) && screen()->rows()[0].middle == "Cy"; })) << m_running.log();
  cy->request("googlelogout");
  ASSERT_TRUE(cy->waitFor("googlelogout"));
  ASSERT_TRUE(tapOnScreen("service_row_0_button_0")) << "Accept Cy";
  ASSERT_TRUE(online([&] { return inboxWith(1) && screen()->message() == text("svc_invitegone"); }))
      << m_running.log();
  EXPECT_EQ(game.named("title_online_dialog"), nullptr) << "the inbox told it; the game shows nothing more";

  // Accepted, Ann's invitation makes the room and the match starts.
  ASSERT_TRUE(tapOnScreen("service_row_0_button_0")) << "Accept Ann";
  const auto opponent = ann->waitForData("setopp");
  ASSERT_TRUE(opponent);
  EXPECT_NE((*opponent)["name"], "Bo");
  ASSERT_TRUE(online([&] { return screen() == nullptr; }));
  Json::Value record(Json::objectValue);
  record["command"] = "sendsavedata";
  record["win"] = 0;
  record["lose"] = 0;
  record["ver"] = 0;
  ann->send(LineClient::sendMessage(LineClient::text(record)));
  EXPECT_TRUE(online([&] { return !game.inTransition() && game.find<PlayScene>() != nullptr; })) << m_running.log();
  EXPECT_EQ(PlayScene::m_gamemode, 1);
  bo->request("googleinvitations");
  EXPECT_TRUE(bo->waitFor("googleinvitations")) << "Bo's connection stayed up";
}

}  // namespace
