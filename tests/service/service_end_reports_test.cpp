// The ends of matches the service keeps: a device whose link was cut across its finish is
// handed, once it signs in again, the other side's end report (or told that its own never
// reached the other side), a report sent just after the room ended still counts, the kept
// reports are bounded in time and number, a win claim the room's two reports deny is refused,
// and a leave does not lose what a delay still holds.
#include <gtest/gtest.h>

#include "EndReports.h"
#include "LineClient.h"
#include "ServiceFixture.h"
#include "multiplayer/MatchMessages.h"
#include "multiplayer/MatchVerdict.h"

namespace {

// Two signed-in players named A and B in one room of a service with faults honoured.
struct Room {
  explicit Room(unsigned short port) : a(port), b(port), control(port) {
    EXPECT_TRUE(a.signIn("dev-a", "A"));
    EXPECT_TRUE(b.signIn("dev-b", "B"));
    a.request("startmatch");
    b.request("startmatch");
    EXPECT_TRUE(a.waitForData("setopp"));
    EXPECT_TRUE(b.waitForData("setopp"));
  }
  void fault(const std::string& action, const std::string& player, const std::string& direction = "both",
             double seconds = 0) {
    Json::Value value(Json::objectValue);
    value["command"] = "fault";
    value["action"] = action;
    value["player"] = player;
    value["direction"] = direction;
    value["seconds"] = seconds;
    control.send(value);
    const auto answer = control.waitFor("fault");
    ASSERT_TRUE(answer && (*answer)["ret_code"] == "0");
  }
  LineClient a, b, control;
};

vs::ServiceConfig faultConfig() {
  vs::ServiceConfig config = plainConfig();
  config.faults = true;
  return config;
}

match::EndCounts counts(int maps, int m1, int m2, int m3) {
  match::EndCounts out;
  out.maps = maps;
  out.moves[0] = m1;
  out.moves[1] = m2;
  out.moves[2] = m3;
  return out;
}

// An end report as the game sends it: a "msg_main_trunend" with its "final" member.
Json::Value report(const match::EndCounts& end) {
  Json::Value message = match::turnEndMessage(0, 0, 0, 2, 4, end.maps, end.moves[match::mapSlot(end.maps)], "");
  message[match::kFinalMember] = match::finalMember(end);
  return LineClient::sendMessage(match::styledText(message));
}

Json::Value start() {
  const int32_t maps[3] = {5, 6, 7};
  return LineClient::sendMessage(match::styledText(match::initMessage(false, maps, "{}")));
}

// The "endreport" heard before the answer to a keep-alive, or null when none came first.
Json::Value endReportBeforeKeepalive(LineClient& client) {
  client.request("keepalive");
  Json::Value handed;
  for (auto event = client.next(); event && (*event)["command"] != "keepalive"; event = client.next()) {
    const Json::Value payload = LineClient::payload(*event);
    if ((*event)["command"] == "onsetdata" && payload["setdatacom"] == match::kEndReportData) handed = payload;
  }
  return handed;
}

Json::Value claim(const char* command, int wins) {
  Json::Value value(Json::objectValue);
  value["command"] = command;
  if (std::string(command) == "unlockachivement") {
    value["value"] = "achievement1st_multiplayer_win";
    value["subvalue"] = wins;
  } else {
    value["value"] = wins;
  }
  return value;
}

// The "onerror" heard before the answer to a keep-alive, or "" when the request was taken.
std::string errorBeforeKeepalive(LineClient& client) {
  client.request("keepalive");
  std::string error;
  for (auto event = client.next(); event && (*event)["command"] != "keepalive"; event = client.next()) {
    if ((*event)["command"] == "onerror") error = (*event)["ret_msg"].asString();
  }
  return error;
}

}  // namespace

// A's link loses what comes to it, both ends cross, then A is cut: B settled from both reports,
// and A, back and signed in, is handed B's.
TEST(ServiceEndReports, TheReportMissedAcrossACutIsHandedOverAfterTheSignIn) {
  RunningService running(faultConfig());
  Room room(running.port());
  room.fault("drop", "A", "to");
  room.a.send(report(counts(3, 4, 4, 4)));
  ASSERT_TRUE(room.b.waitFor("onmessage"));
  room.b.send(report(counts(2, 5, 6, 0)));
  // B's report reached the service before the cut: its next request was handled after it.
  EXPECT_EQ(errorBeforeKeepalive(room.b), "");
  room.fault("cut", "A");
  ASSERT_TRUE(room.b.waitForData("oppout"));
  room.fault("clear", "A");
  LineClient back(running.port());
  ASSERT_TRUE(back.hello("dev-a", "A"));
  back.request("googlelogin");
  const auto handed = back.waitForData(match::kEndReportData);
  ASSERT_TRUE(handed);
  match::EndCounts theirs;
  ASSERT_TRUE(match::readFinalMember(*handed, theirs));
  EXPECT_EQ(theirs.maps, 2);
  EXPECT_EQ(match::totalMoves(theirs.moves), 11);
}

// A's report was lost on its way (its link lost what it sent): B never had it and counted the
// leave as its win, so A is told its report was never seen.
TEST(ServiceEndReports, AReportThatNeverReachedTheOtherSideIsSaidToBeUnseen) {
  RunningService running(faultConfig());
  Room room(running.port());
  room.fault("drop", "A", "from");
  room.a.send(report(counts(3, 4, 4, 4)));
  room.b.send(report(counts(2, 5, 6, 0)));
  ASSERT_TRUE(room.a.waitFor("onmessage"));
  room.fault("cut", "A");
  ASSERT_TRUE(room.b.waitForData("oppout"));
  LineClient back(running.port());
  ASSERT_TRUE(back.signIn("dev-a", "A"));
  const Json::Value handed = endReportBeforeKeepalive(back);
  EXPECT_EQ(handed[match::kUnseenMember], true) << LineClient::text(handed);
  EXPECT_FALSE(handed.isMember(match::kFinalMember));
}

// B ended just as A's link went: its report comes after the room ended. A, back before it,
// waits, and is handed it as it comes; B hears no error for it.
TEST(ServiceEndReports, AReportSentJustAfterTheRoomEndedStillReachesTheReturningDevice) {
  RunningService running(faultConfig());
  Room room(running.port());
  room.a.send(report(counts(1, 9, 0, 0)));
  ASSERT_TRUE(room.b.waitFor("onmessage"));
  room.fault("cut", "A");
  LineClient back(running.port());
  ASSERT_TRUE(back.signIn("dev-a", "A"));
  EXPECT_TRUE(endReportBeforeKeepalive(back).isNull()) << "nothing to hand over yet";
  room.b.send(report(counts(1, 3, 0, 0)));
  EXPECT_EQ(errorBeforeKeepalive(room.b), "");
  const auto handed = back.waitForData(match::kEndReportData);
  ASSERT_TRUE(handed);
  match::EndCounts theirs;
  ASSERT_TRUE(match::readFinalMember(*handed, theirs));
  EXPECT_EQ(theirs.moves[0], 3);
}

// The room's two reports say A won: B's leaderboard point and first-win achievement are
// refused and told so, A's are kept; a later match of the two starts afresh.
TEST(ServiceEndReports, AWinClaimTheRoomsReportsDenyIsRefused) {
  RunningService running(faultConfig());
  Room room(running.port());
  room.a.send(report(counts(3, 1, 1, 1)));
  room.b.send(report(counts(2, 1, 1, 0)));
  ASSERT_TRUE(room.a.waitFor("onmessage"));
  ASSERT_TRUE(room.b.waitFor("onmessage"));
  for (const char* command : {"changeleaderboard_multiwin", "unlockachivement"}) {
    SCOPED_TRACE(command);
    room.a.send(claim(command, 1));
    EXPECT_EQ(errorBeforeKeepalive(room.a), "");
    room.b.send(claim(command, 1));
    EXPECT_NE(errorBeforeKeepalive(room.b).find("last match was lost"), std::string::npos);
  }
  // A score that does not rise claims nothing.
  room.b.send(claim("changeleaderboard_multiwin", 0));
  EXPECT_EQ(errorBeforeKeepalive(room.b), "");
  room.b.request("googleleaderboard");
  const auto board = room.b.waitFor("googleleaderboard");
  ASSERT_TRUE(board);
  const Json::Value rows = LineClient::payload(*board)["leaderboard"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["name"], "A");
  EXPECT_EQ(rows[0]["score"], 1);
  EXPECT_EQ(rows[1]["score"], 0);
  room.b.request("googleachivement");
  EXPECT_EQ(LineClient::payload(*room.b.waitFor("googleachivement"))["achievements"].size(), 0u);
  // The rematch, won by B, lets B's win count.
  room.a.send(start());
  ASSERT_TRUE(room.b.waitFor("onmessage"));
  room.b.send(report(counts(3, 1, 1, 1)));
  room.a.send(report(counts(1, 1, 0, 0)));
  ASSERT_TRUE(room.a.waitFor("onmessage"));
  ASSERT_TRUE(room.b.waitFor("onmessage"));
  room.b.send(claim("changeleaderboard_multiwin", 1));
  EXPECT_EQ(errorBeforeKeepalive(room.b), "");
}

// A leave while a delay holds messages for the other member: they still arrive, before the
// notice that the sender left.
TEST(ServiceEndReports, ALeaveKeepsWhatADelayHolds) {
  RunningService running(faultConfig());
  Room room(running.port());
  room.fault("delay", "B", "to", 0.5);
  room.a.send(LineClient::sendMessage("held"));
  room.a.request("leavematch");
  ASSERT_TRUE(room.a.waitForData("myoutend"));
  const auto first = room.b.next();
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["command"], "onmessage") << LineClient::text(*first);
  EXPECT_EQ((*first)["ret_msg"], "held");
  EXPECT_TRUE(room.b.waitForData("oppout"));
}

// The kept reports without a network: what each hand-over says, the outcome, the time and
// count bounds.
TEST(EndReports, HandOverOutcomeAndBounds) {
  using Time = vs::EndReports::Time;
  const Time t0{};
  vs::EndReports kept;
  const std::shared_ptr<vs::Member> none;
  // Room 1: both reports passed on; player 1 won on maps.
  kept.roomFormed(1, 1, 2);
  kept.reported(1, 1, counts(3, 1, 1, 1), true);
  kept.reported(1, 2, counts(2, 1, 1, 0), true);
  EXPECT_EQ(kept.outcomeOf(1, t0), match::MatchVerdict::Won);
  EXPECT_EQ(kept.outcomeOf(2, t0), match::MatchVerdict::Lost);
  EXPECT_FALSE(kept.handOver(1, none, t0)) << "nothing is handed over while the room stands";
  kept.roomEnded(1, t0);
  const auto handed = kept.handOver(1, none, t0 + std::chrono::seconds(5));
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->kind, vs::EndReports::HandOver::Kind::Report);
  EXPECT_EQ(handed->counts.maps, 2);
  // Kept for its time after the end, then forgotten.
  EXPECT_TRUE(kept.outcomeOf(2, t0 + vs::EndReports::kKeep));
  EXPECT_FALSE(kept.outcomeOf(2, t0 + vs::EndReports::kKeep + std::chrono::seconds(1)));
  EXPECT_EQ(kept.roomsKept(), 0u);

  // Room 2: player 3's report was lost on its way; a new match forgets the one before.
  const Time t1 = t0 + std::chrono::seconds(1000);
  kept.roomFormed(2, 3, 4);
  kept.reported(2, 3, counts(3, 1, 1, 1), true);
  kept.reported(2, 4, counts(3, 2, 2, 2), true);
  kept.matchStarted(2);
  EXPECT_FALSE(kept.outcomeOf(3, t1));
  kept.reported(2, 3, counts(3, 1, 1, 1), false);
  kept.reported(2, 4, counts(3, 2, 2, 2), false);
  EXPECT_FALSE(kept.outcomeOf(3, t1)) << "neither device had the other's report";
  kept.roomEnded(2, t1);
  const auto unseen = kept.handOver(3, none, t1);
  ASSERT_TRUE(unseen);
  EXPECT_EQ(unseen->kind, vs::EndReports::HandOver::Kind::Unseen);
  // A player's newer room replaces the older for hand-overs and claims.
  kept.roomFormed(3, 3, 5);
  EXPECT_FALSE(kept.handOver(3, none, t1));

  // At most kMostEnded ended rooms are kept: the oldest go first.
  for (uint64_t room = 10; room < 10 + vs::EndReports::kMostEnded + 5; ++room) {
    kept.roomFormed(room, 100 + static_cast<int64_t>(room), 0);
    kept.roomEnded(room, t1);
  }
  EXPECT_LE(kept.roomsKept(), vs::EndReports::kMostEnded + 1);  // + the room that still stands
  EXPECT_FALSE(kept.handOver(110, none, t1)) << "the oldest room was forgotten";
  EXPECT_TRUE(kept.handOver(100 + 10 + static_cast<int64_t>(vs::EndReports::kMostEnded), none, t1));
}
