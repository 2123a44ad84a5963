// The program's drain before a restart: on SIGTERM it takes no new connections, lets go of
// players outside a room, keeps relaying in the rooms and exits once they end; a second
// signal, SIGINT, or the drain's time limit stops it at once. In a cluster a room whose other
// member is on another process finishes the same way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LineClient.h"
#include "RedisServer.h"
#include "ServiceProgram.h"

namespace {

// Two signed-in line clients in one room of the program's auto-match.
struct Room {
  explicit Room(unsigned short port) : a(port), b(port) {}
  bool form() {
    if (!a.signIn("dev-drain-a", "A") || !b.signIn("dev-drain-b", "B")) return false;
    a.request("startmatch");
    b.request("startmatch");
    return a.waitForData("setopp").has_value() && b.waitForData("setopp").has_value();
  }
  LineClient a, b;
};

}  // namespace

TEST(ServiceDrain, RoomsFinishWhileNewPlayersAreTurnedAway) {
  ServiceProgram program({"--no-practice", "--idle", "300"});
  ASSERT_NE(program.port(), 0) << program.errors();
  Room room(program.port());
  ASSERT_TRUE(room.form());
  LineClient idle(program.port());
  ASSERT_TRUE(idle.signIn("dev-drain-idle", "Idle"));
  LineClient waiting(program.port());
  ASSERT_TRUE(waiting.signIn("dev-drain-waiting", "Waiting"));
  waiting.request("startmatch");
  // And a connection that has not said its hello.
  LineClient silent(program.port());
  ASSERT_TRUE(silent.connected());

  program.signal(SIGTERM);
  // Players outside a room are let go, so their games connect again elsewhere; a waiting one
  // hears why its match does not come.
  const auto error = waiting.waitFor("onerror");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE((*error)["ret_msg"].asString().find("restarting"), std::string::npos);
  EXPECT_TRUE(waiting.waitClosed());
  EXPECT_TRUE(idle.waitClosed());
  EXPECT_TRUE(silent.waitClosed());
  // The listener closed before they were let go.
  EXPECT_FALSE(LineClient(program.port()).connected());

  // The room goes on: messages both ways, in order.
  const std::vector<std::string> fromA = {"a0", "a1", "a2"}, fromB = {"b0", "b1", "b2"};
  for (std::size_t i = 0; i < fromA.size(); ++i) {
    ASSERT_TRUE(room.a.send(LineClient::sendMessage(fromA[i])));
    ASSERT_TRUE(room.b.send(LineClient::sendMessage(fromB[i])));
  }
  for (std::size_t i = 0; i < fromA.size(); ++i) {
    const auto atB = room.b.waitFor("onmessage");
    const auto atA = room.a.waitFor("onmessage");
    ASSERT_TRUE(atB && atA);
    EXPECT_EQ((*atB)["ret_msg"], fromA[i]);
    EXPECT_EQ((*atA)["ret_msg"], fromB[i]);
  }
  EXPECT_TRUE(program.running());

  // The room ends: both hear it as usual, then the program ends by itself.
  room.a.request("leavematch");
  EXPECT_TRUE(room.a.waitForData("myoutend").has_value());
  EXPECT_TRUE(room.b.waitForData("oppout").has_value());
  EXPECT_TRUE(room.a.waitClosed());
  EXPECT_TRUE(room.b.waitClosed());
  EXPECT_EQ(program.waitExit(LineClient::kWait), 0) << program.errors();
}

TEST(ServiceDrain, StopsAtOnceOnASecondSignalOrWhenItsTimeIsUp) {
  struct Case {
    const char* name;
    std::vector<int> signals;
    const char* drainTimeout;
  };
  const Case cases[] = {
      {"SIGINT", {SIGINT}, "120"},
      {"SIGTERM twice", {SIGTERM, SIGTERM}, "120"},
      {"SIGTERM then SIGINT", {SIGTERM, SIGINT}, "120"},
      {"SIGTERM past the drain's time", {SIGTERM}, "0.5"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ServiceProgram program({"--no-practice", "--idle", "300", "--drain-timeout", test.drainTimeout});
    ASSERT_NE(program.port(), 0) << program.errors();
    Room room(program.port());
    ASSERT_TRUE(room.form());
    LineClient idle(program.port());
    ASSERT_TRUE(idle.signIn("dev-drain-idle", "Idle"));
    program.signal(test.signals.front());
    // Let go at the drain's start (or the stop): the first signal has been handled, so the
    // next is not merged with it.
    ASSERT_TRUE(idle.waitClosed());
    for (std::size_t i = 1; i < test.signals.size(); ++i) program.signal(test.signals[i]);
    // The room is cut short: its members' connections end, with no word of the other leaving.
    for (LineClient* member : {&room.a, &room.b}) {
      while (const auto line = member->next()) {
        EXPECT_EQ(line->toStyledString().find("oppout"), std::string::npos);
      }
      EXPECT_TRUE(member->closedByPeer());
    }
    EXPECT_EQ(program.waitExit(LineClient::kWait), 0) << program.errors();
  }
}

TEST(ServiceDrain, ARoomAcrossProcessesFinishesOnTheDrainingOne) {
  // Either member may end the room: the one on the draining process, or the other, whose
  // leaving reaches the draining process through the cluster.
  for (const bool drainingSideLeaves : {true, false}) {
    SCOPED_TRACE(drainingSideLeaves ? "the draining side leaves" : "the other side leaves");
    RedisServer redis;
    ASSERT_TRUE(redis.ok()) << redis.error();
    const std::vector<std::string> options = {"--no-practice", "--idle", "300", "--cluster", redis.url()};
    ServiceProgram draining(options), staying(options);
    ASSERT_NE(draining.port(), 0) << draining.errors();
    ASSERT_NE(staying.port(), 0) << staying.errors();
    // A process takes players before its link to Redis is up, but matches only once it is.
    ASSERT_TRUE(redis.waitLinked(2)) << draining.errors() << staying.errors();
    LineClient here(draining.port()), there(staying.port());
    ASSERT_TRUE(here.signIn("dev-drain-here", "Here"));
    ASSERT_TRUE(there.signIn("dev-drain-there", "There"));
    here.request("startmatch");
    there.request("startmatch");
    ASSERT_TRUE(here.waitForData("setopp").has_value());
    ASSERT_TRUE(there.waitForData("setopp").has_value());
    LineClient idle(draining.port());
    ASSERT_TRUE(idle.signIn("dev-drain-idle", "Idle"));

    draining.signal(SIGTERM);
    ASSERT_TRUE(idle.waitClosed());
    EXPECT_FALSE(LineClient(draining.port()).connected());
    ASSERT_TRUE(here.send(LineClient::sendMessage("to there")));
    const auto atThere = there.waitFor("onmessage");
    ASSERT_TRUE(atThere.has_value());
    EXPECT_EQ((*atThere)["ret_msg"], "to there");
    ASSERT_TRUE(there.send(LineClient::sendMessage("to here")));
    const auto atHere = here.waitFor("onmessage");
    ASSERT_TRUE(atHere.has_value());
    EXPECT_EQ((*atHere)["ret_msg"], "to here");
    EXPECT_TRUE(draining.running());

    LineClient& leaver = drainingSideLeaves ? here : there;
    LineClient& other = drainingSideLeaves ? there : here;
    leaver.request("leavematch");
    EXPECT_TRUE(leaver.waitForData("myoutend").has_value());
    EXPECT_TRUE(other.waitForData("oppout").has_value());
    EXPECT_TRUE(here.waitClosed());
    EXPECT_EQ(draining.waitExit(LineClient::kWait), 0) << draining.errors();
    // The other process goes on serving its player.
    there.request("googleleaderboard");
    EXPECT_TRUE(there.waitFor("googleleaderboard").has_value());
  }
}
