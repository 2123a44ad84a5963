// One device connection (TLS when the listener has a certificate): reads lines under the size, rate, hello and idle limits, hands each
// parsed request to the rules and writes events in the order they were given, within its own
// output limit and the service's output budget.
#pragma once

#include <asio.hpp>
#include <asio/ssl/stream.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "IdleList.h"
#include "LazyTimer.h"
#include "RateBucket.h"
#include "ServiceCore.h"

namespace vs {

// The socket of a connection, bound to the service's own io_context (smaller than one with a
// type-erased executor).
using SessionSocket = asio::basic_stream_socket<asio::ip::tcp, asio::io_context::executor_type>;

class Session : public Member, public IdleList::Entry {
 public:
  // `address`: the peer's address as the service counts its connections; `peerPort` its port
  // for log lines (-1 when it could not be read), both as the accept read them.
  Session(ServiceCore& core, SessionSocket socket, uint64_t id, std::string address, int peerPort);
  ~Session() override;

  void start();
  void deliver(const Json::Value& event) override;
  std::string label() const override;
  // Writes one ready line (without its "\n").
  void sendLine(std::string line);
  // Runs `work`; what it gives any connection is written at its end, one write per
  // connection (as for the lines of one read). Inside such a run it only runs `work`.
  static void gatherOutput(const std::function<void()>& work);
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
  // The hello was accepted: its deadline no longer holds (and its timer is given back).
  void helloGiven() { m_deadline.reset(); }
  // Nothing read for the idle limit (called by the service's idle list).
  void idleExpired();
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
  // Waits for more input: on a plain socket only for it to be readable, so a quiet
  // connection holds no read buffer; over TLS, a read into the connection's own buffer.
  void readMore();
  // The plain socket is readable: reads what is there into the thread's read buffer.
  void readReady();
  // Splits the bytes read into lines (a line's start may wait in m_partial).
  void consume(const char* data, std::size_t size);
  // consume() for the bytes of one read; what its lines gave any connection is written at the end.
  void consumeRead(const char* data, std::size_t size);
  // Cuts a connection whose line does not end within the limit.
  void lineTooLong();
  // Calls `use` with the stream the connection speaks: TLS over the socket, or the socket.
  template <typename Use>
  void withStream(Use&& use) {
    if (m_tls) {
      use(*m_tls);
    } else {
      use(m_socket);
    }
  }
  void onLine(std::string_view line);
  void armHello();
  void writeNext();
  void shutdownSocket();
  void setQueued(std::size_t bytes);

  ServiceCore& m_core;
  SessionSocket m_socket;
  std::unique_ptr<asio::ssl::stream<SessionSocket&>> m_tls;  // after the socket: it goes first
  std::unique_ptr<char[]> m_tlsInput;  // the read buffer of a TLS connection
  bool m_handshaking = false;
  // The hello's (or TLS handshake's) deadline, then the last output's time when closing.
  LazyTimer m_deadline;
  std::string m_partial;  // the start of a line whose end has not come yet
  std::string m_pending;  // lines queued behind the write in progress, in order
  std::string m_sending;  // the bytes of the write in progress
  std::size_t m_queuedBytes = 0;  // queued and in progress, as the service's budget counts them
  bool m_writing = false;
  bool m_flushWaiting = false;  // on the list of connections written once the read in hand is handled
  bool m_open = true;
  bool m_cutting = false;
  bool m_refusalLogged = false;
  std::string m_address;
  int m_peerPort = -1;  // -1 when it could not be read
  RateBucket m_lines;
};

}  // namespace vs
