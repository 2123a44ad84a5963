// Invitations between processes. Every signed-in player is listed in Redis with the process and
// connection that hold it, so an invite list shows every process's players and an invitation
// reaches the invited player's process; that process tells its player with the same rules as
// on one process and answers. Taking an invitation from elsewhere is a claim on the inviter,
// which its process seats or refuses, as the match queue's claims are.
#include <hiredis/hiredis.h>

#include <algorithm>
#include <chrono>

#include "PlayerName.h"
#include "RemoteMember.h"
#include "ServiceCluster.h"
#include "ServiceCore.h"
#include "ServiceRules.h"
#include "ServiceSession.h"

namespace vs {
namespace {

// Deletes the player's entry only while it still names this connection.
constexpr const char* kSignOutScript = R"lua(
local value = redis.call('HGET', KEYS[1], ARGV[1])
if value and string.sub(value, 1, #ARGV[2]) == ARGV[2] then
  redis.call('HDEL', KEYS[1], ARGV[1])
  redis.call('ZREM', KEYS[2], ARGV[1])
end
return 0
)lua";

// The newest signed-in players whose process lives, as {id, entry, ...}; entries of dead
// processes and ids without an entry are dropped on the way.
constexpr const char* kOnlineScript = R"lua(
local found = {}
local ids = redis.call('ZREVRANGE', KEYS[2], 0, tonumber(ARGV[1]) * 2)
for _, id in ipairs(ids) do
  local value = redis.call('HGET', KEYS[1], id)
  local process = value and string.match(value, '^(%x+):')
  if process and redis.call('EXISTS', ARGV[2] .. process) == 1 then
    found[#found + 1] = id
    found[#found + 1] = value
    if #found >= tonumber(ARGV[1]) * 2 then break end
  else
    redis.call('ZREM', KEYS[2], id)
    if value then redis.call('HDEL', KEYS[1], id) end
  end
end
return found
)lua";

// A hash from player id to "<process>:<connection>:<name>", and below it a sorted set of the same
// ids scored by sign-in time. Signing in and out changes both, so they have to be kept in step.
constexpr const char* kPlayers = "velmstone:players";
constexpr const char* kOnline = "velmstone:online";

// "<process>:<connection>:<name>" into its parts; false when malformed.
bool parsePlayer(const std::string& value, std::string& process, uint64_t& session, std::string& name) {
  // Only the first two colons separate, so a name may contain more: "<process>:7:Ann:B" gives
  // connection 7 and the name "Ann:B".
  const std::size_t first = value.find(':');
  const std::size_t second = first == std::string::npos ? first : value.find(':', first + 1);
  if (second == std::string::npos) return false;
  process = value.substr(0, first);
  const std::string number = value.substr(first + 1, second - first - 1);
  name = value.substr(second + 1);
  // At most 19 digits, because the largest such number still fits in 64 bits; together with the
  // digit check, this keeps std::stoull from throwing.
  if (!isProcessId(process) || number.empty() || number.size() > 19 ||
      number.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  session = std::stoull(number);
  // A name that cleanName would alter is rejected, so names from Redis meet the same rule as
  // cleaned ones.
  return session != 0 && !name.empty() && name.size() <= kMaxNameBytes && cleanName(name) == name;
}

}  // namespace

// A fresh sign-in overwrites the player's entry, so the newest connection holds it, wherever the
// older one was.
void ServiceCluster::signedIn(Session& session, bool again) {
  m_byId[session.id] = session.self();
  // Wall-clock milliseconds, because the scores of different processes are compared and a steady
  // clock has no common start.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::string entry = m_process + ":" + std::to_string(session.id) + ":" + session.name;
  // Again (after Redis was away): only where no newer sign-in took the place.
  m_link.command({again ? "HSETNX" : "HSET", kPlayers, session.playerId, entry});
  if (again) {
    m_link.command({"ZADD", kOnline, "NX", std::to_string(now), session.playerId});
  } else {
    m_link.command({"ZADD", kOnline, std::to_string(now), session.playerId});
  }
}

// The entry is removed by a script so that comparing and deleting are one step; otherwise a
// sign-in elsewhere could land between them and be deleted.
void ServiceCluster::signedOut(Session& session) {
  if (session.playerId.empty()) return;
  m_link.command({"EVAL", kSignOutScript, "2", kPlayers, kOnline, session.playerId,
                  m_process + ":" + std::to_string(session.id) + ":"});
}

// The reply comes later, so the callback holds the session weakly and does nothing when it has
// gone or closed.
void ServiceCluster::listOnline(const std::shared_ptr<Session>& session) {
  std::weak_ptr<Session> weak = session;
  // The script reads about twice as many ids as it may return, so that entries it drops do not
  // shorten the list straight away.
  const auto asked = m_link.command(
      {"EVAL", kOnlineScript, "2", kPlayers, kOnline, std::to_string(kMaxListedPlayers + 1), "velmstone:alive:"},
      [this, weak](const redisReply* reply) {
        const auto session = weak.lock();
        if (!session || !session->open()) return;
        // Stays empty on a missing reply or a script error, and the player is still sent a list.
        std::vector<std::pair<std::string, std::string>> online;
        if (reply && reply->type == REDIS_REPLY_ERROR) {
          m_core.log(LogLevel::Warning, "the invite list's script failed: " + std::string(reply->str, reply->len));
        }
        if (reply && reply->type == REDIS_REPLY_ARRAY) {
          // The reply is flat, with an id followed by its entry, so the loop moves by two and
          // ignores an unpaired last element.
          for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
            const redisReply* id = reply->element[i];
            const redisReply* value = reply->element[i + 1];
            std::string process, name;
            uint64_t connection = 0;
            if (id->type != REDIS_REPLY_STRING || value->type != REDIS_REPLY_STRING ||
                !plainId(std::string(id->str, id->len), 1, kMaxDeviceIdBytes) ||
                !parsePlayer(std::string(value->str, value->len), process, connection, name)) {
              m_core.log(LogLevel::Warning, "dropped a malformed player entry of the cluster");
              continue;
            }
            online.emplace_back(std::string(id->str, id->len), name);
          }
        }
        m_core.sendInviteList(*session, online);
      });
  if (!asked) m_core.sendInviteList(*session, {});
}

// First step of an invitation: look up which process holds the target, note the request in
// m_invitesOut and send "invite" there. The result arrives later in onInviteAnswer.
void ServiceCluster::invite(const std::shared_ptr<Session>& session, const std::string& target) {
  std::weak_ptr<Session> weak = session;
  const auto notFree = [](Session& inviter) {
    inviter.deliver(ServiceCore::event("onerror", "1", "That player is not free to play right now."));
  };
  const bool asked = m_link.command({"HGET", kPlayers, target}, [this, weak, notFree](const redisReply* reply) {
    const auto session = weak.lock();
    if (!session || !session->open()) return;
    std::string process, name;
    uint64_t connection = 0;
    // The inviter's own room is checked here because they may have been seated while the lookup
    // was under way. An entry naming this process is answered as not free, since this path serves
    // players held elsewhere.
    if (!reply || reply->type != REDIS_REPLY_STRING ||
        !parsePlayer(std::string(reply->str, reply->len), process, connection, name) || process == m_process ||
        session->room) {
      notFree(*session);
      return;
    }
    // Noted before sending so the answer can be matched. There is one entry per inviter, so a
    // second invitation replaces the first, and an answer from the first target's connection is
    // then ignored.
    m_invitesOut[session->id] = Claim{process, connection, true};
    ClusterMessage message;
    message.type = "invite";
    message.from = session->id;
    message.to = connection;
    message.name = session->name;
    message.id = session->playerId;
    send(process, message);
  });
  if (!asked) notFree(*session);
}

// Every invite is answered: "notfree" is the default, and it becomes "invited" only once the
// invitation is stored.
void ServiceCluster::onInvite(const ClusterMessage& message) {
  const auto invited = local(message.to);
  ClusterMessage answer;
  answer.from = message.to;
  answer.to = message.from;
  answer.type = "notfree";
  if (invited && m_core.idle(*invited) && invited->playerId != message.id) {
    // Each player keeps the newest few open invitations, one per inviter, and is told of a
    // bounded number a minute, as on one process.
    auto& list = m_remoteInvites[invited->playerId];
    const auto same = [&](const Invitation& entry) {
      return entry.process == message.process && entry.session == message.from;
    };
    const bool known = std::any_of(list.begin(), list.end(), same);
    // An inviter already in the list skips the per-minute count, because the check short-circuits,
    // and the player is not told a second time.
    if (known || m_core.takePerMinute(m_core.m_invitesReceived, invited->playerId,
                                      m_core.config().invitesReceivedPerMinute)) {
      // Removing and appending moves a repeated invitation to the end. The list therefore runs
      // from oldest to newest: the front is dropped when it is full, and acceptInvitation takes
      // the back.
      list.erase(std::remove_if(list.begin(), list.end(), same), list.end());
      if (list.size() >= kMaxInvitations) list.erase(list.begin());
      list.push_back(Invitation{message.process, message.from, message.name, message.id});
      if (!known) invited->deliver(ServiceCore::event("googleinviteed", "0", message.name));
      answer.type = "invited";
    }
  }
  send(message.process, answer);
}

void ServiceCluster::onInviteAnswer(const ClusterMessage& message) {
  const auto ask = m_invitesOut.find(message.to);
  // Both process and connection must match, so a late answer to a replaced invitation changes
  // nothing.
  if (ask == m_invitesOut.end() || ask->second.process != message.process || ask->second.session != message.from) {
    return;
  }
  m_invitesOut.erase(ask);
  const auto session = local(message.to);
  if (!session || session->room) return;
  if (message.type == "invited") {
    // The inviter leaves any waiting first; `inviting` is then what onAccept requires before the
    // inviter can be seated.
    m_core.stopWaiting(*session);
    session->inviting = true;
  } else {
    session->deliver(ServiceCore::event("onerror", "1", "That player is not free to play right now."));
  }
}

// Takes the newest invitation and drops the player's others. True means that the claim was sent,
// not that the player is seated; the inviter's process decides that.
bool ServiceCluster::acceptInvitation(const std::shared_ptr<Session>& session) {
  const auto found = m_remoteInvites.find(session->playerId);
  // The list can exist and be empty, since onInvite creates it before asking the per-minute limit.
  if (found == m_remoteInvites.end() || found->second.empty()) return false;
  // A copy, because the erase below destroys the list it comes from.
  const Invitation newest = found->second.back();
  m_remoteInvites.erase(found);
  if (!m_link.up()) return false;
  m_core.stopWaiting(*session);
  session->inviting = false;
  // Recorded before sending, so the claim is in place when the inviter's process replies.
  m_claims[session->id] = Claim{newest.process, newest.session, true};
  ClusterMessage message;
  message.type = "accept";
  message.from = session->id;
  message.to = newest.session;
  message.name = session->name;
  message.id = session->playerId;
  send(newest.process, message);
  return true;
}

// The inviter may have left or stopped inviting since the invitation was made, so both are checked
// again when the claim arrives.
void ServiceCluster::onAccept(const ClusterMessage& message) {
  const auto inviter = local(message.to);
  seatOrRefuse(message, inviter, inviter && inviter->inviting);
}

}  // namespace vs
