// The service's rules: sign-in, matching, invitations, relaying, leaving, records, faults.
#include "ServiceCore.h"

#include <algorithm>
#include <sstream>

#include "PlayerName.h"
#include "PracticePlayer.h"
#include "ServiceSession.h"
#include "engine/files/JsonText.h"

namespace vs {
namespace {

bool plainId(const std::string& text, std::size_t low, std::size_t high) {
  if (text.size() < low || text.size() > high) return false;
  for (const char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// A command for log lines and replies: printable, short.
std::string shownCommand(const std::string& command) {
  std::string text;
  for (const char c : command.substr(0, 40)) text += (c >= 0x20 && c < 0x7f) ? c : '?';
  return text;
}

bool isInteger(const Json::Value& value, int64_t low, int64_t high, int64_t& out) {
  if (!value.isInt64()) return false;
  if (value.isDouble() && value.asDouble() != static_cast<double>(value.asInt64())) return false;
  const int64_t number = value.asInt64();
  if (number < low || number > high) return false;
  out = number;
  return true;
}

constexpr int64_t kMaxCount = 1000000000;
constexpr std::size_t kMaxInvitations = 8;
// Per-minute buckets kept at once; past it the refilled ones (which change nothing) go.
constexpr std::size_t kMaxBuckets = 4096;

// The "setmy" report of a member's own identity, as sign-in and a new room send it.
Json::Value setMyPayload(const Member& member) {
  Json::Value my(Json::objectValue);
  my["setdatacom"] = "setmy";
  my["name"] = member.name;
  my["realname"] = member.name;
  my["id"] = member.playerId;
  my["parid"] = member.parid;
  return my;
}

}  // namespace

ServiceCore::ServiceCore(const ServiceConfig& config) : m_config(config), m_acceptor(m_io), m_acceptRetry(m_io) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  m_writer.reset(builder.newStreamWriter());
}

ServiceCore::~ServiceCore() { stop(); }

std::chrono::steady_clock::time_point ServiceCore::now() const {
  return m_config.clock ? m_config.clock() : std::chrono::steady_clock::now();
}

bool ServiceCore::takePerMinute(std::map<std::string, RateBucket>& buckets, const std::string& key, double perMinute) {
  const auto time = now();
  auto found = buckets.find(key);
  if (found == buckets.end()) {
    if (buckets.size() >= kMaxBuckets) {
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
  if (after >= before) {
    m_queuedBytes += after - before;
  } else {
    m_queuedBytes -= before - after;
  }
}

void ServiceCore::keepOutputBudget() {
  while (m_queuedBytes.load() > m_config.outputBudgetBytes) {
    std::shared_ptr<Session> slowest;
    for (const auto& session : m_sessions) {
      if (session->open() && session->queuedBytes() > 0 &&
          (!slowest || session->queuedBytes() > slowest->queuedBytes())) {
        slowest = session;
      }
    }
    if (!slowest) return;
    // Cutting gives its output up at once, so the walk above is not repeated for nothing.
    slowest->cut("not reading: the service's output budget is spent and this connection had the most waiting");
  }
}

std::string ServiceCore::write(const Json::Value& value) {
  std::ostringstream stream;
  m_writer->write(value, &stream);
  return stream.str();
}

void ServiceCore::log(LogLevel level, const std::string& text) const {
  if (!m_config.log) return;
  if (level == LogLevel::Info && !m_config.verbose) return;
  m_config.log(level, text);
}

Json::Value ServiceCore::event(const char* command, const char* code, const std::string& message) {
  Json::Value value(Json::objectValue);
  value["command"] = command;
  value["ret_code"] = code;
  value["ret_msg"] = message;
  return value;
}

bool ServiceCore::start(std::string& error) {
  if (!m_store.open(m_config.dataDir, error)) return false;
  asio::error_code code;
  const asio::ip::address address = asio::ip::make_address(m_config.listenAddress, code);
  if (code) {
    error = "not an address: " + m_config.listenAddress;
    return false;
  }
  const asio::ip::tcp::endpoint endpoint(address, m_config.port);
  m_acceptor.open(endpoint.protocol(), code);
  if (!code) m_acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), code);
  if (!code) m_acceptor.bind(endpoint, code);
  if (!code) m_acceptor.listen(asio::socket_base::max_listen_connections, code);
  if (code) {
    error = "cannot listen on " + m_config.listenAddress + ":" + std::to_string(m_config.port) + ": " + code.message();
    asio::error_code ignored;
    m_acceptor.close(ignored);
    return false;
  }
  m_port = m_acceptor.local_endpoint(code).port();
  accept();
  m_running = true;
  m_thread = std::thread([this] { m_io.run(); });
  log(LogLevel::Info, "listening on " + m_config.listenAddress + ":" + std::to_string(m_port));
  return true;
}

void ServiceCore::stop() {
  if (!m_thread.joinable()) return;
  asio::post(m_io, [this] {
    // Going down is not leaving: members see their connection end, not the opponent go.
    m_stopping = true;
    asio::error_code ignored;
    m_acceptor.close(ignored);
    const auto sessions = m_sessions;
    for (const auto& session : sessions) session->close(std::string());
    for (const auto& practice : m_practice) practice->stop();
    m_practice.clear();
    m_io.stop();
  });
  m_thread.join();
  m_running = false;
  m_sessions.clear();
  m_waiting.clear();
  m_invitations.clear();
}

void ServiceCore::accept() {
  m_acceptor.async_accept([this](const asio::error_code& code, asio::ip::tcp::socket socket) {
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
    asio::error_code endpointError;
    const auto remote = socket.remote_endpoint(endpointError);
    const std::string address = endpointError ? std::string("?") : remote.address().to_string();
    const char* refusal = nullptr;
    if (endpointError) {
      refusal = "its address cannot be read";
    } else if (m_sessions.size() >= m_config.maxConnections) {
      refusal = "too many connections";
    } else if (m_addressConnections[address] >= m_config.maxConnectionsPerAddress) {
      refusal = "too many connections from its address";
    }
    if (refusal) {
      // Said once until a connection is taken again, so a crowd of them cannot fill the log.
      if (!m_refusingConnections) log(LogLevel::Warning, std::string("refused a connection from ") + address + ": " + refusal);
      m_refusingConnections = true;
      if (m_addressConnections[address] == 0) m_addressConnections.erase(address);
      asio::error_code ignored;
      socket.close(ignored);
    } else {
      m_refusingConnections = false;
      auto session = std::make_shared<Session>(*this, std::move(socket), m_nextSession++, address);
      m_sessions.insert(session);
      ++m_addressConnections[address];
      log(LogLevel::Info, "connected " + session->label());
      session->start();
    }
    accept();
  });
}

void ServiceCore::countRequest(const std::string& command) {
  std::lock_guard<std::mutex> lock(m_countMutex);
  ++m_counts[command];
}

std::size_t ServiceCore::handledCount(const std::string& command) const {
  std::lock_guard<std::mutex> lock(m_countMutex);
  const auto found = m_counts.find(command);
  return found == m_counts.end() ? 0 : found->second;
}

Json::Value ServiceCore::setData(const Json::Value& payload) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return event("onsetdata", "0", Json::writeString(builder, payload));
}

void ServiceCore::onRequest(const std::shared_ptr<Session>& session, const Json::Value& request) {
  const std::string command = request["command"].asString();
  if (m_config.verbose) log(LogLevel::Info, session->label() + " " + shownCommand(command));
  // Counted once handled, so a test that sees the count also sees what the request did.
  bool counted = false;
  handleRequest(session, command, request, counted);
  if (counted) countRequest(command);
}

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
  static const std::set<std::string> kKnown = {
      "startmatch", "googleinvite", "googleinviteview", "gcminviteedok", "googleinviteedok",
      "googleleaderboard", "googleachivement", "gamestart", "leavematch", "sendmessage",
      "changeleaderboard_multiwin", "unlockachivement", "changejavadata"};
  if (kKnown.count(command) == 0) {
    session->deliver(event("onerror", "1", "Unknown request \"" + shownCommand(command) + "\"."));
    return;
  }
  counted = true;
  if (command == "leavematch") {
    leave(*session, true);
    return;
  }
  if (!session->signedIn) {
    session->deliver(event("onerror", "1", "Sign in to the game service first."));
    return;
  }
  if (command == "startmatch") {
    const Json::Value& practice = request["practice"];
    startMatch(session, !(practice.isBool() && !practice.asBool()));
  } else if (command == "googleinvite") {
    invite(session);
  } else if (command == "googleinviteview" || command == "gcminviteedok" || command == "googleinviteedok") {
    acceptInvitation(session, command);
  } else if (command == "gamestart") {
    if (session->room) {
      session->room->started = true;
      for (const auto& weak : session->room->members) {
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
    } else if (!session->room) {
      session->deliver(event("onerror", "1", "There is no other player to send to."));
    } else if (!relay(*session, payload.asString())) {
      session->deliver(event("onerror", "1", "The message is too long to pass on."));
    }
  } else if (command == "googleleaderboard") {
    sendLeaderboard(*session);
  } else if (command == "googleachivement") {
    sendAchievements(*session);
  } else {
    records(*session, command, request);
  }
}

void ServiceCore::hello(const std::shared_ptr<Session>& session, const Json::Value& request) {
  const Json::Value& device = request["device"];
  const Json::Value& secret = request["secret"];
  const Json::Value& name = request["name"];
  if (session->helloDone) {
    session->deliver(event("onerror", "1", "The hello was already given."));
    return;
  }
  auto refuse = [&](const std::string& text, const std::string& reason) {
    Json::Value answer = event("hello", "1", text);
    session->deliver(answer);
    session->close(reason);
  };
  if (!device.isString() || !plainId(device.asString(), 1, kMaxDeviceIdBytes)) {
    refuse("The hello needs a \"device\" of 1 to 64 letters, digits, '-' or '_'.", "bad hello");
    return;
  }
  if (!secret.isString() || !plainId(secret.asString(), kMinSecretBytes, kMaxSecretBytes)) {
    refuse("The hello needs a \"secret\" of 32 to 128 letters, digits, '-' or '_'.", "bad hello");
    return;
  }
  std::string shown = name.isString() ? cleanName(name.asString()) : std::string();
  if (shown.empty()) shown = "Player";
  PlayerRecord record;
  const auto mayRegister = [&] {
    return takePerMinute(m_registrations, session->address(), m_config.registrationsPerMinute);
  };
  switch (m_store.signInDevice(device.asString(), secret.asString(), shown, record, mayRegister)) {
    case ServiceStore::DeviceResult::Refused:
      refuse("This device is registered with another secret.", "wrong secret for a known device");
      return;
    case ServiceStore::DeviceResult::Limited:
      refuse("Too many new devices from this address; try again in a minute.",
             "too many new devices from " + session->address());
      return;
    case ServiceStore::DeviceResult::Failed:
      refuse("The service cannot keep records right now.", "store failed at hello");
      return;
    case ServiceStore::DeviceResult::Registered:
      log(LogLevel::Info, "registered a new device for player " + record.playerId);
      break;
    case ServiceStore::DeviceResult::Known:
      break;
  }
  // One live connection per device: the newer replaces the older.
  for (const auto& other : std::vector<std::shared_ptr<Session>>(m_sessions.begin(), m_sessions.end())) {
    if (other != session && other->helloDone && other->device == device.asString()) {
      other->deliver(event("onerror", "1", "This device connected again; this connection ends."));
      other->close("replaced by a newer connection of the same device");
    }
  }
  session->device = device.asString();
  session->name = shown;
  session->playerId = record.playerId;
  session->playerKey = record.key;
  session->helloDone = true;
  session->deliver(event("hello", "0", std::string()));
}

void ServiceCore::signIn(Session& session) {
  session.signedIn = true;
  session.deliver(event("googlelogin", "0", std::string()));
  session.deliver(setData(setMyPayload(session)));
  if (const auto cloud = m_store.cloud(session.playerKey)) {
    Json::Value value(Json::objectValue);
    value["m_win"] = Json::Int64(cloud->win);
    value["m_draw"] = Json::Int64(cloud->draw);
    value["m_lose"] = Json::Int64(cloud->lose);
    Json::Value payload(Json::objectValue);
    payload["setdatacom"] = "checksavedata";
    payload["value"] = write(value);
    session.deliver(setData(payload));
  }
  const auto pending = m_invitations.find(session.playerId);
  if (pending != m_invitations.end()) {
    for (const auto& weak : pending->second) {
      const auto inviter = weak.lock();
      if (inviter && inviter->open() && inviter->signedIn && inviter->inviting && !inviter->room) {
        session.deliver(event("gcminviteed", "0", inviter->name));
        break;
      }
    }
  }
}

void ServiceCore::signOut(Session& session) {
  leave(session, false);
  session.signedIn = false;
  session.deliver(event("googlelogout", "0", std::string()));
}

bool ServiceCore::idle(const Session& session) const {
  return session.open() && session.helloDone && session.signedIn && !session.room && !session.waiting &&
         !session.inviting;
}

void ServiceCore::stopWaiting(Session& session) {
  if (session.practiceTimer) session.practiceTimer->cancel();
  if (!session.waiting) return;
  session.waiting = false;
  m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                 [&](const std::weak_ptr<Session>& weak) { return weak.lock().get() == &session; }),
                  m_waiting.end());
}

void ServiceCore::startMatch(const std::shared_ptr<Session>& session, bool practiceAllowed) {
  if (session->room) {
    session->deliver(event("onerror", "1", "Leave the current match first."));
    return;
  }
  if (session->waiting) return;
  session->inviting = false;
  while (!m_waiting.empty()) {
    const auto other = m_waiting.front().lock();
    m_waiting.pop_front();
    if (!other || !other->open() || !other->waiting || other->room || other->playerId == session->playerId) {
      if (other && other->playerId == session->playerId) other->waiting = false;
      continue;
    }
    formRoom(other, session);
    return;
  }
  session->waiting = true;
  m_waiting.push_back(session);
  if (m_config.practice && practiceAllowed) {
    session->practiceTimer = std::make_unique<asio::steady_timer>(m_io);
    session->practiceTimer->expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(m_config.practiceWaitSeconds)));
    std::weak_ptr<Member> weak = session;
    session->practiceTimer->async_wait([this, weak](const asio::error_code& code) {
      if (code) return;
      const auto member = weak.lock();
      if (!member) return;
      const auto waiting = std::static_pointer_cast<Session>(member);
      if (waiting->open() && waiting->waiting && !waiting->room) seatPractice(waiting);
    });
  }
}

void ServiceCore::seatPractice(const std::shared_ptr<Session>& session) {
  auto practice = PracticePlayer::create(*this);
  if (!practice) {
    log(LogLevel::Warning, "the practice player cannot play: no stage file below \"" + m_config.assetsDir + "\"");
    return;
  }
  m_practice.insert(practice);
  m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                 [&](const std::weak_ptr<Session>& weak) { return weak.lock() == session; }),
                  m_waiting.end());
  formRoom(session, practice);
}

void ServiceCore::invite(const std::shared_ptr<Session>& session) {
  if (session->room) {
    session->deliver(event("onerror", "1", "Leave the current match first."));
    return;
  }
  if (!takePerMinute(m_invitesSent, session->playerId, m_config.invitesSentPerMinute)) {
    session->deliver(event("onerror", "1", "Too many invitations; wait a minute before inviting again."));
    return;
  }
  int invited = 0;
  // A walk over a copy: a delivery may cut a connection, and nothing here may change what is walked.
  const std::vector<std::shared_ptr<Session>> sessions(m_sessions.begin(), m_sessions.end());
  for (const auto& other : sessions) {
    if (other == session || other->playerId == session->playerId || !idle(*other)) continue;
    // Each player keeps the newest few open invitations, one per inviter.
    // An inviter who asks again only moves its invitation to the newest place: the invitee
    // has been told once, and a repeated request must not reach every idle player again.
    auto& list = m_invitations[other->playerId];
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const std::weak_ptr<Session>& weak) { return weak.lock() == session; });
    // A player is told of a bounded number of invitations a minute, whoever sends them.
    if (!known && !takePerMinute(m_invitesReceived, other->playerId, m_config.invitesReceivedPerMinute)) continue;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::weak_ptr<Session>& weak) {
                                const auto inviter = weak.lock();
                                return !inviter || inviter == session || !inviter->open();
                              }),
               list.end());
    if (list.size() >= kMaxInvitations) list.erase(list.begin());
    list.push_back(session);
    if (!known) other->deliver(event("googleinviteed", "0", session->name));
    ++invited;
  }
  if (invited == 0) {
    session->deliver(event("onerror", "1", "No other signed-in player is free to invite right now."));
    return;
  }
  stopWaiting(*session);
  session->inviting = true;
}

void ServiceCore::acceptInvitation(const std::shared_ptr<Session>& session, const std::string& command) {
  if (session->room) {
    session->deliver(event("onerror", "1", "Leave the current match first."));
    return;
  }
  const auto found = m_invitations.find(session->playerId);
  std::shared_ptr<Session> inviter;
  if (found != m_invitations.end()) {
    for (auto it = found->second.rbegin(); it != found->second.rend() && !inviter; ++it) {
      const auto candidate = it->lock();
      if (candidate && candidate != session && candidate->open() && candidate->signedIn && candidate->inviting &&
          !candidate->room) {
        inviter = candidate;
      }
    }
    m_invitations.erase(found);
  }
  if (!inviter) {
    session->deliver(event("onerror", "1",
                           command == "googleinviteview" ? "There are no invitations." : "The invitation is no longer open."));
    return;
  }
  stopWaiting(*session);
  session->inviting = false;
  formRoom(inviter, session);
}

void ServiceCore::formRoom(const std::shared_ptr<Member>& a, const std::shared_ptr<Member>& b) {
  auto room = std::make_shared<Room>();
  room->id = m_nextRoom++;
  room->members[0] = a;
  room->members[1] = b;
  for (const auto& member : {a, b}) {
    member->room = room;
    if (!member->isPractice()) {
      auto& session = static_cast<Session&>(*member);
      stopWaiting(session);
      session.inviting = false;
    }
  }
  a->parid = "r" + std::to_string(room->id) + "-" + randomHex(6);
  do {
    b->parid = "r" + std::to_string(room->id) + "-" + randomHex(6);
  } while (b->parid == a->parid);
  log(LogLevel::Info, "room " + std::to_string(room->id) + ": " + a->label() + " and " + b->label());
  for (int side = 0; side < 2; ++side) {
    Member& me = side == 0 ? *a : *b;
    Member& opp = side == 0 ? *b : *a;
    me.deliver(setData(setMyPayload(me)));
    Json::Value identity(Json::objectValue);
    identity["command"] = "sendmydata";
    identity["name"] = opp.name;
    identity["realname"] = opp.name;
    identity["id"] = opp.playerId;
    identity["parid"] = opp.parid;
    identity["practice"] = opp.isPractice();
    me.deliver(event("onmessage", "0", write(identity)));
    Json::Value other(Json::objectValue);
    other["setdatacom"] = "setopp";
    other["name"] = opp.name;
    other["practice"] = opp.isPractice();
    me.deliver(setData(other));
  }
}

bool ServiceCore::relay(Member& from, const std::string& payload) {
  if (!from.room) return true;
  std::shared_ptr<Member> target;
  for (const auto& weak : from.room->members) {
    const auto member = weak.lock();
    if (member && member.get() != &from) target = member;
  }
  if (!target) return true;
  // Escaping can make the relayed line longer than the payload's own request: a line the
  // receiver could not read is refused here.
  const uint64_t sequence = ++m_relaySequence;
  std::string line = relayLine(payload, sequence);
  if (line.size() > kMaxLineBytes) return false;
  double delay = 0;
  if (const auto fault = m_faults.find(from.name); fault != m_faults.end() && !from.isPractice()) {
    if (fault->second.dropFrom) return true;
    delay = std::max(delay, fault->second.delayFrom);
  }
  if (const auto fault = m_faults.find(target->name); fault != m_faults.end() && !target->isPractice()) {
    if (fault->second.dropTo) return true;
    delay = std::max(delay, fault->second.delayTo);
  }
  if (delay <= 0 && target->delayed.empty() && !target->isPractice()) {
    // The common case, written straight to its line.
    static_cast<Session&>(*target).sendLine(std::move(line));
    return true;
  }
  Json::Value message = event("onmessage", "0", payload);
  message["seq"] = Json::UInt64(sequence);
  deliverRelayed(*target, std::move(message), delay);
  return true;
}

std::string ServiceCore::relayLine(const std::string& payload, uint64_t sequence) {
  static constexpr char kHead[] = "{\"command\":\"onmessage\",\"ret_code\":\"0\",\"ret_msg\":\"";
  static const char kHex[] = "0123456789abcdef";
  std::string line;
  line.reserve(sizeof kHead + payload.size() + payload.size() / 8 + 4);
  line.append(kHead);
  for (const char c : payload) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      line += '\\';
      line += c;
    } else if (byte < 0x20) {
      switch (c) {
        case '\n': line.append("\\n"); break;
        case '\t': line.append("\\t"); break;
        case '\r': line.append("\\r"); break;
        default:
          line.append("\\u00");
          line += kHex[byte >> 4];
          line += kHex[byte & 0x0f];
      }
    } else {
      line += c;
    }
  }
  line.append("\",\"seq\":").append(std::to_string(sequence)).append("}");
  return line;
}

void ServiceCore::deliverRelayed(Member& target, Json::Value message, double delay) {
  if (delay <= 0 && target.delayed.empty()) {
    target.deliver(message);
    return;
  }
  const auto due = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(delay));
  const bool arm = target.delayed.empty();
  target.delayed.emplace_back(due, std::move(message));
  if (arm) releaseDelayed(target.shared_from_this());
}

void ServiceCore::releaseDelayed(const std::shared_ptr<Member>& target) {
  const auto now = std::chrono::steady_clock::now();
  while (!target->delayed.empty() && target->delayed.front().first <= now) {
    Json::Value message = std::move(target->delayed.front().second);
    target->delayed.pop_front();
    target->deliver(message);
  }
  if (target->delayed.empty()) return;
  target->m_delayTimer.expires_at(target->delayed.front().first);
  std::weak_ptr<Member> weak = target;
  target->m_delayTimer.async_wait([this, weak](const asio::error_code& code) {
    if (code) return;
    if (const auto member = weak.lock()) releaseDelayed(member);
  });
}

void ServiceCore::leave(Member& member, bool tellLeaver) {
  if (!member.isPractice()) {
    auto& session = static_cast<Session&>(member);
    stopWaiting(session);
    session.inviting = false;
  }
  const std::shared_ptr<Room> room = member.room;
  if (tellLeaver) {
    Json::Value payload(Json::objectValue);
    payload["setdatacom"] = "myoutend";
    member.deliver(setData(payload));
  }
  if (!room) return;
  log(LogLevel::Info, "room " + std::to_string(room->id) + ": " + member.label() + " left");
  for (const auto& weak : room->members) {
    const auto other = weak.lock();
    if (!other) continue;
    other->room.reset();
    other->delayed.clear();
    other->m_delayTimer.cancel();
    if (other.get() == &member) continue;
    Json::Value payload(Json::objectValue);
    payload["setdatacom"] = "oppout";
    other->deliver(setData(payload));
    if (other->isPractice()) {
      auto practice = std::static_pointer_cast<PracticePlayer>(other);
      practice->stop();
      m_practice.erase(practice);
    }
  }
  if (member.isPractice()) {
    auto practice = std::static_pointer_cast<PracticePlayer>(member.shared_from_this());
    practice->stop();
    m_practice.erase(practice);
  }
}

void ServiceCore::onClosed(const std::shared_ptr<Session>& session) {
  if (m_sessions.erase(session) == 0) return;
  if (const auto count = m_addressConnections.find(session->address());
      count != m_addressConnections.end() && --count->second == 0) {
    m_addressConnections.erase(count);
  }
  if (m_stopping) return;
  log(LogLevel::Info, "closed " + session->label());
  leave(*session, false);
  session->signedIn = false;
}

void ServiceCore::records(Session& session, const std::string& command, const Json::Value& request) {
  int64_t number = 0;
  if (command == "changeleaderboard_multiwin") {
    if (!isInteger(request["value"], 0, kMaxCount, number)) {
      session.deliver(event("onerror", "1", "\"changeleaderboard_multiwin\" needs a whole \"value\" from 0."));
      return;
    }
    if (!m_store.setScore(session.playerKey, number)) log(LogLevel::Warning, "could not store a score");
  } else if (command == "unlockachivement") {
    const Json::Value& key = request["value"];
    if (!key.isString() || !plainId(key.asString(), 1, 64) || !isInteger(request["subvalue"], 0, kMaxCount, number)) {
      session.deliver(event("onerror", "1",
                            "\"unlockachivement\" needs a key \"value\" and a whole \"subvalue\" from 0."));
      return;
    }
    switch (m_store.unlockAchievement(session.playerKey, key.asString(), number, kMaxAchievementKeys)) {
      case ServiceStore::AchievementResult::Stored:
        break;
      case ServiceStore::AchievementResult::Full:
        session.deliver(event("onerror", "1",
                              "A player keeps at most " + std::to_string(kMaxAchievementKeys) +
                                  " achievements; \"" + key.asString() + "\" was not kept."));
        break;
      case ServiceStore::AchievementResult::Failed:
        log(LogLevel::Warning, "could not store an achievement");
        break;
    }
  } else if (command == "changejavadata") {
    const Json::Value& text = request["value"];
    Json::Value record;
    ve::JsonLimits limits;
    limits.maxBytes = 4096;
    limits.maxDepth = 4;
    CloudRecord cloud;
    if (!text.isString() || !ve::parseJsonObject(text.asString(), record, limits) ||
        !isInteger(record.get("m_win", 0), 0, kMaxCount, cloud.win) ||
        !isInteger(record.get("m_draw", 0), 0, kMaxCount, cloud.draw) ||
        !isInteger(record.get("m_lose", 0), 0, kMaxCount, cloud.lose)) {
      session.deliver(event("onerror", "1",
                            "\"changejavadata\" needs a JSON text \"value\" with whole \"m_win\", \"m_draw\", "
                            "\"m_lose\" from 0."));
      return;
    }
    if (!m_store.setCloud(session.playerKey, cloud)) log(LogLevel::Warning, "could not store a cloud record");
  }
}

void ServiceCore::sendLeaderboard(Session& session) {
  Json::Value list(Json::arrayValue);
  int rank = 0;
  for (const LeaderEntry& entry : m_store.topScores(kLeaderboardSize)) {
    Json::Value row(Json::objectValue);
    row["rank"] = ++rank;
    row["name"] = entry.name;
    row["score"] = Json::Int64(entry.score);
    list.append(row);
  }
  Json::Value payload(Json::objectValue);
  payload["leaderboard"] = list;
  session.deliver(event("googleleaderboard", "0", write(payload)));
}

void ServiceCore::sendAchievements(Session& session) {
  Json::Value list(Json::arrayValue);
  for (const AchievementEntry& entry : m_store.achievements(session.playerKey, kMaxAchievementKeys)) {
    Json::Value row(Json::objectValue);
    row["key"] = entry.key;
    row["value"] = Json::Int64(entry.value);
    list.append(row);
  }
  Json::Value payload(Json::objectValue);
  payload["achievements"] = list;
  session.deliver(event("googleachivement", "0", write(payload)));
}

std::vector<std::shared_ptr<Session>> ServiceCore::sessionsNamed(const std::string& name) const {
  std::vector<std::shared_ptr<Session>> found;
  for (const auto& session : m_sessions) {
    if (session->helloDone && session->name == name) found.push_back(session);
  }
  return found;
}

void ServiceCore::fault(const std::shared_ptr<Session>& session, const Json::Value& request) {
  // Before its hello a connection has nothing else to do here, so a refusal ends it.
  auto refuse = [&](const std::string& text) {
    session->deliver(event("onerror", "1", text));
    if (!session->helloDone) session->close("a refused request before the hello");
  };
  if (!m_config.faults) {
    session->logRefusal("refused a fault request from " + session->label() + ": faults are not enabled");
    refuse("Faults are not enabled on this service.");
    return;
  }
  const Json::Value& action = request["action"];
  const Json::Value& player = request["player"];
  const Json::Value& directionValue = request.get("direction", "both");
  const Json::Value& seconds = request.get("seconds", 0);
  if (!action.isString() || !player.isString() || !directionValue.isString() || !seconds.isNumeric()) {
    refuse("A fault needs a text \"action\" and \"player\".");
    return;
  }
  const std::string direction = directionValue.asString();
  const bool from = direction == "from" || direction == "both";
  const bool to = direction == "to" || direction == "both";
  if (!from && !to) {
    refuse("A fault's \"direction\" is \"from\", \"to\" or \"both\".");
    return;
  }
  const std::string name = player.asString();
  const std::string what = action.asString();
  if (what == "drop") {
    Fault& fault = m_faults[name];
    fault.dropFrom = fault.dropFrom || from;
    fault.dropTo = fault.dropTo || to;
  } else if (what == "delay") {
    const double value = seconds.asDouble();
    if (!(value >= 0 && value <= 60)) {
      refuse("A delay is 0 to 60 \"seconds\".");
      return;
    }
    Fault& fault = m_faults[name];
    if (from) fault.delayFrom = value;
    if (to) fault.delayTo = value;
  } else if (what == "clear") {
    m_faults.erase(name);
  } else if (what == "cut") {
    for (const auto& target : sessionsNamed(name)) target->close("cut on request (fault)");
  } else {
    refuse("A fault's \"action\" is \"drop\", \"delay\", \"cut\" or \"clear\".");
    return;
  }
  session->control = true;
  log(LogLevel::Warning, "fault " + what + " for player \"" + name + "\"");
  session->deliver(event("fault", "0", std::to_string(sessionsNamed(name).size())));
}

}  // namespace vs
