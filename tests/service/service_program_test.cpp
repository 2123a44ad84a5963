// The velmstone-service program: it tells the port it took, serves, and stops cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "LineClient.h"

// Runs the service as a separate process and checks it from outside. The test spawns the program
// with its stderr on a pipe, readPort finds the chosen port in that text, a client signs in over
// it, and SIGTERM must then lead to exit status 0. The port is known from the pipe alone, so
// reading it comes before connecting. posix_spawn takes the environment as an argument, hence this
// declaration.
extern char** environ;

namespace {

// Reads the child's stderr until the "listening on ADDR:PORT" line; 0 when none came in time.
unsigned short readPort(int fd) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 200) <= 0) continue;
    char chunk[512];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // The test closes its own write end after the spawn, so a child that exits early shows up here
    // as end of file instead of using up the 20 seconds.
    if (n <= 0) return 0;
    text.append(chunk, static_cast<size_t>(n));
    const std::string marker = "velmstone-service: listening on 127.0.0.1:";
    const size_t at = text.find(marker);
    if (at != std::string::npos) {
      const size_t end = text.find('\n', at);
      // The line can arrive in pieces, so the number is parsed once its newline is there; half of
      // 54321 would otherwise pass as port 543.
      if (end != std::string::npos) return static_cast<unsigned short>(std::stoi(text.substr(at + marker.size())));
    }
  }
  return 0;
}

}  // namespace

TEST(ServiceProgram, ServesOnThePortItReportsAndStopsOnTerm) {
  std::random_device random;
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("velmstone-service-program-" + std::to_string(random()))).string();
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::string program = VELMSTONE_SERVICE_PROGRAM;
  // Port 0 lets the system pick a free port, so the test cannot know it beforehand.
  std::vector<std::string> args = {program, "--listen", "127.0.0.1:0", "--data", dir, "--no-practice"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  const unsigned short port = readPort(pipeFds[0]);
  EXPECT_NE(port, 0);
  if (port != 0) {
    LineClient client(port);
    EXPECT_TRUE(client.signIn("dev-program", "Program"));
  }
  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::close(pipeFds[0]);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "service.sqlite"));
  std::filesystem::remove_all(dir);
}
