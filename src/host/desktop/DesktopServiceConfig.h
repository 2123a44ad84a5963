// How the desktop host reaches the game service. The desktop program fills it from its
// command line; tests point it at a service they started.
#pragma once

#include <string>

struct DesktopServiceConfig {
  // "ADDR:PORT" of the game service, or "tls://HOST:PORT" for TLS; empty: no service, the
  // host answers sign-in by itself.
  std::string address = {};
  // The authority a TLS service's certificate must chain to; empty: the system's certificates.
  std::string caFile = {};
  // Run the service inside the program on that address when nothing answers there.
  bool startIfAbsent = false;
  std::string dataDir = {};    // records of a service run inside the program; empty: in memory
  std::string assetsDir = {};  // stage files for that service's practice player
  bool practice = true;        // false: never be seated with the practice player
  double practiceWaitSeconds = 10.0;  // for a service run inside the program
  double connectTimeoutSeconds = 3.0;
  // A keep-alive goes this often, well within the service's own silence limit; a connection
  // on which nothing arrived for silenceSeconds is taken for dead and closed.
  double keepaliveSeconds = 5.0;
  double silenceSeconds = 15.0;
  // After a lost connection of a signed-in player the next attempt waits this long, doubling
  // up to the most after every failure.
  double reconnectFirstSeconds = 1.0;
  double reconnectMostSeconds = 30.0;
  // The file that keeps record requests until the service has handled them; empty: memory only.
  std::string outboxPath = {};
  bool verbose = false;
};

void setDesktopServiceConfig(const DesktopServiceConfig& config);
const DesktopServiceConfig& desktopServiceConfig();
