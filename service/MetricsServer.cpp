// The metrics and health listener.
#include "MetricsServer.h"

#include <memory>

namespace vs {

// Serves one short HTTP exchange per connection: accept, read up to the blank line, answer, close.
// The shared Exchange keeps socket, buffers and deadline alive as long as a handler still holds
// it. The handlers keep a bare pointer to the server, which therefore has to outlive them. m_open
// counts the running exchanges and bounds them.
struct MetricsServer::Exchange {
  explicit Exchange(asio::io_context& io, asio::ip::tcp::socket s)
      : socket(std::move(s)), input(kMaxRequestBytes), deadline(io) {}
  asio::ip::tcp::socket socket;
  asio::streambuf input;
  asio::steady_timer deadline;
  std::string reply;
};

bool MetricsServer::start(const std::string& address, unsigned short port, std::string& error) {
  asio::error_code code;
  const asio::ip::address ip = asio::ip::make_address(address, code);
  if (code) {
    error = "not an address for the metrics: " + address;
    return false;
  }
  const asio::ip::tcp::endpoint endpoint(ip, port);
  m_acceptor.open(endpoint.protocol(), code);
  // Each step runs only if the one before it succeeded, so `code` still holds the first failure
  // when it is reported below.
  if (!code) m_acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), code);
  if (!code) m_acceptor.bind(endpoint, code);
  if (!code) m_acceptor.listen(asio::socket_base::max_listen_connections, code);
  if (code) {
    error = "cannot serve the metrics on " + address + ":" + std::to_string(port) + ": " + code.message();
    asio::error_code ignored;
    m_acceptor.close(ignored);
    return false;
  }
  // Read back from the socket because a requested port of 0 lets the system choose one.
  m_port = m_acceptor.local_endpoint(code).port();
  accept();
  return true;
}

void MetricsServer::stop() {
  asio::error_code ignored;
  m_acceptor.close(ignored);
}

void MetricsServer::accept() {
  m_acceptor.async_accept([this](const asio::error_code& code, asio::ip::tcp::socket socket) {
    // Ends the accept loop once stop() has closed the acceptor, even if this accept had already
    // succeeded.
    if (code == asio::error::operation_aborted || !m_acceptor.is_open()) return;
    if (!code && m_open < kMaxConnections) {
      ++m_open;
      auto exchange = std::make_shared<Exchange>(m_io, std::move(socket));
      exchange->deadline.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(kRequestSeconds)));
      // One deadline covers both reading and writing. Closing the socket makes the pending
      // operation fail, and that operation's handler lowers m_open; lowering it here as well would
      // count the exchange twice.
      exchange->deadline.async_wait([exchange](const asio::error_code& waited) {
        if (waited) return;
        asio::error_code ignored;
        exchange->socket.close(ignored);
      });
      // The buffer is capped at kMaxRequestBytes, so a request that fills it without a blank line
      // ends in the error branch and gets no reply.
      asio::async_read_until(exchange->socket, exchange->input, "\r\n\r\n",
                             [this, exchange](const asio::error_code& read, std::size_t) {
                               if (read) {
                                 --m_open;
                                 exchange->deadline.cancel();
                                 asio::error_code ignored;
                                 exchange->socket.close(ignored);
                                 return;
                               }
                               std::istream stream(&exchange->input);
                               std::string line;
                               std::getline(stream, line);
                               answer(exchange, line);
                             });
    } else if (!code) {
      asio::error_code ignored;
      socket.close(ignored);  // too many at once: the scraper tries again
    }
    accept();
  });
}

void MetricsServer::answer(const std::shared_ptr<Exchange>& exchange, const std::string& requestLine) {
  std::string line = requestLine;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // "GET /path HTTP/1.x": the path without a query.
  std::string path;
  if (line.rfind("GET ", 0) == 0) {
    // For "GET /metrics?x=1 HTTP/1.1" the next space is at 16, so 12 characters are taken and the
    // cut at '?' leaves /metrics. Without a second space the rest of the line is the path.
    const std::size_t end = line.find(' ', 4);
    path = line.substr(4, end == std::string::npos ? std::string::npos : end - 4);
    path = path.substr(0, path.find('?'));
  }
  std::string status = "200 OK";
  std::string type = "text/plain; version=0.0.4; charset=utf-8";
  std::string body;
  if (line.rfind("GET ", 0) != 0) {
    status = "405 Method Not Allowed";
    body = "only GET\n";
  } else if (path == "/metrics") {
    body = m_page();
  } else if (path == "/healthz") {
    const bool healthy = m_healthy();
    if (!healthy) status = "503 Service Unavailable";
    body = healthy ? "ok\n" : "the store does not answer\n";
  } else {
    status = "404 Not Found";
    body = "/metrics or /healthz\n";
  }
  type = path == "/metrics" ? type : "text/plain; charset=utf-8";
  exchange->reply = "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  // The write does not copy the text, so the reply lives in the exchange that the handler holds.
  asio::async_write(exchange->socket, asio::buffer(exchange->reply),
                    [this, exchange](const asio::error_code&, std::size_t) {
                      --m_open;
                      // Cancelling makes the deadline's handler return early and drop its hold on
                      // the exchange.
                      exchange->deadline.cancel();
                      asio::error_code ignored;
                      exchange->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                      exchange->socket.close(ignored);
                    });
}

}  // namespace vs
