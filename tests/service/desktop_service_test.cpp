// The desktop host against a game service started by the test: sign-in with the device's kept
// secret, refusal of another secret, an unreachable service, events from the other player and
// the lost room, the service's lists over the scene, the service run inside the program, and a
// service that floods the game.
#include <gtest/gtest.h>
#include <json/json.h>
#include <asio.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "LineClient.h"
#include "ServiceFixture.h"
#include "app/AppFixture.h"
#include "host/HostCalls.h"
#include "host/desktop/DesktopServiceConfig.h"
#include "host/desktop/ServiceConnection.h"
#include "host/desktop/ServiceOutbox.h"
#include "multiplayer/ZvPlayGameListener.h"

namespace {

// Points the desktop host at a service for one test.
struct ServiceConfigScope {
  explicit ServiceConfigScope(const std::string& address, bool startIfAbsent = false, bool practice = true) {
    DesktopServiceConfig config;
    config.address = address;
    config.startIfAbsent = startIfAbsent;
    config.practice = practice;
    setDesktopServiceConfig(config);
  }
  ~ServiceConfigScope() { setDesktopServiceConfig(DesktopServiceConfig{}); }
};

std::string loopback(unsigned short port) { return "127.0.0.1:" + std::to_string(port); }

class RecordingListener : public ZvPlayGameListener {
 public:
  void onError(const std::string& message) override { errors.push_back(message); }
  void onMessage(const std::string& message) override { messages.push_back(message); }
  void onSetData(const std::string& data) override {
    Json::Value payload;
    if (ve::parseJsonObject(data, payload)) setData.push_back(payload["setdatacom"].asString());
  }
  bool sawData(const std::string& what) const {
    return std::find(setData.begin(), setData.end(), what) != setData.end();
  }
  std::vector<std::string> errors, messages, setData;
};

// Runs frames until the condition holds; false when it did not within the time.
template <typename Condition>
bool stepUntil(AppFixture& app, Condition condition, double seconds = 10.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    app.kit().stepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void send(const std::string& command) {
  Json::Value request(Json::objectValue);
  request["command"] = command;
  zvPlayGameMessage(request);
}

}  // namespace

TEST(DesktopServiceConnection, SignsInWithTheDeviceSecretAndRefusesAnotherOne) {
  RunningService running(plainConfig());
  ServiceConfigScope scope(loopback(running.port()));
  AppFixture app(DesktopHostConfig{.playerName = "Tester"});
  AppManager& m = app.manager();
  send("googlelogin");
  ASSERT_TRUE(stepUntil(app, [&] { return m.m_signedIn && !m.m_myInfo->m_id.empty(); }));
  EXPECT_EQ(m.m_myInfo->m_name, "Tester");
  EXPECT_EQ(m.m_myInfo->m_id.rfind("vp", 0), 0u) << "the id comes from the service";

  const std::string secretPath = app.kit().writablePath() + DesktopHost::kServiceSecretFile;
  struct stat info {};
  ASSERT_EQ(::stat(secretPath.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::string secret;
  std::ifstream(secretPath) >> secret;
  EXPECT_EQ(secret.size(), 64u);
  EXPECT_EQ(running.log().find(secret), std::string::npos);

  // The same device with another secret is refused and the sign-in fails.
  std::ofstream(secretPath, std::ios::trunc) << std::string(64, 'a') << "\n";
  setHost(std::make_unique<DesktopHost>());
  send("googlelogin");
  ASSERT_TRUE(stepUntil(app, [&] { return !m.m_signedIn; }));
}

// A secret that cannot be written is never shown to the service: it would remember it, and the
// next run, without it, would be refused for good.
TEST(DesktopServiceConnection, ASecretThatCannotBeKeptIsNeverSent) {
  RunningService running(plainConfig());
  ServiceConfigScope scope(loopback(running.port()));
  AppFixture app;
  AppManager& m = app.manager();
  const std::string secretPath = app.kit().writablePath() + DesktopHost::kServiceSecretFile;
  std::filesystem::create_directories(secretPath);  // a folder where the file should go
  auto* host = dynamic_cast<DesktopHost*>(currentHost());
  ASSERT_NE(host, nullptr);
  m.m_signedIn = true;
  send("googlelogin");
  EXPECT_TRUE(stepUntil(app, [&] { return !m.m_signedIn; })) << "\"googlelogin\" with \"ret_code\" \"1\"";
  EXPECT_EQ(host->serviceConnection(), nullptr);
  EXPECT_EQ(running.service().handledCount("hello"), 0u);

  // Once the folder is gone the secret is written and the sign-in works.
  std::filesystem::remove(secretPath);
  send("googlelogin");
  EXPECT_TRUE(stepUntil(app, [&] { return m.m_signedIn && !m.m_myInfo->m_id.empty(); }));
}

TEST(DesktopServiceConnection, SignInFailsWhileTheServiceCannotBeReached) {
  RunningService gone(plainConfig());
  const unsigned short port = gone.port();
  gone.stop();
  ServiceConfigScope scope(loopback(port));
  AppFixture app;
  AppManager& m = app.manager();
  RecordingListener listener;
  m.addZvPlayGameListener(&listener);
  m.m_signedIn = true;
  send("googlelogin");
  EXPECT_TRUE(stepUntil(app, [&] { return !m.m_signedIn; })) << "\"googlelogin\" with \"ret_code\" \"1\"";
  send("startmatch");
  EXPECT_TRUE(stepUntil(app, [&] { return !listener.errors.empty(); }));
  m.removeZvPlayGameListener(&listener);
}

TEST(DesktopServiceConnection, SomethingElseOnThePortFailsTheSignIn) {
  // A listener that accepts and never answers.
  asio::io_context io;
  asio::ip::tcp::acceptor mute(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  DesktopServiceConfig config;
  config.address = loopback(mute.local_endpoint().port());
  config.connectTimeoutSeconds = 0.2;
  setDesktopServiceConfig(config);
  AppFixture app;
  AppManager& m = app.manager();
  m.m_signedIn = true;
  send("googlelogin");
  EXPECT_TRUE(stepUntil(app, [&] { return !m.m_signedIn; }));
  setDesktopServiceConfig(DesktopServiceConfig{});
}

TEST(DesktopServiceConnection, RelaysTheRoomShowsListsAndReportsTheLostRoom) {
  RunningService running(plainConfig());
  ServiceConfigScope scope(loopback(running.port()));
  AppFixture app(DesktopHostConfig{.playerName = "Tester"});
  AppManager& m = app.manager();
  RecordingListener listener;
  m.addZvPlayGameListener(&listener);

  LineClient other(running.port());
  ASSERT_TRUE(other.signIn("dev-other", "Other"));
  Json::Value score(Json::objectValue);
  score["command"] = "changeleaderboard_multiwin";
  score["value"] = 9;
  other.send(score);
  other.request("startmatch");
  send("googlelogin");
  ASSERT_TRUE(stepUntil(app, [&] { return m.m_signedIn; }));
  send("startmatch");
  ASSERT_TRUE(stepUntil(app, [&] { return listener.sawData("setopp"); }));
  EXPECT_EQ(m.m_oppInfo->m_name, "Other");
  // The game answers "setopp" with its record; the other player's messages reach the game.
  const auto record = other.waitFor("onmessage");
  ASSERT_TRUE(record);
  Json::Value message(Json::objectValue);
  message["command"] = "sendmessage";
  message["ret_msg"] = "{\"command\":\"ping\"}";
  other.send(message);
  ASSERT_TRUE(stepUntil(app, [&] { return !listener.messages.empty() && listener.messages.back() == "{\"command\":\"ping\"}"; }));

  send("googleleaderboard");
  ASSERT_TRUE(app.host().waitForOverlay(LineClient::kWait));
  EXPECT_NE(app.host().overlayText().find("1. Other  9"), std::string::npos) << app.host().overlayText();

  running.stop();
  EXPECT_TRUE(stepUntil(app, [&] { return listener.sawData("disconroom"); }));
  m.removeZvPlayGameListener(&listener);
}

TEST(DesktopServiceConnection, RunsTheServiceInsideWhenNoneAnswers) {
  ServiceConfigScope scope("127.0.0.1:0", true);
  AppFixture app;
  AppManager& m = app.manager();
  send("googlelogin");
  ASSERT_TRUE(stepUntil(app, [&] { return m.m_signedIn && !m.m_myInfo->m_id.empty(); }));
  ASSERT_NE(app.host().serviceConnection(), nullptr);
  const unsigned short port = app.host().serviceConnection()->embeddedPort();
  ASSERT_NE(port, 0);
  LineClient second(port);
  EXPECT_TRUE(second.signIn("dev-second", "Second")) << "a second copy finds the service";
}

TEST(DesktopServiceConnection, NoPracticeKeepsThePlayerWaitingForAPerson) {
  vs::ServiceConfig config;
  config.practiceWaitSeconds = 0;
  RunningService running(config);
  ServiceConfigScope scope(loopback(running.port()), false, false);
  AppFixture app;
  AppManager& m = app.manager();
  RecordingListener listener;
  m.addZvPlayGameListener(&listener);
  send("googlelogin");
  ASSERT_TRUE(stepUntil(app, [&] { return m.m_signedIn; }));
  send("startmatch");
  send("googleleaderboard");
  ASSERT_TRUE(app.host().waitForOverlay(LineClient::kWait)) << "the service has queued the player";
  LineClient other(running.port());
  ASSERT_TRUE(other.signIn("dev-other", "Other"));
  other.request("startmatch");
  ASSERT_TRUE(stepUntil(app, [&] { return listener.sawData("setopp"); }));
  EXPECT_EQ(m.m_oppInfo->m_name, "Other");
  m.removeZvPlayGameListener(&listener);
}

TEST(DesktopServiceConnection, ListsReadFromTheServiceAreFormattedDefensively) {
  EXPECT_EQ(DesktopHost::formatServiceList("googleleaderboard", "not json"), "Leaderboard: match wins\n(no scores yet)");
  EXPECT_EQ(DesktopHost::formatServiceList("googleleaderboard",
                                           R"({"leaderboard":[{"name":"A","score":3},5,{"name":7,"score":"x"}]})"),
            "Leaderboard: match wins\n1. A  3\n3. ?  0");
  // Whole numbers beyond 64 bits, written either way, are no score (reading them would throw).
  EXPECT_EQ(DesktopHost::formatServiceList(
                "googleleaderboard", R"({"leaderboard":[{"name":"B","score":18446744073709551615},{"name":"C","score":1.7e19}]})"),
            "Leaderboard: match wins\n1. B  0\n2. C  0");
  EXPECT_EQ(DesktopHost::formatServiceList("googleachivement", R"({"achievements":[{"key":"k1"},{"key":2}]})"),
            "Achievements unlocked\nk1");
}

// A service that floods the game with events: once the game has `most` of them waiting, the
// next line drops the connection instead of growing the queue.
TEST(DesktopServiceConnection, AFloodingServiceIsDroppedOnceTheGameFallsBehind) {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  std::atomic<std::size_t> handed{0};
  bool sawEnd = false;
  std::thread service([&] {
    asio::ip::tcp::socket socket(io);
    acceptor.accept(socket);
    asio::streambuf input;
    asio::error_code error;
    asio::read_until(socket, input, '\n', error);  // the hello
    std::string lines = R"({"command":"hello","ret_code":"0","ret_msg":""})" "\n";
    for (int i = 0; i < 100; ++i) lines += R"({"command":"onmessage","ret_code":"0","ret_msg":"m)" + std::to_string(i) + "\"}\n";
    asio::write(socket, asio::buffer(lines), error);
    // Read what the client sends until it closes the connection (or give up after 10 s).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd entry{socket.native_handle(), POLLIN, 0};
      if (::poll(&entry, 1, 100) <= 0) continue;
      char chunk[4096];
      if (::recv(socket.native_handle(), chunk, sizeof chunk, 0) <= 0) {
        sawEnd = true;
        break;
      }
    }
  });
  DesktopServiceConfig config;
  config.address = loopback(acceptor.local_endpoint().port());
  ServiceConnection connection(config, {"dev-flood", "0123456789abcdef0123456789abcdef", "Flood"},
                               [&](const std::string&) { ++handed; }, [](const std::string&, const std::string&) {});
  connection.limitBacklog([&] { return handed.load(); }, 10);  // the game handles nothing
  connection.start();
  service.join();
  EXPECT_TRUE(sawEnd) << "the connection was dropped";
  EXPECT_EQ(handed.load(), 10u);
}

// A score sent just before the program ends (the player closes the window on the result
// board) is handled by the service before the connection is gone, not dropped with it.
TEST(DesktopServiceConnection, RequestsMadeJustBeforeTheEndReachTheService) {
  RunningService running(plainConfig());
  DesktopServiceConfig config;
  config.address = loopback(running.port());
  std::mutex mutex;
  std::condition_variable changed;
  bool signedIn = false;
  {
    ServiceConnection connection(
        config, {"dev-last", "0123456789abcdef0123456789abcdef", "Last"},
        [&](const std::string& text) {
          Json::Value event;
          if (!ve::parseJsonObject(text, event) || event["command"] != "googlelogin") return;
          std::lock_guard<std::mutex> lock(mutex);
          signedIn = event["ret_code"] == "0";
          changed.notify_all();
        },
        [](const std::string&, const std::string&) {});
    connection.start();
    Json::Value request(Json::objectValue);
    request["command"] = "googlelogin";
    connection.request(request);
    {
      std::unique_lock<std::mutex> lock(mutex);
      ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return signedIn; })) << running.log();
    }
    // The end of a match: its achievements, then the score.
    for (const char* key : {"achievement1st_multiplayer_win", "achievement3wins", "achievement10wins"}) {
      Json::Value unlock(Json::objectValue);
      unlock["command"] = "unlockachivement";
      unlock["value"] = key;
      unlock["subvalue"] = 1;
      connection.request(unlock);
    }
    request["command"] = "changeleaderboard_multiwin";
    request["value"] = 7;
    connection.request(request);
  }
  EXPECT_EQ(running.service().handledCount("unlockachivement"), 3u) << running.log();
  EXPECT_EQ(running.service().handledCount("changeleaderboard_multiwin"), 1u) << running.log();
}

namespace {

// One end of a connection the test plays the service on: lines read with a time limit.
class FakeServiceLine {
 public:
  explicit FakeServiceLine(asio::ip::tcp::socket socket) : m_socket(std::move(socket)) {}
  // The next line, or "" when none came within the time (or the other side closed: closed()).
  std::string next(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const size_t end = m_pending.find('\n');
      if (end != std::string::npos) {
        std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || m_closed) return std::string();
      pollfd entry{m_socket.native_handle(), POLLIN, 0};
      if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      const ssize_t got = ::recv(m_socket.native_handle(), chunk, sizeof chunk, 0);
      if (got <= 0) {
        m_closed = true;
        continue;
      }
      m_pending.append(chunk, static_cast<size_t>(got));
    }
  }
  // Reads until a line holding `text` came; false when the time ran out or the line closed.
  bool waitFor(const std::string& text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline && !m_closed) {
      if (next(0.1).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Reads (and forgets) until the other side closes; false when it did not within the time.
  bool waitClosed(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_closed && std::chrono::steady_clock::now() < deadline) next(0.1);
    return m_closed;
  }
  void send(const std::string& line) {
    asio::error_code ignored;
    asio::write(m_socket, asio::buffer(line + "\n"), ignored);
  }

 private:
  asio::ip::tcp::socket m_socket;
  std::string m_pending;
  bool m_closed = false;
};

// Accepts the next connection; nullopt when none came within the time.
std::optional<asio::ip::tcp::socket> acceptWithin(asio::ip::tcp::acceptor& acceptor, double seconds) {
  pollfd entry{acceptor.native_handle(), POLLIN, 0};
  if (::poll(&entry, 1, static_cast<int>(seconds * 1000)) <= 0) return std::nullopt;
  return acceptor.accept();
}

}  // namespace

// A link that goes silent (a network cut leaves the socket open) is closed after the silence
// limit, the room it carried is reported lost, and a signed-in player is connected and signed
// in again by itself. While the link lives, keep-alives go out.
TEST(DesktopServiceConnection, ASilentLinkIsClosedAndTheSignedInPlayerComesBack) {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  DesktopServiceConfig config;
  config.address = loopback(acceptor.local_endpoint().port());
  config.keepaliveSeconds = 0.2;
  config.silenceSeconds = 2.5;
  config.reconnectFirstSeconds = 0.1;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events;
  ServiceConnection connection(
      config, {"dev-silent", "0123456789abcdef0123456789abcdef", "Silent"},
      [&](const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(text);
        changed.notify_all();
      },
      [](const std::string&, const std::string&) {});
  connection.start();
  Json::Value login(Json::objectValue);
  login["command"] = "googlelogin";
  connection.request(login);

  auto firstSocket = acceptWithin(acceptor, 10.0);
  ASSERT_TRUE(firstSocket);
  FakeServiceLine first(std::move(*firstSocket));
  ASSERT_NE(first.next(5.0).find("\"hello\""), std::string::npos);
  first.send(R"({"command":"hello","ret_code":"0"})");
  ASSERT_TRUE(first.waitFor("googlelogin", 5.0));
  first.send(R"({"command":"googlelogin","ret_code":"0"})");
  first.send(R"({"command":"onsetdata","ret_code":"0","ret_msg":"{\"setdatacom\":\"setopp\",\"name\":\"Rival\"}"})");
  // Answered keep-alives keep the link: it outlives the silence limit twice over.
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(first.waitFor("keepalive", 5.0));
    first.send(R"({"command":"keepalive"})");
  }
  // Then the service says nothing more.
  EXPECT_TRUE(first.waitClosed(10.0)) << "the silent link is closed";
  {
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] {
      for (const std::string& event : events) {
        if (event.find("disconroom") != std::string::npos) return true;
      }
      return false;
    })) << "the room it carried is lost";
  }
  auto secondSocket = acceptWithin(acceptor, 10.0);
  ASSERT_TRUE(secondSocket) << "connected again";
  FakeServiceLine second(std::move(*secondSocket));
  ASSERT_NE(second.next(5.0).find("\"hello\""), std::string::npos);
  second.send(R"({"command":"hello","ret_code":"0"})");
  EXPECT_TRUE(second.waitFor("googlelogin", 5.0)) << "signed in again";
}

namespace {

Json::Value recordRequest(const char* command, const Json::Value& value) {
  Json::Value request(Json::objectValue);
  request["command"] = command;
  request["value"] = value;
  if (std::string(command) == "unlockachivement") request["subvalue"] = 1;
  return request;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ServiceOutbox, KeepsTheNewestOfEachKindOnDiskUntilConfirmed) {
  const std::string path = std::filesystem::temp_directory_path() / ("outbox-" + std::to_string(::getpid()));
  std::filesystem::remove(path);
  {
    ServiceOutbox outbox(path);
    outbox.put(recordRequest("changeleaderboard_multiwin", 3));
    outbox.put(recordRequest("unlockachivement", "achievement1st_multiplayer_win"));
    outbox.put(recordRequest("changeleaderboard_multiwin", 5));
    outbox.put(recordRequest("changejavadata", "{\"m_win\":5}"));
    outbox.put(recordRequest("sendmessage", "not a record"));
    EXPECT_EQ(outbox.size(), 3u);
  }
  ServiceOutbox again(path);
  ASSERT_EQ(again.size(), 3u) << fileText(path);
  const std::vector<std::string> lines = again.takeUnsent(0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\"value\":5"), std::string::npos) << lines[0];
  EXPECT_TRUE(again.takeUnsent(0).empty()) << "sent once per connection";
  again.put(recordRequest("changeleaderboard_multiwin", 6));  // after the send: goes again
  again.confirm(1);
  EXPECT_EQ(again.size(), 1u);
  EXPECT_EQ(ServiceOutbox(path).size(), 1u);
  again.confirm(2);
  EXPECT_EQ(again.size(), 1u) << "not yet sent, so not confirmed";
  again.takeUnsent(2);
  again.confirm(3);
  EXPECT_TRUE(ServiceOutbox(path).empty());

  for (const char* junk : {"", "nonsense", "{\"requests\":3}", "{\"requests\":[1,{\"command\":\"startmatch\"}]}",
                           "[{\"command\":\"changeleaderboard_multiwin\"}]"}) {
    std::ofstream(path, std::ios::trunc) << junk;
    EXPECT_TRUE(ServiceOutbox(path).empty()) << junk;
  }
  std::filesystem::remove(path);
}

// A win reached while the service cannot be reached, and the program ended before it came
// back: the next run's sign-in sends the score, achievement and record, and the outbox is
// emptied once the service has handled them.
TEST(DesktopServiceConnection, RecordsMadeDuringAnOutageReachTheServiceNextRun) {
  const std::string path = std::filesystem::temp_directory_path() / ("outbox-run-" + std::to_string(::getpid()));
  std::filesystem::remove(path);
  const ServiceConnection::Identity identity{"dev-outage", "0123456789abcdef0123456789abcdef", "Outage"};
  {
    asio::io_context io;
    asio::ip::tcp::acceptor closed(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    DesktopServiceConfig config;
    config.address = loopback(closed.local_endpoint().port());
    closed.close();
    config.outboxPath = path;
    std::mutex mutex;
    std::condition_variable changed;
    bool failed = false;
    ServiceConnection connection(
        config, identity,
        [&](const std::string& text) {
          std::lock_guard<std::mutex> lock(mutex);
          failed = failed || text.find("googlelogin") != std::string::npos;
          changed.notify_all();
        },
        [](const std::string&, const std::string&) {});
    connection.request(recordRequest("googlelogin", Json::Value()));
    {
      std::unique_lock<std::mutex> lock(mutex);
      ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return failed; }));
    }
    connection.request(recordRequest("unlockachivement", "achievement1st_multiplayer_win"));
    connection.request(recordRequest("changeleaderboard_multiwin", 1));
    connection.request(recordRequest("changejavadata", "{\"m_win\":1,\"m_draw\":0,\"m_lose\":0}"));
  }
  ASSERT_EQ(ServiceOutbox(path).size(), 3u) << fileText(path);

  RunningService running(plainConfig());
  DesktopServiceConfig config;
  config.address = loopback(running.port());
  config.outboxPath = path;
  ServiceConnection connection(config, identity, [](const std::string&) {}, [](const std::string&, const std::string&) {});
  connection.request(recordRequest("googlelogin", Json::Value()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ServiceOutbox(path).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ServiceOutbox(path).empty()) << fileText(path) << running.log();
  EXPECT_EQ(running.service().handledCount("changeleaderboard_multiwin"), 1u) << running.log();
  EXPECT_EQ(running.service().handledCount("unlockachivement"), 1u);
  EXPECT_EQ(running.service().handledCount("changejavadata"), 1u);
}
