// The operator's HTTP listener: "GET /metrics" answers the service's metrics in Prometheus's
// text format, "GET /healthz" 200 when the store answers and 503 when it does not. It runs on
// the service's thread; a request must come whole within a few seconds and in a few KiB, and
// only a few are served at once.
#pragma once

#include <asio.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace vs {

class MetricsServer {
 public:
  static constexpr std::size_t kMaxRequestBytes = 8192;
  static constexpr std::size_t kMaxConnections = 16;
  static constexpr double kRequestSeconds = 5.0;

  // `page` makes the metrics text; `healthy` asks the store.
  MetricsServer(asio::io_context& io, std::function<std::string()> page, std::function<bool()> healthy)
      : m_io(io), m_acceptor(io), m_page(std::move(page)), m_healthy(std::move(healthy)) {}

  bool start(const std::string& address, unsigned short port, std::string& error);
  void stop();
  unsigned short port() const { return m_port; }

 private:
  struct Exchange;
  void accept();
  void answer(const std::shared_ptr<Exchange>& exchange, const std::string& requestLine);

  asio::io_context& m_io;
  asio::ip::tcp::acceptor m_acceptor;
  std::function<std::string()> m_page;
  std::function<bool()> m_healthy;
  unsigned short m_port = 0;
  std::size_t m_open = 0;
};

}  // namespace vs
