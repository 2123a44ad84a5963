// One device connection (TLS when the listener has a certificate): reads lines under the size, rate, hello and idle limits, hands each
// parsed request to the rules and writes events in the order they were given, within its own
// output limit and the service's output budget.
#pragma once

#include <asio.hpp>
#include <asio/ssl/stream.hpp>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "RateBucket.h"
#include "ServiceCore.h"

namespace vs {

class Session : public Member {
 public:
  // `address`: the peer's address as the service counts its connections.
  Session(ServiceCore& core, asio::ip::tcp::socket socket, uint64_t id, std::string address);

  void start();
  void deliver(const Json::Value& event) override;
  std::string label() const override;
  // Writes one ready line (without its "\n").
  void sendLine(std::string line);
  // Closes the connection; a non-empty reason is logged as a warning.
  void close(const std::string& reason);
  // Drops the connection's waiting output and closes it once the current work is done: a
  // delivery never changes the sessions, rooms or queues a caller may be walking.
  void cut(const std::string& reason);
  // False once the connection is closed or being cut.
  bool open() const { return m_open && !m_cutting; }
  // Output waiting to be sent, the write in progress included.
  std::size_t queuedBytes() const { return m_queuedBytes; }
  const std::string& address() const { return m_address; }
  // The hello was accepted: its deadline no longer holds.
  void helloGiven() { m_helloTimer.cancel(); }
  // Logs a refused request as a warning, once per connection.
  void logRefusal(const std::string& text);
  std::shared_ptr<Session> self() { return std::static_pointer_cast<Session>(shared_from_this()); }

  uint64_t id = 0;
  std::string device;
  bool helloDone = false;
  bool control = false;  // made an accepted fault request: a test's control line, which needs no hello
  bool signedIn = false;
  bool waiting = false;
  bool inviting = false;
  std::set<std::string> listedPlayers;  // the player ids of the last invite list sent here
  std::unique_ptr<asio::steady_timer> practiceTimer;

 private:
  void handshake();
  void readLine();
  // Calls `use` with the stream the connection speaks: TLS over the socket, or the socket.
  template <typename Use>
  void withStream(Use&& use) {
    if (m_tls) {
      use(*m_tls);
    } else {
      use(m_socket);
    }
  }
  void onLine(std::string line);
  void armIdle();
  void waitIdle();
  void armHello();
  void writeNext();
  void shutdownSocket();
  void setQueued(std::size_t bytes);

  ServiceCore& m_core;
  asio::ip::tcp::socket m_socket;
  std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket&>> m_tls;  // after the socket: it goes first
  bool m_handshaking = false;
  asio::streambuf m_input;
  asio::steady_timer m_idle;
  asio::steady_timer m_helloTimer;
  std::string m_message;  // the payload of the last message line (its buffer is reused)
  std::string m_pending;  // lines queued behind the write in progress, in order
  std::chrono::steady_clock::time_point m_lastRead{};  // of the last line that counts as a sign of life
  bool m_idleArmed = false;
  std::string m_sending;  // the bytes of the write in progress
  std::size_t m_queuedBytes = 0;  // queued and in progress, as the service's budget counts them
  bool m_writing = false;
  bool m_open = true;
  bool m_cutting = false;
  bool m_refusalLogged = false;
  std::string m_address;
  std::string m_peer;
  RateBucket m_lines;
};

}  // namespace vs
