// The velmstone-service program: it tells the port it took, serves, and stops cleanly on SIGTERM.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "LineClient.h"
#include "ServiceProgram.h"

// Runs the program on a data directory of its own, signs a client in on the reported port, and
// expects SIGTERM to give exit code 0 with the database file left behind.
TEST(ServiceProgram, ServesOnThePortItReportsAndStopsOnTerm) {
  std::random_device random;
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("velmstone-service-program-" + std::to_string(random()))).string();
  ServiceProgram program({"--data", dir, "--no-practice"});
  EXPECT_NE(program.port(), 0);
  // A missing port skips the client, but the signal and the removal still run.
  if (program.port() != 0) {
    LineClient client(program.port());
    EXPECT_TRUE(client.signIn("dev-program", "Program"));
  }
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitExit(LineClient::kWait), 0);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "service.sqlite"));
  std::filesystem::remove_all(dir);
}
