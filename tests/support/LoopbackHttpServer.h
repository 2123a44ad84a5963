// LoopbackHttpServer: a small HTTP/1.1 server on 127.0.0.1 for tests that need a real peer.
// One thread accepts, one thread a connection reads the request head and asks the test's
// handler for the answer; everything stops and is joined when the server is destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct LoopbackHttpReply {
  std::string status = "200 OK";  // status code and reason
  std::string headers;            // extra header lines, each ending in "\r\n"
  std::string body;
  bool hangUp = false;            // close the connection without answering
};

class LoopbackHttpServer {
 public:
  // Called on the connection's thread with the request path and the whole request head.
  using Handler = std::function<LoopbackHttpReply(const std::string& path, const std::string& request)>;

  explicit LoopbackHttpServer(Handler handler) : m_handler(std::move(handler)) {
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

  ~LoopbackHttpServer() {
    m_stop = true;
    if (m_acceptor.joinable()) m_acceptor.join();
    for (std::thread& connection : m_connections) connection.join();
    ::close(m_listener);
  }

  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return m_port; }  // 0 when the server could not listen
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  // True once the server is being destroyed: a handler that holds an answer back waits for it.
  bool stopping() const { return m_stop; }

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
    const LoopbackHttpReply reply = m_handler(path, request);
    if (!reply.hangUp) {
      std::string text = "HTTP/1.1 ";
      text += reply.status;
      text += "\r\nContent-Length: ";
      text += std::to_string(reply.body.size());
      text += "\r\nConnection: close\r\n";
      text += reply.headers;
      text += "\r\n";
      text += reply.body;
      ::send(connection, text.data(), text.size(), MSG_NOSIGNAL);
      ::shutdown(connection, SHUT_WR);
    }
    ::close(connection);
  }

  Handler m_handler;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_acceptor;
  std::vector<std::thread> m_connections;  // only touched by the acceptor, then joined
};
