// What a game service runs with: where it listens, where it keeps its records, its limits and
// the practice player's pace. The program fills it from its command line; the desktop host and
// the tests fill it directly.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ServiceProtocol.h"

namespace vs {

enum class LogLevel { Info, Warning };

struct ServiceConfig {
  std::string listenAddress = kDefaultListenAddress;
  unsigned short port = kDefaultPort;  // 0: the system picks one (see GameService::port)
  std::string dataDir = {};            // empty: records are kept in memory only
  // The store when not the SQLite file in dataDir: "sqlite:PATH" or a "postgresql://" URL.
  std::string store = {};
  // TLS on every connection of the listener when both are set (PEM files).
  std::string tlsCertFile = {};
  std::string tlsKeyFile = {};
  double tlsHandshakeSeconds = 10.0;  // a connection whose TLS handshake takes longer is cut
  // The operator's metrics and health page over HTTP, when `metrics` (port 0: the system picks).
  bool metrics = false;
  std::string metricsAddress = "127.0.0.1";
  unsigned short metricsPort = 0;
  // One game over several processes: the match queue, presence and the relay between
  // processes through this Redis server ("redis://HOST:PORT"); empty: this process alone.
  std::string clusterHost = {};
  unsigned short clusterPort = 0;
  bool verbose = false;                // log every request, not only refusals and cuts
  // The program drains on SIGTERM (see GameService::drain) for at most this long: a whole
  // match with its start and result, so a rolling restart lets a match under way finish.
  double drainSeconds = 120.0;
  bool faults = false;                 // honour the "fault" requests
  // The practice player: seated after this long alone in the auto-match queue, one move
  // every minMoveSeconds..maxMoveSeconds, its match over once it has played matchSeconds (a
  // device's allowance for the three maps). It reads the stage files below assetsDir.
  bool practice = true;
  double practiceWaitSeconds = 10.0;
  double practiceMinMoveSeconds = 1.5;
  double practiceMaxMoveSeconds = 3.0;
  double practiceMatchSeconds = 80.0;
  std::string assetsDir = {};
  // Limits for each connection.
  double helloSeconds = 10.0;       // a connection without its hello this long is cut
  double idleSeconds = 15.0;        // nothing read for this long cuts the connection (empty lines do not count)
  double ratePerSecond = 60.0;      // lines per second allowed on average
  double rateBurst = 240.0;         // lines allowed at once
  std::size_t maxConnections = 0;  // 0: as many as the open-file limit (raised at start) allows
  std::size_t maxConnectionsPerAddress = 32;
  std::size_t maxQueuedBytes = 8u << 20;       // output waiting for one connection
  std::size_t outputBudgetBytes = 256u << 20;  // output waiting for all connections together
  // Limits per player or per address, each a number per minute.
  double invitesSentPerMinute = 10;      // invitation requests of one player
  double invitesReceivedPerMinute = 10;  // invitations told to one player
  double registrationsPerMinute = 20;    // new devices registered from one address
  double practiceMapsPerMinute = 12;     // maps the practice player loads and solves for one player
  // The clock of the rate limits and the per-minute limits; unset: the steady clock.
  std::function<std::chrono::steady_clock::time_point()> clock = {};
  // Where log lines go; unset: nowhere.
  std::function<void(LogLevel, const std::string&)> log = {};
};

struct ServiceOptionsResult {
  ServiceConfig config;
  bool help = false;
  std::string error;  // empty when the command line was good
};

// Parses the program's arguments (without the program name).
ServiceOptionsResult parseServiceOptions(const std::vector<std::string>& args);
const char* serviceUsage();
// "ADDR:PORT" into its parts; false when it is not an IPv4 or IPv6 ("[..]:port") address.
bool splitListenAddress(const std::string& text, std::string& address, unsigned short& port);
// "redis://HOST:PORT" into its parts; false when it is not that form.
bool splitRedisUrl(const std::string& text, std::string& host, unsigned short& port);

}  // namespace vs
