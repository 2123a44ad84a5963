// A room member whose connection sits on another process of the cluster. Its own process
// tells its player what happens; here it only stands in the room so the relay and the rules
// find the other member as they do on one process.
#pragma once

#include <cstdint>
#include <string>

#include "ServiceRoom.h"

namespace vs {

class RemoteMember : public Member {
 public:
  RemoteMember(asio::io_context& io, std::string process, uint64_t session)
      : Member(io), process(std::move(process)), session(session) {}
  void deliver(const Json::Value&) override {}
  bool isRemote() const override { return true; }
  std::string label() const override { return "player " + name + " on process " + process; }

  const std::string process;  // the process id of the member's connection
  const uint64_t session;     // the connection's id on that process
};

}  // namespace vs
