// The desktop host's game-service connection.
#include "host/desktop/ServiceConnection.h"

#include <asio.hpp>
#include <json/writer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <sstream>
#include <thread>

#include "GameService.h"
#include "ServiceProtocol.h"
#include "engine/files/JsonText.h"
#include "host/desktop/ServiceOutbox.h"
#include "host/desktop/ServiceTransport.h"

namespace {
// The cast is needed because a count of fractional seconds does not convert implicitly to the
// clock's whole ticks; what is smaller than a tick is cut off.
std::chrono::steady_clock::duration seconds(double value) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(value));
}

// At the end of the program, how long the connection waits for the service to take what was
// sent before it is closed regardless.
constexpr double kCloseSeconds = 3.0;

// The empty indentation puts the whole value on one line, and line breaks inside strings come out
// escaped. The protocol ends a message at '\n', so a raw one inside would split it.
std::string compact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

Json::Value hostEvent(const char* command, const char* code, const std::string& message) {
  Json::Value event(Json::objectValue);
  event["command"] = command;
  event["ret_code"] = code;
  event["ret_msg"] = message;
  return event;
}
}  // namespace

// Chooses what the game hears when a request cannot reach the service. A logout is reported as
// done ("0"), since without a connection nobody is signed in there; a login fails with "1"; a
// command not named here becomes a general "onerror".
std::optional<Json::Value> ServiceConnection::failureEvent(const std::string& command, const std::string& text) {
  if (command == "googlelogin") return hostEvent("googlelogin", "1", text);
  if (command == "googlelogout") return hostEvent("googlelogout", "0", std::string());
  // These get no answer at all, so the caller must be ready for an empty result.
  if (command == "leavematch" || command == "sendmessage" || command == "gamestart" || command == "changejavadata" ||
      command == "changeleaderboard_multiwin" || command == "unlockachivement") {
    return std::nullopt;
  }
  return hostEvent("onerror", "1", text);
}

struct ServiceConnection::Impl {
  enum class State { Idle, Connecting, Ready };

  DesktopServiceConfig config;
  Identity identity;
  EventSink events;
  ListSink lists;
  std::function<std::size_t()> gameBacklog;
  std::size_t mostBacklog = 0;

  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work{asio::make_work_guard(io)};
  std::thread thread;
  ServiceTransport transport{io};
  asio::streambuf input{vs::kMaxLineBytes + 1};
  asio::steady_timer connectTimer{io};
  asio::steady_timer keepalive{io};
  asio::steady_timer closeTimer{io};
  asio::steady_timer silenceTimer{io};
  asio::steady_timer reconnectTimer{io};
  std::chrono::steady_clock::time_point lastHeard;  // stamped by every line read
  double reconnectDelay = 0;                         // 0: the next loss retries after the first delay
  State state = State::Idle;
  bool closing = false;  // the program ends: no more lines in, the last ones go out
  bool triedEmbedding = false;
  std::deque<std::pair<std::string, std::string>> pending;  // command and line, not yet written
  std::deque<std::string> output;
  bool writing = false;
  bool wantSignedIn = false;
  bool inRoom = false;
  bool signedIn = false;  // the service answered this connection's sign-in
  std::unique_ptr<ServiceOutbox> outbox;
  // Keep-alives written and answered on this connection: the service handles lines in order,
  // so an answer confirms every record line written before its keep-alive.
  uint64_t probesWritten = 0;
  uint64_t probesAnswered = 0;
  uint64_t generation = 0;  // bumps with every connection so stale handlers do nothing
  std::unique_ptr<vs::GameService> embedded;
  std::atomic<bool> isConnected{false};
  std::atomic<unsigned short> embeddedPort{0};

  void logLine(const std::string& text) const {
    if (config.verbose) std::fprintf(stderr, "[service] %s\n", text.c_str());
  }

  void emit(const Json::Value& event) { events(compact(event)); }

  void onRecord(const Json::Value& request) {
    outbox->put(request);
    if (state == State::Ready && signedIn) {
      flushOutbox();
    } else if (state == State::Idle && wantSignedIn) {
      connect();
    }
  }

  // Sends the records not yet sent on this connection, then a keep-alive whose answer confirms them.
  void flushOutbox() {
    const std::vector<std::string> lines = outbox->takeUnsent(probesWritten);
    for (const std::string& line : lines) write(line);
    if (!lines.empty()) writeProbe();
  }

  void writeProbe() {
    ++probesWritten;
    write("{\"command\":\"keepalive\"}");
  }

  // The flags follow the request even while offline, so a logout made then also stops the
  // automatic sign-in at the next connection.
  void onRequest(const std::string& command, std::string line) {
    if (command == "leavematch") inRoom = false;
    if (command == "googlelogin") wantSignedIn = true;
    if (command == "googlelogout") wantSignedIn = false;
    if (state == State::Ready) {
      write(std::move(line));
      return;
    }
    // While Connecting, the line just joins the queue and the attempt under way sends or answers
    // it.
    pending.emplace_back(command, std::move(line));
    if (state == State::Idle) connect();
  }

  void connect() {
    state = State::Connecting;
    ServiceAddress address;
    const bool parsed = ServiceTransport::parseAddress(config.address, address);
    // A service started here on port 0 listens where the system put it.
    if (parsed && address.port == 0 && embedded) address.port = embedded->port();
    if (!parsed) {
      logLine("not an address: " + config.address);
      fail("The game service address is not HOST:PORT or tls://HOST:PORT.");
      return;
    }
    const uint64_t attempt = ++generation;
    connectTimer.expires_after(seconds(config.connectTimeoutSeconds));
    connectTimer.async_wait([this, attempt](const asio::error_code& error) {
      if (error || attempt != generation || state != State::Connecting) return;
      transport.close();
    });
    transport.connect(address, config.caFile, [this, attempt](const std::string& error, bool tlsRefused) {
      if (attempt != generation) return;
      connectTimer.cancel();
      if (tlsRefused) {
        // Never tried again in the clear: a service that cannot prove who it is gets nothing.
        logLine("TLS with " + shownAddress() + " failed: " + error);
        // The address goes to the log only: the game may show this text to the player.
        fail("The game service could not prove who it is, so the game did not sign in.");
        return;
      }
      if (!error.empty()) {
        connectFailed(error);
        return;
      }
      // Something that accepts but never answers the hello is no service either.
      connectTimer.expires_after(seconds(config.connectTimeoutSeconds));
      connectTimer.async_wait([this, attempt](const asio::error_code& timeout) {
        if (timeout || attempt != generation || state != State::Connecting) return;
        lost("no answer to the hello");
      });
      lastHeard = std::chrono::steady_clock::now();
      armSilence(attempt);
      Json::Value hello(Json::objectValue);
      hello["command"] = "hello";
      hello["device"] = identity.device;
      hello["secret"] = identity.secret;
      hello["name"] = identity.name;
      write(compact(hello));
      read(attempt);
    });
  }

  // The configured address as logs show it: an IPv6 address in brackets.
  std::string shownAddress() const {
    ServiceAddress address;
    if (!ServiceTransport::parseAddress(config.address, address)) return config.address;
    return (address.tls ? "tls://" : "") + vs::serviceAddressText(address.host, address.port);
  }

  void connectFailed(const std::string& why) {
    logLine("cannot connect to " + shownAddress() + ": " + why);
    if (config.startIfAbsent && !triedEmbedding) {
      triedEmbedding = true;
      startEmbedded();
      connect();
      return;
    }
    fail("The game service cannot be reached.");
    scheduleReconnect();
  }

  // A link on which nothing arrives for silenceSeconds is dead even while the system has not
  // noticed (a network cut leaves the socket open for minutes). The service answers every
  // keep-alive, so a live link is never silent that long.
  void armSilence(uint64_t attempt) {
    if (config.silenceSeconds <= 0) return;
    silenceTimer.expires_at(lastHeard + seconds(config.silenceSeconds));
    silenceTimer.async_wait([this, attempt](const asio::error_code& error) {
      if (error || attempt != generation || state == State::Idle) return;
      if (std::chrono::steady_clock::now() - lastHeard >= seconds(config.silenceSeconds)) {
        lost("nothing heard from the service for " + std::to_string(config.silenceSeconds) + " s");
        return;
      }
      armSilence(attempt);
    });
  }

  // A signed-in player is connected again by itself, with a growing pause between attempts
  // so that a service that is down is not hammered.
  void scheduleReconnect() {
    if (closing || !wantSignedIn) return;
    const double delay = reconnectDelay <= 0 ? config.reconnectFirstSeconds : reconnectDelay;
    reconnectDelay = std::min(delay * 2, config.reconnectMostSeconds);
    logLine("connecting again in " + std::to_string(delay) + " s");
    reconnectTimer.expires_after(seconds(delay));
    reconnectTimer.async_wait([this](const asio::error_code& error) {
      if (error || closing || state != State::Idle) return;
      connect();
    });
  }

  void startEmbedded() {
    vs::ServiceConfig service;
    if (!vs::splitListenAddress(config.address, service.listenAddress, service.port)) return;
    service.dataDir = config.dataDir;
    service.assetsDir = config.assetsDir;
    service.practice = true;
    service.practiceWaitSeconds = config.practiceWaitSeconds;
    service.verbose = config.verbose;
    if (config.verbose) {
      service.log = [](vs::LogLevel, const std::string& text) { std::fprintf(stderr, "[game service] %s\n", text.c_str()); };
    }
    auto running = std::make_unique<vs::GameService>(service);
    std::string error;
    if (!running->start(error)) {
      logLine("cannot run the game service here: " + error);
      return;
    }
    logLine("running the game service inside the program on " + shownAddress());
    embeddedPort = running->port();
    embedded = std::move(running);
  }

  // Answers what waits while the service cannot be reached.
  void fail(const std::string& text) {
    state = State::Idle;
    isConnected = false;
    // Emptied before any event goes out, so no request is answered twice. For example, a waiting
    // login and two requests of unlisted commands give one failed "googlelogin" and one "onerror".
    auto waiting = std::move(pending);
    pending.clear();
    bool reported = false;
    for (const auto& [command, line] : waiting) {
      std::optional<Json::Value> event = failureEvent(command, text);
      if (!event) continue;
      const bool error = (*event)["command"] == "onerror";
      if (error && reported) continue;  // one error for all the requests that waited
      reported = reported || error;
      emit(*event);
    }
  }

  void ready() {
    connectTimer.cancel();
    state = State::Ready;
    isConnected = true;
    triedEmbedding = false;
    reconnectDelay = 0;
    signedIn = false;
    probesWritten = 0;
    probesAnswered = 0;
    outbox->resendAll();
    const bool loginQueued = !pending.empty() && pending.front().first == "googlelogin";
    if (wantSignedIn && !loginQueued) {
      Json::Value login(Json::objectValue);
      login["command"] = "googlelogin";
      write(compact(login));
    }
    auto waiting = std::move(pending);
    pending.clear();
    for (auto& [command, line] : waiting) write(std::move(line));
    armKeepalive(generation);
  }

  void armKeepalive(uint64_t attempt) {
    keepalive.expires_after(seconds(config.keepaliveSeconds));
    keepalive.async_wait([this, attempt](const asio::error_code& error) {
      if (error || attempt != generation || state != State::Ready) return;
      writeProbe();
      armKeepalive(attempt);
    });
  }

  void read(uint64_t attempt) {
    transport.readLine(input, [this, attempt](const asio::error_code& error, std::size_t length) {
      if (attempt != generation) return;
      if (error) {
        lost(error == asio::error::not_found ? "a line from the service was too long" : error.message());
        return;
      }
      lastHeard = std::chrono::steady_clock::now();
      std::string line(asio::buffers_begin(input.data()),
                       asio::buffers_begin(input.data()) + static_cast<std::ptrdiff_t>(length - 1));
      input.consume(length);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      onLine(line);
      if (attempt == generation) read(attempt);
    });
  }

  void onLine(const std::string& line) {
    Json::Value event;
    ve::JsonLimits limits;
    limits.maxBytes = vs::kMaxLineBytes;
    if (!ve::parseJsonObject(line, event, limits) || !event["command"].isString()) return;
    const std::string command = event["command"].asString();
    const std::string code = event["ret_code"].isString() ? event["ret_code"].asString() : std::string();
    if (command == "keepalive") {
      // More answers than keep-alives written come from no service of ours.
      if (probesAnswered < probesWritten) outbox->confirm(++probesAnswered);
      return;
    }
    if (closing) return;  // nobody takes events any more
    if (command == "googlelogin" && code == "0" && state == State::Ready) {
      signedIn = true;
      flushOutbox();
    }
    if (command == "googlelogout" && code == "0") signedIn = false;
    if (command == "hello") {
      if (code == "0") {
        ready();
      } else {
        const std::string text = event["ret_msg"].isString() ? event["ret_msg"].asString() : "refused";
        logLine("the service refused this device: " + text);
        drop();
        fail("The game service refused this device: " + text);
      }
      return;
    }
    if (command == "googleleaderboard" || command == "googleachivement" || command == "googleinvitelist" ||
        command == "googleinvitations") {
      if (lists) lists(command, event["ret_msg"].isString() ? event["ret_msg"].asString() : std::string());
      return;
    }
    if (command == "fault") return;
    if (command == "onsetdata" && event["ret_msg"].isString()) {
      Json::Value payload;
      if (ve::parseJsonObject(event["ret_msg"].asString(), payload) && payload["setdatacom"].isString()) {
        const std::string what = payload["setdatacom"].asString();
        if (what == "setopp") inRoom = true;
        if (what == "myoutend" || what == "oppout" || what == "disconroom") inRoom = false;
      }
    }
    if (gameBacklog && gameBacklog() >= mostBacklog) {
      lost("the service sends more than the game can handle");
      return;
    }
    events(line);
  }

  // Lines go out one at a time, because overlapping async_write calls on one socket could mix
  // their bytes. A write in progress picks up the new line when it finishes.
  void write(std::string line) {
    line += '\n';
    output.push_back(std::move(line));
    if (!writing) writeNext(generation);
  }

  void writeNext(uint64_t attempt) {
    if (output.empty()) {
      writing = false;
      if (closing) {
        // Everything is out: the service reads to the end, handles every line and closes
        // its side, which the read in progress then sees.
        transport.shutdownSend();
      }
      return;
    }
    writing = true;
    transport.write(output.front(), [this, attempt](const asio::error_code& error, std::size_t) {
      if (attempt != generation) return;
      if (error) {
        writing = false;
        lost(error.message());
        return;
      }
      output.pop_front();
      writeNext(attempt);
    });
  }

  // Closes the socket; handlers of this connection do nothing from now on.
  void drop() {
    ++generation;
    transport.close();
    signedIn = false;
    connectTimer.cancel();
    keepalive.cancel();
    silenceTimer.cancel();
    output.clear();
    writing = false;
    input.consume(input.size());
    isConnected = false;
  }

  // The program ends. A connected service still gets the lines written so far (a score sent
  // just before the player closed the window): the sending side is closed once they are out
  // and the connection ends when the service has closed its own, after it has handled them,
  // or after kCloseSeconds. Requests still waiting for a connection are given up.
  void close() {
    reconnectTimer.cancel();
    if (state != State::Ready) {
      finish();
      return;
    }
    closing = true;
    keepalive.cancel();
    // A keep-alive after the last record lines: its answer, read before the service closes,
    // confirms them, so the outbox forgets only what the service has handled.
    if (signedIn && !outbox->empty()) writeProbe();
    closeTimer.expires_after(seconds(kCloseSeconds));
    closeTimer.async_wait([this](const asio::error_code& error) {
      if (error) return;
      logLine("the game service did not take the last lines in time");
      finish();
    });
    if (!writing) writeNext(generation);
  }

  void finish() {
    drop();
    closeTimer.cancel();
    reconnectTimer.cancel();
    work.reset();
    io.stop();
  }

  void lost(const std::string& why) {
    if (closing) {
      finish();
      return;
    }
    logLine("lost the game service: " + why);
    const bool wasConnecting = state == State::Connecting;
    drop();
    state = State::Idle;
    if (inRoom) {
      inRoom = false;
      Json::Value payload(Json::objectValue);
      payload["setdatacom"] = "disconroom";
      emit(hostEvent("onsetdata", "0", compact(payload)));
    }
    if (wasConnecting) fail("The game service closed the connection.");
    scheduleReconnect();
  }
};

ServiceConnection::ServiceConnection(const DesktopServiceConfig& config, Identity identity, EventSink events,
                                     ListSink lists)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->config = config;
  m_impl->identity = std::move(identity);
  m_impl->events = std::move(events);
  m_impl->lists = std::move(lists);
  m_impl->outbox = std::make_unique<ServiceOutbox>(config.outboxPath);
}

// Writes plain fields that the network thread reads, so it has to be called before start() or the
// first request. The function given is then called on the network thread.
void ServiceConnection::limitBacklog(std::function<std::size_t()> pending, std::size_t most) {
  m_impl->gameBacklog = std::move(pending);
  m_impl->mostBacklog = most;
}

ServiceConnection::~ServiceConnection() {
  Impl& impl = *m_impl;
  if (impl.thread.joinable()) {
    // Runs after every request posted before it.
    asio::post(impl.io, [&impl] { impl.close(); });
    // Waits for finish(), which takes up to about kCloseSeconds when the service is slow to take
    // the last lines. The posted handler refers to Impl, so the thread must end before Impl is
    // destroyed.
    impl.thread.join();
  }
  // Stopped after the join, so that an embedded service is still running to receive the last
  // lines.
  if (impl.embedded) impl.embedded->stop();
}

void ServiceConnection::start() {
  Impl& impl = *m_impl;
  // A second call does nothing. The check is not locked, so start() and request() belong on one
  // thread.
  if (impl.thread.joinable()) return;
  impl.thread = std::thread([&impl] { impl.io.run(); });
  // A request posted earlier may have begun connecting already, hence the check for Idle.
  asio::post(impl.io, [&impl] {
    if (impl.state == Impl::State::Idle) impl.connect();
  });
}

void ServiceConnection::request(const Json::Value& request) {
  Impl& impl = *m_impl;
  if (!impl.thread.joinable()) start();
  std::string command = request["command"].isString() ? request["command"].asString() : std::string();
  Json::Value outgoing = request;
  if (command == "startmatch" && !impl.config.practice) outgoing["practice"] = false;
  if (ServiceOutbox::keeps(command)) {
    asio::post(impl.io, [&impl, outgoing = std::move(outgoing)] { impl.onRecord(outgoing); });
    return;
  }
  std::string line = compact(outgoing);
  asio::post(impl.io, [&impl, command = std::move(command), line = std::move(line)]() mutable {
    impl.onRequest(command, std::move(line));
  });
}

bool ServiceConnection::connected() const { return m_impl->isConnected.load(); }

unsigned short ServiceConnection::embeddedPort() const { return m_impl->embeddedPort.load(); }
