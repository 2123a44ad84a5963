// The relay between room-mates on different processes. All messages from one process to
// another go over its one command connection and arrive on the other's one subscription, so
// they keep their order; the receiving process numbers them with its own "seq" as it numbers
// every relayed event, and applies its faults. A message for a room that is gone here is
// answered with "leave", so the sender's side of the room ends too.
#include "RemoteMember.h"
#include "ServiceCluster.h"
#include "ServiceCore.h"
#include "ServiceSession.h"

namespace vs {

void ServiceCluster::relay(Member& from, RemoteMember& target, const std::string& payload) {
  if (from.isPractice() || from.isRemote()) return;  // only a connection here shares a room with a remote
  ClusterMessage message;
  message.type = "msg";
  message.from = static_cast<Session&>(from).id;
  message.to = target.session;
  message.payload = payload;
  send(target.process, std::move(message));
}

void ServiceCluster::left(Member& member, RemoteMember& remote) {
  if (!member.isPractice() && !member.isRemote()) {
    ClusterMessage message;
    message.type = "leave";
    message.from = static_cast<Session&>(member).id;
    message.to = remote.session;
    send(remote.process, std::move(message));
  }
  forget(remote);
}

void ServiceCluster::onRelayed(const ClusterMessage& message) {
  const auto session = local(message.to);
  const auto remote = session ? roomMateOf(*session, message) : nullptr;
  if (!remote) {
    ClusterMessage leave;
    leave.type = "leave";
    leave.from = message.to;
    leave.to = message.from;
    send(message.process, std::move(leave));
    return;
  }
  if (!m_core.relay(*remote, message.payload)) {
    m_core.log(LogLevel::Warning, "dropped a relayed message from " + remote->label() + ": too long to pass on");
  }
}

void ServiceCluster::onLeave(const ClusterMessage& message) {
  const auto session = local(message.to);
  if (const auto remote = session ? roomMateOf(*session, message) : nullptr) m_core.leave(*remote, false);
}

}  // namespace vs
