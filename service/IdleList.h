// The connections in the order of their last sign of life, oldest first, under one timer for
// all of them: a connection holds two links and a time instead of a timer and a waiting
// handler of its own. A sign of life moves the connection to the end of the list; the timer,
// set for the oldest, never fires late, because the oldest only ever gets younger.
#pragma once

#include <asio.hpp>

#include <chrono>
#include <functional>

namespace vs {

class IdleList {
 public:
  using Clock = std::chrono::steady_clock;

  // What a connection carries to be on the list.
  struct Entry {
    Entry* idlePrev = nullptr;
    Entry* idleNext = nullptr;
    Clock::time_point idleSince{};
    bool idleLinked = false;
  };

  // `expire` is called for each entry quiet for `limit` (already taken off the list).
  IdleList(asio::io_context& io, std::function<void(Entry&)> expire)
      : m_timer(io), m_expire(std::move(expire)) {}
  IdleList(const IdleList&) = delete;
  IdleList& operator=(const IdleList&) = delete;

  void setLimit(Clock::duration limit) { m_limit = limit; }
  // A sign of life of `entry` now: it goes to the end of the list (on it from now on).
  void touch(Entry& entry) {
    entry.idleSince = Clock::now();
    if (entry.idleLinked) {
      if (&entry == m_last) return;
      unlink(entry);
    }
    entry.idlePrev = m_last;
    entry.idleNext = nullptr;
    (m_last ? m_last->idleNext : m_first) = &entry;
    m_last = &entry;
    entry.idleLinked = true;
    if (!m_armed) arm();
  }
  // Takes `entry` off the list (nothing when it is not on it).
  void remove(Entry& entry) {
    if (entry.idleLinked) unlink(entry);
  }
  // Takes every entry off the list without calling `expire`.
  void clear() {
    while (m_first) unlink(*m_first);
    m_timer.cancel();
  }

 private:
  void unlink(Entry& entry) {
    (entry.idlePrev ? entry.idlePrev->idleNext : m_first) = entry.idleNext;
    (entry.idleNext ? entry.idleNext->idlePrev : m_last) = entry.idlePrev;
    entry.idlePrev = entry.idleNext = nullptr;
    entry.idleLinked = false;
  }
  void arm() {
    m_armed = true;
    m_timer.expires_at(m_first->idleSince + m_limit);
    m_timer.async_wait([this](const asio::error_code& code) {
      m_armed = false;
      if (code) return;
      const auto now = Clock::now();
      while (m_first && m_first->idleSince + m_limit <= now) {
        Entry& entry = *m_first;
        unlink(entry);
        m_expire(entry);
      }
      if (m_first && !m_armed) arm();
    });
  }

  asio::basic_waitable_timer<Clock, asio::wait_traits<Clock>, asio::io_context::executor_type> m_timer;
  std::function<void(Entry&)> m_expire;
  Clock::duration m_limit = std::chrono::seconds(15);
  Entry* m_first = nullptr;
  Entry* m_last = nullptr;
  bool m_armed = false;
};

}  // namespace vs
