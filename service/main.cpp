// velmstone-service: the development game service as a program of its own.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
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
  // SIGTERM drains (a rolling restart: no new players, the rooms finish); a second SIGTERM,
  // or SIGINT at any time, stops at once.
  asio::io_context signals_io;
  asio::signal_set signals(signals_io, SIGINT, SIGTERM);
  vs::GameService service(config);
  bool draining = false;
  std::function<void(const asio::error_code&, int)> onSignal = [&](const asio::error_code& code, int number) {
    if (code) return;
    if (number != SIGTERM || draining) {
      signals_io.stop();
      return;
    }
    draining = true;
    std::fprintf(stderr, "velmstone-service: draining: no new players; stopping once the rooms end (at most %g s)\n",
                 config.drainSeconds);
    std::fflush(stderr);
    // The service logs the rooms a drain that ran out of time leaves.
    service.drain(config.drainSeconds,
                  [&signals_io](std::size_t) { asio::post(signals_io, [&signals_io] { signals_io.stop(); }); });
    signals.async_wait(onSignal);
  };
  signals.async_wait(onSignal);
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
  // Runs until the drain ends or a signal says to stop at once.
  signals_io.run();
  service.stop();
  return 0;
}
