// The desktop host and a win claim the game service refuses: the player hears why, and the
// outbox forgets the request (it was handled), so it is not sent again at every connection.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

#include "LineClient.h"
#include "ServiceFixture.h"
#include "host/desktop/ServiceConnection.h"
#include "host/desktop/ServiceOutbox.h"
#include "multiplayer/MatchMessages.h"
#include "multiplayer/MatchVerdict.h"

namespace {

// Builds a player's closing report. The final member is added before sendMessageRequest wraps the
// message, so it travels inside the relayed text. For example, endReport(2, 1, 1, 0) reports two
// maps, with one move on each of the first two and none on the third.
Json::Value endReport(int maps, int m1, int m2, int m3) {
  match::EndCounts counts;
  counts.maps = maps;
  counts.moves[0] = m1;
  counts.moves[1] = m2;
  counts.moves[2] = m3;
  Json::Value message = match::turnEndMessage(0, 0, 0, 2, 4, maps, m1, "");
  message[match::kFinalMember] = match::finalMember(counts);
  return match::sendMessageRequest(message);
}

Json::Value command(const char* name) {
  Json::Value request(Json::objectValue);
  request["command"] = name;
  return request;
}

}  // namespace

TEST(DesktopServiceConnection, ARefusedWinClaimIsToldAndForgottenByTheOutbox) {
  RunningService running(plainConfig());
  // The process id keeps test runs going on at the same time from sharing an outbox file. A
  // leftover file is removed first, since an outbox loads whatever its path already holds.
  const std::string path = std::filesystem::temp_directory_path() / ("outbox-claim-" + std::to_string(::getpid()));
  std::filesystem::remove(path);
  LineClient winner(running.port());
  ASSERT_TRUE(winner.signIn("dev-winner", "Winner"));
  winner.request("startmatch");

  // These are declared before the connection, so they are destroyed after it and its callback
  // can't touch a dead mutex or list.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Json::Value> heard;
  // Searches everything heard since the start, not just new events, so an event that arrived
  // before the call still counts.
  auto waitFor = [&](const std::string& name, const std::string& text) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] {
      for (const Json::Value& event : heard) {
        if (event["command"] == name && event["ret_msg"].asString().find(text) != std::string::npos) return true;
      }
      return false;
    });
  };
  DesktopServiceConfig config;
  config.address = "127.0.0.1:" + std::to_string(running.port());
  config.outboxPath = path;
  // Without practice the claimer can only be paired with the waiting winner.
  config.practice = false;
  ServiceConnection device(
      config, {"dev-claimer", "0123456789abcdef0123456789abcdef", "Claimer"},
      [&](const std::string& text) {
        Json::Value event;
        ve::parseJsonObject(text, event);
        std::lock_guard<std::mutex> lock(mutex);
        heard.push_back(event);
        changed.notify_all();
      },
      [](const std::string&, const std::string&) {});
  device.request(command("googlelogin"));
  device.request(command("startmatch"));
  ASSERT_TRUE(winner.waitForData("setopp"));
  ASSERT_TRUE(waitFor("onsetdata", "setopp"));

  // Both end reports pass: the winner solved three maps, the claimer two.
  winner.send(endReport(3, 1, 1, 1));
  // The text matters, since a new room also sends an onmessage with the opponent's identity.
  ASSERT_TRUE(waitFor("onmessage", "final"));
  device.request(endReport(2, 1, 1, 0));
  ASSERT_TRUE(winner.waitFor("onmessage"));

  Json::Value claim = command("changeleaderboard_multiwin");
  claim["value"] = 1;
  device.request(claim);
  EXPECT_TRUE(waitFor("onerror", "last match was lost")) << running.log();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The error can be heard before the file is updated, so this polls for up to ten seconds. Each
  // pass opens a new outbox on the path and so sees what the next run would load.
  while (!ServiceOutbox(path).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ServiceOutbox(path).empty()) << "a refused claim is handled, not kept to be sent again";
  winner.request("googleleaderboard");
  const auto board = winner.waitFor("googleleaderboard");
  ASSERT_TRUE(board);
  // The winner claimed nothing, so an entry here could only come from the refused claim.
  EXPECT_EQ(LineClient::payload(*board)["leaderboard"].size(), 0u);
  std::filesystem::remove(path);
}
