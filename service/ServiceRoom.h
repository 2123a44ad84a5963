// The room interface: a seat a room can hold (a device connection, the practice player, or a
// member whose connection sits on another process) and a room of two such seats.
// A member is handed events; the relay asks the room for the other member.
#pragma once

#include <asio.hpp>
#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "LazyTimer.h"

namespace vs {

struct Room;

class Member : public std::enable_shared_from_this<Member> {
 public:
  explicit Member(asio::io_context& io) : m_delayTimer(io) {}
  virtual ~Member() = default;
  // Hands one event to the member.
  virtual void deliver(const Json::Value& event) = 0;
  virtual bool isPractice() const { return false; }
  // A member whose connection sits on another process of the cluster.
  virtual bool isRemote() const { return false; }
  virtual std::string label() const = 0;  // for log lines

  std::string name;
  std::string playerId;
  std::string parid;
  int64_t playerKey = 0;
  std::shared_ptr<Room> room;

  // Relayed messages held back by a delay fault, oldest first.
  // A list: empty, it holds no memory (a member without a delay fault is the common case).
  std::list<std::pair<std::chrono::steady_clock::time_point, Json::Value>> delayed;
  LazyTimer m_delayTimer;  // made only when a delay fault holds a message back
};

struct Room {
  uint64_t id = 0;
  std::weak_ptr<Member> members[2];
  bool started = false;

  // The member other than `me`, or null when it has gone.
  std::shared_ptr<Member> other(const Member& me) const {
    for (const auto& weak : members) {
      auto member = weak.lock();
      if (member && member.get() != &me) return member;
    }
    return nullptr;
  }
};

}  // namespace vs
