// The shared auto-match queue. One script in Redis takes the oldest waiting player that is
// not the asking player and whose process lives, or puts the asking player at the end: no two
// processes can take the same player, since Redis runs one script at a time. A player taken on
// another process is claimed there by a message; that process seats it, or refuses when the
// player stopped waiting meanwhile, and the claimer looks again.
#include <hiredis/hiredis.h>

#include "RemoteMember.h"
#include "ServiceCluster.h"
#include "ServiceCore.h"
#include "ServiceRules.h"
#include "ServiceSession.h"

namespace vs {
namespace {

// KEYS: the queue, its ticket counter. ARGV: the asking entry, its player id, the prefix of
// the heartbeat keys. Returns {entry, ticket} of the player taken, or nil once the asking
// entry waits (at its old place when it was in the queue already). Entries that are
// malformed, of the asking player or of a dead process are dropped on the way.
constexpr const char* kMatchScript = R"lua(
local queue, tickets = KEYS[1], KEYS[2]
local mine, player, alive = ARGV[1], ARGV[2], ARGV[3]
local ticket = redis.call('ZSCORE', queue, mine)
if ticket then redis.call('ZREM', queue, mine) end
while true do
  local page = redis.call('ZRANGE', queue, 0, 31, 'WITHSCORES')
  if #page == 0 then break end
  for i = 1, #page, 2 do
    local entry = page[i]
    redis.call('ZREM', queue, entry)
    local process, connection, id = string.match(entry, '^(%x+):(%d+):([%w_%-]+)$')
    if process and id ~= player and redis.call('EXISTS', alive .. process) == 1 then
      return {entry, page[i + 1]}
    end
  end
end
if not ticket then ticket = redis.call('INCR', tickets) end
redis.call('ZADD', queue, ticket, mine)
return false
)lua";

constexpr const char* kQueue = "velmstone:queue";

bool parseEntry(const std::string& entry, std::string& process, uint64_t& session, std::string& player) {
  const std::size_t first = entry.find(':');
  const std::size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
  if (second == std::string::npos) return false;
  process = entry.substr(0, first);
  const std::string number = entry.substr(first + 1, second - first - 1);
  player = entry.substr(second + 1);
  if (!isProcessId(process) || number.empty() || number.size() > 19 || !plainId(player, 1, kMaxDeviceIdBytes)) {
    return false;
  }
  for (const char c : number) {
    if (c < '0' || c > '9') return false;
  }
  session = std::stoull(number);
  return session != 0;
}

}  // namespace

std::string ServiceCluster::entry(const Session& session) const {
  return m_process + ":" + std::to_string(session.id) + ":" + session.playerId;
}

void ServiceCluster::startMatch(const std::shared_ptr<Session>& session) {
  m_byId[session->id] = session;
  m_queued[session->id] = session;
  runMatch(session);
}

bool ServiceCluster::maySeatPractice(const Session& session) const { return m_claims.count(session.id) == 0; }

void ServiceCluster::runMatch(const std::shared_ptr<Session>& session) {
  std::weak_ptr<Session> weak = session;
  // Not sent while Redis is away: the player waits here and asks again once it is back.
  m_link.command({"EVAL", kMatchScript, "2", kQueue, "velmstone:queue:ticket", entry(*session), session->playerId,
                  "velmstone:alive:"},
                 [this, weak](const redisReply* reply) { onMatched(weak, reply); });
}

void ServiceCluster::leftQueue(Session& session) {
  if (m_queued.erase(session.id) == 0) return;
  m_claims.erase(session.id);
  m_link.command({"ZREM", kQueue, entry(session)});
}

void ServiceCluster::onMatched(const std::weak_ptr<Session>& weak, const redisReply* reply) {
  if (!reply) return;  // Redis went away; the player asks again when it is back
  if (reply->type == REDIS_REPLY_ERROR) {
    m_core.log(LogLevel::Warning, "the match queue's script failed: " + std::string(reply->str, reply->len));
    return;
  }
  if (reply->type != REDIS_REPLY_ARRAY) return;  // waiting in the queue
  if (reply->elements != 2 || reply->element[0]->type != REDIS_REPLY_STRING ||
      reply->element[1]->type != REDIS_REPLY_STRING) {
    m_core.log(LogLevel::Warning, "dropped a malformed answer of the match queue");
    return;
  }
  const std::string taken(reply->element[0]->str, reply->element[0]->len);
  const std::string ticket(reply->element[1]->str, reply->element[1]->len);
  std::string process, player;
  uint64_t id = 0;
  const auto session = weak.lock();
  const bool asking = session && session->open() && session->waiting && !session->room &&
                      m_queued.count(session->id) != 0 && m_claims.count(session->id) == 0;
  if (!parseEntry(taken, process, id, player)) {
    m_core.log(LogLevel::Warning, "dropped a malformed entry of the match queue");
    if (asking) runMatch(session);
    return;
  }
  if (!asking) {
    // The asking player went meanwhile: the one taken goes back at its own place.
    m_link.command({"ZADD", kQueue, "NX", ticket, taken});
    return;
  }
  if (process == m_process) {
    const auto other = local(id);
    if (other && other != session && other->waiting && !other->room && other->playerId != session->playerId) {
      m_core.formRoom(other, session);
    } else {
      runMatch(session);
    }
    return;
  }
  m_claims[session->id] = Claim{process, id};
  ClusterMessage claim;
  claim.type = "claim";
  claim.from = session->id;
  claim.to = id;
  claim.name = session->name;
  claim.id = session->playerId;
  send(process, claim);
}

void ServiceCluster::onClaim(const ClusterMessage& message) {
  const auto session = local(message.to);
  seatOrRefuse(message, session, session && session->waiting);
}

void ServiceCluster::onSeated(const ClusterMessage& message) {
  const auto claim = m_claims.find(message.to);
  if (claim == m_claims.end() || claim->second.process != message.process || claim->second.session != message.from) {
    // No claim of ours: the seat on that side is given back.
    sendLeave(message.process, message.to, message.from);
    return;
  }
  const bool invitation = claim->second.invitation;
  m_claims.erase(claim);
  const auto session = local(message.to);
  if (!session || !(session->waiting || invitation) || session->room) {
    sendLeave(message.process, message.to, message.from);
    return;
  }
  const auto remote = keepRemote(message);
  remote->parid = message.parid;
  session->parid = message.yours;
  m_core.formRoom(remote, session, true);
}

void ServiceCluster::onRefused(const ClusterMessage& message) {
  const auto claim = m_claims.find(message.to);
  if (claim == m_claims.end() || claim->second.process != message.process || claim->second.session != message.from) {
    return;
  }
  const bool invitation = claim->second.invitation;
  m_claims.erase(claim);
  const auto session = local(message.to);
  if (session && invitation && !session->room) {
    session->deliver(ServiceCore::event("onerror", "1", "The invitation is no longer open."));
  } else if (session && session->waiting && !session->room) {
    runMatch(session);
  }
}

}  // namespace vs
