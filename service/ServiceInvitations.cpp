// Invitations: a player invites one player it was offered in a list (older clients: every idle
// player). The invited see their open invitations (who and how long ago) and take or decline
// one by its inviter; older clients take the newest open one. The players each player met are
// kept in the store.
#include "ServiceCore.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "ServiceRules.h"
#include "ServiceSession.h"
#include "cluster/ServiceCluster.h"

namespace vs {
namespace {

// An inviter whose invitation still holds: connected, signed in, still waiting for an answer.
bool stillInviting(const std::shared_ptr<Session>& inviter, const Session& invited) {
  return inviter && inviter.get() != &invited && inviter->open() && inviter->signedIn && inviter->inviting &&
         !inviter->room;
}

}  // namespace

void ServiceCore::rememberMeeting(const Member& a, const Member& b) {
  if (a.isPractice() || b.isPractice() || a.playerId == b.playerId) return;
  // A member on another process stands here with a made-up key; its row, when this store
  // holds it (a store the processes share), is found by its player id. A store of this
  // process alone cannot hold the other player: the meeting is not kept then.
  const auto keyOf = [&](const Member& member) -> std::optional<int64_t> {
    if (!member.isRemote()) return member.playerKey;
    return m_store->playerKeyOf(member.playerId);
  };
  const std::optional<int64_t> keyA = keyOf(a), keyB = keyOf(b);
  if (!keyA || !keyB) {
    if (m_config.verbose) log(LogLevel::Info, "not storing that " + a.label() + " and " + b.label() + " met: this store does not hold both");
    return;
  }
  // The meetings of one loop turn are stored together, in one transaction.
  if (m_meetings.empty()) asio::post(m_io, [this] { storeMeetings(); });
  m_meetings.emplace_back(*keyA, *keyB);
  m_meetingNames.push_back(a.playerId + " and " + b.playerId);
}

void ServiceCore::storeMeetings() {
  if (m_meetings.empty()) return;
  std::vector<std::pair<int64_t, int64_t>> meetings;
  std::vector<std::string> names;
  meetings.swap(m_meetings);
  names.swap(m_meetingNames);
  if (!m_store->addMeetings(meetings, static_cast<int>(kMaxPlayersMet))) {
    for (const auto& players : names) log(LogLevel::Warning, "could not store that players " + players + " met");
  }
}

void ServiceCore::sendInviteList(Session& session) {
  // Every process's players: the list comes back from Redis.
  if (m_cluster && m_cluster->up()) {
    m_cluster->listOnline(session.self());
    return;
  }
  // Signed in now, newest connection first, one row per player.
  std::vector<std::shared_ptr<Session>> others;
  for (const auto& other : m_sessions) {
    if (other->signedIn && other->open() && other->playerId != session.playerId) others.push_back(other);
  }
  std::sort(others.begin(), others.end(), [](const auto& x, const auto& y) { return x->id > y->id; });
  std::vector<std::pair<std::string, std::string>> online;
  for (const auto& other : others) online.emplace_back(other->playerId, other->name);
  sendInviteList(session, online);
}

void ServiceCore::sendInviteList(Session& session, const std::vector<std::pair<std::string, std::string>>& online) {
  storeMeetings();  // the list shows every room formed so far
  session.listedPlayers.clear();
  const auto row = [&](const std::string& id, const std::string& name) {
    Json::Value value(Json::objectValue);
    value["id"] = id;
    value["name"] = name;
    session.listedPlayers.insert(id);
    return value;
  };
  Json::Value met(Json::arrayValue);
  for (const MetEntry& entry : m_store->playersMet(session.playerKey, static_cast<int>(kMaxListedPlayers))) {
    met.append(row(entry.playerId, entry.name));
  }
  Json::Value rows(Json::arrayValue);
  std::set<std::string> seen;
  for (const auto& [id, name] : online) {
    if (rows.size() >= kMaxListedPlayers) break;
    if (id != session.playerId && seen.insert(id).second) rows.append(row(id, name));
  }
  Json::Value payload(Json::objectValue);
  payload["met"] = met;
  payload["online"] = rows;
  session.deliver(event("googleinvitelist", "0", write(payload)));
}

void ServiceCore::invite(const std::shared_ptr<Session>& session, const Json::Value& target) {
  if (session->room) {
    session->deliver(event("onerror", "1", "Leave the current match first."));
    return;
  }
  const bool targeted = !target.isNull();
  if (targeted && (!target.isString() || session->listedPlayers.count(target.asString()) == 0)) {
    session->deliver(event("onerror", "1", "Invite a player from the list the service sent."));
    return;
  }
  if (!takePerMinute(m_invitesSent, session->playerId, m_config.invitesSentPerMinute)) {
    session->deliver(event("onerror", "1", "Too many invitations; wait a minute before inviting again."));
    return;
  }
  int invited = 0;
  // A walk over a copy: a delivery may cut a connection, and nothing here may change what is walked.
  const std::vector<std::shared_ptr<Session>> sessions(m_sessions.begin(), m_sessions.end());
  for (const auto& other : sessions) {
    if (other == session || other->playerId == session->playerId || !idle(*other)) continue;
    if (targeted && other->playerId != target.asString()) continue;
    // Each player keeps the newest few open invitations, one per inviter.
    // An inviter who asks again only moves its invitation to the newest place: the invitee
    // has been told once, and a repeated request must not reach every idle player again.
    auto& list = m_invitations[other->playerId];
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const Invitation& entry) { return entry.inviter.lock() == session; });
    // A player is told of a bounded number of invitations a minute, whoever sends them.
    if (!known && !takePerMinute(m_invitesReceived, other->playerId, m_config.invitesReceivedPerMinute)) continue;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Invitation& entry) {
                                const auto inviter = entry.inviter.lock();
                                return !inviter || inviter == session || !inviter->open();
                              }),
               list.end());
    if (list.size() >= kMaxInvitations) list.erase(list.begin());
    list.push_back({session, now()});
    if (!known) other->deliver(event("googleinviteed", "0", session->name));
    ++invited;
  }
  if (invited == 0 && targeted && m_cluster && m_cluster->up()) {
    // Not here: the player may be signed in on another process, which answers.
    m_cluster->invite(session, target.asString());
    return;
  }
  if (invited == 0) {
    session->deliver(event("onerror", "1",
                           targeted ? "That player is not free to play right now."
                                    : "No other signed-in player is free to invite right now."));
    return;
  }
  stopWaiting(*session);
  session->inviting = true;
}

void ServiceCore::sendInvitations(Session& session) {
  Json::Value rows(Json::arrayValue);
  if (const auto found = m_invitations.find(session.playerId); found != m_invitations.end()) {
    auto& list = found->second;
    // Invitations whose inviter went, or no longer waits, are gone for good.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Invitation& entry) { return !stillInviting(entry.inviter.lock(), session); }),
               list.end());
    const auto time = now();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      const auto inviter = it->inviter.lock();
      Json::Value row(Json::objectValue);
      row["id"] = inviter->playerId;
      row["name"] = inviter->name;
      row["seconds"] = Json::Int64(std::max<int64_t>(
          0, std::chrono::duration_cast<std::chrono::seconds>(time - it->at).count()));
      rows.append(row);
    }
    if (list.empty()) m_invitations.erase(found);
  }
  Json::Value payload(Json::objectValue);
  payload["invitations"] = rows;
  session.deliver(event("googleinvitations", "0", write(payload)));
}

void ServiceCore::declineInvitation(Session& session, const Json::Value& from) {
  if (!from.isString()) {
    session.deliver(event("onerror", "1", "\"googleinvitedecline\" needs the inviter's id in \"from\"."));
    return;
  }
  if (const auto found = m_invitations.find(session.playerId); found != m_invitations.end()) {
    auto& list = found->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Invitation& entry) {
                                const auto inviter = entry.inviter.lock();
                                return !inviter || inviter->playerId == from.asString();
                              }),
               list.end());
  }
  sendInvitations(session);
}

void ServiceCore::acceptInvitation(const std::shared_ptr<Session>& session, const std::string& command,
                                   const Json::Value& from) {
  if (session->room) {
    session->deliver(event("onerror", "1", "Leave the current match first."));
    return;
  }
  if (!from.isNull() && !from.isString()) {
    session->deliver(event("onerror", "1", "\"from\" names an inviter by the id the service listed."));
    return;
  }
  const auto found = m_invitations.find(session->playerId);
  std::shared_ptr<Session> inviter;
  if (found != m_invitations.end()) {
    auto& list = found->second;
    for (auto it = list.rbegin(); it != list.rend() && !inviter; ++it) {
      const auto candidate = it->inviter.lock();
      if (stillInviting(candidate, *session) && (from.isNull() || candidate->playerId == from.asString())) {
        inviter = candidate;
      }
    }
    if (from.isNull()) {
      // As before the list existed: taking one invitation answers them all.
      m_invitations.erase(found);
    } else {
      // Only the invitation taken goes; the others stay open while their inviters wait.
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](const Invitation& entry) {
                                  const auto other = entry.inviter.lock();
                                  return !other || other == inviter || other->playerId == from.asString();
                                }),
                 list.end());
      if (list.empty()) m_invitations.erase(found);
    }
  }
  if (!inviter && m_cluster && m_cluster->acceptInvitation(session)) return;
  if (!inviter) {
    session->deliver(event("onerror", "1",
                           command == "googleinviteview" && from.isNull() ? "There are no invitations."
                                                                          : "The invitation is no longer open."));
    return;
  }
  stopWaiting(*session);
  session->inviting = false;
  formRoom(inviter, session);
}

}  // namespace vs
