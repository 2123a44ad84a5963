// The load generator of the relay benchmarks: line clients of the game service on client
// threads of their own. In each room the first member sends time-stamped payloads and the
// second sends each straight back, so the first measures the round trip (two relays). Flat
// out every answer is followed by the next payload at once; paced, by a pause around the
// given one, like the moves of a match.
#pragma once

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace relayload {

using Clock = std::chrono::steady_clock;

inline int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

inline std::string payloadLine(int64_t stamp) {
  return "{\"command\":\"sendmessage\",\"ret_msg\":\"{\\\"command\\\":\\\"ping\\\",\\\"t\\\":" + std::to_string(stamp) +
         "}\"}\n";
}

inline std::string helloLine(const std::string& id) {
  return "{\"command\":\"hello\",\"device\":\"" + id + "\",\"secret\":\"" + std::string(40, 'b') + "\",\"name\":\"" + id +
         "\"}\n";
}

// What the runs share: whether payloads go on, whether they count, and the pause.
struct LoadState {
  std::atomic<bool> measuring{false};
  std::atomic<bool> running{false};
  std::atomic<int> pauseMs{0};
};

// One client connection.
struct Client {
  explicit Client(asio::io_context& io) : socket(io), pause(io), input(1 << 17) {}
  asio::ip::tcp::socket socket;
  asio::steady_timer pause;
  asio::streambuf input;
  std::string pending, sending;
  bool writing = false;
  bool first = false;     // sends the payloads; the other member echoes them
  int64_t relayed = 0;    // payloads received in the measured span
  std::vector<double>* roundTrips = nullptr;  // of its client thread, in microseconds
};

// Closes a client's connection with a reset, so that it leaves no TIME_WAIT behind: a run's
// closed connections would otherwise hold ports of the local range for a minute and make the
// next run's connects slower than this one's.
inline void closeAtOnce(asio::ip::tcp::socket& socket) {
  asio::error_code ignored;
  socket.set_option(asio::socket_base::linger(true, 0), ignored);
  socket.close(ignored);
}

inline void send(Client& client, const std::string& text) {
  client.pending += text;
  if (client.writing) return;
  struct Writer {
    Client* c;
    void operator()(const asio::error_code& error, std::size_t) const {
      if (error || c->pending.empty()) {
        c->writing = false;
        return;
      }
      c->sending.clear();
      c->sending.swap(c->pending);
      asio::async_write(c->socket, asio::buffer(c->sending), *this);
    }
  };
  client.writing = true;
  Writer{&client}(asio::error_code(), 0);
}

// Handles one relayed payload line; false when the line carried none.
inline bool onPayload(LoadState& load, Client& client, const std::string& text) {
  const std::size_t at = text.find("\\\"t\\\":");
  if (at == std::string::npos || text.find("\"onmessage\"") == std::string::npos) return false;
  const int64_t stamp = std::strtoll(text.c_str() + at + 6, nullptr, 10);
  if (load.measuring) ++client.relayed;
  if (!client.first) {
    send(client, payloadLine(stamp));
    return true;
  }
  if (load.measuring) client.roundTrips->push_back(static_cast<double>(nowNs() - stamp) / 1000.0);
  if (!load.running) return true;
  if (load.pauseMs > 0) {
    // Spread over half to one and a half times the pause, so rooms do not send in step.
    thread_local std::mt19937 random{std::random_device{}()};
    const int pause = std::uniform_int_distribution<int>(load.pauseMs / 2, load.pauseMs * 3 / 2)(random);
    client.pause.expires_after(std::chrono::milliseconds(pause));
    client.pause.async_wait([&load, &client](const asio::error_code& code) {
      if (!code && load.running) send(client, payloadLine(nowNs()));
    });
  } else {
    send(client, payloadLine(nowNs()));
  }
  return true;
}

// Reads lines for ever, handing each to `other` when it is no payload.
template <typename Other>
void readLoop(LoadState& load, Client& client, Other other) {
  asio::async_read_until(client.socket, client.input, '\n',
                         [&load, &client, other](const asio::error_code& error, std::size_t length) mutable {
                           if (error) return;
                           std::string text(asio::buffers_begin(client.input.data()),
                                            asio::buffers_begin(client.input.data()) + static_cast<std::ptrdiff_t>(length));
                           client.input.consume(length);
                           if (!onPayload(load, client, text)) other(text);
                           readLoop(load, client, other);
                         });
}

// The p-th fraction of the values (0 when there are none).
inline double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size() - 1)));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

}  // namespace relayload
