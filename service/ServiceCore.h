// The service's rules, shared by its connections and the practice player. Everything here
// runs on the service's one thread. Each concern has its own file: ServiceCore.cpp (listening,
// the dispatch of requests, the output budget), ServiceSignIn.cpp, ServiceMatching.cpp,
// ServiceInvitations.cpp, ServiceRooms.cpp, ServiceRelay.cpp, ServiceRecords.cpp and
// ServiceFaults.cpp and ServiceDrain.cpp; the records sit behind the ServiceStore interface.
// With --cluster the queue, presence, invitations and the relay reach other processes
// through cluster/.
#pragma once

#include <asio.hpp>
#include <asio/ssl/context.hpp>
#include <json/value.h>
#include <json/writer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "EndReports.h"
#include "IdleList.h"
#include "RateBucket.h"
#include "ServiceConfig.h"
#include "ServiceMetrics.h"
#include "ServiceRoom.h"
#include "ServiceStore.h"

namespace vs {

struct Fault {
  bool dropFrom = false, dropTo = false;
  double delayFrom = 0, delayTo = 0;
};

class Session;
class PracticePlayer;
class MetricsServer;
class ServiceCluster;

class ServiceCore {
  friend class ServiceCluster;  // the cluster forms and ends rooms with members elsewhere

 public:
  ServiceCore(const ServiceConfig& config);
  ~ServiceCore();

  bool start(std::string& error);
  void stop();
  bool running() const { return m_running.load(); }
  unsigned short port() const { return m_port; }
  std::size_t handledCount(const std::string& command) const;
  // Output waiting in the service for all connections together (any thread).
  std::size_t queuedBytes() const { return m_queuedBytes.load(); }
  // Draining before a restart (any thread): the listener closes and players outside a room
  // are let go, so that they connect again elsewhere; the rest go as their rooms end.
  // `drained` runs on the service's thread once no connection is left, or after `seconds`
  // with the number of rooms still open then.
  void drain(double seconds, std::function<void(std::size_t roomsLeft)> drained);

  // Called by connections.
  void onRequest(const std::shared_ptr<Session>& session, const Json::Value& request);
  // A "sendmessage" line read without a JSON value: handled as its request would be.
  void onMessage(const std::shared_ptr<Session>& session, const std::string& payload);
  void onClosed(const std::shared_ptr<Session>& session);
  void log(LogLevel level, const std::string& text) const;
  const ServiceConfig& config() const { return m_config; }
  asio::io_context& io() { return m_io; }
  // The connections by their last sign of life, cut once quiet for the idle limit.
  IdleList& idleList() { return m_idleList; }
  ServiceMetrics& metrics() { return m_metrics; }
  void countTlsFailure() { ++m_metrics.tlsHandshakeFailures; }
  // A line refused for `reason`, a connection cut by a limit for `reason` (names of the metrics).
  void refuseLine(const char* reason) { ++m_metrics.linesRefused[reason]; }
  void countCut(const char* reason) { ++m_metrics.cuts[reason]; }
  // The metrics page in Prometheus's text format, and whether the store answers.
  std::string metricsText();
  bool storeAnswers();
  // The metrics listener's port; 0 when there is none.
  unsigned short metricsPort() const;
  // The listener's TLS context; null for plain TCP.
  asio::ssl::context* tls() { return m_tls.get(); }
  std::string write(const Json::Value& value);
  std::chrono::steady_clock::time_point now() const;
  // A connection's waiting output went from `before` to `after` bytes.
  void countOutput(std::size_t before, std::size_t after);
  // Past the output budget, cuts the connections with the most output waiting until the rest
  // fits again.
  void keepOutputBudget();
  // True when the practice player may load and solve one more map for this player.
  bool practiceMapAllowed(const std::string& playerId);

  // Called by the practice player too.
  // Passes a payload to the other member; false when it is too long to pass on.
  bool relay(Member& from, const std::string& payload);
  void leave(Member& member, bool tellLeaver);
  // Takes a session out of the match queue and stops its wait for the practice player.
  void stopWaiting(Session& session);
  // While draining: a room may have ended, so its members are let go soon.
  void drainSoon();

  static Json::Value event(const char* command, const char* code, const std::string& message);
  static Json::Value setData(const Json::Value& payload);
  // The "onmessage" line carrying a payload, as the JSON writer would write it. Its "seq"
  // makes every relayed event's text unique, so a receiver that drops repeated event texts
  // never loses a payload that happens to equal an earlier one.
  static std::string relayLine(const std::string& payload, uint64_t sequence);
  // The length of relayLine(payload, sequence), counted without writing it.
  static std::size_t relayLineBytes(const std::string& payload, uint64_t sequence);

 private:
  void accept();
  void countRequest(const std::string& command);
  void handleRequest(const std::shared_ptr<Session>& session, const std::string& command, const Json::Value& request,
                     bool& counted);
  void hello(const std::shared_ptr<Session>& session, const Json::Value& request);
  void sendMessage(Session& session, const std::string& payload);
  void signIn(Session& session);
  void signOut(Session& session);
  void startMatch(const std::shared_ptr<Session>& session, bool practiceAllowed);
  // Invites every idle player, or only `target` (a player id from the player's last list).
  void invite(const std::shared_ptr<Session>& session, const Json::Value& target);
  // The players this one met in a room and those signed in now, for choosing whom to invite.
  void sendInviteList(Session& session);
  // The list with these players signed in now (newest first, {id, name}).
  void sendInviteList(Session& session, const std::vector<std::pair<std::string, std::string>>& online);
  // Remembers that the two players met in a room, each newest first in the other's list.
  // The store write waits for the end of the loop's turn, and takes that turn's meetings at once.
  void rememberMeeting(const Member& a, const Member& b);
  // Writes the meetings remembered since the last call in one store write (a failure is logged).
  void storeMeetings();
  // Takes the invitation of the player `from` names, or (without it, as older clients ask)
  // the newest open one.
  void acceptInvitation(const std::shared_ptr<Session>& session, const std::string& command, const Json::Value& from);
  // The player's open invitations, newest first: who invited and how long ago.
  void sendInvitations(Session& session);
  // Forgets the invitation of the player `from` names, then lists those left.
  void declineInvitation(Session& session, const Json::Value& from);
  void records(Session& session, const std::string& command, const Json::Value& request);
  void fault(const std::shared_ptr<Session>& session, const Json::Value& request);
  // `keepParids`: the members' parids are set already (a room whose other half is elsewhere).
  void formRoom(const std::shared_ptr<Member>& a, const std::shared_ptr<Member>& b, bool keepParids = false);
  // Seats the practice player after the wait, unless the player is seated before.
  void waitForPractice(const std::shared_ptr<Session>& session, bool practiceAllowed);
  void seatPractice(const std::shared_ptr<Session>& session);
  void deliverRelayed(Member& target, Json::Value event, double delay);
  void releaseDelayed(const std::shared_ptr<Member>& target);
  bool idle(const Session& session) const;
  std::vector<std::shared_ptr<Session>> sessionsNamed(const std::string& name) const;
  void sendLeaderboard(Session& session);
  // A write the store refused: logged, and the player told the records cannot be kept now.
  void storeFailed(Session& session, const std::string& what);
  void sendAchievements(Session& session);
  // Draining: lets go of every connection outside a room; finishes once none is left.
  void drainStep();
  // Calls the drained callback once the lines given to closed connections are sent.
  void finishDrain(std::size_t roomsLeft);
  // End reports (ServiceEndReports.cpp): a relayed start message or end report noted for the
  // room; one sent just after its room ended kept (true when it was); a device that comes back
  // handed the end of its last match.
  void noteMatchPayload(const Room& room, const Member& from, const std::string& payload, bool passedOn);
  bool keepLateReport(Session& session, const std::string& payload);
  void handOverEndReport(Session& session);
  void deliverEndReport(Member& member, const EndReports::HandOver& answer);
  // True (the player told) when a record request claims a win the player's last match denies.
  bool refuseWinClaim(Session& session, const std::string& command, const Json::Value& request);
  // Takes one action from the per-minute bucket of `key`; false when none is left.
  bool takePerMinute(std::map<std::string, RateBucket>& buckets, const std::string& key, double perMinute);

  ServiceConfig m_config;
  asio::io_context m_io;
  IdleList m_idleList;
  std::unique_ptr<asio::ssl::context> m_tls;
  asio::ip::tcp::acceptor m_acceptor;
  asio::ip::tcp::endpoint m_acceptedFrom;  // filled in by each accept: the peer's address
  asio::steady_timer m_acceptRetry;
  bool m_acceptFailing = false;
  std::thread m_thread;
  std::atomic<bool> m_running{false};
  bool m_stopping = false;
  bool m_draining = false;
  bool m_drainStepPosted = false;
  std::function<void(std::size_t)> m_drained;
  std::unique_ptr<asio::steady_timer> m_drainDeadline;
  std::unique_ptr<asio::steady_timer> m_drainFlush;
  unsigned short m_port = 0;
  std::unique_ptr<ServiceStore> m_store;

  uint64_t m_nextSession = 1;
  uint64_t m_nextRoom = 1;
  uint64_t m_relaySequence = 0;
  std::set<std::shared_ptr<Session>> m_sessions;
  // The connection that said the hello of each device, so a newer one finds the older at once.
  std::unordered_map<std::string, std::weak_ptr<Session>> m_devices;
  std::deque<std::weak_ptr<Session>> m_waiting;
  // Invitations by the invited player's id: the inviters and when they asked, oldest first.
  struct Invitation {
    std::weak_ptr<Session> inviter;
    std::chrono::steady_clock::time_point at;
  };
  std::map<std::string, std::vector<Invitation>> m_invitations;
  std::map<std::string, Fault> m_faults;  // by player name
  // Meetings waiting for storeMeetings: the players' keys, and their ids for the log.
  std::vector<std::pair<int64_t, int64_t>> m_meetings;
  std::vector<std::string> m_meetingNames;
  EndReports m_endReports;
  std::set<std::shared_ptr<PracticePlayer>> m_practice;
  std::map<std::string, std::size_t> m_addressConnections;
  bool m_refusingConnections = false;  // a refused connection was logged since the last accepted one
  std::atomic<std::size_t> m_queuedBytes{0};
  // Per-minute buckets: new devices by address, invitations by player id.
  std::map<std::string, RateBucket> m_registrations;
  std::map<std::string, RateBucket> m_invitesSent;
  std::map<std::string, RateBucket> m_invitesReceived;
  std::map<std::string, RateBucket> m_practiceMaps;

  ServiceMetrics m_metrics;
  std::unique_ptr<MetricsServer> m_metricsServer;
  std::unique_ptr<ServiceCluster> m_cluster;  // with --cluster only
  // When the request being handled was read (for the relay's latency).
  std::chrono::steady_clock::time_point m_requestStart{};
  bool m_inRequest = false;
  mutable std::mutex m_countMutex;
  std::map<std::string, std::size_t> m_counts;
};

}  // namespace vs
