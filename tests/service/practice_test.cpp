// The practice player seen from a device: records, both sides of the start handshake, legal
// moves that solve all three maps, pings and move acknowledgements, give-up and the rematch.
#include <gtest/gtest.h>

#include "LineClient.h"
#include "ServiceFixture.h"
#include "puzzle/StageFile.h"
#include "puzzle/StageSolver.h"

namespace {

vs::ServiceConfig fastPractice() {
  vs::ServiceConfig config;
  config.practiceWaitSeconds = 0;
  config.practiceMinMoveSeconds = 0.001;
  config.practiceMaxMoveSeconds = 0.004;
  return config;
}

// The device's own copy of a map, to check the practice player's reports against.
struct Mirror {
  bool load(int map) {
    solver = std::make_unique<StageSolver>();
    DirectoryFileSource source(VELMSTONE_TEST_ASSETS);
    StageData data;
    if (readStageRecord(source, 0, map, data) != StageReadResult::Ok) return false;
    solver->ReadInput(&data);
    solver->ReadInputInit();
    return solver->pieceCount > 0;
  }
  // True when the text lists this board's blocks.
  bool matches(const std::string& mapdata) const {
    Json::Value data;
    if (!ve::parseJsonObject(mapdata, data) || data["blockcnt"] != solver->pieceCount) return false;
    for (int k = 0; k < solver->pieceCount; ++k) {
      const Json::Value& block = data["blocklist"][k];
      const Piece& piece = solver->pieces[k];
      if (block["i"] != piece.index || block["r"] != piece.row || block["c"] != piece.col ||
          block["l"] != piece.length || block["h"] != piece.horizontal) {
        return false;
      }
    }
    return true;
  }
  // Plays a reported move; false when it is not a legal slide.
  bool apply(int block, int row, int col) {
    if (block < 0 || block >= solver->pieceCount) return false;
    const Piece piece = solver->pieces[block];
    if (piece.horizontal) {
      if (row != piece.row || col == piece.col) return false;
      return solver->moveBlock(block, col < piece.col ? MOVE_LEFT : MOVE_RIGHT, std::abs(col - piece.col));
    }
    if (col != piece.col || row == piece.row) return false;
    return solver->moveBlock(block, row < piece.row ? MOVE_UP : MOVE_DOWN, std::abs(row - piece.row));
  }
  std::unique_ptr<StageSolver> solver;
};

Json::Value peer(const std::string& command) {
  Json::Value value(Json::objectValue);
  value["command"] = command;
  return value;
}

void sendPeer(LineClient& client, const Json::Value& message) {
  Json::Value request(Json::objectValue);
  request["command"] = "sendmessage";
  request["ret_msg"] = LineClient::text(message);
  client.send(request);
}

// The next message of the other player with this command (others are kept in `seen`). The
// practice player's pings never stop, so the whole wait is bounded, not each line's.
std::optional<Json::Value> nextPeer(LineClient& client, const std::string& command, std::vector<std::string>* seen = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(LineClient::kWait);
  for (;;) {
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return std::nullopt;
    const auto event = client.waitFor("onmessage", left);
    if (!event) return std::nullopt;
    Json::Value message;
    if (!ve::parseJsonObject((*event)["ret_msg"].asString(), message)) continue;
    if (message["command"] == command) return message;
    if (seen) seen->push_back(message["command"].asString());
  }
}

Json::Value record(int win, int lose) {
  Json::Value value = peer("sendsavedata");
  value["win"] = win;
  value["lose"] = lose;
  value["ver"] = 0;
  value["country"] = "KR";
  return value;
}

// Signs in, queues and meets the practice player; returns its first record and keeps the
// identity the service gives of it in `identity`.
std::optional<Json::Value> meetPractice(LineClient& client, Json::Value* identity = nullptr) {
  if (!client.signIn("dev-human", "Human")) return std::nullopt;
  client.request("startmatch");
  const auto mydata = nextPeer(client, "sendmydata");
  if (!mydata) return std::nullopt;
  if (identity) *identity = *mydata;
  const auto opp = client.waitForData("setopp");
  if (!opp || (*opp)["name"] != "Practice Bot" || (*opp)["practice"] != true) return std::nullopt;
  return nextPeer(client, "sendsavedata");
}

}  // namespace

TEST(PracticePlayer, StartsTheRaceSolvesThreeMapsWithLegalMovesAndAgreesToARematch) {
  RunningService running(fastPractice());
  LineClient human(running.port());
  const auto theirs = meetPractice(human);
  ASSERT_TRUE(theirs);
  EXPECT_EQ((*theirs)["ver"], 0);
  EXPECT_EQ((*theirs)["country"], "com");
  EXPECT_EQ((*theirs)["practice"], true);
  // More wins here: the practice player starts (the devices' rule), once the match screen is up.
  sendPeer(human, record(5, 1));
  human.request("gamestart");
  const auto init = nextPeer(human, "msg_main_init");
  ASSERT_TRUE(init);
  const int map1 = (*init)["map1"].asInt();
  EXPECT_GE(map1, 1);
  EXPECT_LE(map1, 165);
  EXPECT_EQ((*init)["map2"], map1 + 1);
  EXPECT_EQ((*init)["map3"], map1 + 2);
  Mirror mirror;
  ASSERT_TRUE(mirror.load(map1));
  EXPECT_TRUE(mirror.matches((*init)["mapdata"].asString()));
  Json::Value ack = peer("msg_main_init_ack");
  for (const char* name : {"map1", "map2", "map3"}) ack[name] = (*init)[name];
  sendPeer(human, ack);
  sendPeer(human, peer("ping"));
  Json::Value myMove = peer("msg_main_trunend");
  myMove["or"] = 0;
  myMove["cn"] = 1;
  sendPeer(human, myMove);

  std::vector<std::string> seen;
  int map = 0;
  int moves = 0;
  for (;;) {
    const auto event = human.waitFor("onmessage");
    ASSERT_TRUE(event);
    Json::Value message;
    ASSERT_TRUE(ve::parseJsonObject((*event)["ret_msg"].asString(), message));
    const std::string command = message["command"].asString();
    if (command == "msg_main_end") {
      EXPECT_EQ(message["result"], 3);
      EXPECT_TRUE(mirror.solver->IsSolved());
      break;
    }
    if (command != "msg_main_trunend") {
      seen.push_back(command);
      continue;
    }
    if (message["ki"] == 1) {
      EXPECT_TRUE(mirror.solver->IsSolved()) << "map " << map;
      ++map;
      ASSERT_LT(map, 3);
      EXPECT_EQ(message["or"], map);
      ASSERT_TRUE(mirror.load(map1 + map));
      EXPECT_TRUE(mirror.matches(message["mapdata"].asString())) << "map " << map;
      moves = 0;
    } else {
      EXPECT_EQ(message["or"], map);
      ASSERT_TRUE(mirror.apply(message["i"].asInt(), message["r"].asInt(), message["c"].asInt()))
          << "map " << map << " move " << moves;
      EXPECT_EQ(message["cn"], ++moves);
    }
  }
  EXPECT_EQ(map, 2);
  // Its record after the match counts the win; then it agrees to a rematch and starts again.
  const auto after = nextPeer(human, "sendsavedata", &seen);
  ASSERT_TRUE(after);
  EXPECT_EQ((*after)["win"], 1);
  sendPeer(human, peer("msg_main_retry"));
  ASSERT_TRUE(nextPeer(human, "msg_main_retry", &seen));
  ASSERT_TRUE(nextPeer(human, "msg_main_init", &seen));
  auto saw = [&](const char* command) { return std::find(seen.begin(), seen.end(), command) != seen.end(); };
  if (!saw("pingack")) {
    ASSERT_TRUE(nextPeer(human, "pingack", &seen));
  }
  if (!saw("msg_main_trunend_Ack")) {
    ASSERT_TRUE(nextPeer(human, "msg_main_trunend_Ack", &seen));
  }
}

TEST(PracticePlayer, AnswersTheDevicesHandshakeAndCountsAGiveUpAsAWin) {
  RunningService running(fastPractice());
  LineClient human(running.port());
  ASSERT_TRUE(meetPractice(human));
  sendPeer(human, record(0, 5));  // fewer wins and more losses there: this side starts
  human.request("gamestart");
  Mirror mirror;
  ASSERT_TRUE(mirror.load(10));
  Json::Value init = peer("MSG_MAIN_INIT");
  init["map1"] = 10;
  init["map2"] = 11;
  init["map3"] = 12;
  init["mapdata"] = "{}";
  sendPeer(human, init);
  const auto ack = nextPeer(human, "msg_main_init_ack");
  ASSERT_TRUE(ack);
  EXPECT_EQ((*ack)["map1"], 10);
  EXPECT_EQ((*ack)["map3"], 12);
  EXPECT_TRUE(mirror.matches((*ack)["mapdata"].asString()));
  sendPeer(human, peer("msg_main_giveup"));
  const auto after = nextPeer(human, "sendsavedata");
  ASSERT_TRUE(after);
  EXPECT_EQ((*after)["win"], 1);
  // Leaving ends the practice room.
  human.request("leavematch");
  EXPECT_TRUE(human.waitForData("myoutend"));
}

TEST(PracticePlayer, NeverSeatedForAPlayerWhoTurnedItOff) {
  RunningService running(fastPractice());
  LineClient a(running.port()), b(running.port());
  ASSERT_TRUE(a.signIn("dev-a", "A"));
  ASSERT_TRUE(b.signIn("dev-b", "B"));
  Json::Value start(Json::objectValue);
  start["command"] = "startmatch";
  start["practice"] = false;
  a.send(start);
  a.request("googleleaderboard");
  ASSERT_TRUE(a.waitFor("googleleaderboard")) << "the queueing was handled";
  b.send(start);
  const auto opp = a.waitForData("setopp");
  ASSERT_TRUE(opp);
  EXPECT_EQ((*opp)["name"], "B");
}

TEST(PracticePlayer, HostilePayloadsChangeNothingItShouldKeep) {
  RunningService running(fastPractice());
  LineClient human(running.port());
  ASSERT_TRUE(meetPractice(human));
  const std::string nested = std::string(500, '[') + std::string(500, ']');
  for (const std::string& payload :
       {std::string("not json"), nested, std::string("{\"command\":7}"), std::string("[\"ping\"]"),
        std::string("{\"command\":\"sendsavedata\",\"win\":\"lots\",\"lose\":1e300}"),
        std::string("{\"command\":\"msg_main_trunend\",\"or\":-9,\"cn\":99999999999,\"i\":{}}"),
        std::string("{\"command\":\"msg_main_init\",\"map1\":99999,\"map2\":-5,\"map3\":\"x\",\"mapdata\":[]}")}) {
    Json::Value request(Json::objectValue);
    request["command"] = "sendmessage";
    request["ret_msg"] = payload;
    human.send(request);
  }
  // The start message with maps outside the file is still answered, with an empty board.
  const auto ack = nextPeer(human, "msg_main_init_ack");
  ASSERT_TRUE(ack);
  EXPECT_EQ((*ack)["map1"], 99999);
  EXPECT_EQ((*ack)["map2"], 0);
  Json::Value board;
  ASSERT_TRUE(ve::parseJsonObject((*ack)["mapdata"].asString(), board));
  EXPECT_EQ(board["blockcnt"], 0);
  sendPeer(human, peer("ping"));
  EXPECT_TRUE(nextPeer(human, "pingack"));
}

TEST(PracticePlayer, StartsWhenItsParticipantIdBeginsTheOthers) {
  RunningService running(fastPractice());
  LineClient human(running.port());
  Json::Value practice;
  ASSERT_TRUE(meetPractice(human, &practice));
  // Equal records and this side's id continues the practice player's: the shorter id starts,
  // so exactly one side does.
  Json::Value identity = peer("sendmydata");
  identity["parid"] = practice["parid"].asString() + "0";
  sendPeer(human, identity);
  sendPeer(human, record(0, 0));
  human.request("gamestart");
  EXPECT_TRUE(nextPeer(human, "msg_main_init"));
}

TEST(PracticePlayer, AMatchOnAMapItCannotReadEndsWhenItsTimeIsUpAndARematchFollows) {
  vs::ServiceConfig config = fastPractice();
  config.practiceMatchSeconds = 0.2;
  RunningService running(config);
  LineClient human(running.port());
  ASSERT_TRUE(meetPractice(human));
  sendPeer(human, record(0, 5));  // this side starts
  human.request("gamestart");
  auto init = [&](int map1) {
    Json::Value message = peer("msg_main_init");
    message["map1"] = map1;
    message["map2"] = map1 + 1;
    message["map3"] = map1 + 2;
    message["mapdata"] = "{}";
    sendPeer(human, message);
    return nextPeer(human, "msg_main_init_ack");
  };
  ASSERT_TRUE(init(100000));
  // Nothing to play there: the match still ends with its record, and the next one can begin.
  ASSERT_TRUE(nextPeer(human, "sendsavedata"));
  sendPeer(human, peer("msg_main_retry"));
  ASSERT_TRUE(nextPeer(human, "msg_main_retry"));
  const auto ack = init(10);
  ASSERT_TRUE(ack);
  EXPECT_EQ((*ack)["map1"], 10);
}
