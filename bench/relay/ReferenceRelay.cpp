// The reference line relay.
#include "ReferenceRelay.h"

// Once accepted, a link is kept alive by the shared_ptr in its outstanding read or write handler,
// and goes when none is left. The peer pointers are weak, so two paired links do not hold each
// other.
struct ReferenceRelay::Link : std::enable_shared_from_this<Link> {
  explicit Link(asio::ip::tcp::socket s) : socket(std::move(s)), input(64 * 1024) {}
  asio::ip::tcp::socket socket;
  asio::streambuf input;
  std::weak_ptr<Link> peer;
  // Bytes sent during a write gather in pending; sending must stay unchanged until that write
  // completes, because asio::buffer only points into it.
  std::string pending, sending;
  bool writing = false;

  void send(const char* data, std::size_t size) {
    pending.append(data, size);
    if (!writing) flush();
  }
  void flush() {
    if (pending.empty()) {
      writing = false;
      return;
    }
    writing = true;
    sending.clear();
    sending.swap(pending);
    asio::async_write(socket, asio::buffer(sending), [self = shared_from_this()](const asio::error_code& code, std::size_t) {
      if (code) return;
      self->flush();
    });
  }
  void read() {
    asio::async_read_until(socket, input, '\n', [self = shared_from_this()](const asio::error_code& code, std::size_t length) {
      if (code) return;
      // A line that comes before pairing, or after the other link has gone, is dropped but still
      // consumed.
      if (const auto other = self->peer.lock()) {
        const char* data = static_cast<const char*>(self->input.data().data());
        // The streambuf of one read holds its bytes in one piece.
        other->send(data, length);
      }
      // The length runs through the newline; bytes already read beyond it stay for the next read.
      self->input.consume(length);
      self->read();
    });
  }
};

bool ReferenceRelay::start() {
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  asio::error_code code;
  m_acceptor.open(endpoint.protocol(), code);
  if (!code) m_acceptor.bind(endpoint, code);
  if (!code) m_acceptor.listen(asio::socket_base::max_listen_connections, code);
  if (code) return false;
  m_port = m_acceptor.local_endpoint().port();
  accept();
  return true;
}

void ReferenceRelay::accept() {
  m_acceptor.async_accept([this](const asio::error_code& code, asio::ip::tcp::socket socket) {
    if (code == asio::error::operation_aborted) return;
    if (!code) {
      asio::error_code ignored;
      socket.set_option(asio::ip::tcp::no_delay(true), ignored);
      auto link = std::make_shared<Link>(std::move(socket));
      // The lock fails when the waiting link has already ended, so the newcomer waits instead.
      if (const auto waiting = m_waiting.lock()) {
        link->peer = waiting;
        waiting->peer = link;
        m_waiting.reset();
        static const char kFirst[] = "paired first\n";
        static const char kSecond[] = "paired second\n";
        // Minus one leaves out the terminating zero: 14 bytes in the array, 13 sent.
        waiting->send(kFirst, sizeof kFirst - 1);
        link->send(kSecond, sizeof kSecond - 1);
      } else {
        m_waiting = link;
      }
      link->read();
    }
    accept();
  });
}
