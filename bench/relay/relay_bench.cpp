// Relay benchmark: 500 rooms (1000 loopback connections) on one game service. In each room the
// first member sends time-stamped payloads and the second sends each one straight back; the
// tool prints the messages relayed per second and the round-trip times: paced like a match
// (a payload per room every 100 to 300 ms), then flat out with one and with 16 payloads in flight.
//   relay_bench [rooms] [seconds per run]
#include <sys/resource.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameService.h"

namespace {

using Clock = std::chrono::steady_clock;

// Readings count from the steady clock's own epoch, so a stamp means something only against
// another reading in this process. That holds here: each payload returns to the process that
// stamped it.
int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Once the client threads run, a member's fields are touched only in handlers on its own
// io_context. One thread runs each context, so the fields need no lock.
struct Member {
  explicit Member(asio::io_context& io) : socket(io), pause(io) {}
  asio::ip::tcp::socket socket;
  asio::steady_timer pause;  // paced runs: the wait before the next payload
  asio::streambuf input;
  // The front string is the buffer of the write in progress and must stay in place until that
  // write completes; push_back on a deque does not move the elements already in it.
  std::deque<std::string> output;
  bool writing = false;
  bool first = false;     // sends the payloads; the second member echoes them
  int64_t relayed = 0;    // payloads this member received in the measured span
  std::vector<double>* roundTrips = nullptr;
};

std::string line(const std::string& json) { return json + "\n"; }

// Blocking set-up steps.
std::string readLine(Member& member) {
  // This may read past the newline. The surplus stays in member.input, where the next readLine, or
  // later readLoop, finds it.
  asio::read_until(member.socket, member.input, '\n');
  std::istream stream(&member.input);
  std::string text;
  std::getline(stream, text);
  return text;
}
void readUntil(Member& member, const std::string& needle) {
  while (readLine(member).find(needle) == std::string::npos) {
  }
}
void writeLine(Member& member, const std::string& text) { asio::write(member.socket, asio::buffer(line(text))); }

std::string payloadRequest(int64_t stamp) {
  // ret_msg holds JSON inside a JSON string, so its quotes go out escaped, and readLoop searches
  // for that escaped form. The newline is already on the end, so the result goes to send without
  // line().
  return "{\"command\":\"sendmessage\",\"ret_msg\":\"{\\\"command\\\":\\\"ping\\\",\\\"t\\\":" + std::to_string(stamp) +
         "}\"}\n";
}

std::atomic<bool> g_measuring{false};
std::atomic<int> g_pauseMs{0};
std::atomic<bool> g_running{true};

// Must run on the member's own thread. Two async_write calls on one socket could interleave their
// bytes, so a text that arrives during a write only joins the queue, and Writer sends it when its
// turn comes.
void send(Member& member, std::string text) {
  member.output.push_back(std::move(text));
  if (member.writing) return;
  member.writing = true;
  struct Writer {
    Member* m;
    void operator()(const asio::error_code& error, std::size_t) {
      if (error) return;
      m->output.pop_front();
      if (m->output.empty()) {
        m->writing = false;
        return;
      }
      asio::async_write(m->socket, asio::buffer(m->output.front()), *this);
    }
  };
  asio::async_write(member.socket, asio::buffer(member.output.front()), Writer{&member});
}

void readLoop(Member& member) {
  asio::async_read_until(member.socket, member.input, '\n', [&member](const asio::error_code& error, std::size_t length) {
    if (error) return;
    std::string text(asio::buffers_begin(member.input.data()),
                     asio::buffers_begin(member.input.data()) + static_cast<std::ptrdiff_t>(length));
    // Only this line is removed. With 16 payloads in flight one read can bring several lines, and
    // the rest wait in the buffer for the next readLoop call.
    member.input.consume(length);
    const std::size_t at = text.find("\\\"t\\\":");
    if (text.find("\"onmessage\"") != std::string::npos && at != std::string::npos) {
      // The pattern found is six characters long, so at + 6 is the first digit of the stamp;
      // strtoll stops at the brace after the number.
      const int64_t stamp = std::strtoll(text.c_str() + at + 6, nullptr, 10);
      if (g_measuring) ++member.relayed;
      if (member.first) {
        // The stamp is the one this member sent, echoed unchanged, so no state per payload is
        // needed. Nanoseconds become microseconds: 2,500,000 ns is stored as 2500.0.
        if (g_measuring) member.roundTrips->push_back(static_cast<double>(nowNs() - stamp) / 1000.0);
        if (g_running && g_pauseMs > 0) {
          // Spread over half to one and a half times the pause, so rooms do not send in step.
          thread_local std::mt19937 random{std::random_device{}()};
          const int pause = std::uniform_int_distribution<int>(g_pauseMs / 2, g_pauseMs * 3 / 2)(random);
          member.pause.expires_after(std::chrono::milliseconds(pause));
          member.pause.async_wait([&member](const asio::error_code& code) {
            // The run may have ended during the wait, so g_running is read again before sending.
            if (!code && g_running) send(member, payloadRequest(nowNs()));
          });
        } else if (g_running) {
          send(member, payloadRequest(nowNs()));
        }
      } else {
        // The echo keeps the original stamp and does not look at g_running, so after a run ends
        // the payloads still travel back to the first member, which then sends no more.
        send(member, payloadRequest(stamp));
      }
    }
    readLoop(member);
  });
}

// Partly reorders the values, which is harmless as their order carries no meaning. The index
// rounds down: with 10 values, p 0.99 gives 8.91, so index 8, while p 1.0 gives index 9, the
// maximum.
double percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1)));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

}  // namespace

int main(int argc, char** argv) {
  const int rooms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const double seconds = argc > 2 ? std::max(0.5, std::atof(argv[2])) : 3.0;
  // Both ends of each connection are open in this process, so 500 rooms need about 2000
  // descriptors, which can exceed the soft limit.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }

  vs::ServiceConfig config;
  config.port = 0;
  config.practice = false;
  config.ratePerSecond = 1e9;
  config.rateBurst = 1e9;
  config.maxConnections = static_cast<std::size_t>(rooms) * 2 + 16;
  // Every member connects from 127.0.0.1 as a new device, and sends flat out.
  config.maxConnectionsPerAddress = config.maxConnections;
  config.registrationsPerMinute = static_cast<double>(config.maxConnections);
  config.idleSeconds = 3600;
  vs::GameService service(config);
  std::string error;
  if (!service.start(error)) {
    std::fprintf(stderr, "relay_bench: %s\n", error.c_str());
    return 1;
  }
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), service.port());

  constexpr int kClientThreads = 2;
  std::vector<std::unique_ptr<asio::io_context>> ios;
  for (int i = 0; i < kClientThreads; ++i) ios.push_back(std::make_unique<asio::io_context>());
  std::vector<std::unique_ptr<Member>> members;
  // Sized once here, because members keep pointers to its elements. Each inner vector is filled by
  // one client thread only.
  std::vector<std::vector<double>> roundTrips(kClientThreads);
  for (int room = 0; room < rooms; ++room) {
    // Both members of a room share a context: even rooms are on 0, odd rooms on 1. The collecting
    // loop after each run relies on this layout.
    const int thread = room % kClientThreads;
    for (int side = 0; side < 2; ++side) {
      auto member = std::make_unique<Member>(*ios[thread]);
      member->socket.connect(endpoint);
      member->socket.set_option(asio::ip::tcp::no_delay(true));
      member->first = side == 0;
      member->roundTrips = &roundTrips[thread];
      const std::string id = "bench" + std::to_string(room) + "x" + std::to_string(side);
      writeLine(*member, "{\"command\":\"hello\",\"device\":\"" + id + "\",\"secret\":\"" + std::string(40, 'b') +
                             "\",\"name\":\"" + id + "\"}");
      readUntil(*member, "\"hello\"");
      writeLine(*member, "{\"command\":\"googlelogin\"}");
      readUntil(*member, "setmy");
      writeLine(*member, "{\"command\":\"startmatch\"}");
      members.push_back(std::move(member));
    }
    // Both members must have their opponent before the next room's members ask for a match, so
    // that only these two are asking at a time.
    readUntil(*members[members.size() - 2], "setopp");
    readUntil(*members.back(), "setopp");
  }

  for (auto& member : members) readLoop(*member);
  std::vector<std::thread> threads;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
  // With one room the second context has no members; without a guard its run() would return at
  // once, and the wait for done after each run would never end.
  for (auto& io : ios) guards.push_back(asio::make_work_guard(*io));
  for (auto& io : ios) threads.emplace_back([&io] { io->run(); });

  std::printf("relay through the game service: %d rooms, %d connections on loopback, %.1f s per run\n", rooms,
              rooms * 2, seconds);
  struct Run {
    int window;
    int pauseMs;
  };
  // The window is set by the number of payloads first sent: each one that returns triggers one new
  // send, so the number in flight per room does not grow.
  for (const Run run : {Run{1, 200}, Run{1, 0}, Run{16, 0}}) {
    const int window = run.window;
    g_pauseMs = run.pauseMs;
    g_running = true;
    for (std::size_t i = 0; i < members.size(); i += 2) {
      Member* first = members[i].get();
      asio::post(first->socket.get_executor(), [first, window] {
        for (int k = 0; k < window; ++k) send(*first, payloadRequest(nowNs()));
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto& member : members) {
      Member* m = member.get();
      // Reset on the member's own thread, since readLoop changes the counter there. The 20 ms
      // sleep below gives these tasks time to run before measuring starts.
      asio::post(m->socket.get_executor(), [m] { m->relayed = 0; });
    }
    for (int t = 0; t < kClientThreads; ++t) {
      asio::post(*ios[t], [&roundTrips, t] { roundTrips[t].clear(); });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g_measuring = true;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    g_measuring = false;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Cleared only after measuring has stopped, so the load stays full to the end of the span. The
    // sleep that follows outlasts the longest paced wait, 300 ms.
    g_running = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // in-flight payloads drain
    int64_t relayed = 0;
    std::vector<double> all;
    for (int t = 0; t < kClientThreads; ++t) {
      // The wait on done lets one thread finish before the next is asked, so relayed and all can
      // be plain variables.
      std::atomic<bool> done{false};
      asio::post(*ios[t], [&, t] {
        // Thread 1 starts at member 2 and steps by 4, taking members 2 and 3, then 6 and 7: rooms
        // 1, 3 and so on.
        for (std::size_t i = static_cast<std::size_t>(t) * 2; i < members.size(); i += 2 * kClientThreads) {
          relayed += members[i]->relayed + members[i + 1]->relayed;
        }
        all.insert(all.end(), roundTrips[t].begin(), roundTrips[t].end());
        done = true;
      });
      while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Both members count what they receive, so one full round trip adds two relayed messages.
    std::printf("  %-40s %9.0f messages/s relayed; round trip (two relays) p50 %7.0f us, "
                "p90 %7.0f us, p99 %7.0f us, max %7.0f us (%zu samples)\n",
                run.pauseMs > 0 ? "paced, a payload per room every ~200 ms:"
                : window == 1   ? "flat out, one payload in flight per room:"
                                : "flat out, 16 payloads in flight per room:", static_cast<double>(relayed) / elapsed, percentile(all, 0.5), percentile(all, 0.9),
                percentile(all, 0.99), percentile(all, 1.0), all.size());
  }
  guards.clear();
  // The threads are joined before members is cleared, as handlers hold plain references to
  // members; the contexts outlive the sockets and timers built on them.
  for (auto& io : ios) io->stop();
  for (auto& thread : threads) thread.join();
  members.clear();
  service.stop();
  return 0;
}
