// The game service beside a minimal reference line relay (ReferenceRelay), under one load
// generator. Each runs alone in a child process on one thread; the generator drives it from
// two threads of its own and reads the child's memory from /proc. It prints, for both:
//   - relayed messages per second flat out (16 payloads in flight per room);
//   - the paced round trip (a payload per room every ~200 ms), p50 and p99;
//   - memory per idle connection (signed in, for the service). The service's figure leaves out
//     the bytes its SQLite store (in memory) took for the rows of the devices registered by
//     that sign-in, which the reference has no counterpart of; those are shown in a row of
//     their own, and so is the total with them;
//   - the time to connect and pair 1,000 and 4,000 players (for the service: hello, sign-in
//     and the auto-match);
//   - whether the service holds 20,000 idle signed-in connections: in one process (as far as
//     its open-file limit allows), and in two processes of one cluster.
//   relay_compare [rooms] [seconds per run]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "GameService.h"
#include "RedisServer.h"
#include "ReferenceRelay.h"
#include "RelayLoad.h"

namespace {

using Clock = std::chrono::steady_clock;

// Raises this process's open-file limit as far as it may; the soft limit then in force.
std::size_t raiseFiles() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  const rlimit wanted{1u << 20, 1u << 20};
  if (setrlimit(RLIMIT_NOFILE, &wanted) != 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  getrlimit(RLIMIT_NOFILE, &limit);
  return static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t hardFiles() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  return static_cast<std::size_t>(limit.rlim_max);
}

int64_t nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

enum class Kind { Service, Reference };

// Processor time this process has used, all its threads, in nanoseconds.
int64_t processorNs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A server in a child process: its pid and port. Stopped (SIGTERM) by stop(). It answers
// storeBytes() over a pair of pipes.
struct Child {
  pid_t pid = -1;
  unsigned short port = 0;
  int askFd = -1, answerFd = -1;

  // `maxConnections` 0: the service's default (from the open-file limit).
  // `cluster`: a redis:// server's host and port, for a process of one cluster.
  static Child start(Kind kind, std::size_t maxConnections = 0, const std::string& clusterHost = std::string(),
                     unsigned short clusterPort = 0) {
    int pipeFds[2], askFds[2], answerFds[2];
    if (pipe(pipeFds) != 0 || pipe(askFds) != 0 || pipe(answerFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeFds[0]);
      close(askFds[1]);
      close(answerFds[0]);
      // Each byte asked is answered: 's' with the bytes SQLite holds in this process now, 'c'
      // with the processor time this process has used, in nanoseconds.
      std::thread([ask = askFds[0], answer = answerFds[1]] {
        char byte = 0;
        while (read(ask, &byte, 1) == 1) {
          const int64_t value = byte == 'c' ? processorNs() : sqlite3_memory_used();
          if (write(answer, &value, sizeof value) != sizeof value) break;
        }
      }).detach();
      asio::io_context signalsIo;
      asio::signal_set signals(signalsIo, SIGTERM);
      signals.async_wait([&](const asio::error_code&, int) { signalsIo.stop(); });
      unsigned short port = 0;
      std::unique_ptr<vs::GameService> service;
      asio::io_context relayIo;
      std::unique_ptr<ReferenceRelay> relay;
      std::thread relayThread;
      if (kind == Kind::Service) {
        vs::ServiceConfig config;
        config.port = 0;
        config.practice = false;
        config.ratePerSecond = 1e9;
        config.rateBurst = 1e9;
        config.maxConnectionsPerAddress = 1000000;
        config.registrationsPerMinute = 1e9;
        config.idleSeconds = 3600;
        config.maxConnections = maxConnections;
        config.helloSeconds = 3600;
        config.clusterHost = clusterHost;
        config.clusterPort = clusterPort;
        service = std::make_unique<vs::GameService>(config);
        std::string error;
        if (service->start(error)) port = service->port();
      } else {
        raiseFiles();
        relay = std::make_unique<ReferenceRelay>(relayIo);
        if (relay->start()) port = relay->port();
        relayThread = std::thread([&] {
          auto guard = asio::make_work_guard(relayIo);
          relayIo.run();
        });
      }
      (void)!write(pipeFds[1], &port, sizeof port);
      close(pipeFds[1]);
      signalsIo.run();
      if (service) service->stop();
      relayIo.stop();
      if (relayThread.joinable()) relayThread.join();
      _exit(0);
    }
    close(pipeFds[1]);
    close(askFds[0]);
    close(answerFds[1]);
    Child child;
    child.pid = pid;
    child.askFd = askFds[1];
    child.answerFd = answerFds[0];
    if (read(pipeFds[0], &child.port, sizeof child.port) != sizeof child.port) child.port = 0;
    close(pipeFds[0]);
    return child;
  }
  // Resident memory of the child in bytes.
  long rss() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
      if (key == "VmRSS:") {
        status >> value;
        return value * 1024;
      }
    }
    return 0;
  }
  // Processor time the child has used, user and system, in seconds: asked of the child itself
  // (to the nanosecond), or read from /proc (to the clock tick) for one that is not ours.
  double cpuSeconds() const {
    int64_t ns = 0;
    const char byte = 'c';
    if (askFd >= 0 && write(askFd, &byte, 1) == 1 && read(answerFd, &ns, sizeof ns) == sizeof ns) {
      return static_cast<double>(ns) / 1e9;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) user = std::atol(field.c_str());
      if (i == 15) system = std::atol(field.c_str());
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  // The bytes SQLite holds in the child (none in the reference).
  long storeBytes() const {
    int64_t bytes = 0;
    const char byte = 's';
    if (write(askFd, &byte, 1) != 1 || read(answerFd, &bytes, sizeof bytes) != sizeof bytes) return 0;
    return static_cast<long>(bytes);
  }
  void stop() {
    if (askFd >= 0) close(askFd);
    if (answerFd >= 0) close(answerFd);
    askFd = answerFd = -1;
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// One client connection of the load generator.
struct Member {
  explicit Member(asio::io_context& io) : socket(io), pause(io), input(1 << 17) {}
  asio::ip::tcp::socket socket;
  asio::steady_timer pause;
  asio::streambuf input;
  std::string pending, sending;
  bool writing = false;
  bool first = false;
  bool paired = false;
  bool wantMatch = true;  // false: signs in and then sits idle
  int64_t relayed = 0;
  std::vector<double>* roundTrips = nullptr;
  std::string id;
};

// The device ids of this process's members (a helper process takes others: one device has
// one connection).
std::string& idPrefix() {
  static std::string prefix = "bench";
  return prefix;
}

std::string payloadLine(int64_t stamp) {
  return "{\"command\":\"sendmessage\",\"ret_msg\":\"{\\\"command\\\":\\\"ping\\\",\\\"t\\\":" + std::to_string(stamp) +
         "}\"}\n";
}

void send(Member& member, const std::string& text) {
  member.pending += text;
  if (member.writing) return;
  struct Writer {
    Member* m;
    void operator()(const asio::error_code& error, std::size_t) const {
      if (error || m->pending.empty()) {
        m->writing = false;
        return;
      }
      m->sending.clear();
      m->sending.swap(m->pending);
      asio::async_write(m->socket, asio::buffer(m->sending), *this);
    }
  };
  member.writing = true;
  Writer{&member}(asio::error_code(), 0);
}

struct Load {
  Kind kind;
  std::atomic<int> paired{0};
  std::atomic<int> signedIn{0};
  std::atomic<bool> measuring{false};
  std::atomic<bool> running{false};
  std::atomic<int> pauseMs{0};
};

void readLoop(Load& load, Member& member) {
  asio::async_read_until(member.socket, member.input, '\n', [&load, &member](const asio::error_code& error, std::size_t length) {
    if (error) return;
    std::string text(asio::buffers_begin(member.input.data()),
                     asio::buffers_begin(member.input.data()) + static_cast<std::ptrdiff_t>(length));
    member.input.consume(length);
    const std::size_t at = text.find("\\\"t\\\":");
    if (at != std::string::npos) {
      const int64_t stamp = std::strtoll(text.c_str() + at + 6, nullptr, 10);
      if (load.measuring) ++member.relayed;
      if (member.first) {
        if (load.measuring) member.roundTrips->push_back(static_cast<double>(nowNs() - stamp) / 1000.0);
        if (load.running && load.pauseMs > 0) {
          thread_local std::mt19937 random{std::random_device{}()};
          const int pause = std::uniform_int_distribution<int>(load.pauseMs / 2, load.pauseMs * 3 / 2)(random);
          member.pause.expires_after(std::chrono::milliseconds(pause));
          member.pause.async_wait([&load, &member](const asio::error_code& code) {
            if (!code && load.running) send(member, payloadLine(nowNs()));
          });
        } else if (load.running) {
          send(member, payloadLine(nowNs()));
        }
      } else {
        send(member, payloadLine(stamp));
      }
    } else if (!member.paired) {
      // Setting up: the service's sign-in steps, or the reference's "paired".
      if (load.kind == Kind::Reference) {
        if (text.rfind("paired", 0) == 0) {
          member.paired = true;
          member.first = text.rfind("paired first", 0) == 0;
          ++load.paired;
        }
      } else if (text.find("\"command\":\"hello\"") != std::string::npos) {
        send(member, "{\"command\":\"googlelogin\"}\n");
      } else if (text.find("setmy") != std::string::npos && text.find("googlelogin") == std::string::npos &&
                 text.find("parid\\\":\\\"\\\"") != std::string::npos) {
        if (member.wantMatch) {
          send(member, "{\"command\":\"startmatch\"}\n");
        } else {
          member.paired = true;
          ++load.signedIn;
        }
      } else if (text.find("setopp") != std::string::npos) {
        // Of the two members of a room, the one with the smaller id sends and the other echoes.
        const std::size_t name = text.find("name\\\":\\\"");
        const std::size_t end = name == std::string::npos ? name : text.find('\\', name + 9);
        const std::string opponent = end == std::string::npos ? std::string() : text.substr(name + 9, end - name - 9);
        member.first = member.id < opponent;
        member.paired = true;
        ++load.paired;
      }
    }
    readLoop(load, member);
  });
}

// Connects `count` members (pairs in order) and runs them through setting up; returns the
// seconds until all are paired, or -1 when they were not within a minute.
double connectAll(Load& load, std::vector<std::unique_ptr<asio::io_context>>& ios, std::vector<std::unique_ptr<Member>>& members,
                  unsigned short port, int count, std::vector<std::vector<double>>& roundTrips, bool match = true) {
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
  const std::size_t base = members.size();
  for (int i = 0; i < count; ++i) {
    const int thread = (i / 2) % static_cast<int>(ios.size());
    auto member = std::make_unique<Member>(*ios[thread]);
    member->wantMatch = match;
    member->roundTrips = &roundTrips[thread];
    member->id = idPrefix() + std::to_string(base + i);
    members.push_back(std::move(member));
  }
  const auto start = Clock::now();
  const int target = load.paired + count;
  for (int i = 0; i < count; ++i) {
    Member* m = members[base + i].get();
    asio::post(m->socket.get_executor(), [&load, m, endpoint, match] {
      m->socket.async_connect(endpoint, [&load, m, match](const asio::error_code& error) {
        if (error) {
          std::fprintf(stderr, "connect failed: %s\n", error.message().c_str());
          return;
        }
        m->socket.set_option(asio::ip::tcp::no_delay(true));
        if (load.kind == Kind::Service) {
          send(*m, "{\"command\":\"hello\",\"device\":\"" + m->id + "\",\"secret\":\"" + std::string(40, 'b') +
                       "\",\"name\":\"" + m->id + "\"}\n");
        }
        readLoop(load, *m);
      });
    });
  }
  const bool signInOnly = !match && load.kind == Kind::Service;
  const int signInTarget = load.signedIn + count;
  // Given up after a minute, or after 3 s without one more member done.
  int lastDone = -1;
  auto lastProgress = Clock::now();
  while (signInOnly ? load.signedIn < signInTarget : load.paired < target) {
    const int done = signInOnly ? load.signedIn.load() : load.paired.load();
    if (done != lastDone) {
      lastDone = done;
      lastProgress = Clock::now();
    }
    if (Clock::now() - start > std::chrono::minutes(1) || Clock::now() - lastProgress > std::chrono::seconds(3)) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1)));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

struct Figures {
  double perSecond = 0, p50 = 0, p99 = 0, bytesPerIdle = 0, storePerIdle = 0, pair1000 = 0, pair4000 = 0, pairCpu1000 = 0,
         loadCpu1000 = 0;
};

// Runs one figure-set against a fresh server of `kind`.
class Bench {
 public:
  Bench(Kind kind, int rooms, double seconds) : m_kind(kind), m_rooms(rooms), m_seconds(seconds) {}

  Figures run() {
    Figures figures;
    {
      Session session(m_kind);
      session.connect(m_rooms * 2);
      figures.perSecond = session.relay(16, 0, m_seconds).first;
      const auto paced = session.relay(1, 200, m_seconds);
      figures.p50 = paced.second[0];
      figures.p99 = paced.second[1];
    }
    {
      Session session(m_kind);
      const long before = session.child.rss();
      const long storeBefore = session.child.storeBytes();
      const int idle = 5000;
      session.connect(idle, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const double store = static_cast<double>(session.child.storeBytes() - storeBefore) / idle;
      figures.storePerIdle = store;
      figures.bytesPerIdle = static_cast<double>(session.child.rss() - before) / idle - store;
    }
    // Each a median of five fresh servers: one run takes a tenth of a second, so other work on
    // the machine moves a single figure a lot.
    figures.pair1000 = medianPairing(1000, &figures.pairCpu1000, &figures.loadCpu1000);
    figures.pair4000 = medianPairing(4000, nullptr, nullptr);
    return figures;
  }

  // The median time to connect and pair `count` players over five fresh servers; with `cpu`,
  // the median of the server's processor time meanwhile too, and with `loadCpu` the
  // generator's (this process's).
  double medianPairing(int count, double* cpu, double* loadCpu) {
    std::vector<double> times, cpus, loadCpus;
    for (int run = 0; run < 5; ++run) {
      Session session(m_kind);
      const double before = session.child.cpuSeconds();
      const int64_t loadBefore = processorNs();
      times.push_back(session.connect(count));
      loadCpus.push_back(static_cast<double>(processorNs() - loadBefore) / 1e9);
      cpus.push_back(session.child.cpuSeconds() - before);
    }
    if (cpu) *cpu = percentile(cpus, 0.5);
    if (loadCpu) *loadCpu = percentile(loadCpus, 0.5);
    return percentile(times, 0.5);
  }

  // The service holding `count` idle signed-in connections: how many it holds. The clients
  // are split between this process and a helper process, so that only the service's own
  // open-file limit bounds what it can hold. `maxConnections` 0: the service's default. With
  // `redis`, two processes of one cluster on it hold them, half each (this process's clients
  // on the first, the helper's on the second).
  static int holdIdle(int count, std::size_t maxConnections, const RedisServer* redis = nullptr) {
    std::vector<Child> services;
    services.push_back(redis ? Child::start(Kind::Service, maxConnections, "127.0.0.1", redis->port())
                             : Child::start(Kind::Service, maxConnections));
    if (redis) services.push_back(Child::start(Kind::Service, maxConnections, "127.0.0.1", redis->port()));
    const unsigned short helperPort = services.back().port;
    const int helperCount = count / 2;
    int fds[2];
    int release[2];
    if (pipe(fds) != 0 || pipe(release) != 0) return 0;
    const pid_t helper = fork();
    if (helper == 0) {
      close(fds[0]);
      close(release[1]);
      int held = 0;
      idPrefix() = "helper";
      {
        Session clients(Kind::Service, helperPort);
        clients.connect(helperCount, false);
        held = clients.load.signedIn;
        (void)!write(fds[1], &held, sizeof held);
        char byte = 0;
        (void)!read(release[0], &byte, 1);  // holds its connections until told
        clients.child.pid = -1;
      }
      _exit(0);
    }
    close(fds[1]);
    close(release[0]);
    int held = 0;
    {
      Session clients(Kind::Service, services.front().port);
      const auto start = Clock::now();
      clients.connect(count - helperCount, false);
      int helperHeld = 0;
      if (read(fds[0], &helperHeld, sizeof helperHeld) != sizeof helperHeld) helperHeld = 0;
      held = clients.load.signedIn + helperHeld;
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      std::string files, memory;
      for (const Child& service : services) {
        std::size_t open = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(service.pid) + "/fd")) {
          (void)entry;
          ++open;
        }
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(service.rss()) / (1 << 20));
        files += (files.empty() ? "" : " + ") + std::to_string(open);
        memory += (memory.empty() ? "" : " + ") + std::string(text);
      }
      const std::string how = redis            ? "two processes of one cluster, half on each"
                              : maxConnections ? "--max-connections " + std::to_string(maxConnections)
                                               : "the service's default limit";
      std::printf("  %d idle connections tried (%s): %d signed in (%.1f s), files open %s, resident memory %s MiB\n",
                  count, how.c_str(), held, took, files.c_str(), memory.c_str());
      close(release[1]);
      waitpid(helper, nullptr, 0);
      clients.child.pid = -1;
    }
    close(fds[0]);
    for (Child& service : services) service.stop();
    return held;
  }

 private:
  struct Session {
    // Starts a server of `kind`, or (with `port`) drives the one already there.
    explicit Session(Kind kind, unsigned short port = 0) : load{kind} {
      if (port != 0) {
        child.port = port;
      } else {
        child = Child::start(kind);
      }
      for (int i = 0; i < 2; ++i) {
        ios.push_back(std::make_unique<asio::io_context>());
        guards.push_back(asio::make_work_guard(*ios.back()));
      }
      roundTrips.resize(ios.size());
      for (auto& io : ios) threads.emplace_back([&io] { io->run(); });
    }
    ~Session() {
      guards.clear();
      for (auto& io : ios) io->stop();
      for (auto& thread : threads) thread.join();
      for (auto& member : members) relayload::closeAtOnce(member->socket);
      members.clear();
      child.stop();
    }
    double connect(int count, bool match = true) {
      return connectAll(load, ios, members, child.port, count, roundTrips, match);
    }
    // Messages per second and {p50, p99} of the round trip in microseconds.
    std::pair<double, std::vector<double>> relay(int window, int pauseMs, double seconds) {
      load.pauseMs = pauseMs;
      load.running = true;
      for (std::size_t i = 0; i < members.size(); i += 2) {
        Member* first = members[i].get();
        asio::post(first->socket.get_executor(), [first, window] {
          for (int k = 0; k < window; ++k) send(*first, payloadLine(nowNs()));
        });
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      sync([](Member& m) { m.relayed = 0; }, true);
      load.measuring = true;
      const auto start = Clock::now();
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      load.measuring = false;
      const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      load.running = false;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      int64_t relayed = 0;
      sync([&](Member& m) { relayed += m.relayed; }, false);
      std::vector<double> all;
      for (auto& trips : roundTrips) all.insert(all.end(), trips.begin(), trips.end());
      return {static_cast<double>(relayed) / elapsed, {percentile(all, 0.5), percentile(all, 0.99)}};
    }
    // Runs `use` on every member on its own thread (and clears the round trips when asked).
    template <typename Use>
    void sync(Use use, bool clearTrips) {
      std::atomic<int> done{0};
      for (std::size_t t = 0; t < ios.size(); ++t) {
        asio::post(*ios[t], [&, t] {
          for (std::size_t i = 0; i < members.size(); ++i) {
            if ((i / 2) % ios.size() == t) use(*members[i]);
          }
          if (clearTrips) roundTrips[t].clear();
          ++done;
        });
      }
      while (done < static_cast<int>(ios.size())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    Load load;
    Child child;
    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<Member>> members;
    std::vector<std::vector<double>> roundTrips;
  };

  Kind m_kind;
  int m_rooms;
  double m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
  const int rooms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const double seconds = argc > 2 ? std::max(0.5, std::atof(argv[2])) : 3.0;
  signal(SIGPIPE, SIG_IGN);
  raiseFiles();
  std::printf("the game service beside a reference line relay: %d rooms, %.1f s per run, one server thread each\n",
              rooms, seconds);
  const Figures reference = Bench(Kind::Reference, rooms, seconds).run();
  const Figures service = Bench(Kind::Service, rooms, seconds).run();
  std::printf("  %-50s %12s %12s %8s\n", "", "service", "reference", "ratio");
  const auto row = [](const char* name, double a, double b) {
    std::printf("  %-50s %12.1f %12.1f %7.2fx\n", name, a, b, b != 0 ? a / b : 0);
  };
  row("relayed messages/s, flat out", service.perSecond, reference.perSecond);
  row("paced round trip p50 (us)", service.p50, reference.p50);
  row("paced round trip p99 (us)", service.p99, reference.p99);
  row("bytes per idle connection (without the store)", service.bytesPerIdle, reference.bytesPerIdle);
  row("  the store's bytes per registered device", service.storePerIdle, reference.storePerIdle);
  row("  bytes per idle connection with the store", service.bytesPerIdle + service.storePerIdle,
      reference.bytesPerIdle + reference.storePerIdle);
  row("connect and pair 1,000 players (ms, median of 5)", service.pair1000 * 1000, reference.pair1000 * 1000);
  row("connect and pair 4,000 players (ms, median of 5)", service.pair4000 * 1000, reference.pair4000 * 1000);
  row("  server processor time for 1,000 (ms)", service.pairCpu1000 * 1000, reference.pairCpu1000 * 1000);
  row("  load generator's processor time for 1,000 (ms)", service.loadCpu1000 * 1000, reference.loadCpu1000 * 1000);
  std::printf("  service: 4,000 players take %.2fx the time of 1,000\n", service.pair1000 > 0 ? service.pair4000 / service.pair1000 : 0);
  // The service holds one file per connection besides its own (the listener, the event loop's,
  // the store's...); the clients are split over two processes, so only the service's file
  // limit bounds what it holds.
  std::printf("  the open-file limit here is %zu per process (hard limit %zu)\n", raiseFiles(), hardFiles());
  Bench::holdIdle(20000, 0);
  Bench::holdIdle(20000, 20000);
  // Past one process's file limit: the same players held by two processes of one cluster.
  RedisServer redis;
  if (redis.ok()) {
    Bench::holdIdle(20000, 0, &redis);
  } else {
    std::printf("  redis-server did not start, so no cluster: %s\n", redis.error().c_str());
  }
  return 0;
}
