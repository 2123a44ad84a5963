// Draining before a restart: the listener closes, so a load balancer sends new players to
// another process; players outside a room are let go (their game connects again by itself,
// and so reaches another process); players in a room stay until it ends.
#include "ServiceCore.h"

#include <set>

#include "ServiceSession.h"

namespace vs {
namespace {

constexpr const char* kRestartingText = "The game service is restarting; start the match again in a moment.";

}  // namespace

void ServiceCore::drain(double seconds, std::function<void(std::size_t)> drained) {
  asio::post(m_io, [this, seconds, drained = std::move(drained)]() mutable {
    if (m_draining || m_stopping) return;
    m_draining = true;
    m_drained = std::move(drained);
    asio::error_code ignored;
    m_acceptor.close(ignored);
    m_acceptRetry.cancel();
    m_drainDeadline = std::make_unique<asio::steady_timer>(m_io);
    m_drainDeadline->expires_after(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
    m_drainDeadline->async_wait([this](const asio::error_code& code) {
      if (code || !m_drained) return;
      std::set<const Room*> rooms;
      for (const auto& session : m_sessions) {
        if (session->room) rooms.insert(session->room.get());
      }
      log(LogLevel::Warning, "the drain's time is up with " + std::to_string(rooms.size()) + " rooms still open");
      auto done = std::move(m_drained);
      m_drained = nullptr;
      done(rooms.size());
    });
    log(LogLevel::Info, "draining: no new connections; stopping once the rooms end");
    drainStep();
  });
}

void ServiceCore::drainSoon() {
  if (!m_draining || m_drainStepPosted) return;
  // Posted: the caller may be walking the sessions or a room that closing would change.
  m_drainStepPosted = true;
  asio::post(m_io, [this] { drainStep(); });
}

void ServiceCore::drainStep() {
  m_drainStepPosted = false;
  if (m_stopping) return;
  // A copy: closing takes a session out of the set.
  const auto sessions = m_sessions;
  for (const auto& session : sessions) {
    if (!session->open() || session->room) continue;
    // A waiting player hears why the match does not come; the game then connects again.
    if (session->waiting) session->deliver(event("onerror", "1", kRestartingText));
    session->close(std::string());
  }
  if (m_sessions.empty()) finishDrain(0);
}

void ServiceCore::finishDrain(std::size_t roomsLeft) {
  if (!m_drained) return;
  // Closing gives a connection's last lines two seconds at most to go out, so this wait ends.
  if (m_queuedBytes.load() > 0) {
    if (!m_drainFlush) m_drainFlush = std::make_unique<asio::steady_timer>(m_io);
    m_drainFlush->expires_after(std::chrono::milliseconds(10));
    m_drainFlush->async_wait([this, roomsLeft](const asio::error_code& code) {
      if (!code) finishDrain(roomsLeft);
    });
    return;
  }
  if (m_drainDeadline) m_drainDeadline->cancel();
  auto done = std::move(m_drained);
  m_drained = nullptr;
  done(roomsLeft);
}

}  // namespace vs
