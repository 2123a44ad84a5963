// The invitations inbox over real loopback connections: each player's open invitations listed
// newest first with who invited and how long ago (on a clock the test moves), gone once their
// inviter stops waiting; one taken by its inviter's id while the others stay open; one declined;
// and a request naming no open invitation refused without a room.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "LineClient.h"
#include "ServiceFixture.h"

namespace {

// A service whose clock stands still until the test moves it.
class Inbox : public ::testing::Test {
 protected:
  Inbox() : m_running(clockedConfig(m_seconds)) {}

  static vs::ServiceConfig clockedConfig(std::atomic<int>& seconds) {
    vs::ServiceConfig config = plainConfig();
    const auto start = std::chrono::steady_clock::now();
    config.clock = [&seconds, start] { return start + std::chrono::seconds(seconds.load()); };
    return config;
  }

  unsigned short port() { return m_running.port(); }
  void pass(int seconds) { m_seconds += seconds; }

  // The inbox as the service lists it: {name, seconds} newest first; the ids in `ids`.
  static std::vector<std::pair<std::string, int>> inbox(LineClient& client, std::vector<std::string>* ids = nullptr) {
    client.request("googleinvitations");
    return rows(client.waitFor("googleinvitations"), ids);
  }

  static std::vector<std::pair<std::string, int>> rows(const std::optional<Json::Value>& event,
                                                       std::vector<std::string>* ids = nullptr) {
    std::vector<std::pair<std::string, int>> listed;
    if (!event) return {{"no answer", -1}};
    const Json::Value payload = LineClient::payload(*event);
    for (const Json::Value& row : payload["invitations"]) {
      listed.emplace_back(row["name"].asString(), row["seconds"].asInt());
      if (ids) ids->push_back(row["id"].asString());
    }
    return listed;
  }

  static Json::Value naming(const char* command, const Json::Value& from) {
    Json::Value value(Json::objectValue);
    value["command"] = command;
    value["from"] = from;
    return value;
  }

  std::atomic<int> m_seconds{0};
  RunningService m_running;
};

using Rows = std::vector<std::pair<std::string, int>>;

TEST_F(Inbox, ListsEachOpenInvitationNewestFirstWithItsAgeUntilItsInviterStopsWaiting) {
  LineClient guest(port()), ann(port()), bo(port()), cy(port());
  ASSERT_TRUE(guest.signIn("dev-g", "Guest"));
  EXPECT_EQ(inbox(guest), Rows{}) << "nobody invited yet";
  ASSERT_TRUE(ann.signIn("dev-a", "Ann"));
  ann.request("googleinvite");
  ASSERT_TRUE(guest.waitFor("googleinviteed"));
  pass(125);
  ASSERT_TRUE(bo.signIn("dev-b", "Bo"));
  bo.request("googleinvite");
  ASSERT_TRUE(guest.waitFor("googleinviteed"));
  pass(3);
  ASSERT_TRUE(cy.signIn("dev-c", "Cy"));
  cy.request("googleinvite");
  ASSERT_TRUE(guest.waitFor("googleinviteed"));
  EXPECT_EQ(inbox(guest), (Rows{{"Cy", 0}, {"Bo", 3}, {"Ann", 128}}));
  EXPECT_EQ(inbox(ann), Rows{}) << "an inviter is invited by nobody (the others were not idle)";

  // Asking again makes an invitation new; one whose inviter went to the queue or signed out is
  // gone.
  pass(10);
  ann.request("googleinvite");
  bo.request("startmatch");
  cy.request("googlelogout");
  ASSERT_TRUE(cy.waitFor("googlelogout"));
  for (LineClient* inviter : {&ann, &bo}) {
    inviter->request("googleleaderboard");  // answered once the request before it was handled
    ASSERT_TRUE(inviter->waitFor("googleleaderboard"));
  }
  EXPECT_EQ(inbox(guest), (Rows{{"Ann", 0}}));
}

TEST_F(Inbox, TakesTheInvitationOfTheInviterNamedAndKeepsTheOthersOpen) {
  LineClient guest(port()), ann(port()), bo(port());
  ASSERT_TRUE(guest.signIn("dev-g", "Guest"));
  ASSERT_TRUE(ann.signIn("dev-a", "Ann"));
  ann.request("googleinvite");
  ASSERT_TRUE(guest.waitFor("googleinviteed"));
  ASSERT_TRUE(bo.signIn("dev-b", "Bo"));
  bo.request("googleinvite");
  ASSERT_TRUE(guest.waitFor("googleinviteed"));
  std::vector<std::string> ids;
  ASSERT_EQ(inbox(guest, &ids), (Rows{{"Bo", 0}, {"Ann", 0}}));

  // Nothing the inbox did not list is taken: no room, an error, the invitations still open.
  for (const Json::Value& from : {Json::Value("vp0000000000000000"), Json::Value(7), Json::Value("")}) {
    guest.send(naming("googleinviteedok", from));
    EXPECT_TRUE(guest.waitFor("onerror")) << from;
  }
  ASSERT_EQ(inbox(guest), (Rows{{"Bo", 0}, {"Ann", 0}}));

  // The older invitation taken by its inviter's id: the room is with Ann, not the newest.
  guest.send(naming("googleinviteedok", ids[1]));
  const auto opponent = guest.waitForData("setopp");
  ASSERT_TRUE(opponent);
  EXPECT_EQ((*opponent)["name"], "Ann");
  EXPECT_EQ((*ann.waitForData("setopp"))["name"], "Guest");
  guest.request("leavematch");
  ASSERT_TRUE(guest.waitForData("myoutend"));
  EXPECT_EQ(inbox(guest), (Rows{{"Bo", 0}})) << "Bo still waits for an answer";

  // Declined, Bo's invitation is gone: the answer lists what is left, and an older client's
  // "take the newest" finds nothing to take.
  guest.send(naming("googleinvitedecline", ids[0]));
  EXPECT_EQ(rows(guest.waitFor("googleinvitations")), Rows{});
  guest.request("googleinviteedok");
  EXPECT_TRUE(guest.waitFor("onerror"));
  EXPECT_EQ(inbox(guest), Rows{});
}

}  // namespace
