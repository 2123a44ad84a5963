// What the service counts for its operator, kept on the service's one thread and shown in
// Prometheus's text format. Counters only grow; the gauges (connections, players, rooms) are
// read from the rules when the page is made.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace vs {

// A histogram of seconds with fixed bucket bounds.
struct Histogram {
  static constexpr std::array<double, 12> kBounds = {0.00005, 0.0001, 0.00025, 0.0005, 0.001, 0.0025,
                                                     0.005,   0.01,   0.025,   0.05,   0.1,   0.25};
  std::array<uint64_t, kBounds.size()> buckets{};  // each counts the samples at or below its bound
  uint64_t count = 0;
  double sum = 0;

  void observe(double seconds) {
    for (std::size_t i = 0; i < kBounds.size(); ++i) {
      if (seconds <= kBounds[i]) ++buckets[i];
    }
    ++count;
    sum += seconds;
  }
};

struct ServiceMetrics {
  uint64_t messagesRelayed = 0;
  uint64_t bytesRelayed = 0;  // payload bytes handed to the other member
  Histogram relayLatency;     // from reading the line to queueing it for the other member
  std::map<std::string, uint64_t> linesRefused;  // by reason
  std::map<std::string, uint64_t> cuts;          // connections cut by the limits, by reason
  uint64_t storeErrors = 0;
  Histogram storeLatency;
  uint64_t tlsHandshakeFailures = 0;
  uint64_t connectionsAccepted = 0;
  uint64_t connectionsRefused = 0;
};

}  // namespace vs
