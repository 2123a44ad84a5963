// Invitations: a player invites every idle player; the invited accept the newest open one.
#include "ServiceCore.h"

#include <algorithm>

#include "ServiceRules.h"
#include "ServiceSession.h"

namespace vs {

void ServiceCore::invite(const std::shared_ptr<Session>& session) {
  if (session->room) {
    session->deliver(event("onerror", "1", "Leave the current match first."));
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
    // Each player keeps the newest few open invitations, one per inviter.
    // An inviter who asks again only moves its invitation to the newest place: the invitee
    // has been told once, and a repeated request must not reach every idle player again.
    auto& list = m_invitations[other->playerId];
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const std::weak_ptr<Session>& weak) { return weak.lock() == session; });
    // A player is told of a bounded number of invitations a minute, whoever sends them.
    if (!known && !takePerMinute(m_invitesReceived, other->playerId, m_config.invitesReceivedPerMinute)) continue;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::weak_ptr<Session>& weak) {
                                const auto inviter = weak.lock();
                                return !inviter || inviter == session || !inviter->open();
                              }),
               list.end());
    if (list.size() >= kMaxInvitations) list.erase(list.begin());
    list.push_back(session);
    if (!known) other->deliver(event("googleinviteed", "0", session->name));
    ++invited;
  }
  if (invited == 0) {
    session->deliver(event("onerror", "1", "No other signed-in player is free to invite right now."));
    return;
  }
  stopWaiting(*session);
  session->inviting = true;
}

void ServiceCore::acceptInvitation(const std::shared_ptr<Session>& session, const std::string& command) {
  if (session->room) {
    session->deliver(event("onerror", "1", "Leave the current match first."));
    return;
  }
  const auto found = m_invitations.find(session->playerId);
  std::shared_ptr<Session> inviter;
  if (found != m_invitations.end()) {
    for (auto it = found->second.rbegin(); it != found->second.rend() && !inviter; ++it) {
      const auto candidate = it->lock();
      if (candidate && candidate != session && candidate->open() && candidate->signedIn && candidate->inviting &&
          !candidate->room) {
        inviter = candidate;
      }
    }
    m_invitations.erase(found);
  }
  if (!inviter) {
    session->deliver(event("onerror", "1",
                           command == "googleinviteview" ? "There are no invitations." : "The invitation is no longer open."));
    return;
  }
  stopWaiting(*session);
  session->inviting = false;
  formRoom(inviter, session);
}

}  // namespace vs
