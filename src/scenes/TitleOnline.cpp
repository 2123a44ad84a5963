// TitleScene: the online services. The game-service buttons with their analytics events,
// the screen lock while an answer is awaited and the action remembered across a sign-in; the
// side panel's slide and swipe; the title's game-service listener (sign-in state, invitations,
// error, room and protocol warnings) and the start of a match once the opponent's record
// arrives.
#include <json/value.h>

#include "app/AppManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/files/JsonText.h"
#include "host/HostCalls.h"
#include "multiplayer/HostPlayerChoice.h"
#include "multiplayer/MatchEntry.h"
#include "multiplayer/PayloadMembers.h"
#include "play/PlayScene.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"
#include "util/zvutils.h"

namespace {

// Wraps a command without arguments as a JSON object with the single member "command", for example
// {"command": "gamestart"}. No result comes back here; the title learns of outcomes through its
// listener methods further down.
void sendCommand(const char* command) {
  Json::Value request(Json::objectValue);
  request["command"] = command;
  zvPlayGameMessage(request);
}

// The order must match the rows of the button table in buildSidePanel, because m_sideButtons is
// filled by row number: kSideLeader is 2, the third row, "side_leader".
enum SideButtonIndex { kSideMulti, kSideAchieve, kSideLeader, kSideFriend, kSideInvite, kSideSignIn, kSideSignOut };

}  // namespace

// --- helpers -------------------------------------------------------------------------------

void TitleScene::reportOnline(ve::Ref* sender, const char* sideLabel, const char* mainLabel) {
  // The same click handlers serve the main menu and the side panel, so the sender's parent decides
  // which label and category are reported. A null sender, or one that is not a node, counts as the
  // main menu.
  const auto* node = dynamic_cast<ve::Node*>(sender);
  const bool side = node != nullptr && node->getParent() == m_sidePanel;
  sendTrackerInfo("TITLE", side ? "SIDEBAR" : "MAINMENU", "SELECT", side ? sideLabel : mainLabel, 1);
}

// Shuts the menu while the host works on a command. Whichever comes first opens it again: the
// timer through changeTouchEnable, a sign-in or sign-out answer through checkGoogleLogin, or
// onError. The timer covers a command that gets no answer.
void TitleScene::lockScreen() {
  m_touchListener->setEnabled(false);
  scheduleOnce(&TitleScene::changeTouchEnable, kTouchLockSeconds);
}

// Starts a sign-in and remembers what the player wanted, so that onLoginSuccess can carry on with
// it. With kPendingNone the player is only signed in, since runPendingAction does nothing for that
// value.
void TitleScene::signInFor(int action) {
  m_pendingAction = action;
  OnClick_GooLogin_End();
  m_resumeAfterLogin = true;
}

// Reached directly when the player is already signed in and from onLoginSuccess otherwise, so both
// routes end in the same command. Values without a case are ignored.
void TitleScene::runPendingAction(int action) {
  switch (action) {
    case kPendingLeaderboards:
      sendCommand("googleleaderboard");
      break;
    case kPendingAchievements:
      sendCommand("googleachivement");
      break;
    case kPendingMatch:
      lockScreen();
      askForMatch("startmatch");
      break;
    default:
      break;
  }
}

// Shared by the listener's warnings. If the dialog cannot be created, nothing is shown and no
// sound is played. The panel's anchor is moved to its middle so that (240, 230) is its centre
// whatever its size.
void TitleScene::showOnlineWarning(const std::string& text) {
  PopLayer* dialog = PopLayer::create();
  if (!dialog) {
    return;
  }
  dialog->setName(kOnlineDialogName);
  dialog->hide_Back_Btn();
  dialog->setMessage(text);
  dialog->addOkBtn("common/ok.png", dialog->getPopSize().width * 0.5f, 65.0f, nullptr, nullptr);
  ve::Node* panel = dialog->getBackground();
  panel->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
  panel->setPosition(240.0f, 230.0f);
  addLayer(dialog, true, 0);
  playSound("POP_WARN");
}

// --- sign-in state and invitations -----------------------------------------------------------

void TitleScene::checkGoogleLogin() {
  // Goes by the manager's signed-in flag and not by the event that led here, so the four sign-in
  // and sign-out callbacks can share it. The sign-in and sign-out buttons lie on the same spot,
  // hence exactly one is visible.
  const bool in = signedIn();
  m_sideButtons[kSideSignIn]->setVisible(!in);
  m_sideButtons[kSideSignOut]->setVisible(in);
  for (int i : {kSideMulti, kSideLeader, kSideAchieve, kSideFriend, kSideInvite}) {
    m_sideButtons[i]->setEnabled(in);
  }
  // This also ends a running lockScreen early. Under a modal layer the menu has to stay shut, so
  // the listener is left as it is.
  if (!isUpLayerExistAndModal()) {
    m_touchListener->setEnabled(true);
  }
}

bool TitleScene::checkGoogleInvite() {
  AppManager* app = manager();
  if (!app) {
    return false;
  }
  // An invitation that came with the login goes first. Each flag is cleared before its request is
  // sent, so one invitation is answered once; if both are set, a call answers the first and leaves
  // the second flag standing.
  if (app->m_invitedAtLogin) {
    app->m_invitedAtLogin = false;
    askForMatch("gcminviteedok");
    return true;
  }
  if (app->m_invited) {
    app->m_invited = false;
    askForMatch("googleinviteedok");
    return true;
  }
  return false;
}

// Common end of the sign-in button and signInFor. The lock goes on before the command is sent, so
// an answer that unlocks the menu is not overridden by a later lock.
void TitleScene::OnClick_GooLogin_End() {
  hideMidAd();
  showAd(0);
  lockScreen();
  sendCommand("googlelogin");
  if (m_bActive && signedIn()) {
    plusBtn_visible(true, true);
  }
}

// --- listener ------------------------------------------------------------------------------

void TitleScene::onLoginSuccess() {
  // The refresh must come before the remembered action: it enables touch input, and a resumed
  // match request locks the screen again. In the other order the lock would be lost at once.
  checkGoogleLogin();
  if (m_resumeAfterLogin) {
    if (signedIn()) {
      runPendingAction(m_pendingAction);
    }
    // Cleared even if the flag says the player is not signed in after all, so that a later sign-in
    // from the side panel does not start an old action.
    m_resumeAfterLogin = false;
    m_pendingAction = kPendingNone;
  }
}

// A failed sign-in drops the remembered action; the player has to tap the button again.
void TitleScene::onLoginFail() {
  checkGoogleLogin();
  if (m_resumeAfterLogin) {
    m_resumeAfterLogin = false;
    m_pendingAction = kPendingNone;
  }
}

void TitleScene::onLogoutSuccess() { checkGoogleLogin(); }

void TitleScene::onLogoutFail() { checkGoogleLogin(); }

void TitleScene::onInvited() { checkGoogleInvite(); }

// Input is opened at once instead of waiting for the lock timer, since no other answer may follow
// an error.
void TitleScene::onError(const std::string& message) {
  m_touchListener->setEnabled(true);
  showOnlineWarning("|[" + message + "]");
}

void TitleScene::onMessage(const std::string& message) {
  AppManager* app = manager();
  // Once the match is starting, a repeated record changes nothing; a record this title did
  // not ask for (the last opponent's, after a match that ended on the clock) neither.
  if (!app || !app->m_titleShown || m_leaving || !app->m_matchAsked) {
    return;
  }
  // Only a JSON object whose "command" is "sendsavedata", in upper or lower case, is taken as the
  // opponent's record. Anything else leaves the open request untouched.
  Json::Value payload;
  if (!ve::parseJsonObject(message, payload) || !zvutils::iequals(payloadText(payload, "command"), "sendsavedata")) {
    return;
  }
  const int win = payloadInt(payload, "win");
  const int lose = payloadInt(payload, "lose");
  // Checked before anything is written to m_oppInfo, so a record of an unsupported version leaves
  // the stored opponent as it was.
  if (!match::supportedProtocolVersion(payload)) {
    // The room is left, so the next request finds a new opponent.
    cancelMatchRequest();
    m_touchListener->setEnabled(true);
    showOnlineWarning(app->getstringDataStr("gameprotocolversionerror"));
    return;
  }
  // Wins, losses and country come from the payload. m_parid is not among them: the host choice
  // below uses the value m_oppInfo already holds.
  PlayerDataInfo& opp = *app->m_oppInfo;
  opp.m_win = win;
  opp.m_lose = lose;
  opp.m_country = payloadText(payload, "country");
  const PlayerDataInfo& me = *app->m_myInfo;
  startMatch(chooseHostPlayer({me.m_win, me.m_lose, me.m_parid}, {opp.m_win, opp.m_lose, opp.m_parid}));
}

void TitleScene::startMatch(bool host) {
  AppManager* app = manager();
  if (!app) {
    return;
  }
  app->setStartFlag(host);
  // Must be cleared before leaveTo. Leaving runs cancelMatchRequest from onExitTransitionDidStart,
  // and with the flag still set that would send "leavematch" for the match being started.
  app->m_matchAsked = false;
  m_touchListener->setEnabled(false);
  // The mode is a static member, set before PlayScene::scene() builds the scene so that the new
  // scene can read it from the start.
  PlayScene::m_gamemode = 1;
  leaveTo(PlayScene::scene(), true);
  sendCommand("gamestart");
}

// Every command that can lead to a match goes through here. The flag is set before the command is
// sent, because onMessage drops a record that arrives while no request is open.
void TitleScene::askForMatch(const char* command) {
  if (AppManager* app = manager()) {
    app->m_matchAsked = true;
  }
  sendCommand(command);
}

// Does nothing unless a request is open, so callers need no check of their own and a second call
// sends no second "leavematch".
void TitleScene::cancelMatchRequest() {
  AppManager* app = manager();
  if (!app || !app->m_matchAsked) {
    return;
  }
  app->m_matchAsked = false;
  sendCommand("leavematch");
}

// Warns about the two room events it knows, a lost room and an opponent who left, and ignores
// other kinds. Once the title has begun to leave, m_titleShown is false and nothing is shown.
void TitleScene::onSetData(const std::string& data) {
  AppManager* app = manager();
  if (!app || !app->m_titleShown) {
    return;
  }
  Json::Value payload;
  if (!ve::parseJsonObject(data, payload)) {
    return;
  }
  const std::string kind = payloadText(payload, "setdatacom");
  if (kind == "disconroom") {
    showOnlineWarning(app->getstringDataStr("roomdisconnected"));
  } else if (kind == "oppout") {
    showOnlineWarning(app->getstringDataStr("oppout"));
  }
}

// --- game-service buttons --------------------------------------------------------------------

bool TitleScene::onClick_MultiPlayer(ve::Ref* sender, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  // This button exists on the main menu and in the side panel, so the gate does not ask whether
  // the panel is open, only that it is not sliding and that the options are closed.
  return clickThen(!m_bSlideMoving && !m_bOptionOpen, event, inside, [&] {
    reportOnline(sender, "SIDE_MULTIPLAY", "MAIN_MULTIPLAY");
    playSound("BTN_CLICK");
    if (signedIn()) {
      runPendingAction(kPendingMatch);
    } else {
      signInFor(kPendingMatch);
    }
  });
}

bool TitleScene::onClick_GameLeader(ve::Ref* sender, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(!m_bSlideMoving && !m_bOptionOpen, event, inside, [&] {
    playSound("BTN_CLICK");
    reportOnline(sender, "SIDE_LEADERBOARDS", "MAIN_LEADERBOARDS");
    if (signedIn()) {
      runPendingAction(kPendingLeaderboards);
    } else {
      signInFor(kPendingLeaderboards);
    }
  });
}

bool TitleScene::onClick_GameAchiv(ve::Ref* sender, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(!m_bSlideMoving && !m_bOptionOpen, event, inside, [&] {
    playSound("BTN_CLICK");
    reportOnline(sender, "SIDE_ACHIEVEMENTS", "MAIN_ACHIEVEMENTS");
    if (signedIn()) {
      runPendingAction(kPendingAchievements);
    } else {
      signInFor(kPendingAchievements);
    }
  });
}

bool TitleScene::onClick_GooLogin(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(!m_bSlideMoving && !m_bOptionOpen, event, inside, [&] {
    sendTrackerInfo("TITLE", "SIDEBAR", "SELECT", "SIGNIN", 1);
    playSound("BTN_CLICK");
    OnClick_GooLogin_End();
  });
}

bool TitleScene::onClick_GooLogout(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  // The panel must be open, as this button exists nowhere else. The lock ends when onLogoutSuccess
  // or onLogoutFail refreshes the buttons, or with the timer.
  return clickThen(m_bSlideOpen && !m_bSlideMoving && !m_bOptionOpen, event, inside, [&] {
    sendTrackerInfo("TITLE", "SIDEBAR", "SELECT", "SIGNOUT", 1);
    playSound("BTN_CLICK");
    lockScreen();
    sendCommand("googlelogout");
  });
}

bool TitleScene::onClick_Invite(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(m_bSlideOpen && !m_bSlideMoving && !m_bOptionOpen, event, inside, [&] {
    playSound("BTN_CLICK");
    if (signedIn()) {
      sendTrackerInfo("TITLE", "SIDEBAR", "SELECT", "INVITEFRIEND", 1);
      askForMatch("googleinvite");
    } else {
      // Only signs in: the invitation is not resumed afterwards, so the player taps again. The
      // analytics event is likewise sent only for a signed-in player.
      signInFor(kPendingNone);
    }
  });
}

bool TitleScene::onClick_InviteView(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(m_bSlideOpen && !m_bSlideMoving && !m_bOptionOpen, event, inside, [&] {
    playSound("BTN_CLICK");
    if (signedIn()) {
      sendTrackerInfo("TITLE", "SIDEBAR", "SELECT", "INVITATION", 1);
      // Opening the invitation list counts as asking for a match, since a record that follows from
      // it would otherwise be dropped by onMessage.
      askForMatch("googleinviteview");
    } else {
      signInFor(kPendingNone);
    }
  });
}

// --- side panel ----------------------------------------------------------------------------

void TitleScene::showGplus() {
  // Stays set until showGplusEnd, and the click handlers and the back key refuse to act meanwhile.
  // m_bSlideOpen is still false during this slide.
  m_bSlideMoving = true;
  m_swipeStartX = 0.0f;
  m_swipeStartMs = 0;
  m_dimOverlay->setVisible(true);
  m_sidePanel->setVisible(true);
  // init and hideGplusEnd leave the panel at opacity 0 in its parked place, so it has to be made
  // opaque before it slides in.
  m_sidePanel->setOpacity(255);
  m_sidePanel->setPosition(kSidePanelParkedX, kSidePanelY);
  m_sidePanel->runAction(ve::Sequence::create(ve::MoveTo::create(kSideSlideSeconds, ve::Vec2(kSidePanelOpenX, kSidePanelY)),
                                              ve::DelayTime::create(0.01f),
                                              ve::CallFunc::create([this] { showGplusEnd(); })));
  if (m_bActive && signedIn()) {
    plusBtn_visible(true, false);
  }
}

void TitleScene::showGplusEnd() {
  m_bSlideOpen = true;
  m_bSlideMoving = false;
}

// Callers must make sure that the panel is open and at rest. m_bSlideOpen stays true until
// hideGplusEnd, so during the slide only m_bSlideMoving keeps a second close from starting.
void TitleScene::hideGplus() {
  m_bSlideMoving = true;
  m_sidePanel->setVisible(true);
  m_sidePanel->setOpacity(255);
  // A swipe may have pulled the panel aside; the closing slide starts from the open position all
  // the same.
  m_sidePanel->setPosition(kSidePanelOpenX, kSidePanelY);
  m_sidePanel->runAction(ve::Sequence::create(ve::MoveTo::create(kSideSlideSeconds, ve::Vec2(kSidePanelParkedX, kSidePanelY)),
                                              ve::DelayTime::create(0.01f),
                                              ve::CallFunc::create([this] { hideGplusEnd(); })));
}

void TitleScene::hideGplusEnd() {
  // The overlay goes only after the slide has finished, so it keeps taking touches meant for the
  // menu while the panel is still moving.
  m_dimOverlay->setVisible(false);
  m_sidePanel->setOpacity(0);
  m_sidePanel->setPosition(kSidePanelParkedX, kSidePanelY);
  m_bSlideOpen = false;
  m_bSlideMoving = false;
  if (m_bActive && signedIn()) {
    plusBtn_visible(true, true);
  }
}

bool TitleScene::onClick_Gplus(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(menuButtonsOpen(), event, inside, [&] {
    sendTrackerInfo("TITLE", "MAINMENU", "SELECT", "GOOGLEGAME", 1);
    playSound("BTN_CLICK");
    showGplus();
  });
}

bool TitleScene::onClick_GplusBlackBack(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  // The overlay swallows every touch outside the open panel.
  return clickThen((m_bSlideOpen || m_bOptionOpen) && !m_bSlideMoving, event, inside, [&] {
    playSound("BTN_CLICK");
    // With the option panel open instead, the tap is taken and the sound played, but nothing
    // closes.
    if (m_bSlideOpen) {
      hideGplus();
    }
  });
}

bool TitleScene::onClick_GplusBack(ve::Ref*, ve::Touch* touch, tagCLICK_EVENT_ID event, int, bool inside) {
  if (!isTouchInputEnabled() || !m_bSlideOpen || m_bSlideMoving || m_bOptionOpen) {
    return false;
  }
  // A finger that leaves the panel gives up the swipe, and the panel jumps back to its open
  // position.
  if (!inside || touch == nullptr) {
    m_sidePanel->setPositionX(kSidePanelOpenX);
    return false;
  }
  // Measured in the layer's space and not in the panel's: the panel moves under the finger, and
  // its own coordinates would shift with it.
  const float x = convertToNodeSpace(touch->getLocation()).x;
  AppManager* app = manager();
  // Without a manager both times are 0, so the swipe is judged by its distance alone.
  const int64_t now = app ? app->getClockMs() : 0;
  switch (event) {
    case CLICK_EVENT_BEGAN:
      m_swipeStartX = x;
      m_swipeStartMs = now;
      break;
    case CLICK_EVENT_MOVED: {
      // The panel follows only a share of the finger's way, and only beyond the dead zone, so a
      // slightly unsteady tap does not make it tremble.
      const float follow = (x - m_swipeStartX) * kSwipeFollowShare;
      if (follow > kSwipeDeadZone) {
        m_sidePanel->setPositionX(kSidePanelOpenX + follow);
      }
      break;
    }
    case CLICK_EVENT_ENDED:
      // Closing takes a pull to the right that is both long and quick enough. A long but slow
      // pull, or a short one, puts the panel back.
      if (x - m_swipeStartX > kSwipeCloseDistance && now - m_swipeStartMs <= kSwipeCloseMs && m_bSlideOpen) {
        hideGplus();
      } else {
        m_sidePanel->setPositionX(kSidePanelOpenX);
      }
      break;
  }
  return true;
}
