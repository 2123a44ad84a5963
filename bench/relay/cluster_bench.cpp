// Cluster benchmark: 1, 2 and 4 game service processes on one redis-server that the tool
// starts itself on a port it picks (as the tests start theirs), under the relay load generator. For each count it prints
//   - relayed messages per second in total, flat out (16 payloads in flight per room), with
//     both members of every room on one process ("local"), on two ("across"), and spread as
//     a load balancer spreads players, 1 room in N local ("spread");
//   - the paced round trip (a payload per room every ~200 ms), p50 and p99, for each;
//   - the CPU the service processes and Redis spent per million relayed messages;
//   - the time for players spread over the processes to sign in and all be matched, and
//     whether every one was matched exactly once with a player who was matched with them;
//     then the time for each to keep a match's records, in memory and in one PostgreSQL server
//     (started here like the tests start theirs).
// One process also runs without the cluster, as the single service runs today.
// The load generator's own CPU is shown beside them: where it nears all its threads, the
// generator, not the services, is the limit.
//   cluster_bench [rooms] [seconds per run] [players, 0: no sign-in runs] [generator threads, 10]
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameService.h"
#include "PostgresServer.h"
#include "RedisServer.h"
#include "RelayLoad.h"

namespace {

using relayload::Client;
using relayload::Clock;
using relayload::LoadState;

// Raises this process's open-file limit as far as it may.
void raiseFiles() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// CPU seconds (user and system) a process has used so far.
double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  // After the name: state is field 3, utime and stime are fields 14 and 15.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index >= 14) ticks += std::atof(field.c_str());
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One game service in a child process on one thread, its options read as the program reads
// its command line; the limits meant for devices are lifted for the generator. Forked while
// this process has no other thread.
struct ServiceChild {
  pid_t pid = -1;
  unsigned short port = 0;

  static ServiceChild start(const std::vector<std::string>& options) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeFds[0]);
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, SIGTERM);
      pthread_sigmask(SIG_BLOCK, &set, nullptr);  // before the service's thread, which inherits it
      std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--no-practice"};
      args.insert(args.end(), options.begin(), options.end());
      vs::ServiceOptionsResult parsed = vs::parseServiceOptions(args);
      unsigned short port = 0;
      std::unique_ptr<vs::GameService> service;
      if (!parsed.error.empty()) {
        std::fprintf(stderr, "cluster_bench: service options: %s\n", parsed.error.c_str());
      } else {
        vs::ServiceConfig config = parsed.config;
        config.ratePerSecond = 1e9;
        config.rateBurst = 1e9;
        config.maxConnectionsPerAddress = 1000000;
        config.registrationsPerMinute = 1e9;
        config.idleSeconds = 3600;
        config.helloSeconds = 3600;
        config.log = [](vs::LogLevel level, const std::string& text) {
          if (level == vs::LogLevel::Warning) std::fprintf(stderr, "service %d: %s\n", getpid(), text.c_str());
        };
        service = std::make_unique<vs::GameService>(config);
        std::string error;
        if (service->start(error)) {
          port = service->port();
        } else {
          std::fprintf(stderr, "cluster_bench: service: %s\n", error.c_str());
        }
      }
      (void)!write(pipeFds[1], &port, sizeof port);
      close(pipeFds[1]);
      int number = 0;
      if (port != 0) sigwait(&set, &number);
      if (service) service->stop();
      _exit(0);
    }
    close(pipeFds[1]);
    ServiceChild child;
    child.pid = pid;
    if (read(pipeFds[0], &child.port, sizeof child.port) != sizeof child.port) child.port = 0;
    close(pipeFds[0]);
    return child;
  }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// Service processes (on one Redis unless `cluster` is empty) and the generator's threads.
class Cluster {
 public:
  // The generator's threads: a generator thread does about the work of a service process per
  // message, so four processes need more than eight threads (which they keep all busy) to be
  // the limit themselves; ten, with the four processes and Redis, fill this 15-core machine.
  static int& clientThreads() {
    static int threads = 10;
    return threads;
  }

  Cluster(int processes, const std::string& cluster, const std::string& store = std::string()) {
    std::vector<std::string> options;
    if (!cluster.empty()) options = {"--cluster", cluster};
    if (!store.empty()) options.insert(options.end(), {"--store", store});
    for (int i = 0; i < processes; ++i) {
      m_children.push_back(ServiceChild::start(options));
      if (m_children.back().port == 0) m_failed = true;
    }
    for (int i = 0; i < clientThreads(); ++i) {
      m_ios.push_back(std::make_unique<asio::io_context>());
      m_guards.push_back(asio::make_work_guard(*m_ios.back()));
    }
    m_roundTrips.resize(m_ios.size());
  }
  ~Cluster() {
    m_guards.clear();
    for (auto& io : m_ios) io->stop();
    for (auto& thread : m_threads) thread.join();
    for (auto& client : m_clients) relayload::closeAtOnce(client->socket);
    m_clients.clear();
    for (auto& child : m_children) child.stop();
  }
  bool failed() const { return m_failed; }
  int processes() const { return static_cast<int>(m_children.size()); }
  double serviceCpu() const {
    double total = 0;
    for (const auto& child : m_children) total += cpuSeconds(child.pid);
    return total;
  }

  enum class Placing { Local, Across, Spread };
  // Rooms formed one after the other (so each pair can only be matched with itself): room r
  // has its first member on process r % N and its second there too, on the next one, or
  // (spread) on each process in turn.
  bool formRooms(int rooms, Placing placing) {
    for (int room = 0; room < rooms; ++room) {
      const int home = room % processes();
      const int offset = placing == Placing::Local ? 0 : placing == Placing::Across ? 1 : room / processes();
      const int away = (home + offset) % processes();
      const std::size_t thread = static_cast<std::size_t>(room) % m_ios.size();
      Client* pair[2];
      for (int side = 0; side < 2; ++side) {
        auto client = std::make_unique<Client>(*m_ios[thread]);
        client->first = side == 0;
        client->roundTrips = &m_roundTrips[thread];
        const unsigned short port = m_children[static_cast<std::size_t>(side == 0 ? home : away)].port;
        asio::error_code code;
        client->socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), code);
        if (code) return false;
        client->socket.set_option(asio::ip::tcp::no_delay(true));
        const std::string id = "room" + std::to_string(room) + (side == 0 ? "a" : "b");
        asio::write(client->socket, asio::buffer(relayload::helloLine(id)));
        if (!readUntil(*client, "\"hello\"")) return false;
        asio::write(client->socket, asio::buffer(std::string("{\"command\":\"googlelogin\"}\n")));
        if (!readUntil(*client, "setmy")) return false;
        pair[side] = client.get();
        m_clients.push_back(std::move(client));
      }
      for (Client* client : pair) asio::write(client->socket, asio::buffer(std::string("{\"command\":\"startmatch\"}\n")));
      for (Client* client : pair) {
        if (!readUntil(*client, "setopp")) return false;
      }
    }
    return true;
  }

  void startThreads() {
    for (auto& client : m_clients) relayload::readLoop(m_load, *client, [](const std::string&) {});
    for (auto& io : m_ios) m_threads.emplace_back([&io] { io->run(); });
  }

  struct RelayFigures {
    double perSecond = 0, p50 = 0, p99 = 0, serviceCpu = 0, redisCpu = 0, loadCpu = 0;
  };
  // One measured span with `window` payloads in flight per room and the pause between them.
  RelayFigures relay(int window, int pauseMs, double seconds, pid_t redis) {
    m_load.pauseMs = pauseMs;
    m_load.running = true;
    for (auto& client : m_clients) {
      if (!client->first) continue;
      Client* first = client.get();
      asio::post(first->socket.get_executor(), [first, window] {
        for (int k = 0; k < window; ++k) relayload::send(*first, relayload::payloadLine(relayload::nowNs()));
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    onThreads([](Client& client) { client.relayed = 0; }, true);
    const double serviceBefore = serviceCpu();
    const double redisBefore = redis > 0 ? cpuSeconds(redis) : 0;
    const double loadBefore = cpuSeconds(getpid());
    m_load.measuring = true;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    m_load.measuring = false;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    RelayFigures figures;
    figures.serviceCpu = serviceCpu() - serviceBefore;
    figures.redisCpu = redis > 0 ? cpuSeconds(redis) - redisBefore : 0;
    figures.loadCpu = cpuSeconds(getpid()) - loadBefore;
    m_load.running = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // payloads in flight arrive
    int64_t relayed = 0;
    onThreads([&relayed](Client& client) { relayed += client.relayed; }, false);
    std::vector<double> all;
    for (const auto& trips : m_roundTrips) all.insert(all.end(), trips.begin(), trips.end());
    figures.perSecond = static_cast<double>(relayed) / elapsed;
    figures.p50 = relayload::percentile(all, 0.5);
    figures.p99 = relayload::percentile(all, 0.99);
    figures.serviceCpu /= elapsed;
    figures.redisCpu /= elapsed;
    figures.loadCpu /= elapsed;
    return figures;
  }

  struct MatchFigures {
    double seconds = -1;  // -1: not all were matched within a minute
    bool once = false;    // every player matched once, with a player matched with them
    double recordSeconds = -1;  // every player's records at a match's end, kept
  };
  // `players` connect at once, spread over the processes in turn: hello, sign-in, auto-match.
  // Then each keeps what a match's end keeps (a score and the cloud record) and reads the
  // leaderboard, which is answered once the writes before it are done.
  MatchFigures signInAndMatch(int players) {
    std::atomic<int> matched{0};
    std::atomic<int> recorded{0};
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> opponents;  // by player: who each setopp named
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < players; ++i) {
      clients.push_back(std::make_unique<Client>(*m_ios[static_cast<std::size_t>(i) % m_ios.size()]));
    }
    const auto start = Clock::now();
    for (int i = 0; i < players; ++i) {
      Client* client = clients[static_cast<std::size_t>(i)].get();
      const unsigned short port = m_children[static_cast<std::size_t>(i % processes())].port;
      const std::string id = "player" + std::to_string(i);
      asio::post(client->socket.get_executor(), [this, client, port, id, &matched, &recorded, &mutex, &opponents] {
        const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        client->socket.async_connect(endpoint, [this, client, id, &matched, &recorded, &mutex, &opponents](
                                                   const asio::error_code& error) {
          if (error) {
            std::fprintf(stderr, "connect failed: %s\n", error.message().c_str());
            return;
          }
          client->socket.set_option(asio::ip::tcp::no_delay(true));
          relayload::send(*client, relayload::helloLine(id));
          relayload::readLoop(m_load, *client, [client, id, &matched, &recorded, &mutex, &opponents](const std::string& text) {
            if (text.find("\"command\":\"googleleaderboard\"") != std::string::npos) {
              ++recorded;
            } else if (text.find("\"command\":\"hello\"") != std::string::npos) {
              relayload::send(*client, "{\"command\":\"googlelogin\"}\n");
            } else if (text.find("setmy") != std::string::npos && text.find("parid\\\":\\\"\\\"") != std::string::npos) {
              relayload::send(*client, "{\"command\":\"startmatch\"}\n");
            } else if (text.find("setopp") != std::string::npos) {
              const std::size_t name = text.find("name\\\":\\\"");
              const std::size_t end = name == std::string::npos ? name : text.find('\\', name + 9);
              const std::string opponent = end == std::string::npos ? std::string() : text.substr(name + 9, end - name - 9);
              std::lock_guard<std::mutex> lock(mutex);
              opponents[id].push_back(opponent);
              if (opponents[id].size() == 1) ++matched;
            }
          });
        });
      });
    }
    MatchFigures figures;
    while (matched < players) {
      if (Clock::now() - start > std::chrono::minutes(1)) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (matched == players) {
      figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      const auto recordStart = Clock::now();
      for (auto& client : clients) {
        Client* c = client.get();
        asio::post(c->socket.get_executor(), [c] {
          relayload::send(*c,
                          "{\"command\":\"changeleaderboard_multiwin\",\"value\":3}\n"
                          "{\"command\":\"changejavadata\",\"value\":\"{\\\"m_win\\\":1,\\\"m_draw\\\":0,\\\"m_lose\\\":0}\"}\n"
                          "{\"command\":\"googleleaderboard\"}\n");
        });
      }
      while (recorded < players && Clock::now() - recordStart < std::chrono::minutes(1)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      if (recorded == players) figures.recordSeconds = std::chrono::duration<double>(Clock::now() - recordStart).count();
    }
    // Late second matches would show here.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
      std::lock_guard<std::mutex> lock(mutex);
      figures.once = static_cast<int>(opponents.size()) == players;
      for (const auto& [player, named] : opponents) {
        if (named.size() != 1 || named[0] == player) {
          figures.once = false;
          continue;
        }
        const auto other = opponents.find(named[0]);
        if (other == opponents.end() || other->second.size() != 1 || other->second[0] != player) figures.once = false;
      }
    }
    // The clients go on their own threads, where their handlers run.
    onThreads([](Client&) {}, false);
    std::atomic<int> closed{0};
    for (auto& client : clients) {
      Client* c = client.get();
      asio::post(c->socket.get_executor(), [c, &closed] {
        relayload::closeAtOnce(c->socket);
        c->pause.cancel();
        ++closed;
      });
    }
    while (closed < players) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Their cancelled handlers run before the clients go.
    onThreads([](Client&) {}, false);
    clients.clear();
    return figures;
  }

 private:
  // Blocking set-up: reads lines until one holds `needle`; false after 10 s or an error.
  static bool readUntil(Client& client, const std::string& needle) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      const auto data = client.input.data();
      const auto begin = asio::buffers_begin(data), end = asio::buffers_end(data);
      const auto newline = std::find(begin, end, '\n');
      if (newline != end) {
        const std::string text(begin, newline);
        client.input.consume(text.size() + 1);
        if (text.find(needle) != std::string::npos) return true;
        continue;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd entry{client.socket.native_handle(), POLLIN, 0};
      if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) <= 0) return false;
      asio::error_code code;
      const std::size_t got = client.socket.read_some(client.input.prepare(4096), code);
      if (code) return false;
      client.input.commit(got);
    }
  }
  // Runs `use` on every room client on its own thread, and waits for all threads.
  template <typename Use>
  void onThreads(Use use, bool clearTrips) {
    std::atomic<int> done{0};
    for (std::size_t t = 0; t < m_ios.size(); ++t) {
      asio::post(*m_ios[t], [&, t] {
        for (auto& client : m_clients) {
          if (&client->socket.get_executor().context() == m_ios[t].get()) use(*client);
        }
        if (clearTrips) m_roundTrips[t].clear();
        ++done;
      });
    }
    while (done < static_cast<int>(m_ios.size())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::vector<ServiceChild> m_children;
  bool m_failed = false;
  LoadState m_load;
  std::vector<std::unique_ptr<asio::io_context>> m_ios;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> m_guards;
  std::vector<std::thread> m_threads;
  std::vector<std::unique_ptr<Client>> m_clients;
  std::vector<std::vector<double>> m_roundTrips;
};

struct Setup {
  int processes;
  bool cluster;
  bool postgres = false;  // records in the one PostgreSQL server, not in each process's memory
};

std::string processesText(const Setup& setup) {
  return setup.cluster ? std::to_string(setup.processes) : std::string("1, no cluster");
}

// Prints one line of relay figures, or why there are none.
void relayRow(const Setup& setup, Cluster::Placing placing, int rooms, double seconds, const std::string& redisUrl,
              pid_t redis) {
  std::printf("  %-14s %-7s", processesText(setup).c_str(),
              placing == Cluster::Placing::Local ? "local" : placing == Cluster::Placing::Across ? "across" : "spread");
  std::fflush(stdout);
  Cluster cluster(setup.processes, setup.cluster ? redisUrl : std::string());
  if (cluster.failed()) {
    std::printf(" the service did not start\n");
    return;
  }
  if (!cluster.formRooms(rooms, placing)) {
    std::printf(" the rooms could not be formed\n");
    return;
  }
  cluster.startThreads();
  const auto flat = cluster.relay(16, 0, seconds, redis);
  const auto paced = cluster.relay(1, 200, seconds, redis);
  const double millions = flat.perSecond / 1e6;
  std::printf(" %12.0f %9.0f %9.0f %12.2f %12.2f %8.0f %8.0f %8.0f\n", flat.perSecond, paced.p50, paced.p99,
              millions > 0 ? flat.serviceCpu / millions : 0, millions > 0 ? flat.redisCpu / millions : 0,
              flat.serviceCpu * 100, flat.redisCpu * 100, flat.loadCpu * 100);
}

void matchRow(const Setup& setup, int players, const std::string& redisUrl, const std::string& store) {
  std::printf("  %-14s %-10s", processesText(setup).c_str(), store.empty() ? "memory" : "PostgreSQL");
  std::fflush(stdout);
  Cluster cluster(setup.processes, setup.cluster ? redisUrl : std::string(), store);
  if (cluster.failed()) {
    std::printf(" the service did not start\n");
    return;
  }
  cluster.startThreads();
  const auto figures = cluster.signInAndMatch(players);
  std::printf(" %10.0f %10.0f %10.0f  %s\n", figures.seconds * 1000, figures.recordSeconds * 1000,
              figures.recordSeconds > 0 ? 2 * players / figures.recordSeconds : 0,
              figures.seconds < 0 ? "not all matched within a minute"
              : figures.once      ? "each matched once, with one matched with them"
                                  : "SOME MATCHED TWICE, WITH THEMSELVES OR ONE-SIDED");
}

}  // namespace

int main(int argc, char** argv) {
  const int rooms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const double seconds = argc > 2 ? std::max(0.5, std::atof(argv[2])) : 3.0;
  const int players = argc > 3 ? std::max(0, std::atoi(argv[3]) / 2 * 2) : 4000;
  if (argc > 4) Cluster::clientThreads() = std::max(1, std::atoi(argv[4]));
  signal(SIGPIPE, SIG_IGN);
  raiseFiles();

  RedisServer redis;
  if (!redis.ok()) {
    std::fprintf(stderr, "cluster_bench: %s\n", redis.error().c_str());
    return 1;
  }
  const std::string redisUrl = redis.url();
  // The cluster is there when the program's options know it.
  const bool haveCluster = vs::parseServiceOptions({"--cluster", redisUrl}).error.empty();
  std::printf("game service processes on one redis-server (%s): %d rooms, %.1f s per run, %d players matched\n",
              redisUrl.c_str(), rooms, seconds, players);
  if (!haveCluster) std::printf("  this service has no --cluster: one process without it only\n");
  std::vector<Setup> setups = {{1, false}};
  if (haveCluster) setups.insert(setups.end(), {{1, true}, {2, true}, {4, true}});

  std::printf("  %-14s %-7s %12s %9s %9s %12s %12s %8s %8s %8s\n", "processes", "rooms", "flat msg/s", "paced p50",
              "p99 (us)", "service CPU s", "redis CPU s", "service", "redis", "load");
  std::printf("  %-14s %-7s %12s %9s %9s %12s %12s %8s %8s %8s\n", "", "", "", "", "", "per M msgs", "per M msgs",
              "CPU %", "CPU %", "CPU %");
  for (const Setup& setup : setups) {
    relayRow(setup, Cluster::Placing::Local, rooms, seconds, redisUrl, setup.cluster ? redis.pid() : -1);
    if (setup.processes == 1) continue;
    relayRow(setup, Cluster::Placing::Across, rooms, seconds, redisUrl, redis.pid());
    relayRow(setup, Cluster::Placing::Spread, rooms, seconds, redisUrl, redis.pid());
  }
  if (players == 0) return 0;
  std::printf("  sign-in and match of %d players spread over the processes, then each keeps a score and a\n"
              "  cloud record and reads the leaderboard (PostgreSQL: one server for all, fsync off):\n", players);
  std::printf("  %-14s %-10s %10s %10s %10s\n", "processes", "records", "match ms", "records ms", "writes/s");
  for (const Setup& setup : setups) matchRow(setup, players, redisUrl, std::string());
  PostgresServer postgres;
  if (!postgres.ok()) {
    std::printf("  PostgreSQL did not start: %s\n", postgres.error().c_str());
  } else {
    int database = 0;
    for (const Setup& setup : setups) {
      if (setup.processes == 2) continue;
      const std::string name = "bench" + std::to_string(database++);
      if (!postgres.createDatabase(name)) {
        std::printf("  PostgreSQL: cannot create a database: %s\n", postgres.error().c_str());
        break;
      }
      matchRow(setup, players, redisUrl, postgres.url(name));
    }
  }
  return 0;
}
