// The relay between room-mates on different processes. The payloads one turn of the loop
// relays to another process go in one batch (one PUBLISH), sent before any other message to
// that process; all messages from one process to another go over its one command connection
// and arrive on the other's one subscription, so they keep their order; the receiving process numbers them with its own "seq" as it numbers
// every relayed event, and applies its faults. A message for a room that is gone here is
// answered with "leave", so the sender's side of the room ends too.
#include "RemoteMember.h"
#include "ServiceCluster.h"
#include "ServiceCore.h"
#include "ServiceSession.h"

namespace vs {

void ServiceCluster::relay(Member& from, RemoteMember& target, const std::string& payload) {
  if (from.isPractice() || from.isRemote()) return;  // only a connection here shares a room with a remote
  if (!m_link.up()) return;                          // lost, as a PUBLISH now would be
  Outbox& box = m_outbox[target.process];
  if (box.count == 0) beginRelayBatch(m_process, box.text);
  appendRelayed(static_cast<Session&>(from).id, target.session, payload, box.count == 0, box.text);
  ++box.count;
  if (box.count >= kMaxBatchEntries || box.text.size() >= kMaxBatchBytes) {
    flush(target.process, box);
    return;
  }
  // Sent once this turn's reads are done: every payload for that process in one PUBLISH.
  if (!m_flushPosted) {
    m_flushPosted = true;
    asio::post(m_core.io(), [this, life = std::weak_ptr<int>(m_life)] {
      if (life.lock()) flushAll();
    });
  }
}

void ServiceCluster::left(Member& member, RemoteMember& remote) {
  if (!member.isPractice() && !member.isRemote()) sendLeave(remote.process, static_cast<Session&>(member).id, remote.session);
  forget(remote);
}

void ServiceCluster::onRelayed(const std::string& process, uint64_t from, uint64_t to, const std::string& payload) {
  const auto session = local(to);
  const auto remote = session ? roomMateOf(*session, process, from) : nullptr;
  if (!remote) {
    sendLeave(process, to, from);
    return;
  }
  if (!m_core.relay(*remote, payload)) {
    m_core.log(LogLevel::Warning, "dropped a relayed message from " + remote->label() + ": too long to pass on");
  }
}

void ServiceCluster::onLeave(const ClusterMessage& message) {
  const auto session = local(message.to);
  if (const auto remote = session ? roomMateOf(*session, message) : nullptr) m_core.leave(*remote, false);
}

}  // namespace vs
