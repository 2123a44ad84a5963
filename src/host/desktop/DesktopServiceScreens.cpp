// The desktop host's game-service screens: what each request and answer shows.
#include "host/desktop/DesktopServiceScreens.h"

#include "app/AppManager.h"
#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "host/desktop/DesktopToast.h"
#include "engine/files/JsonText.h"
#include "host/HostCalls.h"
#include "host/desktop/DesktopServiceScreen.h"
#include "host/desktop/ServiceListRows.h"

namespace {
// Turns service requests, events, errors and lists into the one screen that fits them. onRequest()
// and onList() open screens, onEvent() closes or alters them, and onError() shows a failure or
// asks for the inbox again. m_kind remembers what was put up last and decides which events matter;
// it is set only after show() succeeded and read through shown(). Buttons send their commands as
// messages and mostly leave it to the later answer to change the screen. The inbox flags and
// notice carry a failed acceptance over to the next inbox.
constexpr const char* kWaitedKey = "waited";
// The practice player's arrival is told again once the match scene is up: the title, and the
// waiting room with it, goes as soon as the records are exchanged.
constexpr float kPracticeToastDelay = 1.0f;
// Used both as the timer's key and, by its address, as the timer's target, so it needs static
// storage.
const char kPracticeToastKey[] = "desktop_practice_toast";

// Empty while there is no application object; the screens are then built with empty texts.
std::string text(const std::string& key) {
  AppManager* app = AppManager::sharedAppManager();
  return app != nullptr ? app->getstringDataStr(key) : std::string();
}

// A text with one "%s" replaced by the value.
std::string filled(const std::string& key, const std::string& value) {
  // Only the first mark is replaced, and a text without one comes back unchanged: "%s s" with "7"
  // gives "7 s".
  std::string result = text(key);
  const std::size_t mark = result.find("%s");
  if (mark != std::string::npos) result.replace(mark, 2, value);
  return result;
}

// For commands that need no further fields; those naming a player build their message themselves.
void request(const char* command) {
  Json::Value message(Json::objectValue);
  message["command"] = command;
  zvPlayGameMessage(message);
}

// The plain pointer in the action is enough because the screen owns its buttons, and with them the
// action. Called after the other buttons, so that this one stands at the right end. Null passes
// through.
DesktopServiceScreen* closeButtonScreen(DesktopServiceScreen* screen) {
  if (screen != nullptr) screen->addButton(text("svc_close"), [screen] { screen->close(); });
  return screen;
}
}  // namespace

// A screen can close itself from its own button without telling this class, so m_kind alone may be
// out of date; it counts only while a screen is really up.
DesktopServiceScreens::Kind DesktopServiceScreens::shown() const {
  return DesktopServiceScreen::current() != nullptr ? m_kind : Kind::kNone;
}

void DesktopServiceScreens::closeShown() {
  if (DesktopServiceScreen* screen = DesktopServiceScreen::current()) screen->close();
  m_kind = Kind::kNone;
}

// Giving up a match closes the waiting screen only, so a list or the inbox shown meanwhile stays.
// The Cancel button closes its screen as well, which does no harm as close() acts once.
void DesktopServiceScreens::onRequest(const std::string& command) {
  if (command == "googlelogin") {
    showSignIn();
  } else if (command == "startmatch") {
    showWaiting();
  } else if (command == "leavematch" && shown() == Kind::kWaiting) {
    // The game gave up its request (it went to the background, or left the title).
    closeShown();
  }
}

void DesktopServiceScreens::onEvent(const Json::Value& event) {
  const std::string command = event["command"].isString() ? event["command"].asString() : std::string();
  const Kind kind = shown();
  // The failure screen accepts the answer too, since its retry button sends the sign-in again.
  if (command == "googlelogin" && (kind == Kind::kSignIn || kind == Kind::kSignInFailed)) {
    // The code is compared as a string; the number 0 would count as a failure.
    if (event["ret_code"] == "0") {
      closeShown();
    } else {
      showSignInFailed();
    }
    return;
  }
  if (command != "onsetdata" || (kind != Kind::kWaiting && kind != Kind::kInbox) || !event["ret_msg"].isString()) {
    return;
  }
  Json::Value payload;
  // The message is itself JSON held in a string, so it is parsed a second time. Text that does not
  // parse, or has no command name, is ignored.
  if (!ve::parseJsonObject(event["ret_msg"].asString(), payload) || !payload["setdatacom"].isString()) return;
  const std::string what = payload["setdatacom"].asString();
  // Only a formed room closes the inbox; other events leave it open.
  if (kind == Kind::kInbox) {
    // The invitation taken: the room is formed and the match begins.
    if (what == "setopp") {
      m_inboxAccepting = false;
      closeShown();
    }
    return;
  }
  if (what == "setopp") {
    // A practice opponent is announced first and the screen closes itself a little later; for any
    // other opponent it goes at once.
    if (payload["practice"].isBool() && payload["practice"].asBool()) {
      showPracticeArrival();
    } else {
      closeShown();
    }
  } else if (what == "disconroom" || what == "myoutend") {
    closeShown();
  }
}

// True means the error has been dealt with here, false leaves it to the caller. Two steps for the
// inbox: an error after accepting asks for the list again, and an error while that request is open
// closes the screen, so that failures cannot repeat the request endlessly.
bool DesktopServiceScreens::onError(const std::string&) {
  const Kind kind = shown();
  if (kind == Kind::kInbox && (m_inboxAccepting || m_inboxAsked)) {
    m_inboxAccepting = false;
    if (m_inboxAsked) {
      // The inbox itself could not be had again (the service is gone): the game says so.
      m_inboxAsked = false;
      closeShown();
      return false;
    }
    // The invitation went before it was taken (its inviter left or took another): the inbox
    // comes again with what is open now, and says so.
    m_inboxNotice = text("svc_invitegone");
    // Set before the request goes out, so that an answer arriving at once already finds it.
    m_inboxAsked = true;
    request("googleinvitations");
    return true;
  }
  // Errors while a list, an idle inbox or no screen is up are not taken here.
  if (kind != Kind::kSignIn && kind != Kind::kWaiting && kind != Kind::kSignInFailed) return false;
  showSignInFailed();
  return true;
}

// Has no buttons: it stays until the sign-in's answer or an error closes or replaces it.
void DesktopServiceScreens::showSignIn() {
  DesktopServiceScreen* screen = DesktopServiceScreen::create(text("appname"));
  if (screen == nullptr) return;
  screen->setName(DesktopServiceScreen::kName);
  screen->setMessage(text("svc_signin"));
  if (screen->show()) m_kind = Kind::kSignIn;
}

void DesktopServiceScreens::showSignInFailed() {
  DesktopServiceScreen* screen = DesktopServiceScreen::create(text("appname"));
  if (screen == nullptr) return;
  screen->setMessage(text("svc_signinfail"));
  // Retry does not close this screen. The next one replaces it through show(), or a successful
  // answer closes it.
  screen->addButton(text("svc_retry"), [] { request("googlelogin"); });
  closeButtonScreen(screen);
  if (screen->show()) m_kind = Kind::kSignInFailed;
}

// Starts at 0 seconds and stays until an opponent comes, the room ends, the request is given up or
// an error arrives.
void DesktopServiceScreens::showWaiting() {
  DesktopServiceScreen* screen = DesktopServiceScreen::create(text("svc_searching"));
  if (screen == nullptr) return;
  screen->setMessage(filled("svc_waited", "0"));
  screen->addButton(text("svc_cancel"), [screen] {
    request("leavematch");
    screen->close();
  });
  if (!screen->show()) return;
  m_kind = Kind::kWaiting;
  // The seconds waited, counted by the screen itself so that they stop when it goes.
  auto seconds = std::make_shared<int>(0);
  // The counter is shared so that copies of the function keep counting the same number. The plain
  // screen pointer holds because the timer belongs to the screen.
  screen->schedule(
      [screen, seconds](float) {
        ++*seconds;
        screen->setMessage(filled("svc_waited", std::to_string(*seconds)));
      },
      1.0f, kWaitedKey);
}

void DesktopServiceScreens::showPracticeArrival() {
  DesktopServiceScreen* screen = DesktopServiceScreen::current();
  if (screen == nullptr) return;
  // The counter must stop first, or its next tick would write the waiting time over the notice.
  screen->unschedule(kWaitedKey);
  const std::string notice = text("svc_practice");
  screen->setMessage(notice);
  if (ve::Director* director = ve::Director::getInstanceIfCreated()) {
    // Scheduled on the director's scheduler and not on the screen, because the screen may be gone
    // by then. No repeats and a delay of one second: the toast comes once, and the text is copied
    // for it.
    director->getScheduler()->schedule([notice](float) { showDesktopToast(notice); },
                                       const_cast<char*>(kPracticeToastKey), 0.0f, 0, kPracticeToastDelay, false,
                                       kPracticeToastKey);
  }
  // Until this fires the screen still counts as waiting, so a room that ends meanwhile closes it
  // sooner.
  screen->scheduleOnce([screen](float) { screen->close(); }, kPracticeNoticeSeconds, "practice");
}

// Shows one page of the list, starting at the given player. Each page is a new screen that parses
// the whole list text again; a start beyond the end falls back to the first page.
void DesktopServiceScreens::showInvitePage(const std::string& listText, std::size_t first) {
  DesktopServiceScreen* screen = DesktopServiceScreen::create(text("svc_invite"));
  if (screen == nullptr) return;
  const std::vector<InviteRow> players = inviteRows(listText);
  if (first >= players.size()) first = 0;
  std::vector<DesktopServiceScreen::Row> rows;
  for (std::size_t i = first; i < players.size() && i < first + kInviteRowsPerPage; ++i) {
    DesktopServiceScreen::Row row;
    row.left = players[i].met ? "\xe2\x98\x85" : "\xe2\x97\x8f";  // a star for met, a dot for online
    row.middle = players[i].name;
    row.below = text(players[i].met ? "svc_met" : "svc_online");
    // The id is copied, as the player list is gone by the time of the click. A click sends the
    // invitation and closes the screen without waiting for an answer.
    row.action = [screen, id = players[i].id] {
      Json::Value message(Json::objectValue);
      message["command"] = "googleinvite";
      message["target"] = id;
      zvPlayGameMessage(message);
      screen->close();
    };
    rows.push_back(std::move(row));
  }
  if (players.empty()) screen->setMessage(text("svc_noplayers"));
  screen->setRows(rows);
  if (players.size() > kInviteRowsPerPage) {
    // After the last page it starts over: with pages of 5 and 12 players the starts would run 0,
    // 5, 10 and back to 0.
    const std::size_t next = first + kInviteRowsPerPage < players.size() ? first + kInviteRowsPerPage : 0;
    // The list text is copied into the action, since the next page is built after this call has
    // returned. The action also uses this object, which must outlive the screen.
    screen->addButton(text("svc_more"), [this, listText, next] { showInvitePage(listText, next); });
  }
  closeButtonScreen(screen);
  if (screen->show()) m_kind = Kind::kList;
}

void DesktopServiceScreens::showInbox(const std::string& listText) {
  DesktopServiceScreen* screen = DesktopServiceScreen::create(text("svc_invitations"));
  if (screen == nullptr) return;
  std::vector<DesktopServiceScreen::Row> rows;
  for (const InvitationRow& invitation : invitationRows(listText)) {
    DesktopServiceScreen::Row row;
    row.left = "\xe2\x9c\x89";  // an envelope
    row.middle = invitation.name;
    row.below = agoText(invitation.seconds, text);
    // Shared by both buttons of the row; it holds its own copy of the inviter's id, which goes out
    // as "from".
    const auto naming = [id = invitation.id](const char* command) {
      Json::Value message(Json::objectValue);
      message["command"] = command;
      message["from"] = id;
      zvPlayGameMessage(message);
    };
    row.buttons.push_back({text("svc_accept"), [this, naming] {
                             // Set before sending, so that onError() can tell a failed acceptance
                             // from other errors. The inbox stays open until "setopp" arrives.
                             m_inboxAccepting = true;
                             naming("googleinviteedok");
                           }});
    row.buttons.push_back({text("svc_decline"), [naming] { naming("googleinvitedecline"); }});
    rows.push_back(std::move(row));
  }
  // A list has arrived, so no request or acceptance is pending any more; left set, the flags would
  // make a later, unrelated error look like a failed one.
  m_inboxAsked = false;
  m_inboxAccepting = false;
  // The notice left by onError() goes before the empty-inbox text and is cleared, so that it shows
  // only once.
  if (!m_inboxNotice.empty()) {
    screen->setMessage(m_inboxNotice);
    m_inboxNotice.clear();
  } else if (rows.empty()) {
    screen->setMessage(text("svc_noinvites"));
  }
  screen->setRows(rows);
  closeButtonScreen(screen);
  if (screen->show()) m_kind = Kind::kInbox;
}

// Invitations have screens of their own with actions; leaderboard and achievements are plain rows
// built here. For any other command no screen is made and nothing changes.
void DesktopServiceScreens::onList(const std::string& command, const std::string& listText) {
  if (command == "googleinvitelist") {
    showInvitePage(listText, 0);
    return;
  }
  if (command == "googleinvitations") {
    showInbox(listText);
    return;
  }
  DesktopServiceScreen* screen = nullptr;
  std::vector<DesktopServiceScreen::Row> rows;
  if (command == "googleleaderboard") {
    screen = DesktopServiceScreen::create(text("svc_leaderboard"));
    for (const LeaderboardRow& entry : leaderboardRows(listText)) {
      DesktopServiceScreen::Row row;
      row.left = std::to_string(entry.rank);
      row.middle = entry.name;
      row.right = std::to_string(entry.score);
      row.marked = entry.mine;
      rows.push_back(std::move(row));
    }
    if (screen != nullptr && rows.empty()) screen->setMessage(text("svc_noscores"));
  } else if (command == "googleachivement") {
    screen = DesktopServiceScreen::create(text("svc_achievements"));
    for (const AchievementRow& entry : achievementRows(listText, text)) {
      DesktopServiceScreen::Row row;
      row.left = entry.unlocked ? "\xe2\x98\x85" : "\xe2\x98\x86";  // a filled or an empty star
      row.middle = entry.name;
      row.below = entry.description;
      row.marked = entry.unlocked;
      // An achievement is either highlighted or greyed, never both.
      row.dimmed = !entry.unlocked;
      rows.push_back(std::move(row));
    }
  }
  if (screen == nullptr) return;
  // Rows and the close button come before show(), because that is when the panel is laid out.
  screen->setRows(rows);
  closeButtonScreen(screen);
  if (screen->show()) m_kind = Kind::kList;
}
