// The benchmark's reference: a minimal line relay on standalone Asio, one thread, no JSON and
// no storage. It pairs connections in the order they come and tells them "paired first" and
// "paired second"; from then on every line one member sends goes to the other as it is.
#pragma once

#include <asio.hpp>

#include <memory>
#include <string>

class ReferenceRelay {
 public:
  explicit ReferenceRelay(asio::io_context& io) : m_acceptor(io) {}
  // Listens on 127.0.0.1 at a port the system picks; false when it cannot.
  bool start();
  unsigned short port() const { return m_port; }

 private:
  struct Link;
  void accept();

  asio::ip::tcp::acceptor m_acceptor;
  std::weak_ptr<Link> m_waiting;
  unsigned short m_port = 0;
};
