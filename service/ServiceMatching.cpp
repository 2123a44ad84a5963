// Matching: the auto-match queue, pairing its oldest waiting player with the next, and the
// practice player seated for one left alone too long.
#include "ServiceCore.h"

#include <algorithm>

#include "PracticePlayer.h"
#include "ServiceSession.h"
#include "cluster/ServiceCluster.h"

namespace vs {

// invite() passes over a player for whom this is false, so one already queued or inviting somebody
// is not disturbed.
bool ServiceCore::idle(const Session& session) const {
  return session.open() && session.helloDone && session.signedIn && !session.room && !session.waiting &&
         !session.inviting;
}

// The timer is cancelled before the waiting test, so a session outside the queue loses its timer
// too. Expired entries lock to null and match no session; they stay until startMatch pops them.
void ServiceCore::stopWaiting(Session& session) {
  if (session.practiceTimer) session.practiceTimer->cancel();
  if (!session.waiting) return;
  if (m_cluster) m_cluster->leftQueue(session);
  session.waiting = false;
  m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                 [&](const std::weak_ptr<Session>& weak) { return weak.lock().get() == &session; }),
                  m_waiting.end());
}

void ServiceCore::startMatch(const std::shared_ptr<Session>& session, bool practiceAllowed) {
  if (session->room) {
    session->deliver(event("onerror", "1", "Leave the current match first."));
    return;
  }
  // A repeated request neither queues the player twice nor restarts its practice timer.
  if (session->waiting) return;
  session->inviting = false;
  if (m_cluster) {
    // One queue for every process: matched through Redis, or refused while it is away.
    if (!m_cluster->up()) {
      session->deliver(event("onerror", "1", "Matching is not available right now; try again in a moment."));
      return;
    }
    session->waiting = true;
    m_cluster->startMatch(session);
    // The cluster call may already have ended the wait or seated the player, so both are tested
    // again before a timer starts.
    if (session->waiting && !session->room) waitForPractice(session, practiceAllowed);
    return;
  }
  // Entries that no longer hold are discarded on the way: with A closed and B open in the queue,
  // C's request drops A and pairs B with C, and C is never queued.
  while (!m_waiting.empty()) {
    const auto other = m_waiting.front().lock();
    m_waiting.pop_front();
    if (!other || !other->open() || !other->waiting || other->room || other->playerId == session->playerId) {
      // The same player on another connection: its entry is already popped, so its flag must go
      // too, and its practice timer then does nothing.
      if (other && other->playerId == session->playerId) other->waiting = false;
      continue;
    }
    formRoom(other, session);
    return;
  }
  session->waiting = true;
  m_waiting.push_back(session);
  waitForPractice(session, practiceAllowed);
}

void ServiceCore::waitForPractice(const std::shared_ptr<Session>& session, bool practiceAllowed) {
  if (m_config.practice && practiceAllowed) {
    session->practiceTimer = std::make_unique<asio::steady_timer>(m_io);
    session->practiceTimer->expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(m_config.practiceWaitSeconds)));
    // The session owns the timer, so a strong pointer in the handler would keep the session alive
    // until the wait ended.
    std::weak_ptr<Member> weak = session;
    session->practiceTimer->async_wait([this, weak](const asio::error_code& code) {
      if (code) return;
      const auto member = weak.lock();
      if (!member) return;
      const auto waiting = std::static_pointer_cast<Session>(member);
      // A cancel that comes after the handler was queued reports no error, so the state is checked
      // again here.
      if (waiting->open() && waiting->waiting && !waiting->room) seatPractice(waiting);
    });
  }
}

void ServiceCore::seatPractice(const std::shared_ptr<Session>& session) {
  // A claim on a waiting player elsewhere is open: its answer seats this player or not.
  if (m_cluster && !m_cluster->maySeatPractice(*session)) return;
  auto practice = PracticePlayer::create(*this);
  if (!practice) {
    log(LogLevel::Warning, "the practice player cannot play: no stage file below \"" + m_config.assetsDir + "\"");
    return;
  }
  m_practice.insert(practice);
  // Done only once the practice player exists: after a failure above, the session keeps its place
  // in the queue and can still meet another player.
  m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                 [&](const std::weak_ptr<Session>& weak) { return weak.lock() == session; }),
                  m_waiting.end());
  formRoom(session, practice);
}

}  // namespace vs
