// A token bucket: up to `burst` actions at once, refilled at `perSecond`, never above `burst`
// however long it stood unused. The caller passes the time, so one clock serves every bucket.
#pragma once

#include <algorithm>
#include <chrono>

namespace vs {

class RateBucket {
 public:
  using Clock = std::chrono::steady_clock;

  RateBucket() = default;
  RateBucket(double perSecond, double burst, Clock::time_point now)
      : m_perSecond(perSecond), m_burst(burst), m_tokens(burst), m_time(now) {}
  // A bucket of `count` actions per minute, all of them available at once.
  static RateBucket perMinute(double count, Clock::time_point now) { return RateBucket(count / 60.0, count, now); }

  // Takes one action; false (and nothing taken) when none is left.
  bool take(Clock::time_point now) {
    refill(now);
    if (m_tokens < 1.0) return false;
    m_tokens -= 1.0;
    return true;
  }
  // True when the bucket has refilled completely, so forgetting it changes nothing.
  bool full(Clock::time_point now) {
    refill(now);
    return m_tokens >= m_burst;
  }

 private:
  void refill(Clock::time_point now) {
    if (now > m_time) {
      const double elapsed = std::chrono::duration<double>(now - m_time).count();
      m_tokens = std::min(m_burst, m_tokens + elapsed * m_perSecond);
      m_time = now;
    }
  }

  double m_perSecond = 0;
  double m_burst = 0;
  double m_tokens = 0;
  Clock::time_point m_time{};
};

}  // namespace vs
