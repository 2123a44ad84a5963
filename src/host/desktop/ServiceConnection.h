// ServiceConnection: the desktop host's link to the game service, on a thread of its own.
// Requests from the game are queued to that thread and written one per line; the service's
// events are handed on as they arrive. It connects on first use (after start(), or at the
// first request), says hello with the device's id and secret, signs in again by itself after a
// reconnection, tells the game "disconroom" when the link drops while it is in a room, and
// fails a sign-in with "ret_code" "1" while the service cannot be reached (or, over TLS,
// cannot prove who it is). With
// startIfAbsent it runs the service inside the program when nothing answers. It sends a
// keep-alive every few seconds, takes a link on which nothing arrived for the silence limit
// for dead, and connects a signed-in player again by itself with a growing pause. Record
// requests (score, achievements, cloud record) wait in a durable outbox until the service has
// handled them and go again at the next signed-in connection. Destroying it
// ends the link without losing what was requested: a connected service has handled every
// request by the time the destructor returns (unless it takes more than three seconds).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <json/value.h>

#include "host/desktop/DesktopServiceConfig.h"

class ServiceConnection {
 public:
  struct Identity {
    std::string device;
    std::string secret;
    std::string name;
  };
  // Game events, one JSON text each (called on the connection thread).
  using EventSink = std::function<void(const std::string& text)>;
  // The service's lists ("googleleaderboard", "googleachivement", "googleinvitelist",
  // "googleinvitations") with their JSON text.
  using ListSink = std::function<void(const std::string& command, const std::string& text)>;

  ServiceConnection(const DesktopServiceConfig& config, Identity identity, EventSink events, ListSink lists);
  ~ServiceConnection();
  ServiceConnection(const ServiceConnection&) = delete;
  ServiceConnection& operator=(const ServiceConnection&) = delete;

  // Before start: `pending` tells how many events the game has not handled yet; a service line
  // that finds `most` of them waiting drops the connection instead of queueing more, so a
  // service that floods the game cannot grow its queue without end.
  void limitBacklog(std::function<std::size_t()> pending, std::size_t most);
  // What the game hears when `command` could not reach the service: a failed sign-in, a
  // finished sign-out, nothing for the requests the game does not wait on, else an error.
  static std::optional<Json::Value> failureEvent(const std::string& command, const std::string& text);
  // Starts the thread and the first connection attempt.
  void start();
  // Any thread: queues one request.
  void request(const Json::Value& request);
  bool connected() const;
  // The port of the service run inside the program; 0 when there is none.
  unsigned short embeddedPort() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
