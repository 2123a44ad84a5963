// A real Redis server for a test: redis-server on a loopback port picked at start, its files in
// a temporary folder, no persistence, stopped (and its folder removed) at the end. A server
// that cannot start is a failed test: ok() is false and error() says why.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class RedisServer {
 public:
  static constexpr const char* kProgram = "/usr/bin/redis-server";

  RedisServer() {
    char pattern[] = "/tmp/velmstone-redis-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      m_error = "cannot make a temporary folder";
      return;
    }
    m_dir = pattern;
    // The port is free when picked; another process may take it first, so a few are tried.
    for (int attempt = 0; attempt < 5 && m_pid <= 0; ++attempt) {
      m_port = freePort();
      startServer();
    }
    if (m_pid <= 0 && m_error.empty()) m_error = "redis-server did not start: " + readFile(m_dir + "/redis.log");
  }
  ~RedisServer() {
    stopServer();
    if (!m_dir.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(m_dir, ignored);
    }
  }
  RedisServer(const RedisServer&) = delete;
  RedisServer& operator=(const RedisServer&) = delete;

  bool ok() const { return m_pid > 0; }
  const std::string& error() const { return m_error; }
  unsigned short port() const { return m_port; }
  pid_t pid() const { return m_pid; }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(m_port); }

  // Stops the server and waits for it to end.
  void stopServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
  }
  // Holds the server where it is (it neither runs nor answers) and lets it run on.
  bool hold() {
    if (m_pid <= 0 || kill(m_pid, SIGSTOP) != 0) return false;
    int status = 0;
    return waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
  }
  void release() {
    if (m_pid > 0) kill(m_pid, SIGCONT);
  }
  // Starts it again on the same port (empty: nothing is kept).
  bool restartServer() {
    stopServer();
    return startServer();
  }
  // Sends one command in Redis's inline form and returns the first line of the answer, or
  // the whole text of a bulk answer.
  std::string command(const std::string& line) const {
    const int fd = connectTo(m_port);
    if (fd < 0) return std::string();
    const std::string text = line + "\r\n";
    ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string answer;
    char chunk[4096];
    while (answer.find("\r\n") == std::string::npos) {
      pollfd entry{fd, POLLIN, 0};
      if (::poll(&entry, 1, 10000) <= 0) break;
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      answer.append(chunk, static_cast<size_t>(n));
    }
    const std::size_t end = answer.find("\r\n");
    if (answer.size() > 1 && answer[0] == '$' && end != std::string::npos && answer[1] != '-') {
      const std::size_t length = std::stoul(answer.substr(1, end - 1));
      while (answer.size() < end + 2 + length) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 10000) <= 0) break;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        answer.append(chunk, static_cast<size_t>(n));
      }
      ::close(fd);
      return answer.substr(end + 2, length);
    }
    ::close(fd);
    return answer.substr(0, end);
  }
  // Waits until exactly `processes` services' heartbeat keys are in Redis, that is until their
  // links are up and subscribed; false after the bound, which only a fault reaches.
  bool waitLinked(std::size_t processes, double seconds = 30.0) const {
    const std::string expected = ":" + std::to_string(processes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (command("EVAL \"return #redis.call('KEYS','velmstone:alive:*')\" 0") == expected) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  static unsigned short freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    unsigned short port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
  }
  static int connectTo(unsigned short port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Starts redis-server on m_port and waits until it answers PING or ends.
  bool startServer() {
    if (m_port == 0) return false;
    const std::vector<std::string> args = {kProgram, "--port", std::to_string(m_port), "--bind", "127.0.0.1",
                                           "--dir", m_dir, "--save", "", "--appendonly", "no",
                                           "--logfile", m_dir + "/redis.log", "--daemonize", "no"};
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
      }
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (pid < 0) return false;
    m_pid = pid;
    // Polled until it answers or its process ends; the bound is for a server that hangs.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < give_up) {
      if (command("PING") == "+PONG") return true;
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = 0;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_error = "redis-server did not answer: " + readFile(m_dir + "/redis.log");
    stopServer();
    return false;
  }

  std::string m_dir;
  std::string m_error;
  unsigned short m_port = 0;
  pid_t m_pid = 0;
};
