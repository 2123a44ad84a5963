// The game service's rules over real loopback connections: matching, invitations, relaying in
// order, leaving and dropped connections, records, faults, and clients that break the rules.
#include <gtest/gtest.h>
#include <json/reader.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "LineClient.h"
#include "ServiceFixture.h"
#include "RequestLine.h"
#include "ServiceAddress.h"
#include "ServiceCore.h"
#include "ServiceStore.h"

namespace {

// Two signed-in players matched into one room; the room's setmy payloads are kept.
struct Pair {
  // Signs both players in, queues both, then reads "setmy" before "setopp" on each side. The
  // device id is "dev-" plus the name, so two pairs on one service need different names: a second
  // connection of the same device replaces the first. The checks are EXPECT because ASSERT returns
  // from its function, which a constructor does not allow.
  explicit Pair(unsigned short port, const std::string& a = "A", const std::string& b = "B")
      : first(port), second(port) {
    EXPECT_TRUE(first.signIn("dev-" + a, a));
    EXPECT_TRUE(second.signIn("dev-" + b, b));
    first.request("startmatch");
    second.request("startmatch");
    auto my1 = first.waitForData("setmy");
    auto my2 = second.waitForData("setmy");
    EXPECT_TRUE(my1 && my2);
    // Without a "setmy" the member stays a null JSON value, and the empty optional is not read.
    if (my1) firstMe = *my1;
    if (my2) secondMe = *my2;
    auto opp1 = first.waitForData("setopp");
    auto opp2 = second.waitForData("setopp");
    EXPECT_TRUE(opp1 && opp2);
  }
  LineClient first, second;
  Json::Value firstMe, secondMe;
};

// The random number keeps runs at the same time out of each other's directory. The directory
// exists on return, and the caller removes it once its service has stopped.
std::string tempDir(const char* name) {
  std::random_device random;
  const auto dir = std::filesystem::temp_directory_path() /
                   (std::string("velmstone-service-") + name + "-" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace

TEST(ServiceMatching, TwoWaitingPlayersShareARoomWithDistinctParticipantIds) {
  RunningService running(plainConfig());
  LineClient a(running.port()), b(running.port());
  ASSERT_TRUE(a.signIn("dev-a", "Ann"));
  ASSERT_TRUE(b.signIn("dev-b", "Bo"));
  a.request("startmatch");
  b.request("startmatch");
  const auto myA = a.waitForData("setmy");
  ASSERT_TRUE(myA);
  // The opponent's identity comes as a peer message before "setopp".
  const auto identity = a.waitFor("onmessage");
  ASSERT_TRUE(identity);
  // The identity is an ordinary relayed message whose "ret_msg" is itself JSON. Its "parid" is
  // compared at the end with the one Bo got in his own "setmy", so both sides must agree on who he
  // is.
  const Json::Value opp = LineClient::payload(*identity);
  EXPECT_EQ(opp["command"], "sendmydata");
  EXPECT_EQ(opp["name"], "Bo");
  const auto setopp = a.waitForData("setopp");
  ASSERT_TRUE(setopp);
  EXPECT_EQ((*setopp)["name"], "Bo");
  EXPECT_EQ((*setopp)["practice"], false);
  const auto myB = b.waitForData("setmy");
  ASSERT_TRUE(myB);
  EXPECT_EQ((*myA)["name"], "Ann");
  EXPECT_FALSE((*myA)["id"].asString().empty());
  EXPECT_NE((*myA)["id"], (*myB)["id"]) << "ids come from the service, one per device";
  EXPECT_FALSE((*myA)["parid"].asString().empty());
  EXPECT_NE((*myA)["parid"], (*myB)["parid"]);
  EXPECT_EQ(opp["parid"], (*myB)["parid"]);
}

TEST(ServiceRelay, MessagesArriveAtTheOtherMemberOnlyAndInOrder) {
  vs::ServiceConfig config = plainConfig();
  // The 300 pings go out without a pause and a few more lines follow them. A burst of 1000 keeps
  // the rate limit from cutting the connection as a flood.
  config.rateBurst = 1000;
  RunningService running(config);
  Pair room1(running.port(), "A1", "B1");
  Pair room2(running.port(), "A2", "B2");
  // Each ping carries its place as "n", so a lost, repeated or swapped message shows at the first
  // index where the two loops differ.
  for (int i = 0; i < 300; ++i) room1.first.send(LineClient::sendMessage("{\"command\":\"ping\",\"n\":" + std::to_string(i) + "}"));
  for (int i = 0; i < 300; ++i) {
    const auto message = room1.second.waitFor("onmessage");
    ASSERT_TRUE(message) << i;
    EXPECT_EQ(LineClient::payload(*message)["n"], i);
  }
  // Equal payloads still arrive as distinct event texts.
  room1.first.send(LineClient::sendMessage("same"));
  room1.first.send(LineClient::sendMessage("same"));
  const auto once = room1.second.waitFor("onmessage");
  const auto twice = room1.second.waitFor("onmessage");
  ASSERT_TRUE(once && twice);
  EXPECT_EQ((*twice)["ret_msg"], "same");
  // The payloads are equal, so the difference has to come from the rest of the event. The relayed
  // line has a "seq" member for this.
  EXPECT_NE(LineClient::text(*once), LineClient::text(*twice));
  // Members naming another room's player or room reach only their own partner.
  Json::Value aimed = LineClient::sendMessage("aimed");
  aimed["to"] = room2.secondMe["id"];
  aimed["room"] = 2;
  aimed["parid"] = room2.secondMe["parid"];
  room1.first.send(aimed);
  // Waiting here also settles that the service has handled the aimed message before "marker" is
  // sent in the other room.
  EXPECT_EQ((*room1.second.waitFor("onmessage"))["ret_msg"], "aimed");
  // Room 2 has relayed no test message so far. If the aimed one had gone there, it would be ahead
  // of "marker" and this wait would return it instead.
  room2.first.send(LineClient::sendMessage("marker"));
  EXPECT_EQ((*room2.second.waitFor("onmessage"))["ret_msg"], "marker") << "nothing else reached the other room";
  // "gamestart" is acknowledged to the sender.
  room1.second.request("gamestart");
  EXPECT_TRUE(room1.second.waitForData("gamestart"));
  EXPECT_EQ(running.service().handledCount("gamestart"), 1u);
}

TEST(ServiceRelay, LeavingAndDroppedConnectionsTellTheOtherMember) {
  RunningService running(plainConfig());
  {
    Pair pair(running.port());
    pair.first.request("leavematch");
    EXPECT_TRUE(pair.first.waitForData("myoutend"));
    EXPECT_TRUE(pair.second.waitForData("oppout"));
    // The one who left is never told that the other left.
    pair.first.request("googleleaderboard");
    // The leaderboard answer closes the stretch to look at: an "oppout" caused by the leaving
    // would have come before it. The loop also ends when next() gives no event.
    for (auto event = pair.first.next(); event && (*event)["command"] != "googleleaderboard"; event = pair.first.next()) {
      EXPECT_NE(LineClient::payload(*event)["setdatacom"], "oppout");
    }
    // The member left behind has nobody to relay to and is told so with an error; the message is
    // not dropped in silence.
    pair.second.send(LineClient::sendMessage("after"));
    const auto error = pair.second.waitFor("onerror");
    ASSERT_TRUE(error);
    EXPECT_NE((*error)["ret_msg"].asString().find("no other player"), std::string::npos);
    // Both can be matched again, and a dropped connection counts as leaving.
    pair.first.request("startmatch");
    // The second player never sent "leavematch". Losing its partner must have freed it from the
    // old room, or this request could not bring a new opponent.
    pair.second.request("startmatch");
    ASSERT_TRUE(pair.first.waitForData("setopp"));
    ASSERT_TRUE(pair.second.waitForData("setopp"));
    pair.second.closeNow();
    EXPECT_TRUE(pair.first.waitForData("oppout"));
  }
  // A player who leaves the queue is not matched afterwards.
  LineClient a(running.port()), b(running.port());
  ASSERT_TRUE(a.signIn("dev-q1", "Q1"));
  ASSERT_TRUE(b.signIn("dev-q2", "Q2"));
  a.request("startmatch");
  a.request("leavematch");
  // The answer shows that a is out of the queue before b asks. Without this wait the two requests
  // travel on separate connections, and b's could be handled first.
  EXPECT_TRUE(a.waitForData("myoutend"));
  b.request("startmatch");
  b.send(LineClient::sendMessage("alone"));
  EXPECT_TRUE(b.waitFor("onerror")) << "nobody to send to: b waits alone";
}

// The commands a client hears before the answer to a request it makes now.
std::vector<std::string> heardBefore(LineClient& client, const std::string& command) {
  client.request(command);
  std::vector<std::string> heard;
  // The command must be one whose answer carries the same name, as "googleleaderboard" does,
  // because that name ends the loop. An empty result means that nothing came before the answer.
  for (auto event = client.next(); event && (*event)["command"] != command; event = client.next()) {
    heard.push_back((*event)["command"].asString());
  }
  return heard;
}

// Without an answer the result is a null JSON value, so the checks on sizes and ids fail in the
// test rather than reading an empty optional.
Json::Value inviteList(LineClient& client) {
  client.request("googleinvitelist");
  const auto list = client.waitFor("googleinvitelist");
  return list ? LineClient::payload(*list) : Json::Value();
}

// The target is a JSON value and not a string, so that a test can also send a number where an id
// belongs.
Json::Value targeted(const Json::Value& target) {
  Json::Value value(Json::objectValue);
  value["command"] = "googleinvite";
  value["target"] = target;
  return value;
}

TEST(ServiceInvitations, APlayerChosenFromTheListIsTheOnlyOneInvited) {
  RunningService running(plainConfig());
  LineClient host(running.port()), alpha(running.port()), beta(running.port()), mallory(running.port());
  ASSERT_TRUE(host.signIn("dev-h", "Host"));
  ASSERT_TRUE(alpha.signIn("dev-a", "Alpha"));
  // Host and Alpha meet in a room and leave it.
  host.request("startmatch");
  alpha.request("startmatch");
  ASSERT_TRUE(host.waitForData("setopp"));
  ASSERT_TRUE(alpha.waitForData("setopp"));
  host.request("leavematch");
  ASSERT_TRUE(host.waitForData("myoutend"));
  // Host has already gone, so Alpha is alone in the room. The leaderboard answer on the next line
  // shows that this request was handled before the others sign in.
  alpha.request("leavematch");
  ASSERT_TRUE(heardBefore(alpha, "googleleaderboard").size() < 10);
  // Beta and Mallory come after the match, so they belong in "online" but not in "met".
  ASSERT_TRUE(beta.signIn("dev-b", "Beta"));
  ASSERT_TRUE(mallory.signIn("dev-m", "Mallory"));

  const Json::Value list = inviteList(host);
  ASSERT_EQ(list["met"].size(), 1u);
  EXPECT_EQ(list["met"][0]["name"], "Alpha");
  std::vector<std::string> online;
  for (const Json::Value& row : list["online"]) online.push_back(row["name"].asString());
  EXPECT_EQ(online, (std::vector<std::string>{"Mallory", "Beta", "Alpha"})) << "newest first, never oneself";
  // The sign-ins after Host were Alpha, Beta, Mallory. Newest first makes that Mallory, Beta,
  // Alpha, so index 1 is Beta.
  const Json::Value betaId = list["online"][1]["id"];

  // A player the host was not offered, though signed in and free: Late came after the list.
  LineClient late(running.port());
  ASSERT_TRUE(late.signIn("dev-l", "Late"));
  // Late signed in last and is therefore row 0 of Beta's fresh list. The id has to come through
  // Beta: a new list for Host would offer Late to Host and spoil the case.
  const Json::Value lateId = inviteList(beta)["online"][0]["id"];
  ASSERT_TRUE(lateId.isString());
  // A real id that was not offered, an id nobody was given, a number and an empty text each get an
  // error. The wait after each one ties the error to its own target.
  for (const Json::Value& target : {lateId, Json::Value("vp0000000000000000"), Json::Value(5), Json::Value("")}) {
    host.send(targeted(target));
    EXPECT_TRUE(host.waitFor("onerror")) << target;
  }

  host.send(targeted(betaId));
  const auto invited = beta.waitFor("googleinviteed");
  ASSERT_TRUE(invited);
  EXPECT_EQ((*invited)["ret_msg"], "Host");
  // A refused invitation would put an "onerror" ahead of the leaderboard answer. A successful one
  // sends the host nothing, so the list must be empty.
  EXPECT_TRUE(heardBefore(host, "googleleaderboard").empty()) << "the invitation was made";
  // Beta's invitation has already arrived, so a stray one to these players would come ahead of
  // their leaderboard answers. Other events may be heard too, which is why invitations are counted
  // and the list is not required to be empty.
  for (LineClient* other : {&alpha, &mallory, &late}) {
    const auto heard = heardBefore(*other, "googleleaderboard");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "googleinviteed"), 0) << "only the chosen player is invited";
  }
  // The acceptance names no host. The service knows which invitation is open for Beta and puts
  // both players in a room.
  beta.request("googleinviteedok");
  EXPECT_EQ((*host.waitForData("setopp"))["name"], "Beta");
}

TEST(ServiceInvitations, InvitedIdlePlayersAcceptTheNewestInvitation) {
  RunningService running(plainConfig());
  LineClient host(running.port()), guest(running.port()), busy1(running.port()), busy2(running.port());
  ASSERT_TRUE(host.signIn("dev-h", "Host"));
  // No other player has signed in yet, so an invitation without a target finds no one and gets an
  // error.
  host.request("googleinvite");
  EXPECT_TRUE(host.waitFor("onerror")) << "nobody to invite yet";
  ASSERT_TRUE(guest.signIn("dev-g", "Guest"));
  ASSERT_TRUE(busy1.signIn("dev-x", "X"));
  ASSERT_TRUE(busy2.signIn("dev-y", "Y"));
  // X and Y are put in a room first, which leaves Guest as the one idle player when Host invites
  // again.
  busy1.request("startmatch");
  busy2.request("startmatch");
  ASSERT_TRUE(busy1.waitForData("setopp"));
  ASSERT_TRUE(busy2.waitForData("setopp"));
  host.request("googleinvite");
  const auto invited = guest.waitFor("googleinviteed");
  ASSERT_TRUE(invited);
  EXPECT_EQ((*invited)["ret_msg"], "Host");
  // Asking again is not announced again. The host's answered request shows the repeat was
  // handled; anything it sent the guest would come before the guest's own answer.
  host.request("googleinvite");
  host.request("googleleaderboard");
  ASSERT_TRUE(host.waitFor("googleleaderboard"));
  guest.request("googleleaderboard");
  // This reads the very next event with next() and not waitFor(), so a second invitation would be
  // seen here and not passed over.
  const auto afterRepeat = guest.next();
  ASSERT_TRUE(afterRepeat);
  EXPECT_EQ((*afterRepeat)["command"], "googleleaderboard") << "a repeated invitation reached the guest again";
  // Signing in again with the invitation still open announces it as "gcminviteed".
  guest.request("googlelogout");
  ASSERT_TRUE(guest.waitFor("googlelogout"));
  guest.request("googlelogin");
  ASSERT_TRUE(guest.waitFor("gcminviteed"));
  guest.request("gcminviteedok");
  const auto opp = guest.waitForData("setopp");
  ASSERT_TRUE(opp);
  EXPECT_EQ((*opp)["name"], "Host");
  EXPECT_EQ((*host.waitForData("setopp"))["name"], "Guest");
  // Players in a room were not invited; an accepted invitation is gone.
  busy1.send(LineClient::sendMessage("check"));
  EXPECT_EQ((*busy2.waitFor("onmessage"))["ret_msg"], "check");
  guest.request("leavematch");
  ASSERT_TRUE(guest.waitForData("myoutend"));
  // Guest has left the room first, so the error comes from there being no open invitation and not
  // from Guest still being in a match.
  guest.request("googleinviteview");
  EXPECT_TRUE(guest.waitFor("onerror"));
}

TEST(ServiceRecords, KeptPerPlayerAcrossRestartsAndListed) {
  const std::string dir = tempDir("records");
  vs::ServiceConfig config = plainConfig();
  config.dataDir = dir;
  {
    // This service ends with the block, before another one opens the same directory. What the
    // second one shows must therefore have been read back from disk.
    RunningService running(config);
    LineClient a(running.port()), b(running.port());
    ASSERT_TRUE(a.signIn("dev-a", "Ann"));
    ASSERT_TRUE(b.signIn("dev-b", "Bo"));
    Json::Value record(Json::objectValue);
    record["command"] = "changejavadata";
    // The record travels as JSON text inside a string member, line breaks included. It comes back
    // as text too, which is why the restarted half of the test parses it again.
    record["value"] = "{\n  \"m_win\" : 5,\n  \"m_draw\" : 2,\n  \"m_lose\" : 3\n}";
    a.send(record);
    // Ann sends 5 and later 4, Bo sends 7. The later 4 must not replace the 5, so the board reads
    // Bo 7, Ann 5.
    for (const auto& [client, score] : {std::pair{&a, 5}, std::pair{&b, 7}, std::pair{&a, 4}}) {
      Json::Value value(Json::objectValue);
      value["command"] = "changeleaderboard_multiwin";
      value["value"] = score;
      client->send(value);
    }
    Json::Value achievement(Json::objectValue);
    achievement["command"] = "unlockachivement";
    achievement["value"] = "achievement1st_multiplayer_win";
    achievement["subvalue"] = 5;
    a.send(achievement);
    // Scores that are taken get no answer of their own. This list and Bo's below are asked for on
    // the same connections after the scores, so the scores have been handled before the service
    // stops.
    a.request("googleachivement");
    const auto mine = a.waitFor("googleachivement");
    ASSERT_TRUE(mine);
    EXPECT_EQ(LineClient::payload(*mine)["achievements"][0]["key"], "achievement1st_multiplayer_win");
    b.request("googleachivement");
    EXPECT_EQ(LineClient::payload(*b.waitFor("googleachivement"))["achievements"].size(), 0u) << "only the signed-in player's";
  }
  RunningService again(config);
  LineClient a(again.port());
  // The hello alone does not sign in. That leaves the "checksavedata" answer of the explicit
  // "googlelogin" for this test to read.
  ASSERT_TRUE(a.hello("dev-a", "Ann"));
  a.request("googlelogin");
  const auto cloud = a.waitForData("checksavedata");
  ASSERT_TRUE(cloud);
  Json::Value value;
  ASSERT_TRUE(ve::parseJsonObject((*cloud)["value"].asString(), value));
  EXPECT_EQ(value["m_win"], 5);
  EXPECT_EQ(value["m_draw"], 2);
  EXPECT_EQ(value["m_lose"], 3);
  a.request("googleleaderboard");
  const auto board = a.waitFor("googleleaderboard");
  ASSERT_TRUE(board);
  const Json::Value rows = LineClient::payload(*board)["leaderboard"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["name"], "Bo");
  EXPECT_EQ(rows[0]["score"], 7);
  EXPECT_EQ(rows[1]["name"], "Ann");
  EXPECT_EQ(rows[1]["score"], 5) << "the higher score is kept";
  std::filesystem::remove_all(dir);
}

TEST(ServiceRecords, TheLeaderboardMarksThePlayersOwnRowInsideOrOutsideTheTen) {
  vs::ServiceConfig config = plainConfig();
  // The test brings 13 new devices within moments: P0 to P10, "Me" and "New". The raised limit
  // keeps registrations from being refused.
  config.registrationsPerMinute = 1000;
  RunningService running(config);
  // Eleven players score 20 down to 10; "Me" then ties the eleventh at 10, outside the ten.
  auto scoreAndList = [&](const std::string& name, int score) {
    // Each call is a fresh connection that closes on return. A name used again gives the same
    // device id, so the second call for "P3" is the same player and not a new one.
    LineClient client(running.port());
    EXPECT_TRUE(client.signIn("dev-" + name, name));
    Json::Value value(Json::objectValue);
    value["command"] = "changeleaderboard_multiwin";
    value["value"] = score;
    client.send(value);
    // Asked for on the same connection after the score, so the board already counts it. If the
    // score was refused, the wait passes over that error and still finds the board.
    client.request("googleleaderboard");
    const auto board = client.waitFor("googleleaderboard");
    return board ? LineClient::payload(*board) : Json::Value();
  };
  // P0 gets 20, P1 gets 19 and so on to P10 with 10. The ten rows shown are P0 to P9, the last of
  // them with 11 points.
  for (int i = 0; i <= 10; ++i) scoreAndList(std::string("P").append(std::to_string(i)), 20 - i);
  const Json::Value outside = scoreAndList("Me", 10);
  ASSERT_EQ(outside["leaderboard"].size(), 10u);
  for (const Json::Value& row : outside["leaderboard"]) EXPECT_FALSE(row.isMember("me")) << row["name"];
  EXPECT_EQ(outside["mine"]["name"], "Me");
  EXPECT_EQ(outside["mine"]["score"], 10);
  // Ten players have more than 10 points, so both P10 and "Me" rank 1 + 10 = 11, whichever of them
  // came first.
  EXPECT_EQ(outside["mine"]["rank"], 11) << "equal scores share a rank";

  // P3 already holds 20 - 3 = 17. A score of 0 does not lower that, so P3 stays at index 3 of the
  // board, marked there with "me" and without a separate "mine".
  const Json::Value inside = scoreAndList("P3", 0);
  EXPECT_FALSE(inside.isMember("mine"));
  ASSERT_EQ(inside["leaderboard"].size(), 10u);
  for (Json::ArrayIndex i = 0; i < inside["leaderboard"].size(); ++i) {
    const Json::Value& row = inside["leaderboard"][i];
    EXPECT_EQ(row.isMember("me"), i == 3) << row["name"];
  }
  EXPECT_EQ(inside["leaderboard"][3]["me"], true);

  const Json::Value none = scoreAndList("New", -1);  // refused: no score of its own
  EXPECT_FALSE(none.isMember("mine"));
}

TEST(ServiceRecords, APlayerKeepsABoundedNumberOfAchievementKeys) {
  RunningService running(plainConfig());
  LineClient a(running.port());
  ASSERT_TRUE(a.signIn("dev-a", "Ann"));
  auto unlock = [&](const std::string& key, int value) {
    Json::Value request(Json::objectValue);
    request["command"] = "unlockachivement";
    request["value"] = key;
    request["subvalue"] = value;
    a.send(request);
  };
  // Fills the player's keys exactly to the limit. No answers are read here, so a refusal of any of
  // these would turn up as the first event below.
  for (int i = 0; i < vs::kMaxAchievementKeys; ++i) unlock("key" + std::to_string(i), 1);
  // One new key more is refused with a reason; a known key still rises.
  unlock("one-too-many", 1);
  unlock("key0", 9);
  a.request("googleachivement");
  // Events are taken one by one with next(). The first must be the refusal of "one-too-many" and
  // the second the list, which leaves no place for another error between them.
  const auto refused = a.next();
  ASSERT_TRUE(refused);
  ASSERT_EQ((*refused)["command"], "onerror");
  EXPECT_NE((*refused)["ret_msg"].asString().find("one-too-many"), std::string::npos);
  const auto list = a.next();
  ASSERT_TRUE(list);
  ASSERT_EQ((*list)["command"], "googleachivement") << "nothing else was refused";
  const Json::Value rows = LineClient::payload(*list)["achievements"];
  ASSERT_EQ(rows.size(), static_cast<Json::ArrayIndex>(vs::kMaxAchievementKeys));
  EXPECT_EQ(rows[0]["key"], "key0");
  // The rise from 1 to 9 changed the existing row, and the number of rows stayed at the limit.
  EXPECT_EQ(rows[0]["value"], 9);
}

TEST(ServiceRecords, SecretsAreStoredOnlyAsSaltedHashes) {
  const std::string dir = tempDir("secrets");
  vs::ServiceConfig config = plainConfig();
  config.dataDir = dir;
  const std::string secret = "SecretThatMustNotBeStored_0123456789";
  {
    RunningService running(config);
    LineClient a(running.port());
    ASSERT_TRUE(a.hello("dev-a", "Ann", secret));
    LineClient thief(running.port());
    // The device id was registered a moment ago with Ann's secret. A second hello for it must
    // bring the same secret, or it is refused and the connection closed.
    EXPECT_FALSE(thief.hello("dev-a", "Thief", std::string(40, 'x'))) << "a known device with another secret";
    EXPECT_TRUE(thief.waitClosed());
    EXPECT_EQ(running.log().find(secret), std::string::npos);
  }
  // The block above has ended the service, so the files are read after its last write. All of them
  // are searched as raw bytes, so a copy of the secret in a side file of the database would be
  // found too.
  std::string bytes;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    bytes += std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Without this check, the search below would also pass on a directory where nothing had been
  // written.
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find(secret), std::string::npos);
  // The same secret hashed with two different first arguments gives two results, so equal secrets
  // of two devices need not look equal in the store.
  EXPECT_NE(vs::hashSecret("a", secret), vs::hashSecret("b", secret));
  std::filesystem::remove_all(dir);
}

TEST(ServiceHostileClients, BadMembersAreRefusedAndChangeNothing) {
  RunningService running(plainConfig());
  LineClient a(running.port());
  ASSERT_TRUE(a.signIn("dev-a", "Ann"));
  // The lines cover members of the wrong type, numbers that are negative, fractional or far too
  // large, text that is no JSON, unknown commands, an array in place of an object, a line cut
  // short, and a fault request to a service that has faults off.
  const char* requests[] = {
      R"({"command":"sendmessage","ret_msg":{"command":"ping"}})",
      R"({"command":"changeleaderboard_multiwin","value":"999"})",
      R"({"command":"changeleaderboard_multiwin","value":1.5})",
      R"({"command":"changeleaderboard_multiwin","value":-4})",
      R"({"command":"changeleaderboard_multiwin","value":1e300})",
      R"({"command":"unlockachivement","value":"x'); DROP TABLE players;--","subvalue":1})",
      R"({"command":"unlockachivement","value":7,"subvalue":1})",
      R"({"command":"changejavadata","value":"not json"})",
      R"({"command":"changejavadata","value":"{\"m_win\":\"many\"}"})",
      R"({"command":"changejavadata","value":{"m_win":1}})",
      R"({"command":"no such thing"})",
      R"({"command":5})",
      R"(["command","googlelogin"])",
      R"({"command":"googlelogin",)",
      R"({"command":"fault","action":"cut","player":"Ann"})",
  };
  for (const char* request : requests) {
    a.sendRaw(std::string(request) + "\n");
    // One event is read for each line. An answer too many would be taken for the next line's, and
    // the connection must stay open through the whole list.
    const auto answer = a.next();
    ASSERT_TRUE(answer) << request;
    EXPECT_EQ((*answer)["command"], "onerror") << request;
    EXPECT_FALSE((*answer)["ret_msg"].asString().empty()) << request;
  }
  a.request("googleleaderboard");
  // Both lists are still empty, so none of the refused scores and achievements left a trace in the
  // store.
  EXPECT_EQ(LineClient::payload(*a.waitFor("googleleaderboard"))["leaderboard"].size(), 0u);
  a.request("googleachivement");
  EXPECT_EQ(LineClient::payload(*a.waitFor("googleachivement"))["achievements"].size(), 0u);
  EXPECT_NE(running.log().find("faults are not enabled"), std::string::npos);

  // Requests before the hello end the connection; so does a second device's bad hello.
  LineClient early(running.port());
  early.request("googlelogin");
  EXPECT_TRUE(early.waitClosed());
  LineClient badHello(running.port());
  // The blank and the slashes make this device id unacceptable, and the refusal closes the
  // connection.
  EXPECT_FALSE(badHello.hello("dev a/../", "x"));
  EXPECT_TRUE(badHello.waitClosed());
}

TEST(ServiceHostileClients, LinesAreReadWholeHoweverTheyArriveUpTo64KiB) {
  RunningService running(plainConfig());
  // A hello in pieces and two requests in one write are each read as one line.
  LineClient pieces(running.port());
  const std::string hello = "{\"command\":\"hello\",\"device\":\"dev-pieces\",\"secret\":\"" +
                            std::string(40, 's') + "\",\"name\":\"Pieces\"}\n";
  // Seven bytes a write breaks the line inside keys and values. The service has to hold the pieces
  // until the line end arrives.
  for (std::size_t at = 0; at < hello.size(); at += 7) pieces.sendRaw(hello.substr(at, 7));
  const auto answer = pieces.waitFor("hello");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ((*answer)["ret_code"].asString(), "0");
  // The first request ends in "\r\n" and the second in "\n". Both line ends must be taken, and the
  // rest of the read after the first line must not be lost.
  pieces.sendRaw("{\"command\":\"googlelogin\"}\r\n{\"command\":\"keepalive\"}\n");
  EXPECT_TRUE(pieces.waitFor("googlelogin").has_value());
  EXPECT_TRUE(pieces.waitFor("keepalive").has_value());

  // A line of exactly 64 KiB (without its end) is read; one byte more cuts the connection.
  const std::string head = "{\"command\":\"sendmessage\",\"ret_msg\":\"";
  const std::string tail = "\"}";
  // Pads the payload so that the whole line has the wanted size. The head is 36 bytes and the tail
  // 2, so 65536 bytes need 65536 - 38 = 65498 times 'x'.
  const auto line = [&](std::size_t size) { return head + std::string(size - head.size() - tail.size(), 'x') + tail; };
  pieces.sendRaw(line(vs::kMaxLineBytes) + "\n");
  // This client is in no room, so the error about a missing player shows that the long line was
  // read and understood, not refused for its size.
  const auto refused = pieces.waitFor("onerror");
  ASSERT_TRUE(refused.has_value()) << "a line at the limit is read and answered";
  EXPECT_NE((*refused)["ret_msg"].asString().find("no other player"), std::string::npos);
  pieces.sendRaw(line(vs::kMaxLineBytes + 1) + "\n");
  EXPECT_TRUE(pieces.waitClosed());
  EXPECT_NE(running.log().find("line longer than 64 KiB"), std::string::npos);
}

TEST(ServiceHostileClients, HugeLinesFloodsAndSilenceCutOnlyTheirConnection) {
  vs::ServiceConfig config = plainConfig();
  // After a burst of 50 lines just one a second is allowed. The 200 keepalives sent in a single
  // write overrun that, while the pair's few lines stay far below it.
  config.ratePerSecond = 1;
  config.rateBurst = 50;
  RunningService running(config);
  Pair pair(running.port());

  LineClient huge(running.port());
  ASSERT_TRUE(huge.hello("dev-huge", "Huge"));
  huge.sendRaw("{\"command\":\"sendmessage\",\"ret_msg\":\"" + std::string(70 * 1024, 'x') + "\"}\n");
  EXPECT_TRUE(huge.waitClosed());
  LineClient flood(running.port());
  ASSERT_TRUE(flood.hello("dev-flood", "Flood"));
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "{\"command\":\"keepalive\"}\n";
  flood.sendRaw(lines);
  EXPECT_TRUE(flood.waitClosed());
  const std::string log = running.log();
  EXPECT_NE(log.find("line longer than 64 KiB"), std::string::npos) << log;
  EXPECT_NE(log.find("flooding"), std::string::npos) << log;
  // The short idle limit gets a service of its own. On the first one it could also cut the pair,
  // which sends nothing while the other clients are tested.
  vs::ServiceConfig quick = plainConfig();
  quick.idleSeconds = 0.3;
  RunningService impatient(quick);
  LineClient silent(impatient.port());
  ASSERT_TRUE(silent.hello("dev-silent", "Silent"));
  EXPECT_TRUE(silent.waitClosed()) << "idle connections are cut";
  EXPECT_NE(impatient.log().find("idle"), std::string::npos);

  // A payload whose relayed line would pass the cap once escaped is refused to its sender.
  // (raw control bytes are one byte each in the request and six once escaped).
  pair.first.sendRaw("{\"command\":\"sendmessage\",\"ret_msg\":\"" + std::string(20 * 1024, '\x01') + "\"}\n");
  // The 20480 control bytes fit in the request, but escaped as six bytes each they become 122880,
  // well over the 65536 allowed. Only the sender hears of it.
  const auto refused = pair.first.waitFor("onerror");
  ASSERT_TRUE(refused);
  EXPECT_NE((*refused)["ret_msg"].asString().find("too long"), std::string::npos);
  // A line just under the cap still goes through, and the room was never disturbed.
  const std::string payload(64 * 1024 - 100, 'y');
  // The payload is 65536 - 100 = 65436 bytes. The 100 bytes left over hold the members around it,
  // in the request and in the relayed line alike.
  pair.first.send(LineClient::sendMessage(payload));
  const auto big = pair.second.waitFor("onmessage");
  ASSERT_TRUE(big);
  EXPECT_EQ((*big)["ret_msg"].asString().size(), payload.size());
}

TEST(ServiceDevices, ANewConnectionOfTheSameDeviceReplacesTheOld) {
  RunningService running(plainConfig());
  Pair pair(running.port());
  LineClient again(running.port());
  // Pair's first player is named "A" by default and so has the device id "dev-A". This hello takes
  // over that device, and for the room the closed connection counts as leaving.
  ASSERT_TRUE(again.hello("dev-A", "A"));
  EXPECT_TRUE(pair.first.waitClosed());
  EXPECT_TRUE(pair.second.waitForData("oppout"));
}

TEST(ServiceFaults, DropDelayAndCutOnRequestOnlyWithTheFlag) {
  vs::ServiceConfig config = plainConfig();
  config.faults = true;
  RunningService running(config);
  Pair pair(running.port());
  // This connection sends no hello. With faults enabled the service answers its fault requests all
  // the same, and it stays outside the match it disturbs.
  LineClient control(running.port());
  auto fault = [&](const std::string& action, const std::string& direction, double seconds) {
    Json::Value value(Json::objectValue);
    value["command"] = "fault";
    value["action"] = action;
    value["player"] = "A";
    value["direction"] = direction;
    value["seconds"] = seconds;
    control.send(value);
    // Waiting for the answer makes sure the fault is in force before the test sends the messages
    // that should meet it.
    const auto answer = control.next();
    return answer && (*answer)["command"] == "fault" && (*answer)["ret_code"] == "0";
  };
  // "from" covers what A sends and leaves what A receives alone, so B's "kept" still arrives.
  ASSERT_TRUE(fault("drop", "from", 0));
  pair.first.send(LineClient::sendMessage("lost"));
  pair.second.send(LineClient::sendMessage("kept"));
  EXPECT_EQ((*pair.first.waitFor("onmessage"))["ret_msg"], "kept") << "only A's side is dropped";
  ASSERT_TRUE(fault("clear", "both", 0));
  ASSERT_TRUE(fault("delay", "to", 0.2));
  // Each of the five is held back for 0.2 seconds on its way to A. They must come out in the order
  // they went in, which the loop below checks by number.
  for (int i = 0; i < 5; ++i) pair.second.send(LineClient::sendMessage(std::string(1, 'd').append(std::to_string(i))));
  pair.first.send(LineClient::sendMessage("first"));
  // The delay applies to A's incoming side alone, so A's own message reaches B. It is also the
  // first message B sees, which shows that "lost" was dropped and not merely late.
  EXPECT_EQ((*pair.second.waitFor("onmessage"))["ret_msg"], "first") << "the dropped message never came";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ((*pair.first.waitFor("onmessage"))["ret_msg"], std::string("d").append(std::to_string(i)));
  }
  // The cut closes A's connection from the service's side, and B is told just as when a player
  // drops off.
  ASSERT_TRUE(fault("cut", "both", 0));
  EXPECT_TRUE(pair.first.waitClosed());
  EXPECT_TRUE(pair.second.waitForData("oppout"));
}

TEST(ServiceFaults, MessagesHeldByADelayKeepTheirOrderWhenItIsCleared) {
  vs::ServiceConfig config = plainConfig();
  config.faults = true;
  RunningService running(config);
  Pair pair(running.port());
  LineClient control(running.port());
  auto fault = [&](const std::string& action, double seconds) {
    Json::Value value(Json::objectValue);
    value["command"] = "fault";
    value["action"] = action;
    value["player"] = "A";
    value["direction"] = "to";
    value["seconds"] = seconds;
    control.send(value);
    const auto answer = control.next();
    return answer && (*answer)["ret_code"] == "0";
  };
  // Three seconds is long enough for the clear below to come while the messages are still held.
  ASSERT_TRUE(fault("delay", 3));
  for (int i = 0; i < 3; ++i) pair.second.send(LineClient::sendMessage("held" + std::to_string(i)));
  // A message of B's handled after all of them shows they are held.
  pair.second.request("googleleaderboard");
  ASSERT_TRUE(pair.second.waitFor("googleleaderboard"));
  ASSERT_TRUE(fault("clear", 0));
  // No delay is in force for this one. If the held messages were left to run out their time after
  // the clear, it would overtake them and arrive first.
  pair.second.send(LineClient::sendMessage("after"));
  for (const char* expected : {"held0", "held1", "held2", "after"}) {
    const auto message = pair.first.waitFor("onmessage");
    ASSERT_TRUE(message) << expected;
    EXPECT_EQ((*message)["ret_msg"], expected);
  }
}

TEST(ServiceOptions, CommandLine) {
  // The parser returns an error text and a config together; an empty text means that every option
  // was taken. The pace is given as "shortest:longest", so 0.2 is the longest move time.
  auto parsedOptions = vs::parseServiceOptions({"--listen", "127.0.0.1:0", "--faults", "--no-practice",
                                                "--practice-wait", "0.5", "--practice-pace", "0.1:0.2"});
  EXPECT_TRUE(parsedOptions.error.empty()) << parsedOptions.error;
  EXPECT_EQ(parsedOptions.config.port, 0);
  EXPECT_TRUE(parsedOptions.config.faults);
  EXPECT_FALSE(parsedOptions.config.practice);
  EXPECT_DOUBLE_EQ(parsedOptions.config.practiceWaitSeconds, 0.5);
  EXPECT_DOUBLE_EQ(parsedOptions.config.practiceMaxMoveSeconds, 0.2);
  const auto limits = vs::parseServiceOptions({"--idle", "20", "--hello-timeout", "2", "--max-connections", "100",
                                               "--max-per-address", "5", "--output-limit", "4", "--output-budget", "64",
                                               "--invites-sent", "3", "--invites-received", "4", "--registrations", "6",
                                               "--practice-maps", "7"});
  ASSERT_TRUE(limits.error.empty()) << limits.error;
  EXPECT_DOUBLE_EQ(limits.config.idleSeconds, 20);
  EXPECT_DOUBLE_EQ(limits.config.helloSeconds, 2);
  EXPECT_EQ(limits.config.maxConnections, 100u);
  EXPECT_EQ(limits.config.maxConnectionsPerAddress, 5u);
  // The output limits are given in MiB and kept in bytes: 4 becomes 4 << 20 = 4194304, and 64
  // becomes 67108864.
  EXPECT_EQ(limits.config.maxQueuedBytes, 4u << 20);
  EXPECT_EQ(limits.config.outputBudgetBytes, 64u << 20);
  EXPECT_DOUBLE_EQ(limits.config.invitesSentPerMinute, 3);
  EXPECT_DOUBLE_EQ(limits.config.invitesReceivedPerMinute, 4);
  EXPECT_DOUBLE_EQ(limits.config.registrationsPerMinute, 6);
  EXPECT_DOUBLE_EQ(limits.config.practiceMapsPerMinute, 7);
  // Here "--metrics" gets a port without an address. That turns the metrics on and leaves the
  // address at its default.
  const auto online = vs::parseServiceOptions({"--store", "postgresql://velm@db/velm", "--tls-cert", "c.pem",
                                               "--tls-key", "k.pem", "--tls-handshake-timeout", "3", "--metrics",
                                               "9401"});
  ASSERT_TRUE(online.error.empty()) << online.error;
  EXPECT_EQ(online.config.store, "postgresql://velm@db/velm");
  EXPECT_EQ(online.config.tlsCertFile, "c.pem");
  EXPECT_EQ(online.config.tlsKeyFile, "k.pem");
  EXPECT_DOUBLE_EQ(online.config.tlsHandshakeSeconds, 3);
  EXPECT_TRUE(online.config.metrics);
  EXPECT_EQ(online.config.metricsAddress, "127.0.0.1") << "the metrics stay on loopback unless told";
  EXPECT_EQ(online.config.metricsPort, 9401);
  EXPECT_EQ(vs::parseServiceOptions({}).config.maxConnections, 0u) << "0: from the open-file limit";
  EXPECT_EQ(vs::parseServiceOptions({}).config.listenAddress, "127.0.0.1");
  EXPECT_EQ(vs::parseServiceOptions({}).config.port, 7401);
  // Each list must give an error. Among them are a host name where a numeric address is needed,
  // ports above 65535, a pace whose first number is the larger, an option without its value, zero
  // and negative limits, a fraction for a whole number, and a certificate or key without its
  // partner.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--listen", "localhost:7401"}, {"--listen", "127.0.0.1"}, {"--listen", "1.2.3.4:70000"},
        {"--practice-pace", "3:1"}, {"--data"}, {"--what"}, {"--max-per-address", "0"}, {"--output-budget", "-1"},
        {"--invites-sent", "2.5"}, {"--registrations", "many"}, {"--hello-timeout", "0"},
        {"--store", "mysql://db/velm"}, {"--store", "service.sqlite"}, {"--tls-cert", "a.pem"},
        {"--tls-key", "a.key"}, {"--tls-handshake-timeout", "0"}, {"--metrics", "localhost:9401"},
        {"--metrics", "127.0.0.1:99999"}}) {
    EXPECT_FALSE(vs::parseServiceOptions(bad).error.empty()) << bad[0];
  }
}

TEST(ServiceRelay, RelayedLinesCarryAnyPayloadExactly) {
  // The text with a NUL inside is built with its length of 9, since a plain literal would end at
  // the NUL. The empty payload is a case of its own.
  for (const std::string& payload : {std::string("{\"command\":\"ping\"}"), std::string("quote \" back \\ slash"),
                                    std::string("tab\tline\nreturn\r"), std::string("nul\0bell\x07", 9),
                                    std::string("\xed\x95\x9c\xea\xb8\x80 text"), std::string()}) {
    const std::string line = vs::ServiceCore::relayLine(payload, 42);
    // A line end is what separates events on the connection. A raw one from the payload would
    // split this event in two, so it has to be escaped.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    Json::Value event;
    ASSERT_TRUE(ve::parseJsonObject(line, event)) << line;
    EXPECT_EQ(event["command"], "onmessage");
    EXPECT_EQ(event["ret_code"], "0");
    EXPECT_EQ(event["ret_msg"].asString(), payload);
    EXPECT_EQ(event["seq"], 42);
  }
  // The length counted for a room-mate on another process is the written line's, for every byte.
  std::string everyByte;
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  for (const std::string& payload : {everyByte, std::string("plain"), std::string()}) {
    // The sequence number is written in decimal and adds to the length: 9 takes one digit, 10
    // takes two and the largest value takes 20. These are the places where a count of digits could
    // go wrong.
    for (const uint64_t sequence : {uint64_t{0}, uint64_t{9}, uint64_t{10}, UINT64_MAX}) {
      // The length is worked out without building the line, so it has to follow any change to the
      // way relayLine escapes or lays out its members.
      EXPECT_EQ(vs::ServiceCore::relayLineBytes(payload, sequence), vs::ServiceCore::relayLine(payload, sequence).size());
    }
  }
}

TEST(ServiceHostileClients, AMemberThatStopsReadingIsCutWithoutHoldingTheOther) {
  vs::ServiceConfig config = plainConfig();
  // The burst is far above the 700 lines sent, so a cut must come from the member that does not
  // read and not from the sender being taken for a flood.
  config.rateBurst = 10000;
  RunningService running(config);
  Pair pair(running.port());
  // Far more than the kernel's socket buffers and the service's 8 MiB queue together.
  const std::string payload(60 * 1024, 'z');
  const std::string line = LineClient::text(LineClient::sendMessage(payload)) + "\n";
  // 700 lines of 60 KiB are about 41 MiB. The second player never reads, so its queue passes the
  // limit and the service cuts it. The loop stops early if a send fails.
  for (int i = 0; i < 700 && pair.first.sendRaw(line); ++i) {
  }
  EXPECT_TRUE(pair.first.waitForData("oppout"));
  EXPECT_NE(running.log().find("not reading"), std::string::npos) << running.log();
}

// The message line read without a JSON value gives what the JSON reader gives, or leaves the
// line to it.
TEST(ServiceRequestLines, AMessageLineReadsAsTheJsonReaderReadsIt) {
  // The short reader takes one shape: "command" first, then "ret_msg", with nothing added or left
  // over. A false "fast" does not mean a bad line: the swapped members and the trailing blank are
  // valid JSON, just left to the full reader.
  const struct {
    const char* line;
    bool fast;  // read without the JSON reader
  } cases[] = {
      {R"({"command":"sendmessage","ret_msg":"{\"command\":\"ping\",\"t\":12}"})", true},
      {R"({"command":"sendmessage","ret_msg":""})", true},
      {R"({"command":"sendmessage","ret_msg":"tab\there\nquote\" slash\/ back\\ \b\f\r"})", true},
      {R"({"command":"sendmessage","ret_msg":"\u00e9\u4e2d\ud83d\ude00 caf\u00C9"})", true},
      {"{\"command\":\"sendmessage\",\"ret_msg\":\"utf-8 \xc3\xa9 as it is\"}", true},
      {R"({"command":"sendmessage","ret_msg":"\u0000nul"})", true},
      {R"({"command":"sendmessage","ret_msg":"lone \ud83d high"})", false},
      {R"({"command":"sendmessage","ret_msg":"lone \ude00 low"})", false},
      {R"({"command":"sendmessage","ret_msg":"bad \x escape"})", false},
      {R"({"command":"sendmessage","ret_msg":"short \u12"})", false},
      {"{\"command\":\"sendmessage\",\"ret_msg\":\"raw\tcontrol\"}", false},
      {R"({"command":"sendmessage","ret_msg":"a"}x"})", false},
      {R"({"command":"sendmessage","ret_msg":"a","extra":1})", false},
      {R"({"command":"sendmessage","ret_msg":"a"} )", false},
      {R"({"ret_msg":"a","command":"sendmessage"})", false},
      {R"({"command":"sendmessage","ret_msg":"trailing \"})", false},
  };
  for (const auto& c : cases) {
    std::string payload;
    const bool fast = vs::readMessageLine(c.line, payload);
    EXPECT_EQ(fast, c.fast) << c.line;
    Json::Value request;
    const bool parsed = vs::parseRequestLine(c.line, request);
    // Lines the short reader leaves alone need no check here, whatever the full reader makes of
    // them. For the ones it takes, the full reader must agree that the line is valid and give the
    // same text.
    if (fast) {
      ASSERT_TRUE(parsed) << c.line;
      EXPECT_EQ(payload, request["ret_msg"].asString()) << c.line;
    }
  }
}

TEST(ServiceRequestLines, BareRequestsReadAsTheStrictReaderReadsThem) {
  const struct {
    const char* line;
    const char* command;  // null: refused
  } cases[] = {
      {"{\"command\":\"startmatch\"}", "startmatch"},
      {"{\"command\":\"\"}", ""},
      {"{\"command\":\"start\\u006datch\"}", "startmatch"},
      {"{\"command\":\"a\",\"command\":\"b\"}", nullptr},
      {"{\"command\":\"a\"}}", nullptr},
      {"{\"command\":\"a\"", nullptr},
      {"{\"command\":\"a\"} ", "a"},
      {"{\"command\":\"a\"}x", nullptr},
      {"{\"command\":\"a\"\"}", nullptr},
  };
  for (const auto& c : cases) {
    Json::Value request;
    const bool parsed = vs::parseRequestLine(c.line, request);
    EXPECT_EQ(parsed, c.command != nullptr) << c.line;
    // The EXPECT above does not stop the test, so the second condition keeps a wrongly accepted
    // line from being compared with a null pointer.
    if (parsed && c.command) {
      EXPECT_EQ(request.size(), 1u) << c.line;
      EXPECT_EQ(request["command"].asString(), c.command) << c.line;
    }
  }
}

// Requests of text members only (the hello) are read without the JSON reader: the value is
// the one jsoncpp's strict reader gives, and every line it refuses is still refused.
TEST(ServiceRequestLines, TextMemberRequestsReadAsTheStrictReaderReadsThem) {
  // Sets up the reader that serves as the measure: jsoncpp in strict mode, refusing both text
  // after the value and repeated keys.
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = true;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // The table does not say which lines are good; the strict reader decides that. One case repeats
  // "command" with an escaped letter, so repeated keys must be found after decoding and not by
  // comparing raw bytes. Others have blanks, values that are not text, or nine members.
  const std::string cases[] = {
      R"({"command":"hello","device":"d-1","secret":"0123456789abcdef0123456789abcdef","name":"Ann"})",
      R"({"name":"quote\" back\\ \/ \b\f\n\r\t","command":"hello"})",
      R"({"command":"hello","name":"\u00e9\ud83d\ude00 \u0000 nul"})",
      "{\"command\":\"hello\",\"name\":\"utf-8 \xc3\xa9 and broken \xff\"}",
      R"({"command":"hello","name":"lone \ude00 low"})",
      R"({"command":"hello","name":"lone \ud83d high"})",
      R"({"command":"hello","name":"bad \x escape"})",
      "{\"command\":\"hello\",\"name\":\"raw\tcontrol\"}",
      R"({"command":"hello","command":"hello"})",
      R"({"command":"hello","comm\u0061nd":"again"})",
      R"({"command":"hello","\u0000":"x"})",
      R"({"command":"hello", "name":"spaced"})",
      R"({"command":"hello","name":"a",})",
      R"({"command":"hello","name":"a"}})",
      R"({"command":"hello","name":"a"}x)",
      R"({"command":"hello","name":"a")",
      R"({"command":"hello","name":7})",
      R"({"command":"hello","name":["a"]})",
      R"({"command":"hello","name"})",
      R"({"command":"hello",:"a"})",
      R"({"a":"1","b":"2","c":"3","d":"4","e":"5","f":"6","g":"7","h":"8","i":"9"})",
      R"({})",
  };
  for (const std::string& line : cases) {
    Json::Value expected;
    std::string errors;
    // The strict reader also accepts arrays, but a request has to be an object, so both conditions
    // together make the expected answer.
    const bool strict = reader->parse(line.data(), line.data() + line.size(), &expected, &errors) && expected.isObject();
    Json::Value request;
    EXPECT_EQ(vs::parseRequestLine(line, request), strict) << line;
    if (strict) {
      // Compares the whole value, so a missing member, an added one or one of another type fails
      // here, not only a different text.
      EXPECT_EQ(request, expected) << line;
    }
  }
}

TEST(ServiceAddresses, PlainAndTlsForms) {
  // An IPv6 host needs brackets so that its colons are not taken for the one before the port, and
  // the brackets are not part of the result. Ports 0 and 70000 are outside the usable range.
  // Refused cases leave the other columns blank.
  const struct {
    const char* text;
    bool ok, tls;
    const char* host;
    unsigned short port;
  } cases[] = {
      {"127.0.0.1:7401", true, false, "127.0.0.1", 7401},
      {"[::1]:7401", true, false, "::1", 7401},
      {"tls://play.example.com:7401", true, true, "play.example.com", 7401},
      {"tls://[::1]:443", true, true, "::1", 443},
      {"tls://127.0.0.1:1", true, true, "127.0.0.1", 1},
      {"localhost:7401", true, false, "localhost", 7401},
      {"::1:7401", false, false, "", 0},
      {"tls://:7401", false, false, "", 0},
      {"tls://host:0", false, false, "", 0},
      {"tls://host", false, false, "", 0},
      {"tls://ho st:7401", false, false, "", 0},
      {"tls://host:70000", false, false, "", 0},
      {"tls://host/x:7401", false, false, "", 0},
  };
  for (const auto& c : cases) {
    vs::ServiceAddress address;
    EXPECT_EQ(vs::parseServiceAddress(c.text, address), c.ok) << c.text;
    // After a refusal the content of the address is not checked, so callers have nothing here to
    // rely on but the returned false.
    if (!c.ok) continue;
    EXPECT_EQ(address.tls, c.tls) << c.text;
    EXPECT_EQ(address.host, c.host) << c.text;
    EXPECT_EQ(address.port, c.port) << c.text;
  }
}
