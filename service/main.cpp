// velmstone-service: the development game service as a program of its own.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <asio.hpp>

#include "GameService.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  vs::ServiceOptionsResult parsed = vs::parseServiceOptions(args);
  if (parsed.help) {
    std::fputs(vs::serviceUsage(), stdout);
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "velmstone-service: %s\n%s", parsed.error.c_str(), vs::serviceUsage());
    return 2;
  }
  vs::ServiceConfig config = parsed.config;
  config.log = [](vs::LogLevel level, const std::string& text) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::gmtime(&now));
    std::fprintf(stderr, "%s %s%s\n", stamp, level == vs::LogLevel::Warning ? "warning: " : "", text.c_str());
    std::fflush(stderr);
  };
  // Set up before the port is told, so a SIGTERM right after it still stops cleanly.
  asio::io_context signals_io;
  asio::signal_set signals(signals_io, SIGINT, SIGTERM);
  signals.async_wait([&](const asio::error_code&, int) { signals_io.stop(); });
  vs::GameService service(config);
  std::string error;
  if (!service.start(error)) {
    std::fprintf(stderr, "velmstone-service: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "velmstone-service: listening on %s:%u%s\n", config.listenAddress.c_str(), service.port(),
               config.tlsCertFile.empty() ? "" : " (TLS)");
  if (config.metrics) {
    std::fprintf(stderr, "velmstone-service: metrics on %s:%u\n", config.metricsAddress.c_str(), service.metricsPort());
  }
  std::fflush(stderr);
  // Runs until SIGINT or SIGTERM.
  signals_io.run();
  service.stop();
  return 0;
}
