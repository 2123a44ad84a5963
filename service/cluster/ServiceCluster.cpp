// The cluster's link and channel: starting and stopping it, reading the messages other
// processes send here, the heartbeat that says this process lives and the watch on the
// processes whose players share a room or a claim with players here.
#include "ServiceCluster.h"

#include <hiredis/hiredis.h>

#include <vector>

#include "RemoteMember.h"
#include "ServiceCore.h"
#include "ServiceSecrets.h"
#include "ServiceSession.h"

namespace vs {
namespace {

constexpr auto kBeat = std::chrono::seconds(1);
constexpr const char* kAliveMilliseconds = "5000";
constexpr unsigned kBeatsPerRequeue = 5;
constexpr std::size_t kMaxUnsentLeaves = 65536;

}  // namespace

ServiceCluster::ServiceCluster(ServiceCore& core)
    : m_core(core),
      m_process(randomHex(8)),
      m_link(core.io(), core.config().clusterHost, core.config().clusterPort, "velmstone:process:" + m_process,
             "velmstone-" + m_process + "-" + std::to_string(core.port()),
             RedisLink::Handlers{[this] { onUp(); }, [this] { onDown(); },
                                 [this](const std::string& text) { onMessage(text); },
                                 [this](const std::string& text) { m_core.log(LogLevel::Warning, text); }}),
      m_heartbeat(core.io()) {}

ServiceCluster::~ServiceCluster() { stop(); }

void ServiceCluster::start() {
  m_core.log(LogLevel::Info, "cluster process " + m_process + " through Redis at " + m_core.config().clusterHost +
                                 ":" + std::to_string(m_core.config().clusterPort));
  m_link.start();
  heartbeat();
}

void ServiceCluster::stop() {
  m_heartbeat.cancel();
  m_link.stop();
  m_outbox.clear();
  m_flushPosted = false;
  m_remotes.clear();
  m_claims.clear();
  m_invitesOut.clear();
  m_remoteInvites.clear();
  m_queued.clear();
  m_byId.clear();
}

void ServiceCluster::onUp() {
  m_link.command({"SET", "velmstone:alive:" + m_process, "1", "PX", kAliveMilliseconds});
  const auto leaves = std::move(m_unsentLeaves);
  m_unsentLeaves.clear();
  for (const auto& [process, leave] : leaves) send(process, leave);
  // A Redis that was restarted has forgotten who is here: the devices and players here are
  // put back where nobody took their place meanwhile. Players who waited while Redis was
  // away take their place in the queue again.
  for (const auto& [id, weak] : m_byId) {
    const auto session = weak.lock();
    if (!session || !session->open()) continue;
    const std::string mine = m_process + ":" + std::to_string(id);
    if (!session->device.empty()) m_link.command({"SET", "velmstone:device:" + session->device, mine, "NX"});
    if (session->signedIn) signedIn(*session, true);
  }
  requeue();
}

void ServiceCluster::requeue() {
  std::vector<std::shared_ptr<Session>> waiting;
  for (const auto& [id, weak] : m_queued) {
    const auto session = weak.lock();
    if (session && session->waiting && !session->room && m_claims.count(id) == 0) waiting.push_back(session);
  }
  for (const auto& session : waiting) runMatch(session);
}

void ServiceCluster::onDown() {
  // The relay between processes cannot keep its messages: those rooms end for the players
  // here as if the room-mate's connection dropped. Rooms inside this process go on.
  m_outbox.clear();
  const auto remotes = m_remotes;
  m_remotes.clear();
  for (const auto& [process, members] : remotes) {
    for (const auto& remote : members) {
      if (!remote->room) continue;
      // The other side may not have lost Redis: it is told once the link is back.
      const auto mate = remote->room->other(*remote);
      if (mate && !mate->isRemote() && !mate->isPractice() && m_unsentLeaves.size() < kMaxUnsentLeaves) {
        ClusterMessage leave;
        leave.type = "leave";
        leave.from = static_cast<Session&>(*mate).id;
        leave.to = remote->session;
        m_unsentLeaves.emplace_back(remote->process, leave);
      }
      m_core.leave(*remote, false);
    }
  }
  failClaims([](const Claim&) { return true; });
  m_invitesOut.clear();
}

void ServiceCluster::failClaims(const std::function<bool(const Claim&)>& which) {
  // Waiting players look for another (now, or once Redis is back); those who took an
  // invitation are told it is gone.
  std::vector<std::pair<std::shared_ptr<Session>, bool>> failed;
  for (auto it = m_claims.begin(); it != m_claims.end();) {
    if (!which(it->second)) {
      ++it;
      continue;
    }
    if (const auto session = local(it->first)) failed.emplace_back(session, it->second.invitation);
    it = m_claims.erase(it);
  }
  for (const auto& [session, invitation] : failed) {
    if (session->room) continue;
    if (invitation) {
      session->deliver(ServiceCore::event("onerror", "1", "The invitation is no longer open."));
    } else if (session->waiting) {
      runMatch(session);
    }
  }
}

void ServiceCluster::onMessage(const std::string& text) {
  std::string error;
  if (isRelayBatch(text)) {
    if (!readRelayBatch(text, m_inbox, error)) {
      m_core.log(LogLevel::Warning, "dropped a malformed message from the cluster: " + error);
      return;
    }
    if (m_inbox.process == m_process) return;
    // A batch's payloads for one connection go out in one write.
    Session::gatherOutput([this] {
      for (std::size_t i = 0; i < m_inbox.count; ++i) {
        const RelayedPayload& entry = m_inbox.entries[i];
        onRelayed(m_inbox.process, entry.from, entry.to, entry.payload);
      }
    });
    return;
  }
  ClusterMessage message;
  if (!readClusterMessage(text, message, error)) {
    m_core.log(LogLevel::Warning, "dropped a malformed message from the cluster: " + error);
    return;
  }
  if (message.process == m_process) return;  // this process never sends to itself
  if (message.type == "msg") {
    onRelayed(message.process, message.from, message.to, message.payload);
  } else if (message.type == "claim") {
    onClaim(message);
  } else if (message.type == "seated") {
    onSeated(message);
  } else if (message.type == "refused") {
    onRefused(message);
  } else if (message.type == "leave") {
    onLeave(message);
  } else if (message.type == "kick") {
    onKick(message);
  } else if (message.type == "invite") {
    onInvite(message);
  } else if (message.type == "invited" || message.type == "notfree") {
    onInviteAnswer(message);
  } else if (message.type == "accept") {
    onAccept(message);
  }
}

void ServiceCluster::heartbeat() {
  if (m_link.up()) {
    m_link.command({"SET", "velmstone:alive:" + m_process, "1", "PX", kAliveMilliseconds});
    checkPeers();
    // Now and then every player waiting here asks again: an entry lost with a message or a
    // connection (a claim that never arrived) is put back, one still there keeps its place.
    if (++m_beats % kBeatsPerRequeue == 0) requeue();
  }
  m_heartbeat.expires_after(kBeat);
  m_heartbeat.async_wait([this](const asio::error_code& code) {
    if (!code) heartbeat();
  });
}

void ServiceCluster::checkPeers() {
  std::set<std::string> peers;
  for (const auto& [process, members] : m_remotes) {
    if (!members.empty()) peers.insert(process);
  }
  for (const auto& [id, claim] : m_claims) peers.insert(claim.process);
  for (const auto& [id, ask] : m_invitesOut) peers.insert(ask.process);
  for (const auto& peer : peers) {
    m_link.command({"EXISTS", "velmstone:alive:" + peer}, [this, peer](const redisReply* reply) {
      if (reply && reply->type == REDIS_REPLY_INTEGER && reply->integer == 0) processGone(peer);
    });
  }
}

void ServiceCluster::processGone(const std::string& process) {
  m_core.log(LogLevel::Warning, "cluster process " + process + " stopped: its players left their rooms");
  // Its players' room-mates here get what a dropped connection gives them.
  if (const auto found = m_remotes.find(process); found != m_remotes.end()) {
    const auto members = found->second;
    m_remotes.erase(found);
    for (const auto& remote : members) {
      if (remote->room) m_core.leave(*remote, false);
    }
  }
  // Claims on its players will get no answer.
  failClaims([&process](const Claim& claim) { return claim.process == process; });
  for (auto it = m_invitesOut.begin(); it != m_invitesOut.end();) {
    it = it->second.process == process ? m_invitesOut.erase(it) : std::next(it);
  }
}

void ServiceCluster::send(const std::string& process, ClusterMessage message) {
  // What was relayed before goes first: a "leave" never overtakes the room's last messages.
  if (const auto box = m_outbox.find(process); box != m_outbox.end() && box->second.count > 0) {
    flush(process, box->second);
  }
  message.process = m_process;
  m_link.command({"PUBLISH", "velmstone:process:" + process, writeClusterMessage(message)});
}

void ServiceCluster::sendLeave(const std::string& process, uint64_t from, uint64_t to) {
  ClusterMessage leave;
  leave.type = "leave";
  leave.from = from;
  leave.to = to;
  send(process, std::move(leave));
}

void ServiceCluster::flush(const std::string& process, Outbox& box) {
  endRelayBatch(box.text);
  std::vector<std::string> args;
  args.reserve(3);
  args.emplace_back("PUBLISH");
  args.push_back("velmstone:process:" + process);
  args.push_back(std::move(box.text));
  m_link.command(args);
  box.text.clear();
  box.count = 0;
}

void ServiceCluster::flushAll() {
  m_flushPosted = false;
  for (auto& [process, box] : m_outbox) {
    if (box.count > 0) flush(process, box);
  }
}

std::shared_ptr<Session> ServiceCluster::local(uint64_t id) const {
  const auto found = m_byId.find(id);
  if (found == m_byId.end()) return nullptr;
  auto session = found->second.lock();
  return session && session->open() ? session : nullptr;
}

std::shared_ptr<RemoteMember> ServiceCluster::keepRemote(const ClusterMessage& message) {
  auto remote = std::make_shared<RemoteMember>(m_core.io(), message.process, message.from);
  remote->name = message.name;
  remote->playerId = message.id;
  // Records are kept by the member's own process; here it only needs a key no player here
  // has, for the end reports of its room.
  remote->playerKey = -static_cast<int64_t>(++m_remoteKeys);
  m_remotes[message.process].insert(remote);
  return remote;
}

void ServiceCluster::seatOrRefuse(const ClusterMessage& message, const std::shared_ptr<Session>& seat, bool free) {
  ClusterMessage answer;
  answer.from = message.to;
  answer.to = message.from;
  if (!free || !seat->signedIn || seat->room || m_claims.count(seat->id) != 0 || seat->playerId == message.id) {
    answer.type = "refused";
    send(message.process, answer);
    return;
  }
  const auto remote = keepRemote(message);
  m_core.formRoom(seat, remote);
  answer.type = "seated";
  answer.name = seat->name;
  answer.id = seat->playerId;
  answer.parid = seat->parid;
  answer.yours = remote->parid;
  send(message.process, answer);
}

std::shared_ptr<RemoteMember> ServiceCluster::roomMateOf(const Session& session, const ClusterMessage& message) const {
  return roomMateOf(session, message.process, message.from);
}

std::shared_ptr<RemoteMember> ServiceCluster::roomMateOf(const Session& session, const std::string& process,
                                                         uint64_t from) const {
  if (!session.room) return nullptr;
  const auto other = session.room->other(session);
  if (!other || !other->isRemote()) return nullptr;
  auto remote = std::static_pointer_cast<RemoteMember>(other);
  if (remote->process != process || remote->session != from) return nullptr;
  return remote;
}

void ServiceCluster::forget(RemoteMember& remote) {
  const auto found = m_remotes.find(remote.process);
  if (found == m_remotes.end()) return;
  for (auto it = found->second.begin(); it != found->second.end(); ++it) {
    if (it->get() == &remote) {
      // Freed on the next turn: the caller is still using it.
      asio::post(m_core.io(), [keep = *it] {});
      found->second.erase(it);
      break;
    }
  }
  if (found->second.empty()) m_remotes.erase(found);
}

}  // namespace vs
