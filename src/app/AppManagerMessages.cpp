// The host-message bridge of the application manager: the queue filled by the host on any
// thread, the timer that takes one message per call on the engine thread, the decoding of
// the host's events, listener dispatch, and the manager's own handlers for invitations, the
// local and opposing player's records and the cloud copy of the match record.
#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>

#include "engine/files/JsonText.h"
#include "app/AppManager.h"
#include "app/VarList.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionSlideInR.h"
#include "engine/scene/Scene.h"
#include "host/HostCalls.h"
#include "multiplayer/MatchEntry.h"
#include "multiplayer/MessageHold.h"
#include "multiplayer/PayloadMembers.h"
#include "util/zvutils.h"

// Carries host events from any thread to the engine thread and sends replies back. setGameMessage
// appends a text under msglock; the timer takes one text per call, decodes its JSON and calls the
// matching method on the registered listeners, then removes the text from the queue. The manager
// is itself a listener: its handlers fill the two player records and merge the cloud counts into
// the save. Outgoing requests are JSON objects whose payload is itself JSON text, as in the
// incoming events. While m_stopMessages is set, only texts that pass the hold are handed out.
std::list<std::string> AppManager::s_zvPlayGameMessageArr;
UMutex AppManager::msglock;

namespace {
// Static, so an installed factory stays in place when the manager is purged and built again.
AppManager::SceneFactory g_invitedSceneFactory = nullptr;

// Holds msglock for a scope, so a dispatch that unwinds still releases it.
class MessageLock {
 public:
  MessageLock() { AppManager::msglock.Lock(); }
  ~MessageLock() { AppManager::msglock.Unlock(); }
  MessageLock(const MessageLock&) = delete;
  MessageLock& operator=(const MessageLock&) = delete;
};

// Parses a JSON text (comments allowed); false when it is not JSON or not an object.
bool parseObject(const std::string& text, Json::Value& out) {
  return ve::parseJsonObject(text, out);
}

// The result is placed as a string inside another JSON object, so whoever receives it parses
// twice: the request first, then this text.
std::string styledText(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "\t";
  return Json::writeString(writer, value);
}

enum class HostEvent { Login, Logout, Error, LoginInvited, Invited, Message, SetData, Unknown };

// Letter case is ignored, so "GoogleLogin" gives Login. An empty or unlisted command gives
// Unknown, which reaches no listener.
HostEvent eventFor(const std::string& command) {
  static const std::pair<const char*, HostEvent> kEvents[] = {
      {"googlelogin", HostEvent::Login},       {"googlelogout", HostEvent::Logout},
      {"onerror", HostEvent::Error},           {"gcminviteed", HostEvent::LoginInvited},
      {"googleinviteed", HostEvent::Invited},  {"onmessage", HostEvent::Message},
      {"onsetdata", HostEvent::SetData},
  };
  for (const auto& [name, event] : kEvents) {
    if (zvutils::iequals(command, name)) return event;
  }
  return HostEvent::Unknown;
}

// Codes are compared as text. One that is neither "0" nor listed here, such as "2", leaves the
// signed-in state alone and calls no listener.
bool isFailureCode(const std::string& code) { return code == "1" || code == "50001"; }
}  // namespace

// Touches only static state, so the host can post before a manager exists; the text waits until a
// timer runs. The call blocks while a dispatch is in progress.
void AppManager::setGameMessage(const std::string& message) {
  MessageLock lock;
  s_zvPlayGameMessageArr.push_back(message);
}

std::vector<std::string> AppManager::pendingGameMessages() {
  MessageLock lock;
  return std::vector<std::string>(s_zvPlayGameMessageArr.begin(), s_zvPlayGameMessageArr.end());
}

std::size_t AppManager::pendingGameMessageCount() {
  MessageLock lock;
  return s_zvPlayGameMessageArr.size();
}

void AppManager::setInvitedSceneFactory(SceneFactory factory) { g_invitedSceneFactory = factory; }

void AppManager::gameMessageTimer(float dt) {
  (void)dt;
  // The lock is held for the whole dispatch: a host thread posting meanwhile waits, and its
  // message is queued after the duplicates of this one have been dropped.
  MessageLock lock;
  // Tested once per call, and a call hands out one message, so a listener that sets m_stopMessages
  // holds back everything queued after the current message.
  if (m_stopMessages) {
    dispatchThroughHold();
    return;
  }
  // Normal dispatch takes messages from the front, which makes the count of checked ones
  // meaningless; the next hold has to scan from the start.
  m_heldChecked = 0;
  if (s_zvPlayGameMessageArr.empty()) return;
  // A copy, because remove compares every element with it while freeing the matching ones.
  const std::string message = s_zvPlayGameMessageArr.front();
  ZvPlayGameMessageEnd(message);
  // Removes by value, so identical texts count as one event: a queue of A, B, A becomes B after A
  // is handled.
  s_zvPlayGameMessageArr.remove(message);
}

void AppManager::dispatchThroughHold() {
  // While the hold lasts only messages are added at the back and passing ones taken out, so
  // the ones already looked at stay at the front and are not looked at again.
  auto it = s_zvPlayGameMessageArr.begin();
  std::size_t index = 0;
  // A list has no indexing, so the checked messages are stepped over one at a time; what is saved
  // is running passesMessageHold on them again.
  for (; it != s_zvPlayGameMessageArr.end() && index < m_heldChecked; ++it) ++index;
  while (it != s_zvPlayGameMessageArr.end() && !match::passesMessageHold(*it)) {
    ++it;
    ++index;
  }
  // With A and B held and P passing, the count becomes 2. Once P is taken out, the next call
  // starts at index 2, the message that followed P. If nothing passes, the count is the whole
  // queue and only later arrivals are examined.
  m_heldChecked = index;
  if (it == s_zvPlayGameMessageArr.end()) return;
  const std::string message = *it;
  ZvPlayGameMessageEnd(message);
  s_zvPlayGameMessageArr.remove(message);
}

// Text that is not a JSON object is dropped here, and the caller still removes it from the queue,
// so it cannot block the messages behind it.
void AppManager::ZvPlayGameMessageEnd(const std::string& message) {
  Json::Value event;
  if (!parseObject(message, event)) return;
  const HostEvent kind = eventFor(payloadText(event, "command"));
  const std::string code = payloadText(event, "ret_code");
  const std::string text = payloadText(event, "ret_msg");

  // Index walk: the next entry is read after each call returns.
  auto each = [this](auto&& call) {
    // The size is read again on each round, so a listener added during the walk is called for this
    // event too. An iterator would not survive the reallocation such an addition can cause.
    for (size_t i = 0; i < m_listeners.size(); ++i) call(m_listeners[i]);
  };
  switch (kind) {
    case HostEvent::Login:
      if (code == "0") {
        // Set before the listeners run, so they already see the new state; the other login and
        // logout branches keep the same order.
        m_signedIn = true;
        each([](ZvPlayGameListener* listener) { listener->onLoginSuccess(); });
      } else if (isFailureCode(code)) {
        m_signedIn = false;
        each([](ZvPlayGameListener* listener) { listener->onLoginFail(); });
      }
      break;
    case HostEvent::Logout:
      if (code == "0") {
        m_signedIn = false;
        each([](ZvPlayGameListener* listener) { listener->onLogoutSuccess(); });
      } else if (isFailureCode(code)) {
        // A failed logout means the player is still signed in.
        m_signedIn = true;
        each([](ZvPlayGameListener* listener) { listener->onLogoutFail(); });
      }
      break;
    case HostEvent::Error:
      each([&text](ZvPlayGameListener* listener) { listener->onError(text); });
      break;
    case HostEvent::LoginInvited:
      each([](ZvPlayGameListener* listener) { listener->onLoginInvited(); });
      break;
    case HostEvent::Invited:
      each([](ZvPlayGameListener* listener) { listener->onInvited(); });
      break;
    case HostEvent::Message:
      each([&text](ZvPlayGameListener* listener) { listener->onMessage(text); });
      break;
    case HostEvent::SetData:
      each([&text](ZvPlayGameListener* listener) { listener->onSetData(text); });
      break;
    case HostEvent::Unknown:
      break;
  }
}

// Stores a plain pointer without taking ownership, so a listener must be removed before it is
// destroyed. One added twice is called twice per event.
void AppManager::addZvPlayGameListener(ZvPlayGameListener* listener) { m_listeners.push_back(listener); }

void AppManager::removeZvPlayGameListener(ZvPlayGameListener* listener) {
  // Erases every entry for the listener; one that was never added changes nothing.
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// --- the manager's own handlers ----------------------------------------------------------

void AppManager::onLoginInvited() { m_invitedAtLogin = true; }

void AppManager::onInvited() {
  // Recorded before any of the early returns, so the invitation is remembered even when no scene
  // is opened for it.
  m_invited = true;
  if (m_titleShown || m_playShown || g_invitedSceneFactory == nullptr) return;
  ve::Director* director = ve::Director::getInstanceIfCreated();
  // replaceScene needs a running scene to replace, so an invitation during start-up only leaves
  // the flag.
  if (director == nullptr || director->getRunningScene() == nullptr) return;
  // A factory that returns null leaves the current scene running.
  if (ve::Scene* title = g_invitedSceneFactory()) {
    director->replaceScene(ve::TransitionSlideInR::create(kInviteTransitionSeconds, title));
  }
}

void AppManager::onSetData(const std::string& data) {
  Json::Value payload;
  if (!parseObject(data, payload)) return;
  const std::string kind = payloadText(payload, "setdatacom");
  // These names are matched exactly, unlike the commands in eventFor and onMessage, which ignore
  // case.
  if (kind == "setmy") {
    m_myInfo->m_realname = payloadText(payload, "realname");
    m_myInfo->m_name = payloadText(payload, "name");
    m_myInfo->m_id = payloadText(payload, "id");
    m_myInfo->m_parid = payloadText(payload, "parid");
    // Taken from this device's own variables, not from the payload.
    m_myInfo->m_country = VarList::getInstance()->getSVR_VAR_Country();
  } else if (kind == "setopp") {
    m_oppInfo->m_name = payloadText(payload, "name");
    // Off the title the record goes out for every opponent reported; on the title only while
    // m_matchAsked is set.
    if (!m_titleShown || m_matchAsked) sendMyWinLose();
  } else if (kind == "checksavedata") {
    mergeCloudRecord(payloadText(payload, "value"));
  }
}

// Handles the text inside an "onmessage" event, which has a "command" of its own. "sendsavedata"
// is the payload that sendMyWinLose builds; it carries no draws, so the opponent's draw count is
// not touched here.
void AppManager::onMessage(const std::string& message) {
  Json::Value payload;
  if (!parseObject(message, payload)) return;
  const std::string command = payloadText(payload, "command");
  if (zvutils::iequals(command, "sendmydata")) {
    m_oppInfo->m_realname = payloadText(payload, "realname");
    m_oppInfo->m_id = payloadText(payload, "id");
    m_oppInfo->m_parid = payloadText(payload, "parid");
  } else if (zvutils::iequals(command, "sendsavedata")) {
    m_oppInfo->m_win = payloadInt(payload, "win");
    m_oppInfo->m_lose = payloadInt(payload, "lose");
  }
}

void AppManager::mergeCloudRecord(const std::string& valueText) {
  Json::Value cloud;
  // Leaves before the upload at the end, so an unreadable cloud value does not cause the cloud
  // copy to be overwritten.
  if (!parseObject(valueText, cloud)) return;
  // With getCloudRest true the cloud counts are ignored and the local ones are simply uploaded.
  if (!getCloudRest()) {
    const int cloudWin = payloadInt(cloud, "m_win");
    const int cloudDraw = payloadInt(cloud, "m_draw");
    const int cloudLose = payloadInt(cloud, "m_lose");
    bool raised = false;
    // Each count takes the larger value on its own, so nothing is ever lowered: local 10, 2, 5
    // with cloud 8, 3, 7 gives 10, 3, 7.
    if (m_saveData->getWin() < cloudWin) m_saveData->setWin(cloudWin), raised = true;
    if (m_saveData->getDraw() < cloudDraw) m_saveData->setDraw(cloudDraw), raised = true;
    if (m_saveData->getLose() < cloudLose) m_saveData->setLose(cloudLose), raised = true;
    if (raised) {
      saveSaveData();
      // sendMyWinLose reads m_myInfo, not the save record, so without this copy an opponent would
      // be sent the old counts.
      m_myInfo->m_win = m_saveData->getWin();
      m_myInfo->m_draw = m_saveData->getDraw();
      m_myInfo->m_lose = m_saveData->getLose();
    }
  }
  // Runs even when nothing was raised, so a cloud copy that is behind catches up with the local
  // counts.
  setMyWinLose();
}

void AppManager::sendMyWinLose() {
  Json::Value payload(Json::objectValue);
  payload["command"] = "sendsavedata";
  payload["win"] = m_myInfo->m_win;
  payload["lose"] = m_myInfo->m_lose;
  payload["ver"] = match::kProtocolVersion;
  payload["country"] = VarList::getInstance()->getSVR_VAR_Country();
  Json::Value request(Json::objectValue);
  request["command"] = "sendmessage";
  request["ret_msg"] = styledText(payload);
  zvPlayGameMessage(request);
}

// Uploads the save record, draws included, under the same member names that mergeCloudRecord reads
// back.
void AppManager::setMyWinLose() {
  Json::Value record(Json::objectValue);
  record["m_win"] = m_saveData->getWin();
  record["m_draw"] = m_saveData->getDraw();
  record["m_lose"] = m_saveData->getLose();
  Json::Value request(Json::objectValue);
  request["command"] = "changejavadata";
  request["value"] = styledText(record);
  zvPlayGameMessage(request);
}
