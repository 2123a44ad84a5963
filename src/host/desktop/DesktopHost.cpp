// The development host: records calls, shows notices over the running scene, opens links,
// answers device queries and plays a minimal local game service.
#include "engine/files/JsonText.h"
#include "host/desktop/DesktopHost.h"

#include <json/reader.h>
#include <json/writer.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/DiagnosticLog.h"
#include "engine/director/Director.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/thread/EngineThreadQueue.h"
#include "app/AppManager.h"
#include "host/HostCalls.h"
#include "host/NativeEntryPoints.h"
#include "host/desktop/DesktopHostConfig.h"
#include "host/desktop/DesktopLinkToast.h"
#include "host/desktop/DesktopLocale.h"
#include "host/desktop/DesktopToast.h"
#include "host/desktop/DesktopServiceConfig.h"
#include "host/desktop/DesktopServiceScreens.h"
#include "host/desktop/ServiceOutbox.h"

// POSIX leaves it to the program to declare environ. spawnXdgOpen passes it on so that the child
// sees the same display and session variables.
extern char** environ;

namespace {
constexpr const char* kStorePageAddress = "https://play.google.com/store/apps/details?id=";
constexpr const char* kMakerStoreAddress = "https://play.google.com/store/apps/developer?id=Zorvane";
constexpr const char* kMakerVideoAddress = "https://www.youtube.com/@zorvane";

// A missing argument and one that is not a string both read as empty text, so callers need a
// single test. linkAddress, for one, turns an empty package id into "no link".
std::string argumentText(const std::vector<HostValue>& arguments, size_t index) {
  if (index >= arguments.size()) return std::string();
  if (const auto* text = std::get_if<std::string>(&arguments[index])) return *text;
  return std::string();
}

// An empty indentation makes JsonCpp write the value on one line, without layout white space.
std::string writeCompact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

// A version 4 UUID from the system's random source.
std::string randomUuid() {
  std::random_device source;
  unsigned char bytes[16];
  // Each draw supplies four bytes, low byte first, so four draws fill the sixteen.
  for (size_t i = 0; i < sizeof bytes; i += 4) {
    const unsigned value = source();
    for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(value >> (8 * k));
  }
  // Keeps the low four bits and sets the version digit to 4: 0xab becomes 0x4b.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  // Keeps the low six bits and sets the two variant bits to binary 10: 0xff becomes 0xbf, so this
  // digit is 8, 9, a or b.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < sizeof bytes; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the groups 8-4-4-4-12, 36 characters in all, the
    // form isUuidText expects.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0f];
  }
  return text;
}

// Accepts the form randomUuid writes: lower-case hex with dashes at the four fixed places. The
// version and variant digits are not checked. Upper-case digits fail, and deviceUuid then replaces
// the stored id.
bool isUuidText(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

// Starts xdg-open with the address as its single argument; no shell is involved. The child
// is reaped by a detached thread so no zombie is left behind.
void spawnXdgOpen(const std::string& address) {
  // argv needs writable char pointers, so both strings are local copies. They must last until
  // posix_spawnp returns; after that the child has its own.
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // A non-zero result means that no child was started, so there is nothing to wait for.
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return;
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
}

// A secret is 64 hex digits; anything else in the file is replaced.
bool isSecretText(const std::string& text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Eight draws of eight hex digits give the 64 that isSecretText asks for. The lowest four bits
// come first: a draw of 0x1234abcd is written "dcba4321".
std::string randomSecret() {
  std::random_device source;
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 8; ++i) {
    const unsigned value = source();
    for (int k = 0; k < 8; ++k) text += kHex[(value >> (4 * k)) & 0x0f];
  }
  return text;
}

// Hands a service event to the game, and to the service screens on the engine thread. An
// error that a screen shows (the service could not be reached while signing in or waiting)
// does not reach the game as well.
void routeServiceEvent(const std::shared_ptr<DesktopServiceScreens>& screens, const std::string& text) {
  Json::Value event;
  // Text that is not a JSON object with a string command cannot be routed, so the game gets it
  // unchanged.
  if (!ve::parseJsonObject(text, event) || !event["command"].isString()) {
    NativeZvPlayGameMessageEnd(text);
    return;
  }
  const std::string command = event["command"].asString();
  if (command == "onerror") {
    const std::string message = event["ret_msg"].isString() ? event["ret_msg"].asString() : std::string();
    // Whether a screen takes the error is known only on the engine thread, so the choice to
    // forward it is made inside the task. The task holds its own reference to the screens and may
    // outlive the host.
    ve::EngineThreadQueue::instance().post([screens, text, message] {
      if (!screens->onError(message)) NativeZvPlayGameMessageEnd(text);
    });
    return;
  }
  // Other events reach the game as the original text. The two commands below also go to the
  // screens, as the parsed value.
  NativeZvPlayGameMessageEnd(text);
  if (command == "googlelogin" || command == "onsetdata") {
    ve::EngineThreadQueue::instance().post([screens, event] { screens->onEvent(event); });
  }
}

// The game's requests about invitations received: open the list, or acknowledge one that came
// (at sign-in, or while running).
bool isInvitationRequest(const std::string& command) {
  return command == "googleinviteview" || command == "gcminviteedok" || command == "googleinviteedok";
}

// Hands an event to the game on the engine thread.
void postEvent(const Json::Value& event) {
  // Serialised before posting, so the task owns plain text and does not depend on the caller's
  // value.
  const std::string text = writeCompact(event);
  ve::EngineThreadQueue::instance().post([text] { NativeZvPlayGameMessageEnd(text); });
}
}  // namespace

// The service's list callback holds `this` and uses the mutex, overlay text and screens. Ending
// the connection in the destructor body does so while all of these members still exist.
DesktopHost::~DesktopHost() { m_service.reset(); }

std::optional<HostValue> DesktopHost::callStatic(const HostMethod& method,
                                                 const std::vector<HostValue>& arguments) {
  HostCallRecord record{method.wrapper, method.methodName, {}};
  for (const HostValue& argument : arguments) record.arguments.push_back(hostValueText(argument));
  {
    // The lock covers the append alone and is released before answer() runs. The mutex is not
    // recursive, so a link opener that reads calls() would otherwise deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(record));
  }
  if (desktopHostConfig().verbose) {
    std::string line = std::string("[host] ") + method.wrapper;
    for (const HostValue& argument : arguments) {
      line += ' ';
      line += hostValueText(argument);
    }
    std::printf("%s\n", line.c_str());
  }
  return answer(method, arguments);
}

// Picks the answer by wrapper name: toasts first, then links, then the device queries and the game
// service. An unknown wrapper gets monostate, so callStatic returns a filled optional for it too.
HostValue DesktopHost::answer(const HostMethod& method, const std::vector<HostValue>& arguments) {
  const std::string wrapper = method.wrapper;
  const DesktopHostConfig& config = desktopHostConfig();
  if (wrapper == "toast") {
    showToast(argumentText(arguments, 0));
    return std::monostate{};
  }
  const std::string link = linkAddress(method, arguments);
  // Empty also covers a store call whose package id was rejected. It matches none of the names
  // below and ends as monostate, with nothing opened.
  if (!link.empty()) {
    openLink(link);
    return std::monostate{};
  }
  if (wrapper == "checkNet") return true;
  if (wrapper == "showMidAd") return int32_t(0);
  if (wrapper == "getDeviceUuid") return deviceUuid();
  if (wrapper == "getDeviceLanguage") {
    // A configured language takes the same path as the environment's locale, so both may be full
    // locale names: "he_IL.UTF-8" gives "iw_IL".
    return deviceLanguageCode(config.lang.empty() ? environmentLocale() : config.lang);
  }
  if (wrapper == "getDeviceCountry" || wrapper == "gdpr_getDeviceCountry") {
    // A configured country is returned as written, while the environment's locale is parsed first:
    // "pt_BR.UTF-8" gives "BR", and "C" gives an empty country.
    return config.country.empty() ? deviceCountryCode(environmentLocale()) : config.country;
  }
  if (wrapper == "zvPlayGameMessage") return gameServiceReply(argumentText(arguments, 0));
  return std::monostate{};
}

// The returned text tells only whether the request could be read: ret_code "1" for malformed text,
// "0" otherwise. Outcomes, failures included, reach the game later as separate events.
std::string DesktopHost::gameServiceReply(const std::string& requestText) {
  Json::Value request;
  Json::Value reply(Json::objectValue);
  if (!ve::parseJsonObject(requestText, request) || !request["command"].isString()) {
    reply["ret_code"] = "1";
    return writeCompact(reply);
  }
  reply["ret_code"] = "0";
  // With an address configured, every path in this block returns, so the local service below
  // answers only when there is none.
  if (!desktopServiceConfig().address.empty()) {
    // The service's screens follow the request (the game calls on the engine thread; a call
    // from any other thread has its screen put up there).
    ve::EngineThreadQueue::instance().post(
        [screens = m_screens, command = request["command"].asString()] { screens->onRequest(command); });
    // This fails when the device's secret cannot be stored. The reply still says "0", and the
    // failure is posted as an event if failureEvent makes one for this command.
    if (!connectService()) {
      const std::optional<Json::Value> failure = ServiceConnection::failureEvent(
          request["command"].asString(), "This device cannot keep its game service key in the data folder.");
      if (failure) postEvent(*failure);
      return writeCompact(reply);
    }
    // The game's invitation asks for everyone; here the player first chooses whom, from the
    // service's list, and the chosen row sends the invitation with its target.
    if (request["command"] == "googleinvite" && !request.isMember("target")) {
      Json::Value list(Json::objectValue);
      list["command"] = "googleinvitelist";
      m_service->request(list);
      return writeCompact(reply);
    }
    // Opening the invitations, or acknowledging one that came, shows the inbox: the player
    // takes an invitation there (the inbox's Accept names its inviter in "from").
    if (isInvitationRequest(request["command"].asString()) && !request.isMember("from")) {
      Json::Value list(Json::objectValue);
      list["command"] = "googleinvitations";
      m_service->request(list);
      return writeCompact(reply);
    }
    // Reached by invitations that name a "target", inbox requests that name a "from", and all
    // other commands; they go out as the game wrote them.
    m_service->request(request);
    return writeCompact(reply);
  }
  const std::string command = request["command"].asString();
  // A local sign-in posts two events in this order: the successful login, then the player's data.
  if (command == "googlelogin") {
    Json::Value login(Json::objectValue);
    login["command"] = "googlelogin";
    login["ret_code"] = "0";
    postEvent(login);

    const std::string name =
        desktopHostConfig().playerName.empty() ? loginName() : desktopHostConfig().playerName;
    Json::Value player(Json::objectValue);
    player["setdatacom"] = "setmy";
    player["name"] = name;
    player["realname"] = name;
    // Built on the stored device id, so the player keeps the same id between runs for as long as
    // that file stays valid.
    player["id"] = "local-" + deviceUuid();
    player["parid"] = "p0";
    Json::Value data(Json::objectValue);
    data["command"] = "onsetdata";
    data["ret_code"] = "0";
    // The player travels as JSON text inside a string, not as a nested object, so whoever reads
    // the event must parse ret_msg a second time.
    data["ret_msg"] = writeCompact(player);
    postEvent(data);
  } else if (command == "googlelogout") {
    Json::Value logout(Json::objectValue);
    logout["command"] = "googlelogout";
    logout["ret_code"] = "0";
    postEvent(logout);
  }
  // Commands other than sign-in and sign-out get this "0" reply and no event.
  return writeCompact(reply);
}

void DesktopHost::showToast(const std::string& text) { showDesktopToast(text); }

std::string DesktopHost::linkAddress(const HostMethod& method, const std::vector<HostValue>& arguments) {
  const std::string wrapper = method.wrapper;
  // The address is returned unchecked here; openLink tests it with isOpenableAddress before using
  // it.
  if (wrapper == "openUrl" || wrapper == "gdpr_openUrl") return argumentText(arguments, 0);
  if (wrapper == "goMarketApp" || wrapper == "gomyapp" || wrapper == "cross_goMarketApp") {
    // The package id is the second argument. "com.zorvane.other" passes the check below, while
    // "a&b" would add a query parameter and so yields no link.
    const std::string packageId = argumentText(arguments, 1);
    // A package id is letters, digits, "_" and "."; anything else would change the address.
    if (packageId.empty()) return std::string();
    for (const char c : packageId) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '_' || c == '.';
      if (!plain) return std::string();
    }
    return kStorePageAddress + packageId;
  }
  if (wrapper == "goGoogleZorvane") return kMakerStoreAddress;
  if (wrapper == "goZorvaneYouTube") return kMakerVideoAddress;
  return std::string();
}

// The scheme must match in lower case at the very start. This also means that xdg-open cannot take
// the address for an option, since it cannot begin with "-".
bool DesktopHost::isOpenableAddress(const std::string& address) {
  const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
  if (!web) return false;
  // Read as unsigned, so UTF-8 bytes from 0x80 up pass. As signed char they would be negative and
  // count as control bytes.
  for (const unsigned char c : address) {
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

// Setting an empty function brings back the default, because openLink tests the opener before each
// use.
void DesktopHost::setLinkOpener(std::function<void(const std::string&)> opener) {
  m_linkOpener = std::move(opener);
}

void DesktopHost::openLink(const std::string& address) {
  const DesktopHostConfig& config = desktopHostConfig();
  if (!config.openLinks || !isOpenableAddress(address)) {
    // Without --open-links the player still sees which page the button leads to.
    if (!config.openLinks && isOpenableAddress(address)) showToast(linkToastText(address));
    if (config.verbose) {
      // "refused" means that links are on but the address failed the check; "not opened" means
      // that links are off, whatever the address.
      std::printf("[host] %s link: %s\n", config.openLinks ? "refused" : "not opened", address.c_str());
    }
    return;
  }
  if (m_linkOpener) {
    m_linkOpener(address);
  } else {
    spawnXdgOpen(address);
  }
}

std::string DesktopHost::deviceUuid() {
  // Once known, the id is kept in memory, so the file is read at most once per host.
  if (!m_deviceUuid.empty()) return m_deviceUuid;
  ve::FileUtils& files = ve::FileUtils::getInstance();
  const std::string path = files.getWritablePath() + kDeviceIdFile;
  std::string stored = files.getStringFromFile(path);
  while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
  // The trailing line end is stripped above because the id is stored with one. An empty or
  // malformed text fails this test and is replaced by a new id.
  if (isUuidText(stored)) {
    m_deviceUuid = stored;
  } else {
    m_deviceUuid = randomUuid();
    files.writeStringToFile(m_deviceUuid + "\n", path);
  }
  return m_deviceUuid;
}

bool DesktopHost::connectService() {
  const DesktopServiceConfig& config = desktopServiceConfig();
  // Repeated calls keep the first connection. Without an address this is also true, though
  // m_service stays null.
  if (m_service || config.address.empty()) return true;
  ServiceConnection::Identity identity;
  identity.device = deviceUuid();
  identity.secret = serviceSecret();
  if (identity.secret.empty()) return false;
  identity.name = desktopHostConfig().playerName.empty() ? loginName() : desktopHostConfig().playerName;
  DesktopServiceConfig connection = config;
  if (connection.outboxPath.empty()) {
    connection.outboxPath = ve::FileUtils::getInstance().getWritablePath() + ServiceOutbox::kFileName;
  }
  // The event callback shares ownership of the screens, but the list callback holds `this`, so the
  // connection must end before the host does.
  m_service = std::make_unique<ServiceConnection>(
      connection, identity, [screens = m_screens](const std::string& text) { routeServiceEvent(screens, text); },
      [this](const std::string& command, const std::string& text) { showServiceList(command, text); });
  // The game takes one event every 0.02 s; a real match never leaves more than a few waiting.
  constexpr std::size_t kMostPendingEvents = 2000;
  // At 0.02 s an event, 2000 waiting events are 40 s of work for the game. The limit is set before
  // start() so that it holds from the first event.
  m_service->limitBacklog([] { return AppManager::pendingGameMessageCount(); }, kMostPendingEvents);
  m_service->start();
  return true;
}

std::string DesktopHost::serviceSecret() {
  ve::FileUtils& files = ve::FileUtils::getInstance();
  const std::string path = files.getWritablePath() + kServiceSecretFile;
  std::string stored = files.getStringFromFile(path);
  while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
  // Any other content leads to a new secret, which the service will not know as this device's.
  if (isSecretText(stored)) return stored;
  const std::string secret = randomSecret();
  // Written whole or not at all, readable by this user alone: a half-written secret would
  // make the next run start over with one the service does not know.
  const std::string line = secret + "\n";
  if (!ve::writeFileAtomically(path, line.data(), line.size())) {
    ve::logDiagnostic("cannot keep the device's service secret in %s", path.c_str());
    // Empty text tells connectService to give up without making a connection.
    return std::string();
  }
  return secret;
}

// Works from its arguments alone. Each command has its own heading and row limit, and an unknown
// command is treated as the achievements list. The heading is written in every case, so the result
// is never empty.
std::string DesktopHost::formatServiceList(const std::string& command, const std::string& listText) {
  Json::Value list;
  const bool parsed = ve::parseJsonObject(listText, list);
  std::string text;
  if (command == "googleleaderboard") {
    text.append("Leaderboard: match wins");
    // A missing key reads as null, which is not an array, so it gives the same placeholder as an
    // empty list.
    const Json::Value& rows = list["leaderboard"];
    if (!parsed || !rows.isArray() || rows.empty()) return text.append("\n(no scores yet)");
    for (Json::ArrayIndex i = 0; i < rows.size() && i < 10; ++i) {
      const Json::Value& row = rows[i];
      if (!row.isObject()) continue;
      // The number is the row's place in the list, so a skipped row leaves a gap: if the second of
      // three is not an object, "1." is followed by "3.".
      text.append("\n").append(std::to_string(i + 1)).append(". ");
      text.append(row["name"].isString() ? row["name"].asString() : std::string("?")).append("  ");
      // asInt64 throws on a value it cannot convert, so the type is tested first; a score sent as
      // text shows as "0".
      text.append(row["score"].isInt64() ? std::to_string(row["score"].asInt64()) : std::string("0"));
    }
    return text;
  }
  if (command == "googleinvitations") {
    text.append("Invitations");
    const Json::Value& rows = list["invitations"];
    if (!parsed || !rows.isArray() || rows.empty()) return text.append("\n(none open)");
    for (Json::ArrayIndex i = 0; i < rows.size() && i < 20; ++i) {
      const Json::Value& row = rows[i];
      if (!row.isObject() || !row["name"].isString()) continue;
      text.append("\n").append(row["name"].asString());
      // The age is optional: a row with 12 seconds ends in " (12 s ago)", and one without shows
      // the name alone.
      if (row["seconds"].isInt64()) text.append(" (").append(std::to_string(row["seconds"].asInt64())).append(" s ago)");
    }
    return text;
  }
  if (command == "googleinvitelist") {
    text.append("Invite a player");
    // The key doubles as the row's label, as in "online: Player". Each part has its own limit of
    // 20, and a player in both parts is listed twice.
    for (const char* part : {"met", "online"}) {
      const Json::Value& rows = list[part];
      if (!parsed || !rows.isArray()) continue;
      for (Json::ArrayIndex i = 0; i < rows.size() && i < 20; ++i) {
        if (rows[i].isObject() && rows[i]["name"].isString()) {
          text.append("\n").append(part).append(": ").append(rows[i]["name"].asString());
        }
      }
    }
    return text;
  }
  text.append("Achievements unlocked");
  const Json::Value& rows = list["achievements"];
  if (!parsed || !rows.isArray() || rows.empty()) return text.append("\n(none yet)");
  for (Json::ArrayIndex i = 0; i < rows.size() && i < 32; ++i) {
    if (rows[i].isObject() && rows[i]["key"].isString()) text.append("\n").append(rows[i]["key"].asString());
  }
  return text;
}

void DesktopHost::showServiceList(const std::string& command, const std::string& listText) {
  const std::string text = formatServiceList(command, listText);
  {
    // The block ends before notify_all, so a woken waiter can take the mutex at once.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_overlayText = text;
  }
  m_overlayShown.notify_all();
  if (desktopHostConfig().verbose) std::printf("[host] %s\n", text.c_str());
  // The screens get the service's own list text, not the formatted one, and run on the engine
  // thread. The task holds the screens and not `this`, as it may run after the host is gone.
  ve::EngineThreadQueue::instance().post(
      [screens = m_screens, command, listText] { screens->onList(command, listText); });
}

std::string DesktopHost::overlayText() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_overlayText;
}

bool DesktopHost::waitForOverlay(double seconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The condition is tested before waiting, so a list that arrived earlier returns true at once.
  // It stays true until clearOverlay, which must therefore come before the request whose list is
  // awaited.
  return m_overlayShown.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !m_overlayText.empty(); });
}

void DesktopHost::clearOverlay() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_overlayText.clear();
}

// Returns a copy made under the lock, so the caller can walk it while other threads record further
// calls.
std::vector<HostCallRecord> DesktopHost::calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

void DesktopHost::clearCalls() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.clear();
}

std::vector<HostCallRecord> DesktopHost::callsOf(const std::string& function) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<HostCallRecord> result;
  for (const HostCallRecord& record : m_calls) {
    // Compares the wrapper name, not the host method, so wrappers that share one host method stay
    // apart.
    if (record.function == function) result.push_back(record);
  }
  return result;
}

std::string environmentLocale() {
  for (const char* variable : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset: with LC_ALL="" and LANG="ko_KR.UTF-8" the result is the
    // latter, still in its raw form for DesktopLocale to parse.
    if (value != nullptr && *value != '\0') return value;
  }
  return std::string();
}

std::string loginName() {
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr &&
                                                  *entry->pw_name != '\0') {
    // getpwuid returns storage that a later call may overwrite; the name is copied into the
    // returned string here.
    return entry->pw_name;
  }
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
  return "Player";
}
