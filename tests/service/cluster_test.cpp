// Several service processes sharing one game through a real Redis server the tests start:
// matching across processes, the relay between them, presence, and Redis going away and
// coming back. The processes here are services in the test's own process, each with its own
// thread, store and Redis connections, exactly as separate programs would have.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LineClient.h"
#include "PostgresServer.h"
#include "RedisServer.h"
#include "ServiceFixture.h"
#include "RequestLine.h"
#include "cluster/ClusterMessage.h"

namespace {

vs::ServiceConfig clusterConfig(const RedisServer& redis) {
  vs::ServiceConfig config = plainConfig();
  config.clusterHost = "127.0.0.1";
  config.clusterPort = redis.port();
  config.idleSeconds = 120;
  config.verbose = getenv("CLUSTER_VERBOSE") != nullptr;
  config.ratePerSecond = 1e6;
  config.rateBurst = 1e6;
  config.maxConnectionsPerAddress = 4096;
  config.registrationsPerMinute = 1e5;
  return config;
}

// The count in an integer answer (":N"), -1 for anything else.
long long integer(const std::string& answer) { return answer.size() > 1 && answer[0] == ':' ? std::stoll(answer.substr(1)) : -1; }

// Waits until `condition` holds, asking again every few milliseconds; false after the bound
// (a fault, not a slow machine: every condition here is the services' own doing).
template <typename Condition>
bool eventually(Condition condition, double seconds = 20.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

bool queued(const RedisServer& redis, long long count) {
  return eventually([&] { return integer(redis.command("ZCARD velmstone:queue")) == count; });
}

// The opponent's identity a matched client was told ("sendmydata"), or null.
Json::Value opponent(LineClient& client) {
  for (;;) {
    const auto event = client.waitFor("onmessage");
    if (!event) return Json::Value();
    const Json::Value payload = LineClient::payload(*event);
    if (payload["command"] == "sendmydata") return payload;
  }
}

// What the two players of a new room were told: of themselves ("setmy") and of the other
// ("sendmydata"); null where it never came.
struct Pairing {
  Json::Value myFirst, oppFirst, mySecond, oppSecond;
};

// `first` waits in the queue, then `second` asks and takes the seat.
Pairing seatPair(const RedisServer& redis, LineClient& first, LineClient& second) {
  Pairing pairing;
  first.request("startmatch");
  if (!queued(redis, 1)) return pairing;
  second.request("startmatch");
  if (const auto my = first.waitForData("setmy")) pairing.myFirst = *my;
  pairing.oppFirst = opponent(first);
  if (const auto my = second.waitForData("setmy")) pairing.mySecond = *my;
  pairing.oppSecond = opponent(second);
  return pairing;
}

// As seatPair(): true when each was told the other by name.
bool matched(const RedisServer& redis, LineClient& first, LineClient& second, const std::string& firstName,
             const std::string& secondName) {
  const Pairing pairing = seatPair(redis, first, second);
  return pairing.oppFirst["name"] == secondName && pairing.oppSecond["name"] == firstName;
}

struct Cluster {
  explicit Cluster(std::size_t processes) {
    EXPECT_TRUE(redis.ok()) << redis.error();
    for (std::size_t i = 0; i < processes; ++i) services.push_back(std::make_unique<RunningService>(clusterConfig(redis)));
    EXPECT_TRUE(redis.waitLinked(processes));
  }
  unsigned short port(std::size_t i) const { return services[i]->port(); }
  RedisServer redis;
  std::vector<std::unique_ptr<RunningService>> services;
};

TEST(Cluster, PlayersOnTwoProcessesMatchRelayInOrderAndLeave) {
  Cluster cluster(2);
  ASSERT_TRUE(cluster.redis.ok());
  LineClient a(cluster.port(0)), b(cluster.port(1));
  ASSERT_TRUE(a.signIn("dev-a", "Alpha"));
  ASSERT_TRUE(b.signIn("dev-b", "Beta"));
  const Pairing pairing = seatPair(cluster.redis, a, b);
  const Json::Value &myA = pairing.myFirst, &oppA = pairing.oppFirst, &myB = pairing.mySecond, &oppB = pairing.oppSecond;
  ASSERT_TRUE(myA.isObject() && myB.isObject()) << cluster.services[0]->log() << "----\n" << cluster.services[1]->log();
  EXPECT_EQ(oppA["name"], "Beta");
  EXPECT_EQ(oppB["name"], "Alpha");
  // Each side sees the other's own parid and id: the two devices agree on who is who.
  EXPECT_EQ(oppA["parid"], myB["parid"]);
  EXPECT_EQ(oppB["parid"], myA["parid"]);
  EXPECT_EQ(oppA["id"], myB["id"]);
  EXPECT_NE(myA["parid"], myB["parid"]);
  EXPECT_EQ(integer(cluster.redis.command("ZCARD velmstone:queue")), 0);

  // Both send at once under load: each receives every message of the other, in order, each
  // event with a larger "seq" than the one before.
  constexpr int kMessages = 3000;
  // Numbered by appends: GCC 12 warns falsely about "a" + std::to_string(i).
  const auto numbered = [](char prefix, int i) { return std::string(1, prefix).append(std::to_string(i)); };
  std::thread sender([&] {
    for (int i = 0; i < kMessages; ++i) b.send(LineClient::sendMessage(numbered('b', i)));
  });
  for (int i = 0; i < kMessages; ++i) a.send(LineClient::sendMessage(numbered('a', i)));
  sender.join();
  for (auto [reader, prefix] : {std::pair<LineClient*, std::string>{&b, "a"}, {&a, "b"}}) {
    uint64_t lastSeq = 0;
    for (int i = 0; i < kMessages; ++i) {
      const auto event = reader->waitFor("onmessage");
      ASSERT_TRUE(event) << prefix << " message " << i << " never came";
      ASSERT_EQ((*event)["ret_msg"], prefix + std::to_string(i));
      ASSERT_GT((*event)["seq"].asUInt64(), lastSeq);
      lastSeq = (*event)["seq"].asUInt64();
    }
  }
  a.request("leavematch");
  EXPECT_TRUE(a.waitForData("myoutend"));
  EXPECT_TRUE(b.waitForData("oppout"));
  // The room is gone on both sides: a message finds no one.
  b.send(LineClient::sendMessage("late"));
  const auto refused = b.waitFor("onerror");
  ASSERT_TRUE(refused);
  EXPECT_EQ((*refused)["ret_msg"], "There is no other player to send to.");
}

TEST(Cluster, DroppedConnectionReachesTheRoomMateOnTheOtherProcess) {
  Cluster cluster(2);
  ASSERT_TRUE(cluster.redis.ok());
  LineClient b(cluster.port(1));
  auto a = std::make_unique<LineClient>(cluster.port(0));
  ASSERT_TRUE(a->signIn("dev-a", "Alpha"));
  ASSERT_TRUE(b.signIn("dev-b", "Beta"));
  ASSERT_TRUE(matched(cluster.redis, *a, b, "Alpha", "Beta"));
  a.reset();
  EXPECT_TRUE(b.waitForData("oppout"));
}

TEST(Cluster, HundredsOfPlayersOverThreeProcessesAreAllMatchedOnce) {
  Cluster cluster(3);
  ASSERT_TRUE(cluster.redis.ok());
  constexpr int kPlayers = 300;
  std::vector<std::unique_ptr<LineClient>> clients;
  std::map<std::string, int> byId;  // player id -> client index
  for (int i = 0; i < kPlayers; ++i) {
    clients.push_back(std::make_unique<LineClient>(cluster.port(i % 3)));
    const std::string number = std::to_string(i);
    ASSERT_TRUE(clients.back()->hello(std::string("dev-").append(number), std::string("P").append(number)));
    clients.back()->request("googlelogin");
    const auto my = clients.back()->waitForData("setmy");
    ASSERT_TRUE(my);
    byId[(*my)["id"].asString()] = i;
  }
  for (auto& client : clients) client->request("startmatch");
  std::vector<std::string> partner(kPlayers);
  for (int i = 0; i < kPlayers; ++i) {
    const Json::Value opp = opponent(*clients[i]);
    ASSERT_TRUE(opp.isObject()) << "player " << i << " was not matched";
    ASSERT_EQ(byId.count(opp["id"].asString()), 1u) << opp;
    partner[i] = opp["id"].asString();
  }
  // Pairs: my partner's partner is me, never myself; nobody sits in two rooms.
  for (int i = 0; i < kPlayers; ++i) {
    const int other = byId[partner[i]];
    EXPECT_NE(other, i);
    EXPECT_EQ(byId[partner[other]], i) << "player " << i << " and " << other;
  }
  EXPECT_EQ(integer(cluster.redis.command("ZCARD velmstone:queue")), 0);
}

Json::Value inviteList(LineClient& client) {
  client.request("googleinvitelist");
  const auto list = client.waitFor("googleinvitelist");
  return list ? LineClient::payload(*list) : Json::Value();
}

Json::Value invitation(const Json::Value& target) {
  Json::Value value(Json::objectValue);
  value["command"] = "googleinvite";
  value["target"] = target;
  return value;
}

TEST(Cluster, APlayerInvitesAPlayerOnAnotherProcess) {
  Cluster cluster(2);
  ASSERT_TRUE(cluster.redis.ok());
  LineClient host(cluster.port(0)), guest(cluster.port(1)), late(cluster.port(0));
  ASSERT_TRUE(guest.signIn("dev-g", "Guest"));
  ASSERT_TRUE(host.signIn("dev-h", "Host"));
  const Json::Value list = inviteList(host);
  ASSERT_EQ(list["online"].size(), 1u) << list;
  EXPECT_EQ(list["online"][0]["name"], "Guest");
  const Json::Value guestId = list["online"][0]["id"];
  host.send(invitation(guestId));
  const auto invited = guest.waitFor("googleinviteed");
  ASSERT_TRUE(invited);
  EXPECT_EQ((*invited)["ret_msg"], "Host");
  guest.request("googleinviteedok");
  EXPECT_EQ((*host.waitForData("setopp"))["name"], "Guest");
  EXPECT_EQ((*guest.waitForData("setopp"))["name"], "Host");
  guest.send(LineClient::sendMessage("hello host"));
  const auto relayed = host.waitFor("onmessage");
  ASSERT_TRUE(relayed);
  EXPECT_EQ((*relayed)["ret_msg"], "hello host");

  // The guest is in a room now: not free for another invitation.
  ASSERT_TRUE(late.signIn("dev-l", "Late"));
  ASSERT_EQ(inviteList(late)["online"].size(), 2u);
  late.send(invitation(guestId));
  const auto refused = late.waitFor("onerror");
  ASSERT_TRUE(refused);
  EXPECT_EQ((*refused)["ret_msg"], "That player is not free to play right now.");
}

// With one PostgreSQL for every process, a room across processes is kept in both players'
// lists of players met, as a room on one process is.
TEST(Cluster, PlayersMetAcrossProcessesAreKeptInASharedStore) {
  RedisServer redis;
  ASSERT_TRUE(redis.ok()) << redis.error();
  PostgresServer postgres;
  ASSERT_TRUE(postgres.ok()) << postgres.error();
  ASSERT_TRUE(postgres.createDatabase("shared"));
  std::vector<std::unique_ptr<RunningService>> services;
  for (int i = 0; i < 2; ++i) {
    vs::ServiceConfig config = clusterConfig(redis);
    config.store = postgres.url("shared");
    services.push_back(std::make_unique<RunningService>(config));
  }
  ASSERT_TRUE(redis.waitLinked(2));
  {
    LineClient a(services[0]->port()), b(services[1]->port());
    ASSERT_TRUE(a.signIn("dev-a", "Alpha"));
    ASSERT_TRUE(b.signIn("dev-b", "Beta"));
    ASSERT_TRUE(matched(redis, a, b, "Alpha", "Beta"));
    for (auto [client, other] : {std::pair<LineClient*, const char*>{&a, "Beta"}, {&b, "Alpha"}}) {
      const Json::Value met = inviteList(*client)["met"];
      ASSERT_EQ(met.size(), 1u) << met << services[0]->log() << "----\n" << services[1]->log();
      EXPECT_EQ(met[0]["name"], other);
    }
  }
  for (const auto& service : services) {
    EXPECT_EQ(service->log().find("could not store"), std::string::npos) << service->log();
  }
}

TEST(Cluster, ASecondSignInOnAnotherProcessEndsTheFirst) {
  Cluster cluster(2);
  ASSERT_TRUE(cluster.redis.ok());
  LineClient first(cluster.port(0));
  ASSERT_TRUE(first.signIn("dev-twice", "Twice"));
  LineClient second(cluster.port(1));
  ASSERT_TRUE(second.hello("dev-twice", "Twice"));
  const auto told = first.waitFor("onerror");
  ASSERT_TRUE(told);
  EXPECT_EQ((*told)["ret_msg"], "This device connected again; this connection ends.");
  EXPECT_TRUE(first.waitClosed());
}

bool logged(const RunningService& service, const std::string& text) {
  return eventually([&] { return service.log().find(text) != std::string::npos; });
}

// Redis going away, closed (killed and started again, empty) or silent (held, then let go).
struct Outage {
  const char* name;
  bool (*away)(RedisServer&);
  bool (*back)(RedisServer&);
};

TEST(Cluster, RedisGoneRefusesNewMatchesKeepsLocalRoomsAndRecovers) {
  const Outage outages[] = {
      {"killed", [](RedisServer& redis) { redis.stopServer(); return true; },
       [](RedisServer& redis) { return redis.restartServer(); }},
      {"held", [](RedisServer& redis) { return redis.hold(); },
       [](RedisServer& redis) { redis.release(); return true; }},
  };
  for (const Outage& outage : outages) {
    SCOPED_TRACE(outage.name);
    Cluster cluster(2);
    ASSERT_TRUE(cluster.redis.ok());
    // A room inside process 0.
    LineClient a(cluster.port(0)), b(cluster.port(0));
    ASSERT_TRUE(a.signIn("dev-a", "Alpha"));
    ASSERT_TRUE(b.signIn("dev-b", "Beta"));
    ASSERT_TRUE(matched(cluster.redis, a, b, "Alpha", "Beta"));

    ASSERT_TRUE(outage.away(cluster.redis));
    for (const auto& service : cluster.services) ASSERT_TRUE(logged(*service, "is not reachable")) << service->log();
    LineClient c(cluster.port(1));
    ASSERT_TRUE(c.signIn("dev-c", "Gamma"));
    c.request("startmatch");
    const auto refused = c.waitFor("onerror");
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["ret_msg"], "Matching is not available right now; try again in a moment.");
    a.send(LineClient::sendMessage("still here"));
    const auto relayed = b.waitFor("onmessage");
    ASSERT_TRUE(relayed);
    EXPECT_EQ((*relayed)["ret_msg"], "still here");

    ASSERT_TRUE(outage.back(cluster.redis)) << cluster.redis.error();
    for (const auto& service : cluster.services) ASSERT_TRUE(logged(*service, "is back")) << service->log();
    ASSERT_TRUE(cluster.redis.waitLinked(2));
    LineClient d(cluster.port(0));
    ASSERT_TRUE(d.signIn("dev-d", "Delta"));
    // Who signed in before is known again, even to a Redis that restarted empty.
    std::set<std::string> online;
    const Json::Value listed = inviteList(d);
    for (const Json::Value& row : listed["online"]) online.insert(row["name"].asString());
    EXPECT_EQ(online, (std::set<std::string>{"Alpha", "Beta", "Gamma"}));
    ASSERT_TRUE(matched(cluster.redis, c, d, "Gamma", "Delta"));
  }
}

TEST(Cluster, AProcessThatLostRedisEndsItsRoomsOnBothSides) {
  Cluster cluster(2);
  ASSERT_TRUE(cluster.redis.ok());
  LineClient a(cluster.port(0)), b(cluster.port(1));
  ASSERT_TRUE(a.signIn("dev-a", "Alpha"));
  ASSERT_TRUE(b.signIn("dev-b", "Beta"));
  ASSERT_TRUE(matched(cluster.redis, a, b, "Alpha", "Beta"));
  // Only process 0's connections to Redis are cut (they carry its port in their name).
  const std::string clients = cluster.redis.command("CLIENT LIST");
  const std::string mark = "-" + std::to_string(cluster.port(0)) + " ";
  int cut = 0;
  for (std::size_t start = 0; start < clients.size();) {
    const std::size_t end = std::min(clients.find('\n', start), clients.size());
    const std::string row = clients.substr(start, end - start);
    start = end + 1;
    const std::size_t name = row.find("name=velmstone-");
    if (name == std::string::npos || row.find(mark, name) == std::string::npos) continue;
    const std::size_t addr = row.find("addr=") + 5;
    cluster.redis.command("CLIENT KILL ADDR " + row.substr(addr, row.find(' ', addr) - addr));
    ++cut;
  }
  ASSERT_EQ(cut, 2) << clients;
  // The side that lost Redis ends the room at once; the other hears it once the link is back.
  EXPECT_TRUE(a.waitForData("oppout"));
  EXPECT_TRUE(b.waitForData("oppout"));
}

TEST(Cluster, ThePracticePlayerTakesTheSeatOnceOnTheWaitingPlayersProcess) {
  RedisServer redis;
  ASSERT_TRUE(redis.ok()) << redis.error();
  vs::ServiceConfig practice = clusterConfig(redis);
  practice.practice = true;
  practice.practiceWaitSeconds = 0.2;
  RunningService withPractice(practice), plain(clusterConfig(redis));
  ASSERT_TRUE(redis.waitLinked(2));
  LineClient solo(withPractice.port());
  ASSERT_TRUE(solo.signIn("dev-solo", "Solo"));
  solo.request("startmatch");
  const Json::Value opp = opponent(solo);
  EXPECT_EQ(opp["practice"], true);
  // Seated, Solo left the shared queue: a player elsewhere waits instead of taking the seat.
  LineClient late(plain.port());
  ASSERT_TRUE(late.signIn("dev-late", "Late"));
  late.request("startmatch");
  EXPECT_TRUE(queued(redis, 1));
}

TEST(Cluster, MalformedEntriesFromRedisAreDroppedAndLogged) {
  Cluster cluster(2);
  ASSERT_TRUE(cluster.redis.ok());
  // Garbage in the queue ahead of everyone, a waiting player of a process whose heartbeat has
  // gone (as a killed process leaves it), and garbage on every process's channel.
  ASSERT_EQ(integer(cluster.redis.command("ZADD velmstone:queue 0 garbage")), 1);
  ASSERT_EQ(integer(cluster.redis.command("ZADD velmstone:queue 1 0123456789abcdef:7:ghost")), 1);
  const std::string channels =
      "EVAL \"local n = 0 for _, k in ipairs(redis.call('KEYS', 'velmstone:alive:*')) do "
      "n = n + redis.call('PUBLISH', 'velmstone:process:' .. string.sub(k, 17), ARGV[1]) end return n\" 0 ";
  EXPECT_EQ(integer(cluster.redis.command(channels + "not-json")), 2);
  EXPECT_EQ(integer(cluster.redis.command(channels + "[1,2]")), 2);
  LineClient a(cluster.port(0)), b(cluster.port(1));
  ASSERT_TRUE(a.signIn("dev-a", "Alpha"));
  ASSERT_TRUE(b.signIn("dev-b", "Beta"));
  ASSERT_TRUE(matched(cluster.redis, a, b, "Alpha", "Beta"));
  for (const auto& service : cluster.services) {
    EXPECT_TRUE(eventually([&] { return service->log().find("dropped a malformed message from the cluster") != std::string::npos; }))
        << service->log();
  }
}

// A batch on a process's channel is relayed in its order, each payload with its own "seq"; a
// batch malformed anywhere is dropped whole and logged, and the room goes on.
TEST(Cluster, ABatchOfPayloadsIsRelayedWholeInItsOrder) {
  Cluster cluster(2);
  ASSERT_TRUE(cluster.redis.ok());
  LineClient a(cluster.port(0)), b(cluster.port(1));
  ASSERT_TRUE(a.signIn("dev-a", "Alpha"));
  ASSERT_TRUE(b.signIn("dev-b", "Beta"));
  const Pairing pairing = seatPair(cluster.redis, a, b);
  ASSERT_EQ(pairing.oppFirst["name"], "Beta");
  ASSERT_EQ(pairing.oppSecond["name"], "Alpha");
  // Where each player's connection is: "<process>:<connection>:<name>".
  const auto where = [&](const Json::Value& my) {
    const std::string entry = cluster.redis.command("HGET velmstone:players " + my["id"].asString());
    const std::size_t colon = entry.find(':'), second = entry.find(':', colon + 1);
    EXPECT_NE(second, std::string::npos) << entry;
    return std::pair{entry.substr(0, colon), entry.substr(colon + 1, second - colon - 1)};
  };
  const auto [processA, connectionA] = where(pairing.myFirst);
  const auto [processB, connectionB] = where(pairing.mySecond);
  const std::string entry = "[" + connectionB + "," + connectionA + ",";
  const std::string head = "PUBLISH velmstone:process:" + processA + " '{\"t\":\"msgs\",\"fp\":\"" + processB + "\",\"m\":[";
  EXPECT_EQ(integer(cluster.redis.command(head + entry + "\"lost\"]," + entry + "\"bad\\q\"]]}'")), 1);
  EXPECT_EQ(integer(cluster.redis.command(head + entry + "\"one\"]," + entry + "\"two \\\"2\\\"\"]," + entry +
                                          "\"three\"]]}'")),
            1);
  b.send(LineClient::sendMessage("four"));
  uint64_t lastSeq = 0;
  for (const char* expected : {"one", "two \"2\"", "three", "four"}) {
    const auto event = a.waitFor("onmessage");
    ASSERT_TRUE(event) << expected << cluster.services[0]->log();
    EXPECT_EQ((*event)["ret_msg"].asString(), expected);
    EXPECT_GT((*event)["seq"].asUInt64(), lastSeq);
    lastSeq = (*event)["seq"].asUInt64();
  }
  EXPECT_NE(cluster.services[0]->log().find("dropped a malformed message from the cluster: a batch with a malformed payload (number 2)"),
            std::string::npos)
      << cluster.services[0]->log();
}

TEST(ClusterOption, TakesRedisUrlsOnly) {
  const auto good = vs::parseServiceOptions({"--cluster", "redis://10.0.0.7:6380"});
  ASSERT_TRUE(good.error.empty()) << good.error;
  EXPECT_EQ(good.config.clusterHost, "10.0.0.7");
  EXPECT_EQ(good.config.clusterPort, 6380);
  EXPECT_EQ(vs::parseServiceOptions({"--cluster", "redis://cache.internal:6379"}).config.clusterHost, "cache.internal");
  EXPECT_EQ(vs::parseServiceOptions({"--cluster", "redis://[::1]:6379"}).config.clusterHost, "::1");
  EXPECT_TRUE(vs::parseServiceOptions({}).config.clusterHost.empty()) << "one process alone by default";
  for (const char* bad : {"redis://host", "redis://:6379", "redis://host:0", "redis://host:70000", "http://host:6379",
                          "redis://user:pw@host:6379", "redis://host:6379/0", "host:6379"}) {
    EXPECT_FALSE(vs::parseServiceOptions({"--cluster", bad}).error.empty()) << bad;
  }
  EXPECT_FALSE(vs::parseServiceOptions({"--cluster"}).error.empty());
}

// The messages between processes are read as strictly as a client's lines.
TEST(ClusterMessages, OnlyWellFormedMessagesAreRead) {
  const std::string head = R"({"fp":"0123456789abcdef","fs":3,"ts":4,)";
  struct Case {
    std::string text;
    bool good;
  };
  const Case cases[] = {
      {head + R"("t":"msg","p":"x"})", true},
      {head + R"("t":"claim","name":"Ann","id":"vp01"})", true},
      {head + R"("t":"seated","name":"Ann","id":"vp01","parid":"r1-aa","yours":"r1-bb"})", true},
      {head + R"("t":"seated","name":"Ann","id":"vp01","parid":"r1-aa","yours":"r1-aa"})", false},  // one parid twice
      {head + R"("t":"claim","name":"","id":"vp01"})", false},
      {head + R"("t":"claim","name":"Ann","id":"vp 01"})", false},
      {head + R"("t":"claim","name":"Ann","id":"vp01"})", false},  // a name the service would not keep
      {head + R"("t":"kick","device":"../x"})", false},
      {head + R"("t":"msg","p":5})", false},
      {head + R"("t":"other"})", false},
      {R"({"t":"msg","p":"x","fp":"0123456789ABCDEF","fs":3,"ts":4})", false},  // not a process id
      {R"({"t":"msg","p":"x","fp":"0123456789abcdef","fs":3.5,"ts":4})", false},
      {R"({"t":"msg","p":"x","fp":"0123456789abcdef","fs":-3,"ts":4})", false},
      {R"({"t":"msg","p":"x","fp":"0123456789abcdef","fs":3,"ts":0})", false},
      {R"({"t":"msg","p":"x","fp":"0123456789abcdef","fs":3})", false},
      {"[1,2]", false},
      {head + R"("t":"msg","p":")" + std::string(70000, 'x') + "\"}", false},
  };
  for (const Case& c : cases) {
    vs::ClusterMessage message;
    std::string error;
    EXPECT_EQ(vs::readClusterMessage(c.text, message, error), c.good) << c.text.substr(0, 120);
  }
  // What is written is read back as it was.
  vs::ClusterMessage sent;
  sent.type = "msg";
  sent.process = "0123456789abcdef";
  sent.from = 18446744073709551615ull;
  sent.to = 2;
  sent.payload = "{\"a\":\"\n\u00e9\"}";
  vs::ClusterMessage read;
  std::string error;
  ASSERT_TRUE(vs::readClusterMessage(vs::writeClusterMessage(sent), read, error)) << error;
  EXPECT_EQ(read.from, sent.from);
  EXPECT_EQ(read.payload, sent.payload);
}

// A batch of relayed payloads is read only whole and exactly as written; anything else in it
// refuses the whole batch.
TEST(ClusterMessages, OnlyWellFormedBatchesAreRead) {
  const std::string head = R"({"t":"msgs","fp":"0123456789abcdef","m":[)";
  const std::string many = [] {
    std::string list;
    for (std::size_t i = 0; i <= vs::kMaxBatchEntries; ++i) list.append(i ? "," : "").append(R"([1,2,"x"])");
    return list;
  }();
  struct Case {
    std::string text;
    std::size_t count;  // 0: refused
  };
  const Case cases[] = {
      {head + R"([1,2,"x"]]})", 1},
      {head + R"([1,2,"a"],[3,4,"\"\\\n\u00e9"],[18446744073709551615,6,""]]})", 3},
      {head + "]}", 0},                                       // no payload
      {head + R"([1,2,"x"],]})", 0},                          // a comma too many
      {head + R"([1,2,"x"]])", 0},                            // not ended
      {head + R"([1,2,"x"]]} )", 0},                          // something after it
      {head + R"([0,2,"x"]]})", 0},                           // no connection 0
      {head + R"([01,2,"x"]]})", 0},
      {head + R"([-1,2,"x"]]})", 0},
      {head + R"([1.5,2,"x"]]})", 0},
      {head + R"([18446744073709551616,2,"x"]]})", 0},       // beyond 64 bits
      {head + R"([1,2,x]]})", 0},
      {head + R"([1,2,"x"])", 0},                             // a text without its end
      {head + R"([1,2,"\q"]]})", 0},                          // a bad escape
      {head + R"([1,2,"\ud800"]]})", 0},                      // a lone surrogate
      {head + "[1,2,\"a\nb\"]]}", 0},                         // a raw control byte
      {head + R"([1,2,"x",3]]})", 0},
      {head + R"([1,2]]})", 0},
      {head + "[1,2,\"" + std::string(70000, 'x') + "\"]]}", 0},  // a payload beyond a line
      {head + many + "]}", 0},                                // too many payloads
      {R"({"t":"msgs","fp":"0123456789ABCDEF","m":[[1,2,"x"]]})", 0},
      {R"({"t":"msgs","fp":"0123456789abcde","m":[[1,2,"x"]]})", 0},
      {R"({"t":"msgs","m":[[1,2,"x"]],"fp":"0123456789abcdef"})", 0},  // another order
  };
  vs::RelayBatch batch;
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(vs::isRelayBatch(c.text) || c.count == 0) << c.text.substr(0, 120);
    EXPECT_EQ(vs::readRelayBatch(c.text, batch, error), c.count > 0) << c.text.substr(0, 120);
    EXPECT_EQ(batch.count, c.count) << c.text.substr(0, 120);
    EXPECT_EQ(error.empty(), c.count > 0) << c.text.substr(0, 120);
  }
  // What is written is read back in its order, byte for byte.
  const std::vector<vs::RelayedPayload> sent = {
      {7, 9, "{\"a\":\"\n\u00e9\"}"}, {18446744073709551615ull, 1, std::string("\x01\x1f\"\\", 4)}, {7, 9, ""}};
  std::string text;
  vs::beginRelayBatch("0123456789abcdef", text);
  for (std::size_t i = 0; i < sent.size(); ++i) vs::appendRelayed(sent[i].from, sent[i].to, sent[i].payload, i == 0, text);
  vs::endRelayBatch(text);
  std::string error;
  ASSERT_TRUE(vs::isRelayBatch(text));
  ASSERT_TRUE(vs::readRelayBatch(text, batch, error)) << error << text;
  EXPECT_EQ(batch.process, "0123456789abcdef");
  ASSERT_EQ(batch.count, sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(batch.entries[i].from, sent[i].from);
    EXPECT_EQ(batch.entries[i].to, sent[i].to);
    EXPECT_EQ(batch.entries[i].payload, sent[i].payload);
  }
  // The same text is also what a JSON reader reads.
  Json::Value parsed;
  ASSERT_TRUE(vs::parseRequestLine(text, parsed)) << text;
  EXPECT_EQ(parsed["m"][1][2].asString(), sent[1].payload);
}

}  // namespace
