// One game over several service processes that share a Redis server: the auto-match queue,
// presence (which process holds each device), the relay between room-mates on different
// processes and the heartbeats by which the processes notice each other go. Each concern has
// its own file: ServiceCluster.cpp (the link, the channel, heartbeats), ClusterQueue.cpp,
// ClusterPresence.cpp, ClusterInvitations.cpp and ClusterRelay.cpp. Everything runs on the service's one thread.
//
// In Redis (every key under "velmstone:"):
//   alive:<process>   set every second with a time to live of 5 s; gone: the process is dead
//   queue             the waiting players, a sorted set of "<process>:<connection>:<player id>"
//                     scored by their ticket (queue:ticket counts up): oldest first
//   device:<device>   "<process>:<connection>" of the device's live connection
//   players           a hash of signed-in players: id -> "<process>:<connection>:<name>"
//   online            the signed-in players' ids scored by the time they signed in
//   process:<process> the channel each process listens on (see ClusterMessage.h)
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ClusterMessage.h"
#include "RedisLink.h"

namespace vs {

class ServiceCore;
class Session;
class Member;
class RemoteMember;

class ServiceCluster {
 public:
  explicit ServiceCluster(ServiceCore& core);
  ~ServiceCluster();

  void start();
  void stop();
  bool up() const { return m_link.up(); }
  const std::string& process() const { return m_process; }

  // Hooks of the rules.
  // Puts a player in the shared queue, or seats it with the oldest waiting player.
  void startMatch(const std::shared_ptr<Session>& session);
  // The player stopped waiting (seated, cancelled or gone): its queue entry goes.
  void leftQueue(Session& session);
  // False while the player's claim on another process's waiting player is open.
  bool maySeatPractice(const Session& session) const;
  // A device's hello was accepted here: its connection elsewhere ends.
  void helloDone(const std::shared_ptr<Session>& session);
  void closed(Session& session);
  // Invitations between processes.
  // `again`: said once more after Redis was away, keeping what a newer sign-in wrote.
  void signedIn(Session& session, bool again = false);
  void signedOut(Session& session);
  // Sends the invite list with every process's signed-in players.
  void listOnline(const std::shared_ptr<Session>& session);
  // Invites a player who is not on this process.
  void invite(const std::shared_ptr<Session>& session, const std::string& target);
  // Takes the newest invitation from another process; false when there is none.
  bool acceptInvitation(const std::shared_ptr<Session>& session);
  // Passes a payload from a member here to its room-mate on another process.
  void relay(Member& from, RemoteMember& target, const std::string& payload);
  // A member here left a room it shared with `remote`; the remote's process is told.
  void left(Member& member, RemoteMember& remote);
  // The remote member's room is gone: it is no longer kept.
  void forget(RemoteMember& remote);

 private:
  struct Claim {
    std::string process;
    uint64_t session = 0;
    bool invitation = false;  // taking an invitation, not a waiting player's seat
  };
  struct Invitation {
    std::string process;
    uint64_t session = 0;
    std::string name, id;
  };

  void onUp();
  void onDown();
  void onMessage(const std::string& text);
  void heartbeat();
  void requeue();
  void checkPeers();
  void processGone(const std::string& process);
  // Ends the open claims `which` picks, as their answer would have.
  void failClaims(const std::function<bool(const Claim&)>& which);
  // Sends a message on the process's channel, after the payloads gathered for it.
  void send(const std::string& process, ClusterMessage message);
  // Tells `process` that connection `from` here left the room it shares with its `to`.
  void sendLeave(const std::string& process, uint64_t from, uint64_t to);
  // The payloads gathered for one process: one PUBLISH.
  struct Outbox {
    std::string text;
    std::size_t count = 0;
  };
  void flush(const std::string& process, Outbox& box);
  void flushAll();
  std::shared_ptr<Session> local(uint64_t id) const;
  std::shared_ptr<RemoteMember> keepRemote(const ClusterMessage& message);
  // A claim or an accepted invitation from another process for the local `seat`: the room is
  // formed and the sender told "seated" when `free` (and the seat has no open claim of its own
  // and is another player), otherwise told "refused".
  void seatOrRefuse(const ClusterMessage& message, const std::shared_ptr<Session>& seat, bool free);
  // The remote member `session` here shares a room with, when it is the message's sender.
  std::shared_ptr<RemoteMember> roomMateOf(const Session& session, const ClusterMessage& message) const;
  std::shared_ptr<RemoteMember> roomMateOf(const Session& session, const std::string& process, uint64_t from) const;

  // ClusterQueue.cpp
  void runMatch(const std::shared_ptr<Session>& session);
  void onMatched(const std::weak_ptr<Session>& weak, const struct redisReply* reply);
  void onClaim(const ClusterMessage& message);
  void onSeated(const ClusterMessage& message);
  void onRefused(const ClusterMessage& message);
  std::string entry(const Session& session) const;
  // ClusterPresence.cpp
  void onKick(const ClusterMessage& message);
  // ClusterInvitations.cpp
  void onInvite(const ClusterMessage& message);
  void onInviteAnswer(const ClusterMessage& message);
  void onAccept(const ClusterMessage& message);
  // ClusterRelay.cpp
  void onRelayed(const std::string& process, uint64_t from, uint64_t to, const std::string& payload);
  void onLeave(const ClusterMessage& message);

  ServiceCore& m_core;
  const std::string m_process;
  RedisLink m_link;
  asio::steady_timer m_heartbeat;
  unsigned m_beats = 0;
  uint64_t m_remoteKeys = 0;
  // Connections here that a message may address, by their id.
  std::unordered_map<uint64_t, std::weak_ptr<Session>> m_byId;
  // Players here in the shared queue (or on their way in), by connection id.
  std::map<uint64_t, std::weak_ptr<Session>> m_queued;
  // Open claims of players here on waiting players elsewhere, by the claimer's connection id.
  std::map<uint64_t, Claim> m_claims;
  // Invitations asked of other processes and not yet answered, by the inviter's connection id.
  std::map<uint64_t, Claim> m_invitesOut;
  // Invitations from other processes, by the invited player's id: oldest first.
  std::map<std::string, std::vector<Invitation>> m_remoteInvites;
  // "leave" messages for rooms that ended while Redis was away, sent once it is back.
  std::vector<std::pair<std::string, ClusterMessage>> m_unsentLeaves;
  // Relayed payloads not yet sent, by their process: sent together once this turn of the loop
  // has read what it can (or sooner, once a batch is full).
  std::map<std::string, Outbox> m_outbox;
  bool m_flushPosted = false;
  std::shared_ptr<int> m_life = std::make_shared<int>(0);  // posted flushes do nothing once it is gone
  RelayBatch m_inbox;  // the batch being read, its buffers kept for the next
  // Room-mates on other processes, by their process.
  std::map<std::string, std::set<std::shared_ptr<RemoteMember>>> m_remotes;
};

}  // namespace vs
