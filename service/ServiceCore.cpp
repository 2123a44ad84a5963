// The service's core: listening and accepting connections, the dispatch of requests to the
// rules' files, the output budget and the per-minute buckets.
#include "ServiceCore.h"

#include "CompactJson.h"
#include "PracticePlayer.h"
#include "ServiceRules.h"
#include "ServiceSecrets.h"
#include "FileLimit.h"
#include "MeasuredStore.h"
#include "MetricsServer.h"
#include "ServiceSession.h"
#include "TlsContext.h"
#include "cluster/ServiceCluster.h"

namespace vs {

// The members built on m_io (idle list, acceptor, retry timer) are declared after it, and that
// order must stay. The cast in the callback holds only as long as every entry of the idle list is
// a Session.
ServiceCore::ServiceCore(const ServiceConfig& config)
    : m_config(config),
      m_idleList(m_io, [](IdleList::Entry& entry) { static_cast<Session&>(entry).idleExpired(); }),
      m_acceptor(m_io),
      m_acceptRetry(m_io) {
  m_idleList.setLimit(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(m_config.idleSeconds)));
}

// A joinable std::thread must not be destroyed, as that ends the program; stop() joins it, and
// returns at once when the service never started or was stopped before.
ServiceCore::~ServiceCore() { stop(); }

// The configured clock drives the buckets that use this time. onRequest and onMessage read the
// steady clock directly, so a test's clock does not bend the relay's latency.
std::chrono::steady_clock::time_point ServiceCore::now() const {
  return m_config.clock ? m_config.clock() : std::chrono::steady_clock::now();
}

// A key gets its bucket at its first action, and `perMinute` counts only then: a different number
// passed later leaves an existing bucket as it is.
bool ServiceCore::takePerMinute(std::map<std::string, RateBucket>& buckets, const std::string& key, double perMinute) {
  const auto time = now();
  auto found = buckets.find(key);
  if (found == buckets.end()) {
    if (buckets.size() >= kMaxBuckets) {
      // Only full buckets are dropped: they hold no spent actions, so forgetting them gives nobody
      // a fresh allowance. Dropping a partly spent one would.
      for (auto it = buckets.begin(); it != buckets.end();) it = it->second.full(time) ? buckets.erase(it) : std::next(it);
    }
    found = buckets.emplace(key, RateBucket::perMinute(perMinute, time)).first;
  }
  return found->second.take(time);
}

bool ServiceCore::practiceMapAllowed(const std::string& playerId) {
  return takePerMinute(m_practiceMaps, playerId, m_config.practiceMapsPerMinute);
}

void ServiceCore::countOutput(std::size_t before, std::size_t after) {
  // The sizes are unsigned, so the smaller is taken from the larger: 500 before and 200 after
  // takes 300 off the total.
  if (after >= before) {
    m_queuedBytes += after - before;
  } else {
    m_queuedBytes -= before - after;
  }
}

// Cuts one connection per round, the one with the most waiting, and measures again. With a budget
// of 100 bytes and 60, 30 and 20 waiting, cutting the 60 leaves 50 and ends the loop. The shared
// pointer keeps the chosen session alive while it is cut, and the cut comes after the walk because
// onClosed erases from m_sessions.
void ServiceCore::keepOutputBudget() {
  while (m_queuedBytes.load() > m_config.outputBudgetBytes) {
    std::shared_ptr<Session> slowest;
    for (const auto& session : m_sessions) {
      if (session->open() && session->queuedBytes() > 0 &&
          (!slowest || session->queuedBytes() > slowest->queuedBytes())) {
        slowest = session;
      }
    }
    // No open connection has output to give up, so another round could not lower the total and
    // would loop forever.
    if (!slowest) return;
    // Cutting gives its output up at once, so the walk above is not repeated for nothing.
    countCut("output_budget");
    slowest->cut("not reading: the service's output budget is spent and this connection had the most waiting");
  }
}

std::string ServiceCore::write(const Json::Value& value) { return compactJson(value); }

// Warnings pass whenever a sink is set, Info lines only with `verbose`. Callers on busy paths test
// `verbose` themselves to save building the text.
void ServiceCore::log(LogLevel level, const std::string& text) const {
  if (!m_config.log) return;
  if (level == LogLevel::Info && !m_config.verbose) return;
  m_config.log(level, text);
}

Json::Value ServiceCore::event(const char* command, const char* code, const std::string& message) {
  // Static names: the value refers to them instead of copying each.
  static const Json::StaticString kCommand("command"), kCode("ret_code"), kMessage("ret_msg");
  Json::Value value(Json::objectValue);
  value[kCommand] = command;
  value[kCode] = code;
  value[kMessage] = message;
  return value;
}

// The steps that can fail come before the thread starts, so after a false return there is no
// thread to join and `error` says why. Once the thread runs, the connections and rooms belong to
// it.
bool ServiceCore::start(std::string& error) {
  // One path alone is enough to ask for TLS, so a half-filled setting never ends up as a plain TCP
  // listener.
  if (!m_config.tlsCertFile.empty() || !m_config.tlsKeyFile.empty()) {
    m_tls = makeServerTlsContext(m_config.tlsCertFile, m_config.tlsKeyFile, error);
    if (!m_tls) return false;
  }
  const std::size_t files = raiseFileLimit();
  // The 0 is replaced by the real number here, after the file limit was raised, because accept()
  // compares against this field directly.
  if (m_config.maxConnections == 0) m_config.maxConnections = connectionsForFiles(files);
  std::unique_ptr<ServiceStore> store = openServiceStore(m_config, error);
  if (!store) return false;
  m_store = std::make_unique<MeasuredStore>(std::move(store), m_metrics);
  asio::error_code code;
  const asio::ip::address address = asio::ip::make_address(m_config.listenAddress, code);
  if (code) {
    error = "not an address: " + m_config.listenAddress;
    return false;
  }
  const asio::ip::tcp::endpoint endpoint(address, m_config.port);
  m_acceptor.open(endpoint.protocol(), code);
  // Has to be set before the bind; it lets a restarted service take its port again while old
  // connections still linger in the system. Each step runs only if those before it worked, so
  // `code` keeps the first failure.
  if (!code) m_acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), code);
  if (!code) m_acceptor.bind(endpoint, code);
  if (!code) m_acceptor.listen(asio::socket_base::max_listen_connections, code);
  if (code) {
    error = "cannot listen on " + m_config.listenAddress + ":" + std::to_string(m_config.port) + ": " + code.message();
    asio::error_code ignored;
    m_acceptor.close(ignored);
    return false;
  }
  // With port 0 configured the system chose the port, so the real one is read back from the
  // socket.
  m_port = m_acceptor.local_endpoint(code).port();
  if (m_config.metrics) {
    m_metricsServer = std::make_unique<MetricsServer>(
        m_io, [this] { return metricsText(); }, [this] { return storeAnswers(); });
    // The game listener is already open at this point, so a metrics failure has to close it again.
    if (!m_metricsServer->start(m_config.metricsAddress, m_config.metricsPort, error)) {
      asio::error_code ignored;
      m_acceptor.close(ignored);
      m_metricsServer.reset();
      return false;
    }
    log(LogLevel::Info, "metrics on " + m_config.metricsAddress + ":" + std::to_string(m_metricsServer->port()));
  }
  if (!m_config.clusterHost.empty()) {
    m_cluster = std::make_unique<ServiceCluster>(*this);
    m_cluster->start();
  }
  // Gives m_io pending work before its thread starts; run() returns as soon as it has none.
  accept();
  m_running = true;
  // OpenSSL's random source and digest are set up on the service's thread before the first
  // hello, not during it.
  asio::post(m_io, [] {
    randomHex(1);
    hashSecret(std::string(), std::string());
  });
  m_thread = std::thread([this] { m_io.run(); });
  log(LogLevel::Info, std::string("listening on ") + m_config.listenAddress + ":" + std::to_string(m_port) +
                         (m_tls ? " (TLS)" : "") + ", at most " + std::to_string(m_config.maxConnections) +
                         " connections");
  return true;
}

// The teardown is posted so that it runs between handlers on the service's thread, and the caller
// waits for it. Calling this from that thread would have it join itself. What is cleared after the
// join no longer has another thread using it.
void ServiceCore::stop() {
  if (!m_thread.joinable()) return;
  asio::post(m_io, [this] {
    // Going down is not leaving: members see their connection end, not the opponent go.
    m_stopping = true;
    asio::error_code ignored;
    m_acceptor.close(ignored);
    if (m_metricsServer) m_metricsServer->stop();
    if (m_cluster) m_cluster->stop();
    // The write of remembered meetings normally waits for the end of the loop's turn, which
    // m_io.stop() below may keep from coming, so they are written now.
    storeMeetings();
    // A copy, since closing a session can lead to onClosed, which erases it from m_sessions and
    // would break a walk over the set itself.
    const auto sessions = m_sessions;
    for (const auto& session : sessions) session->close(std::string());
    for (const auto& practice : m_practice) practice->stop();
    m_practice.clear();
    // Ends run() even with timers or reads still pending; otherwise the join could wait for them.
    m_io.stop();
  });
  m_thread.join();
  m_running = false;
  m_idleList.clear();
  m_sessions.clear();
  m_devices.clear();
  m_waiting.clear();
  m_invitations.clear();
}

// Keeps one accept pending at a time: the handler asks for the next itself, directly or through
// the retry timer. m_acceptedFrom is shared by all accepts, so a second pending one would
// overwrite the first one's address.
void ServiceCore::accept() {
  // The socket is made on the service's own io_context: smaller than one of a type-erased executor.
  // The peer's address comes with the accept itself, so the socket is not asked for it again.
  m_acceptor.async_accept(m_io, m_acceptedFrom, [this](const asio::error_code& code, SessionSocket socket) {
    // A success may already be queued when the acceptor is closed, hence the second test.
    // Returning without another accept() ends the chain.
    if (code == asio::error::operation_aborted || !m_acceptor.is_open()) return;
    if (code) {
      // Out of file handles or another passing failure: trying again at once would spin, so
      // wait a little and say so once until an accept works again.
      if (!m_acceptFailing) log(LogLevel::Warning, "cannot accept connections: " + code.message());
      m_acceptFailing = true;
      m_acceptRetry.expires_after(std::chrono::milliseconds(100));
      m_acceptRetry.async_wait([this](const asio::error_code& waited) {
        if (!waited && m_acceptor.is_open()) accept();
      });
      return;
    }
    m_acceptFailing = false;
    const auto remote = m_acceptedFrom;
    const std::string address = remote.address().to_string();
    const char* refusal = nullptr;
    // The limits are compared before the newcomer is counted: with 32 allowed per address, the
    // 32nd is taken and the 33rd refused.
    if (m_sessions.size() >= m_config.maxConnections) {
      refusal = "too many connections";
    } else if (m_addressConnections[address] >= m_config.maxConnectionsPerAddress) {
      refusal = "too many connections from its address";
    }
    if (refusal) {
      ++m_metrics.connectionsRefused;
      // Said once until a connection is taken again, so a crowd of them cannot fill the log.
      if (!m_refusingConnections) log(LogLevel::Warning, std::string("refused a connection from ") + address + ": " + refusal);
      m_refusingConnections = true;
      // Looking an address up with [] creates a zero entry, so it is removed again and refused
      // addresses do not pile up in the map.
      if (m_addressConnections[address] == 0) m_addressConnections.erase(address);
      asio::error_code ignored;
      socket.close(ignored);
    } else {
      m_refusingConnections = false;
      ++m_metrics.connectionsAccepted;
      auto session = std::make_shared<Session>(*this, std::move(socket), m_nextSession++, address,
                                                    static_cast<int>(remote.port()));
      // Registered and counted before start(), because onClosed ignores a session it does not find
      // here and would then leave the address count too high.
      m_sessions.insert(session);
      ++m_addressConnections[address];
      if (m_config.verbose) log(LogLevel::Info, "connected " + session->label());
      session->start();
    }
    accept();
  });
}

// The lock lets handledCount be called from another thread while requests are being handled.
void ServiceCore::countRequest(const std::string& command) {
  std::lock_guard<std::mutex> lock(m_countMutex);
  ++m_counts[command];
}

std::size_t ServiceCore::handledCount(const std::string& command) const {
  std::lock_guard<std::mutex> lock(m_countMutex);
  const auto found = m_counts.find(command);
  return found == m_counts.end() ? 0 : found->second;
}

// The payload travels as JSON text inside "ret_msg", not as a nested object, so the receiver
// parses twice.
Json::Value ServiceCore::setData(const Json::Value& payload) { return event("onsetdata", "0", compactJson(payload)); }

// A request without a command reads as an empty name and is refused like an unknown one, or for
// the missing hello. m_requestStart means something only while m_inRequest is set.
void ServiceCore::onRequest(const std::shared_ptr<Session>& session, const Json::Value& request) {
  const std::string command = request["command"].asString();
  if (m_config.verbose) log(LogLevel::Info, session->label() + " " + shownCommand(command));
  // Counted once handled, so a test that sees the count also sees what the request did.
  bool counted = false;
  m_requestStart = std::chrono::steady_clock::now();
  m_inRequest = true;
  handleRequest(session, command, request, counted);
  m_inRequest = false;
  if (counted) countRequest(command);
}

void ServiceCore::onMessage(const std::shared_ptr<Session>& session, const std::string& payload) {
  if (m_config.verbose) log(LogLevel::Info, session->label() + " sendmessage");
  // The same steps handleRequest takes for this command, in the same order.
  if (!session->helloDone) {
    refuseLine("no_hello");
    session->deliver(event("onerror", "1", "The first request must be the hello."));
    session->close("no hello");
    return;
  }
  m_requestStart = std::chrono::steady_clock::now();
  m_inRequest = true;
  if (!session->signedIn) {
    refuseLine("not_signed_in");
    session->deliver(event("onerror", "1", "Sign in to the game service first."));
  } else {
    sendMessage(*session, payload);
  }
  m_inRequest = false;
  // Reached without a sign-in too, as handleRequest also counts known commands before that check;
  // only the missing hello goes uncounted.
  countRequest("sendmessage");
}

void ServiceCore::sendMessage(Session& session, const std::string& payload) {
  if (!session.room) {
    // A report sent just after the room ended finds no room; it is kept for the ended match rather
    // than answered with an error.
    if (keepLateReport(session, payload)) return;
    session.deliver(event("onerror", "1", "There is no other player to send to."));
  } else if (!relay(session, payload)) {
    refuseLine("too_long");
    session.deliver(event("onerror", "1", "The message is too long to pass on."));
  }
}

// The order of the checks is the rule of who may ask what: "fault" and "hello" come before the
// hello is required, keepalive, sign-in, sign-out and "leavematch" need only the hello, and the
// rest need a sign-in. `counted` stays false for unknown names, so clients cannot grow m_counts
// with invented ones.
void ServiceCore::handleRequest(const std::shared_ptr<Session>& session, const std::string& command,
                                const Json::Value& request, bool& counted) {
  if (command == "fault") {
    counted = true;
    fault(session, request);
    return;
  }
  if (command == "hello") {
    counted = true;
    hello(session, request);
    return;
  }
  if (!session->helloDone) {
    refuseLine("no_hello");
    session->deliver(event("onerror", "1", "The first request must be the hello."));
    session->close("no hello");
    return;
  }
  if (command == "keepalive") {
    // Answered, so that a device hears its link is alive while nothing else happens.
    session->sendLine("{\"command\":\"keepalive\"}");
    return;
  }
  if (command == "googlelogin") {
    counted = true;
    signIn(*session);
    return;
  }
  if (command == "googlelogout") {
    counted = true;
    signOut(*session);
    return;
  }
  // Must stay in step with the chain below: a command missing here is refused as unknown, and one
  // added here without a branch of its own falls through to records().
  static const std::set<std::string> kKnown = {
      "startmatch", "googleinvite", "googleinvitelist", "googleinviteview", "gcminviteedok", "googleinviteedok",
      "googleinvitations", "googleinvitedecline",
      "googleleaderboard", "googleachivement", "gamestart", "leavematch", "sendmessage",
      "changeleaderboard_multiwin", "unlockachivement", "changejavadata"};
  if (kKnown.count(command) == 0) {
    refuseLine("unknown_command");
    session->deliver(event("onerror", "1", "Unknown request \"" + shownCommand(command) + "\"."));
    return;
  }
  counted = true;
  if (command == "leavematch") {
    leave(*session, true);
    return;
  }
  if (!session->signedIn) {
    refuseLine("not_signed_in");
    session->deliver(event("onerror", "1", "Sign in to the game service first."));
    return;
  }
  if (command == "startmatch") {
    const Json::Value& practice = request["practice"];
    // Only an explicit false turns the practice player down; a missing "practice", or one that is
    // not a boolean such as 0, allows it.
    startMatch(session, !(practice.isBool() && !practice.asBool()));
  } else if (command == "googleinvite") {
    invite(session, request["target"]);
  } else if (command == "googleinvitelist") {
    sendInviteList(*session);
  } else if (command == "googleinviteview" || command == "gcminviteedok" || command == "googleinviteedok") {
    acceptInvitation(session, command, request["from"]);
  } else if (command == "googleinvitations") {
    sendInvitations(*session);
  } else if (command == "googleinvitedecline") {
    declineInvitation(*session, request["from"]);
  } else if (command == "gamestart") {
    if (session->room) {
      session->room->started = true;
      for (const auto& weak : session->room->members) {
        // The room holds its members weakly, so one may be gone already. Only a practice player is
        // told here; the reply below goes to the sender alone.
        const auto member = weak.lock();
        if (member && member->isPractice()) std::static_pointer_cast<PracticePlayer>(member)->partnerStarted();
      }
      Json::Value payload(Json::objectValue);
      payload["setdatacom"] = "gamestart";
      session->deliver(setData(payload));
    } else {
      session->deliver(event("onerror", "1", "There is no match to start."));
    }
  } else if (command == "sendmessage") {
    const Json::Value& payload = request["ret_msg"];
    if (!payload.isString()) {
      session->deliver(event("onerror", "1", "\"sendmessage\" needs a text \"ret_msg\"."));
    } else {
      sendMessage(*session, payload.asString());
    }
  } else if (command == "googleleaderboard") {
    sendLeaderboard(*session);
  } else if (command == "googleachivement") {
    sendAchievements(*session);
  } else {
    // What is left of kKnown: "changeleaderboard_multiwin", "unlockachivement" and
    // "changejavadata".
    records(*session, command, request);
  }
}


void ServiceCore::onClosed(const std::shared_ptr<Session>& session) {
  // The erase doubles as the guard: a second call for the same session finds nothing and undoes no
  // count twice.
  if (m_sessions.erase(session) == 0) return;
  // A newer connection of the same device may have taken the entry over, so it is removed only
  // while it still points to this session.
  if (const auto device = m_devices.find(session->device);
      device != m_devices.end() && device->second.lock() == session) {
    m_devices.erase(device);
  }
  // The count goes down within the condition: 2 becomes 1 and stays, 1 becomes 0 and the entry
  // goes.
  if (const auto count = m_addressConnections.find(session->address());
      count != m_addressConnections.end() && --count->second == 0) {
    m_addressConnections.erase(count);
  }
  if (m_stopping) return;
  if (m_config.verbose) log(LogLevel::Info, "closed " + session->label());
  // The room is left while the session still counts as signed in, and false because a closed
  // connection cannot be told anything.
  leave(*session, false);
  session->signedIn = false;
  if (m_cluster) m_cluster->closed(*session);
}

}  // namespace vs
