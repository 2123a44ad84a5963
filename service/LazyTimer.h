// A steady timer made on its first use and given back by reset(): a connection that seldom
// needs a timer (a delay fault, the hello's deadline, the last output before closing) holds a
// pointer instead of one. It answers the few calls the service makes of a timer.
#pragma once

#include <asio.hpp>

#include <chrono>
#include <memory>
#include <utility>

namespace vs {

class LazyTimer {
 public:
  using Timer = asio::basic_waitable_timer<std::chrono::steady_clock, asio::wait_traits<std::chrono::steady_clock>,
                                           asio::io_context::executor_type>;

  explicit LazyTimer(asio::io_context& io) : m_io(&io) {}

  void expires_at(std::chrono::steady_clock::time_point time) { timer().expires_at(time); }
  void expires_after(std::chrono::steady_clock::duration duration) { timer().expires_after(duration); }
  template <typename Handler>
  void async_wait(Handler&& handler) {
    timer().async_wait(std::forward<Handler>(handler));
  }
  void cancel() {
    if (m_timer) m_timer->cancel();
  }
  // Gives the timer back; a wait in progress ends with operation_aborted.
  void reset() { m_timer.reset(); }

 private:
  Timer& timer() {
    if (!m_timer) m_timer = std::make_unique<Timer>(*m_io);
    return *m_timer;
  }

  asio::io_context* m_io;
  std::unique_ptr<Timer> m_timer;
};

}  // namespace vs
