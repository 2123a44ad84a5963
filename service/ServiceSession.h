// One device connection: reads lines under the size, rate and idle limits, hands each parsed
// request to the rules and writes events in the order they were given.
#pragma once

#include <asio.hpp>

#include <deque>
#include <memory>
#include <string>

#include "ServiceCore.h"

namespace vs {

class Session : public Member {
 public:
  static constexpr std::size_t kMaxQueuedBytes = 8u << 20;

  Session(ServiceCore& core, asio::ip::tcp::socket socket, uint64_t id);

  void start();
  void deliver(const Json::Value& event) override;
  std::string label() const override;
  // Writes one ready line (without its "\n").
  void sendLine(std::string line);
  // Closes the connection; a non-empty reason is logged as a warning.
  void close(const std::string& reason);
  bool open() const { return m_open; }
  std::shared_ptr<Session> self() { return std::static_pointer_cast<Session>(shared_from_this()); }

  uint64_t id = 0;
  std::string device;
  bool helloDone = false;
  bool signedIn = false;
  bool waiting = false;
  bool inviting = false;
  std::unique_ptr<asio::steady_timer> practiceTimer;

 private:
  void readLine();
  void onLine(std::string line);
  void armIdle();
  void writeNext();
  void shutdownSocket();
  bool takeToken();

  ServiceCore& m_core;
  asio::ip::tcp::socket m_socket;
  asio::streambuf m_input;
  asio::steady_timer m_idle;
  std::deque<std::string> m_output;
  std::string m_sending;  // the bytes of the write in progress
  std::size_t m_queuedBytes = 0;  // queued and in progress
  bool m_writing = false;
  bool m_open = true;
  std::string m_peer;
  double m_tokens = 0;
  std::chrono::steady_clock::time_point m_tokenTime;
};

}  // namespace vs
