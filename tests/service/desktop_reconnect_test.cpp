// The desktop host's service connection when the link drops: against a stand-in service the
// test scripts line by line, so each drop comes exactly where the test puts it. A request made
// after the drop is sent once the connection has signed in again; requests waiting on a
// service that cannot be reached give the game one error; a drop after leaving the room is no
// lost room.
#include <gtest/gtest.h>
#include <json/json.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/JsonText.h"
#include "host/desktop/ServiceConnection.h"

namespace {

constexpr double kWait = 10.0;

// One accepted connection of the stand-in: lines in, lines out, every wait bounded.
class StandInLink {
 public:
  explicit StandInLink(int fd) : m_fd(fd) {}
  ~StandInLink() { close(); }
  StandInLink(const StandInLink&) = delete;
  StandInLink& operator=(const StandInLink&) = delete;

  void close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }
  bool send(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const std::string line = Json::writeString(builder, value) + "\n";
    return m_fd >= 0 && ::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
  }
  // The "command" of the next request other than a keep-alive; "" when none came in time.
  std::string nextCommand() {
    for (;;) {
      const std::optional<Json::Value> line = next();
      if (!line) return "";
      const std::string command = (*line)["command"].asString();
      if (command != "keepalive") return command;
    }
  }

 private:
  std::optional<Json::Value> next() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWait);
    for (;;) {
      const size_t end = m_buffer.find('\n');
      if (end != std::string::npos) {
        Json::Value value;
        const bool parsed = ve::parseJsonObject(m_buffer.substr(0, end), value);
        m_buffer.erase(0, end + 1);
        if (parsed) return value;
        continue;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (m_fd < 0 || left.count() <= 0) return std::nullopt;
      pollfd entry{m_fd, POLLIN, 0};
      if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (got <= 0) return std::nullopt;
      m_buffer.append(chunk, static_cast<size_t>(got));
    }
  }

  int m_fd = -1;
  std::string m_buffer;
};

// A listening socket on a loopback port the system picks.
class StandInService {
 public:
  StandInService() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_fd, 4) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "no listening socket";
      return;
    }
    m_port = ntohs(address.sin_port);
  }
  ~StandInService() {
    if (m_fd >= 0) ::close(m_fd);
  }

  std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
  // The next connection of the game's host; null when none came in time.
  std::unique_ptr<StandInLink> accept() {
    pollfd entry{m_fd, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(kWait * 1000)) <= 0) return nullptr;
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    return fd >= 0 ? std::make_unique<StandInLink>(fd) : nullptr;
  }
  // The hello read and accepted.
  std::unique_ptr<StandInLink> acceptHello() {
    auto link = accept();
    if (!link || link->nextCommand() != "hello") return nullptr;
    link->send(event("hello", "0"));
    return link;
  }

  static Json::Value event(const char* command, const char* code, const std::string& message = "") {
    Json::Value value(Json::objectValue);
    value["command"] = command;
    value["ret_code"] = code;
    value["ret_msg"] = message;
    return value;
  }
  static Json::Value setData(const char* kind) {
    Json::Value payload(Json::objectValue);
    payload["setdatacom"] = kind;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return event("onsetdata", "0", Json::writeString(builder, payload));
  }

 private:
  int m_fd = -1;
  unsigned short m_port = 0;
};

// The game's side: a connection whose events are kept for the test.
class Game {
 public:
  explicit Game(const std::string& address) {
    DesktopServiceConfig config;
    config.address = address;
    config.connectTimeoutSeconds = 60.0;  // the stand-in decides when a hello fails
    m_connection = std::make_unique<ServiceConnection>(
        config, ServiceConnection::Identity{"dev-drop", "0123456789abcdef0123456789abcdef", "Drop"},
        [this](const std::string& text) {
          Json::Value event;
          if (!ve::parseJsonObject(text, event)) return;
          std::lock_guard<std::mutex> lock(m_mutex);
          std::string name = event["command"].asString();
          if (name == "onsetdata") {
            Json::Value payload;
            if (ve::parseJsonObject(event["ret_msg"].asString(), payload)) {
              name.append(":").append(payload["setdatacom"].asString());
            }
          }
          m_events.push_back(name);
          m_changed.notify_all();
        },
        [](const std::string&, const std::string&) {});
  }

  void request(const char* command) {
    Json::Value value(Json::objectValue);
    value["command"] = command;
    m_connection->request(value);
  }
  bool waitForEvent(const std::string& name) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(kWait), [&] { return countLocked(name) > 0; });
  }
  size_t count(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return countLocked(name);
  }
  // Until the connection has noticed that its link is gone.
  bool waitUntilDisconnected() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWait);
    while (m_connection->connected()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

 private:
  size_t countLocked(const std::string& name) const {
    size_t n = 0;
    for (const std::string& event : m_events) n += event == name ? 1 : 0;
    return n;
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_events;
  std::unique_ptr<ServiceConnection> m_connection;
};

// Signs the game in on a new link of the stand-in.
std::unique_ptr<StandInLink> signIn(StandInService& service, Game& game) {
  game.request("googlelogin");
  auto link = service.acceptHello();
  if (!link || link->nextCommand() != "googlelogin") return nullptr;
  link->send(StandInService::event("googlelogin", "0"));
  return game.waitForEvent("googlelogin") ? std::move(link) : nullptr;
}

}  // namespace

TEST(DesktopServiceReconnect, ARequestAfterADropIsSentOnceTheConnectionHasSignedInAgain) {
  StandInService service;
  Game game(service.address());
  auto link = signIn(service, game);
  ASSERT_NE(link, nullptr);
  link->close();
  ASSERT_TRUE(game.waitUntilDisconnected());

  game.request("changeleaderboard_multiwin");
  auto again = service.acceptHello();
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->nextCommand(), "googlelogin") << "the sign-in comes first";
  // A record waits for a signed-in player: it follows the sign-in's answer.
  again->send(StandInService::event("googlelogin", "0"));
  EXPECT_EQ(again->nextCommand(), "changeleaderboard_multiwin");
}

TEST(DesktopServiceReconnect, RequestsWaitingOnAnUnreachableServiceGiveOneError) {
  StandInService service;
  Game game(service.address());
  game.request("startmatch");
  auto link = service.accept();
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->nextCommand(), "hello");
  // The hello goes unanswered while two more requests wait; then the link is gone.
  game.request("googleinvite");
  game.request("googleinviteview");
  link->close();
  ASSERT_TRUE(game.waitForEvent("onerror"));
  // A later request opens a new link only once the failed one was reported in full.
  game.request("googleleaderboard");
  ASSERT_NE(service.accept(), nullptr);
  EXPECT_EQ(game.count("onerror"), 1u);
}

TEST(DesktopServiceReconnect, ADropAfterLeavingTheRoomIsNoLostRoom) {
  StandInService service;
  Game game(service.address());
  auto link = signIn(service, game);
  ASSERT_NE(link, nullptr);
  link->send(StandInService::setData("setopp"));
  ASSERT_TRUE(game.waitForEvent("onsetdata:setopp"));
  game.request("leavematch");
  ASSERT_EQ(link->nextCommand(), "leavematch");
  // The link drops before the service could answer "myoutend".
  link->close();
  ASSERT_TRUE(game.waitUntilDisconnected());
  game.request("googleleaderboard");
  ASSERT_NE(service.accept(), nullptr);
  EXPECT_EQ(game.count("onsetdata:disconroom"), 0u);

  // The same drop while still in a room is one (once the unanswered request has failed).
  ASSERT_TRUE(game.waitForEvent("onerror"));
  auto inRoom = signIn(service, game);
  ASSERT_NE(inRoom, nullptr);
  inRoom->send(StandInService::setData("setopp"));
  ASSERT_TRUE(game.waitForEvent("onsetdata:setopp"));
  inRoom->close();
  EXPECT_TRUE(game.waitForEvent("onsetdata:disconroom"));
}
