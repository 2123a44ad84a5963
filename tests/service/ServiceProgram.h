// The velmstone-service program run as a child process on a port the system picks: its
// standard error is read until it tells the port, signals go to it, and its end is waited
// for with a deadline (on a process descriptor, so nothing sleeps).
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

class ServiceProgram {
 public:
  // Starts the program with `options` after "--listen 127.0.0.1:0"; port() is 0 when it did
  // not tell a port within 20 s.
  explicit ServiceProgram(const std::vector<std::string>& options) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> args = {VELMSTONE_SERVICE_PROGRAM, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    m_stderr = pipeFds[0];
    if (m_pid > 0) m_port = readPort();
  }
  ~ServiceProgram() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_stderr >= 0) ::close(m_stderr);
  }
  ServiceProgram(const ServiceProgram&) = delete;
  ServiceProgram& operator=(const ServiceProgram&) = delete;

  unsigned short port() const { return m_port; }
  void signal(int number) const {
    if (m_pid > 0) ::kill(m_pid, number);
  }
  // True while the program runs (it is not reaped here).
  bool running() const {
    siginfo_t info{};
    return m_pid > 0 && ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }
  // Waits up to `seconds` for the program to end; its exit code, or nothing when it is still
  // running then (or ended by a signal, as -signal).
  std::optional<int> waitExit(double seconds) {
    if (m_pid <= 0) return std::nullopt;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    if (pidfd >= 0) {
      pollfd entry{pidfd, POLLIN, 0};
      const int ready = ::poll(&entry, 1, static_cast<int>(seconds * 1000));
      ::close(pidfd);
      if (ready <= 0) return std::nullopt;
    }
    int status = 0;
    if (::waitpid(m_pid, &status, 0) != m_pid) return std::nullopt;
    m_pid = -1;
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
  }
  // Everything the program wrote to standard error so far (what is waiting is read now).
  std::string errors() {
    drain(0);
    return m_text;
  }

 private:
  // Reads standard error until the "listening on 127.0.0.1:PORT" line; 0 when none came in time.
  unsigned short readPort() {
    const std::string marker = "velmstone-service: listening on 127.0.0.1:";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::size_t at = m_text.find(marker);
      if (at != std::string::npos && m_text.find('\n', at) != std::string::npos) {
        return static_cast<unsigned short>(std::stoi(m_text.substr(at + marker.size())));
      }
      if (!drain(200)) return 0;
    }
    return 0;
  }
  // Reads what standard error has within `ms`; false once it is closed.
  bool drain(int ms) {
    for (;;) {
      pollfd entry{m_stderr, POLLIN, 0};
      if (::poll(&entry, 1, ms) <= 0) return true;
      char chunk[512];
      const ssize_t n = ::read(m_stderr, chunk, sizeof chunk);
      if (n <= 0) return false;
      m_text.append(chunk, static_cast<std::size_t>(n));
      ms = 0;
    }
  }

  pid_t m_pid = -1;
  int m_stderr = -1;
  unsigned short m_port = 0;
  std::string m_text;
};
