// ServiceTransport: the byte stream under the desktop host's service connection. A plain
// address ("ADDR:PORT") is a TCP connection; "tls://HOST:PORT" is TLS whose certificate chain
// and host name are checked against the system's certificates or a given authority's file.
// A check that fails ends the attempt with its reason: there is never a plain fallback.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <functional>
#include <memory>
#include <string>

#include "ServiceAddress.h"

using vs::ServiceAddress;

class ServiceTransport {
 public:
  // `text`: "ADDR:PORT" or "tls://HOST:PORT"; false when it is neither (or the port is 0 for TLS).
  static bool parseAddress(const std::string& text, ServiceAddress& out);

  explicit ServiceTransport(asio::io_context& io) : m_io(io), m_link(std::make_shared<Link>(io)) {}

  // Done with an empty text once connected (and for TLS, the service's certificate passed);
  // else with the reason. `tlsRefused` tells a failed handshake or check from a failed connect.
  using Connected = std::function<void(const std::string& error, bool tlsRefused)>;
  // Starts a new connection, closing any earlier one. `caFile`: the authority to trust for
  // TLS; empty: the system's certificates.
  void connect(const ServiceAddress& address, const std::string& caFile, Connected done);
  void readLine(asio::streambuf& input, std::function<void(const asio::error_code&, std::size_t)> done);
  void write(const std::string& bytes, std::function<void(const asio::error_code&, std::size_t)> done);
  // No more bytes from this side; the other side's still come.
  void shutdownSend();
  void close();

 private:
  // One connection's objects. Each operation's handler holds its link, so a link replaced by
  // a newer attempt lives until its last handler has run.
  struct Link {
    explicit Link(asio::io_context& io) : resolver(io), socket(io) {}
    asio::ip::tcp::resolver resolver;
    asio::ip::tcp::socket socket;
    std::unique_ptr<asio::ssl::context> context;
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket&>> tls;  // after the socket: it goes first
  };
  static void connected(const std::shared_ptr<Link>& link, const Connected& done);

  asio::io_context& m_io;
  std::shared_ptr<Link> m_link;
};
