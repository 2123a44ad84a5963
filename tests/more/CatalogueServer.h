// CatalogueServer: a small HTTP/1.1 server on 127.0.0.1 for the more-games tests. Each path
// answers with the status and body the test routes to it (404 for anything else); every
// request is counted per path. One thread accepts, one short-lived thread answers each
// connection; everything stops when the server is destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace moretest {

class CatalogueServer {
 public:
  CatalogueServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 64) != 0) {
      return;
    }
    socklen_t length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
  }

  ~CatalogueServer() {
    m_stop = true;
    if (m_acceptor.joinable()) m_acceptor.join();
    for (std::thread& connection : m_connections) connection.join();
    ::close(m_listener);
  }

  int port() const { return m_port; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

  void route(const std::string& path, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = {status, body};
  }
  int requestsFor(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts[path];
  }
  int totalRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    int total = 0;
    for (const auto& [path, count] : m_counts) total += count;
    return total;
  }

 private:
  void acceptLoop() {
    while (!m_stop) {
      pollfd waiting{m_listener, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int connection = ::accept(m_listener, nullptr, nullptr);
      if (connection >= 0) m_connections.emplace_back([this, connection] { answer(connection); });
    }
  }

  void answer(int connection) {
    std::string request;
    char buffer[2048];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (request.find("\r\n\r\n") == std::string::npos && !m_stop &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd readable{connection, POLLIN, 0};
      if (::poll(&readable, 1, 20) <= 0) continue;
      const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    int status = 404;
    std::string body = "not here";
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_counts[path];
      if (auto it = m_routes.find(path); it != m_routes.end()) {
        status = it->second.first;
        body = it->second.second;
      }
    }
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
                              "\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::shutdown(connection, SHUT_WR);
    ::close(connection);
  }

  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_acceptor;
  std::vector<std::thread> m_connections;  // only touched by the acceptor, then joined
  std::mutex m_mutex;
  std::map<std::string, std::pair<int, std::string>> m_routes;
  std::map<std::string, int> m_counts;
};

// The bytes of a PNG header of the given size: enough for the headless backend to load it.
inline std::string pngBytes(int width, int height) {
  std::string bytes = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (int value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
  }
  bytes += std::string("\x08\x06\x00\x00\x00", 5) + std::string(4, '\0');
  return bytes;
}

}  // namespace moretest
