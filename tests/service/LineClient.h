// A blocking test client for the game service: one JSON object per line over a loopback TCP
// connection, every wait bounded by a deadline so a fault fails the test instead of hanging it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include <json/value.h>
#include <json/writer.h>

#include "engine/files/JsonText.h"

class LineClient {
 public:
  static constexpr double kWait = 10.0;

  explicit LineClient(unsigned short port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
    int one = 1;
    if (m_fd >= 0) ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~LineClient() { closeNow(); }
  LineClient(const LineClient&) = delete;
  LineClient& operator=(const LineClient&) = delete;

  bool connected() const { return m_fd >= 0; }
  void closeNow() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

  static std::string text(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
  }
  // An event's "ret_msg" read as a JSON object (null when it is none).
  static Json::Value payload(const Json::Value& event) {
    Json::Value value;
    ve::parseJsonObject(event["ret_msg"].asString(), value);
    return value;
  }
  // The request that relays `payload` to the room-mate.
  static Json::Value sendMessage(const std::string& payload) {
    Json::Value value(Json::objectValue);
    value["command"] = "sendmessage";
    value["ret_msg"] = payload;
    return value;
  }

  bool sendRaw(const std::string& bytes) {
    size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
      const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return sent == bytes.size();
  }
  bool send(const Json::Value& value) { return sendRaw(text(value) + "\n"); }
  bool request(const std::string& command) {
    Json::Value value(Json::objectValue);
    value["command"] = command;
    return send(value);
  }

  // The hello; true when the service accepted it.
  bool hello(const std::string& device, const std::string& name,
             const std::string& secret = std::string(40, 's')) {
    Json::Value value(Json::objectValue);
    value["command"] = "hello";
    value["device"] = device;
    value["secret"] = secret;
    value["name"] = name;
    send(value);
    const auto answer = next();
    return answer && (*answer)["command"] == "hello" && (*answer)["ret_code"] == "0";
  }
  // Hello and sign-in, with the sign-in events read.
  bool signIn(const std::string& device, const std::string& name) {
    if (!hello(device, name)) return false;
    request("googlelogin");
    return waitFor("googlelogin").has_value() && waitForData("setmy").has_value();
  }

  // The next line as JSON; nothing when none came within the time or the connection closed.
  std::optional<Json::Value> next(double seconds = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const size_t end = m_buffer.find('\n');
      if (end != std::string::npos) {
        const std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        Json::Value value;
        if (!ve::parseJsonObject(line, value)) return Json::Value("not json: " + line);
        return value;
      }
      if (m_fd < 0) return std::nullopt;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd entry{m_fd, POLLIN, 0};
      if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[65536];
      const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (n <= 0) {
        closeNow();
        m_closed = true;
        continue;
      }
      m_buffer.append(chunk, static_cast<size_t>(n));
    }
  }
  // Reads until an event with this command comes (skipping others).
  std::optional<Json::Value> waitFor(const std::string& command, double seconds = kWait) {
    for (;;) {
      auto value = next(seconds);
      if (!value) return std::nullopt;
      if (value->isObject() && (*value)["command"] == command) return value;
    }
  }
  // Reads until an "onsetdata" with this "setdatacom" comes; returns its payload.
  std::optional<Json::Value> waitForData(const std::string& setdatacom, double seconds = kWait) {
    for (;;) {
      auto value = waitFor("onsetdata", seconds);
      if (!value) return std::nullopt;
      Json::Value payload;
      if (ve::parseJsonObject((*value)["ret_msg"].asString(), payload) && payload["setdatacom"] == setdatacom) {
        return payload;
      }
    }
  }
  // Reads until the service closes the connection.
  bool waitClosed(double seconds = kWait) {
    while (next(seconds)) {
    }
    return m_closed;
  }
  bool closedByPeer() const { return m_closed; }

 private:
  int m_fd = -1;
  bool m_closed = false;
  std::string m_buffer;
};
