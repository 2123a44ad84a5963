// The service against clients that try to wear it out: connections that never say hello or
// only send empty lines, crowds from one address, readers that stop reading (alone and all
// together), invitation and registration floods, names that are not UTF-8, lines that are
// more than one JSON object, and the practice player's costly maps.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "LineClient.h"
#include "PlayerName.h"
#include "ServiceFixture.h"

// Under the address sanitizer, freed memory is overwritten, so a walk that goes on over a
// freed container node fails at once instead of reading what happened to stay there.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=4096"; }

namespace {

using Clock = std::chrono::steady_clock;

// A clock for the service's rate and per-minute limits that stands still until the test moves
// it, so a slow machine earns no tokens.
struct TestClock {
  std::shared_ptr<std::atomic<int64_t>> offsetMs = std::make_shared<std::atomic<int64_t>>(0);
  std::function<Clock::time_point()> function() const {
    auto offset = offsetMs;
    const auto start = Clock::now();
    return [offset, start] { return start + std::chrono::milliseconds(offset->load()); };
  }
  void advance(double seconds) { *offsetMs += static_cast<int64_t>(seconds * 1000); }
};

// Waits for a condition the service's thread brings about; false when it did not come.
bool waitUntil(const std::function<bool()>& condition, double seconds = LineClient::kWait) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Reads until the answer to a leaderboard request, so everything the service sent before is
// in; counts the events with `command` on the way.
int countUntilBarrier(LineClient& client, const std::string& command) {
  client.request("googleleaderboard");
  int count = 0;
  for (;;) {
    const auto event = client.next();
    if (!event) return -1;
    if ((*event)["command"] == "googleleaderboard") return count;
    if ((*event)["command"] == command) ++count;
  }
}

// A configuration whose limits stay out of the way except the ones a test sets.
vs::ServiceConfig roomyConfig() {
  vs::ServiceConfig config = plainConfig();
  config.ratePerSecond = 1e6;
  config.rateBurst = 1e6;
  config.maxConnectionsPerAddress = 1000;
  config.invitesSentPerMinute = 1000;
  config.invitesReceivedPerMinute = 1000;
  config.registrationsPerMinute = 1000;
  config.idleSeconds = 600;  // a slow machine's pauses between one connection's lines
  return config;
}

// `stem` filled up to `size` bytes.
std::string padded(const std::string& stem, std::size_t size) {
  std::string text(size, 'n');
  text.replace(0, stem.size(), stem);
  return text;
}

}  // namespace

TEST(ServiceWalks, AnInvitationThatCutsAStalledInviteeLeavesTheServiceRunning) {
  // The invitee stops reading with its output just under its limit, so the invitation is what
  // takes it over the limit: that cut must not disturb the walk over the players.
  vs::ServiceConfig config = roomyConfig();
  config.maxQueuedBytes = 256u << 10;
  RunningService running(config);
  vs::GameService& service = running.service();
  LineClient invitee(running.port());
  ASSERT_TRUE(invitee.signIn("dev-stalled", "Stalled"));
  // Sixty-four long achievement keys make each achievement list a few KiB.
  for (int k = 0; k < 64; ++k) {
    Json::Value unlock(Json::objectValue);
    unlock["command"] = "unlockachivement";
    unlock["value"] = padded(std::to_string(k), 64);
    unlock["subvalue"] = 1000000000;
    invitee.send(unlock);
  }
  ASSERT_TRUE(waitUntil([&] { return service.handledCount("unlockachivement") == 64; }));
  std::size_t lists = 0, boards = 0;
  auto ask = [&](const char* command, std::size_t& asked) {
    invitee.request(command);
    ++asked;
    return waitUntil([&] { return service.handledCount(command) == asked; });
  };
  // Only the invitee has output waiting, so the service's count is its queue.
  const std::string inviterName = padded("Inviter", vs::kMaxNameBytes);
  const std::size_t invitation = std::string("{\"command\":\"googleinviteed\",\"ret_code\":\"0\",\"ret_msg\":\"\"}\n").size() +
                                 inviterName.size();
  const std::size_t limit = config.maxQueuedBytes;
  std::vector<std::unique_ptr<LineClient>> inviters;
  // Until the invitee's socket is full its queue may still shrink, so the fill goes on as long
  // as needed: achievement lists (a few KiB each) while far from the limit, then leaderboard
  // answers, shorter than the invitation, so that neither ever takes the queue over.
  for (int round = 0; round < 20000 && running.log().find("not reading") == std::string::npos; ++round) {
    const std::size_t queued = service.queuedBytes();
    if (queued + 8000 + invitation <= limit) {
      ASSERT_TRUE(ask("googleachivement", lists));
      continue;
    }
    if (queued + invitation <= limit) {
      ASSERT_TRUE(ask("googleleaderboard", boards));
      continue;
    }
    inviters.push_back(std::make_unique<LineClient>(running.port()));
    LineClient& inviter = *inviters.back();
    ASSERT_TRUE(inviter.signIn("dev-inviter-" + std::to_string(round), inviterName));
    inviter.request("googleinvite");
    // The next answer comes after the invitation and any cut it caused.
    ASSERT_EQ(countUntilBarrier(inviter, "onerror"), 0) << running.log();
  }
  ASSERT_NE(running.log().find("cut #1 "), std::string::npos) << running.log();
  EXPECT_NE(running.log().find("not reading"), std::string::npos) << running.log();
  EXPECT_TRUE(invitee.waitClosed());
  // The service still serves.
  LineClient later(running.port());
  EXPECT_TRUE(later.signIn("dev-later", "Later"));
}

TEST(ServiceConnections, AHelloIsDueSoonAndEmptyLinesAreNoSignOfLife) {
  vs::ServiceConfig config = roomyConfig();
  config.helloSeconds = 0.3;
  config.idleSeconds = 0.5;
  RunningService running(config);
  LineClient mute(running.port());
  EXPECT_TRUE(mute.waitClosed()) << "no hello";
  EXPECT_NE(running.log().find("no hello in time"), std::string::npos) << running.log();

  // Empty lines keep coming, yet the connection ends as if nothing came.
  for (const bool helloFirst : {false, true}) {
    LineClient blank(running.port());
    if (helloFirst) {
      ASSERT_TRUE(blank.hello("dev-blank", "Blank"));
    }
    const auto deadline = Clock::now() + std::chrono::seconds(8);
    while (!blank.closedByPeer() && Clock::now() < deadline) {
      blank.sendRaw("\n\n");
      blank.next(0.02);
    }
    EXPECT_TRUE(blank.closedByPeer()) << (helloFirst ? "after" : "before") << " the hello";
  }
  EXPECT_NE(running.log().find("idle for too long"), std::string::npos) << running.log();
}

TEST(ServiceConnections, ATestsFaultControlLineNeedsNoHello) {
  vs::ServiceConfig config = roomyConfig();
  config.faults = true;
  config.helloSeconds = 0.3;
  RunningService running(config);
  LineClient control(running.port());
  auto fault = [&] {
    control.sendRaw(std::string(R"({"command":"fault","action":"clear","player":"x"})") + "\n");
    const auto answer = control.next();
    return answer && (*answer)["command"] == "fault";
  };
  ASSERT_TRUE(fault());
  // A connection made later has had its hello deadline pass once it is cut.
  LineClient mute(running.port());
  ASSERT_TRUE(mute.waitClosed());
  EXPECT_TRUE(fault()) << running.log();
}

TEST(ServiceConnections, EachAddressHasItsOwnConnectionLimit) {
  vs::ServiceConfig config = roomyConfig();
  config.maxConnectionsPerAddress = 3;
  RunningService running(config);
  std::vector<std::unique_ptr<LineClient>> held;
  for (int k = 0; k < 3; ++k) {
    held.push_back(std::make_unique<LineClient>(running.port()));
    ASSERT_TRUE(held.back()->hello("dev-" + std::to_string(k), "P"));
  }
  for (int k = 0; k < 3; ++k) {
    LineClient extra(running.port());
    EXPECT_TRUE(extra.waitClosed());
  }
  EXPECT_EQ(occurrences(running.log(), "too many connections from its address"), 1u) << running.log();
  // A slot that comes free can be taken again.
  held.front()->closeNow();
  EXPECT_TRUE(waitUntil([&] {
    LineClient again(running.port());
    return again.hello("dev-again", "Again");
  }));
}

TEST(ServiceConnections, ARefusedRequestBeforeTheHelloEndsTheConnectionAndIsLoggedOnce) {
  RunningService running(roomyConfig());
  for (const std::string& line : {std::string(R"({"command":"fault","action":"cut","player":"x"})"), std::string("junk")}) {
    LineClient early(running.port());
    early.sendRaw(line + "\n" + line + "\n" + line + "\n");
    const auto answer = early.next();
    ASSERT_TRUE(answer) << line;
    EXPECT_EQ((*answer)["command"], "onerror") << line;
    EXPECT_TRUE(early.waitClosed()) << line;
  }
  // After the hello the refusals are answered each time but logged once.
  LineClient player(running.port());
  ASSERT_TRUE(player.hello("dev-p", "P"));
  for (int k = 0; k < 5; ++k) player.sendRaw(std::string(R"({"command":"fault","action":"cut","player":"x"})") + "\n");
  for (int k = 0; k < 5; ++k) EXPECT_EQ((*player.next())["command"], "onerror");
  EXPECT_EQ(occurrences(running.log(), "refused a fault request"), 2u) << running.log();
}

TEST(ServiceOutput, PastTheBudgetTheSlowestReaderIsCutFirst) {
  vs::ServiceConfig config = roomyConfig();
  config.outputBudgetBytes = 512u << 10;
  config.maxQueuedBytes = 64u << 20;
  RunningService running(config);
  auto pairUp = [&](LineClient& a, LineClient& b, const std::string& stem) {
    EXPECT_TRUE(a.signIn("dev-" + stem + "a", stem + "a"));
    EXPECT_TRUE(b.signIn("dev-" + stem + "b", stem + "b"));
    a.request("startmatch");
    b.request("startmatch");
    EXPECT_TRUE(a.waitForData("setopp") && b.waitForData("setopp"));
  };
  LineClient sender(running.port()), stalled(running.port());
  pairUp(sender, stalled, "s");
  LineClient talker(running.port()), listener(running.port());
  pairUp(talker, listener, "t");
  // 16 MiB for a reader that never reads: more than the kernel's buffers hold, far below its
  // own limit, far above the budget.
  const std::string line = LineClient::text(LineClient::sendMessage(std::string(60 * 1024, 'z'))) + "\n";
  for (int i = 0; i < 280 && sender.sendRaw(line); ++i) {
  }
  EXPECT_TRUE(sender.waitForData("oppout")) << running.log();
  EXPECT_NE(running.log().find("output budget"), std::string::npos) << running.log();
  talker.send(LineClient::sendMessage("still here"));
  const auto message = listener.waitFor("onmessage");
  ASSERT_TRUE(message);
  EXPECT_EQ((*message)["ret_msg"], "still here");
}

TEST(ServiceInvitations, InvitationsSentAndReceivedAreBoundedPerMinute) {
  TestClock clock;
  vs::ServiceConfig config = roomyConfig();
  config.clock = clock.function();
  config.invitesReceivedPerMinute = 3;
  config.invitesSentPerMinute = 2;
  RunningService running(config);
  LineClient idle(running.port());
  ASSERT_TRUE(idle.signIn("dev-idle", "Idle"));
  std::vector<std::unique_ptr<LineClient>> inviters;
  auto invite = [&](const std::string& stem) {
    inviters.push_back(std::make_unique<LineClient>(running.port()));
    EXPECT_TRUE(inviters.back()->signIn("dev-" + stem, stem));
    inviters.back()->request("googleinvite");
    return countUntilBarrier(*inviters.back(), "onerror");
  };
  for (int k = 0; k < 3; ++k) EXPECT_EQ(invite("i" + std::to_string(k)), 0);
  EXPECT_EQ(invite("i3"), 1) << "the idle player has had its invitations this minute";
  EXPECT_EQ(countUntilBarrier(idle, "googleinviteed"), 3);
  clock.advance(60);
  EXPECT_EQ(invite("i4"), 0);
  EXPECT_EQ(countUntilBarrier(idle, "googleinviteed"), 1);

  // One inviter asking again and again: the bound counts its requests, not new invitees.
  LineClient& eager = *inviters.back();
  eager.request("leavematch");
  eager.request("googleinvite");
  EXPECT_EQ(countUntilBarrier(eager, "onerror"), 0);
  eager.request("googleinvite");
  const auto refused = eager.waitFor("onerror");
  ASSERT_TRUE(refused);
  EXPECT_NE((*refused)["ret_msg"].asString().find("Too many invitations"), std::string::npos);
}

TEST(ServiceDevices, NewDevicesFromOneAddressAreBoundedPerMinute) {
  TestClock clock;
  vs::ServiceConfig config = roomyConfig();
  config.clock = clock.function();
  config.registrationsPerMinute = 3;
  RunningService running(config);
  for (int k = 0; k < 3; ++k) {
    LineClient device(running.port());
    EXPECT_TRUE(device.hello("dev-" + std::to_string(k), "P"));
  }
  LineClient refused(running.port());
  EXPECT_FALSE(refused.hello("dev-3", "P"));
  EXPECT_TRUE(refused.waitClosed());
  LineClient known(running.port());
  EXPECT_TRUE(known.hello("dev-0", "P")) << "a known device is no new registration";
  clock.advance(60);
  LineClient later(running.port());
  EXPECT_TRUE(later.hello("dev-3", "P"));
  EXPECT_NE(running.log().find("too many new devices"), std::string::npos) << running.log();
}

TEST(ServiceNames, InvalidUtf8IsReplacedBeforeItIsKeptOrShown) {
  const std::string r = "\xef\xbf\xbd";
  const struct {
    std::string sent, kept;
  } cases[] = {
      {"Plain", "Plain"},
      {"\xed\x95\x9c\xea\xb8\x80 \xf0\x9f\x98\x80", "\xed\x95\x9c\xea\xb8\x80 \xf0\x9f\x98\x80"},
      {"a\xff" "b", "a" + r + "b"},
      {"a\xc0\xaf" "b", "a" + r + r + "b"},          // overlong '/'
      {"a\xed\xa0\x80" "b", "a" + r + r + r + "b"},  // a surrogate
      {"a\xf4\x90\x80\x80", "a" + r + r + r + r},    // past U+10FFFF
      {"a\xe2\x82" "b", "a" + r + "b"},              // cut short: one replacement
      {"\xe2\x82", r},
      {"a\x80\x80", "a" + r + r},
      {std::string(47, 'x') + "\xff", std::string(47, 'x')},  // the replacement would pass 48 bytes
  };
  for (const auto& entry : cases) EXPECT_EQ(vs::cleanName(entry.sent), entry.kept) << entry.sent;

  RunningService running(roomyConfig());
  LineClient bad(running.port()), other(running.port());
  const std::string secret(40, 's');
  bad.sendRaw("{\"command\":\"hello\",\"device\":\"dev-bad\",\"secret\":\"" + secret + "\",\"name\":\"Bad\xff\xfeName\xe2\x82\"}\n");
  ASSERT_EQ((*bad.next())["ret_code"], "0");
  bad.request("googlelogin");
  ASSERT_TRUE(other.signIn("dev-other", "Other"));
  bad.request("startmatch");
  other.request("startmatch");
  const auto seen = other.waitForData("setopp");
  ASSERT_TRUE(seen);
  EXPECT_EQ((*seen)["name"], "Bad" + r + r + "Name" + r);
}

TEST(ServiceRequests, ALineIsOneStrictJsonObjectAndNothingElse) {
  RunningService running(roomyConfig());
  LineClient client(running.port());
  ASSERT_TRUE(client.signIn("dev-c", "C"));
  for (const char* line : {
           R"({"command":"keepalive"}{"command":"googleleaderboard"})",
           R"({"command":"keepalive"} {"command":"googleleaderboard"})",
           R"({"command":"keepalive"} trailing)",
           R"({"command":"keepalive"} // a comment)",
           R"(/* a comment */ {"command":"keepalive"})",
           R"({"command":"keepalive",})",
           R"({"command":"googleleaderboard","value":[1,2,]})",
           R"({"command":"keepalive","command":"googleleaderboard"})",
           R"({"command":'keepalive'})",
           R"({"command":"keepalive","value":NaN})",
           "\xef\xbb\xbf{\"command\":\"keepalive\"}",
       }) {
    client.sendRaw(std::string(line) + "\n");
    const auto answer = client.next();
    ASSERT_TRUE(answer) << line;
    EXPECT_EQ((*answer)["command"], "onerror") << line;
  }
  // Spaces around the one object are fine.
  client.sendRaw(" \t{ \"command\" : \"googleleaderboard\" } \r\n");
  EXPECT_EQ((*client.next())["command"], "googleleaderboard");
}

TEST(ServicePractice, MapsPreparedForOnePlayerAreBoundedPerMinute) {
  TestClock clock;
  vs::ServiceConfig config = roomyConfig();
  config.clock = clock.function();
  config.practice = true;
  config.practiceWaitSeconds = 0;
  config.practiceMinMoveSeconds = 0.001;
  config.practiceMaxMoveSeconds = 0.004;
  config.practiceMapsPerMinute = 1;
  RunningService running(config);
  LineClient human(running.port());
  ASSERT_TRUE(human.signIn("dev-human", "Human"));
  human.request("startmatch");
  ASSERT_TRUE(human.waitForData("setopp"));
  auto peerMessage = [&](const std::function<bool(const Json::Value&)>& wanted) -> std::optional<Json::Value> {
    for (;;) {
      const auto event = human.waitFor("onmessage");
      if (!event) return std::nullopt;
      const Json::Value message = LineClient::payload(*event);
      if (wanted(message)) return message;
    }
  };
  auto blocks = [](const Json::Value& message) {
    Json::Value board;
    ve::parseJsonObject(message["mapdata"].asString(), board);
    return board["blockcnt"].asInt();
  };
  Json::Value record(Json::objectValue);
  record["command"] = "sendsavedata";
  record["win"] = 0;
  record["lose"] = 5;  // this side starts
  record["ver"] = 0;
  human.send(LineClient::sendMessage(LineClient::text(record)));
  human.request("gamestart");
  Json::Value init(Json::objectValue);
  init["command"] = "msg_main_init";
  init["map1"] = 10;
  init["map2"] = 11;
  init["map3"] = 12;
  init["mapdata"] = "{}";
  human.send(LineClient::sendMessage(LineClient::text(init)));
  const auto ack = peerMessage([](const Json::Value& m) { return m["command"] == "msg_main_init_ack"; });
  ASSERT_TRUE(ack);
  EXPECT_GT(blocks(*ack), 0) << "the first map of the minute is prepared";
  // It solves the first map at once; the second is past this minute's bound.
  const auto next = peerMessage([](const Json::Value& m) { return m["command"] == "msg_main_trunend" && m["ki"] == 1; });
  ASSERT_TRUE(next);
  EXPECT_EQ(blocks(*next), 0) << running.log();
  EXPECT_NE(running.log().find("no more maps"), std::string::npos) << running.log();
}

TEST(ServiceConnections, TheRateLimitRefillsNoFurtherThanItsBurst) {
  TestClock clock;
  vs::ServiceConfig config = roomyConfig();
  config.clock = clock.function();
  config.ratePerSecond = 1;
  config.rateBurst = 20;
  config.idleSeconds = 600;
  RunningService running(config);
  LineClient client(running.port());
  ASSERT_TRUE(client.hello("dev-r", "R"));
  // A long quiet spell earns no more than the burst.
  clock.advance(3600);
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "{\"command\":\"keepalive\"}\n";
  client.sendRaw(lines);
  EXPECT_TRUE(client.waitClosed());
  EXPECT_NE(running.log().find("flooding"), std::string::npos) << running.log();
}
