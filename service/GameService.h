// GameService: the development game service. It listens on one TCP address, signs devices in,
// pairs waiting players into rooms of two (or seats the practice player), carries invitations,
// relays the members' messages to each other in order and keeps records in its store. All of
// its work runs on one thread of its own, started by start() and ended by stop().
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "ServiceConfig.h"

namespace vs {

class ServiceCore;

class GameService {
 public:
  explicit GameService(ServiceConfig config);
  ~GameService();
  GameService(const GameService&) = delete;
  GameService& operator=(const GameService&) = delete;

  // Opens the store and binds the address; false with a reason when either fails. On success
  // the service runs on its own thread until stop().
  bool start(std::string& error);
  void stop();
  // Before a restart: takes no new connections, lets go of the players outside a room and
  // keeps the rooms until they end. `drained` runs on the service's thread once no
  // connection is left, or after `seconds` with the number of rooms still open; stop() then.
  void drain(double seconds, std::function<void(std::size_t roomsLeft)> drained);
  bool running() const;
  // The bound port (the system's choice when the configuration asked for 0).
  unsigned short port() const;
  // How many requests with this command the service has handled (tests; any thread).
  std::size_t handledCount(const std::string& command) const;
  // The metrics listener's port; 0 when there is none.
  unsigned short metricsPort() const;
  // Output waiting in the service to be sent, all connections together (any thread).
  std::size_t queuedBytes() const;

 private:
  ServiceConfig m_config;
  std::unique_ptr<ServiceCore> m_core;
};

}  // namespace vs
