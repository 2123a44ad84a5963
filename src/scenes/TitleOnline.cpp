// TitleScene: the online buttons. The side panel slides in and out here, and the sign-in
// state sets which of its buttons work; the game-service action of each online button is
// left to the online services, so those handlers only gate, claim and click for now.
#include <json/value.h>

#include "app/AppManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "host/HostCalls.h"
#include "scenes/TitleScene.h"

namespace {

void sendCommand(const char* command) {
  Json::Value request(Json::objectValue);
  request["command"] = command;
  zvPlayGameMessage(request);
}

enum SideButtonIndex { kSideMulti, kSideAchieve, kSideLeader, kSideFriend, kSideInvite, kSideSignIn, kSideSignOut };

}  // namespace

void TitleScene::checkGoogleLogin() {
  const bool in = signedIn();
  m_sideButtons[kSideSignIn]->setVisible(!in);
  m_sideButtons[kSideSignOut]->setVisible(in);
  for (int i : {kSideMulti, kSideLeader, kSideAchieve, kSideFriend, kSideInvite}) {
    m_sideButtons[i]->setEnabled(in);
  }
  if (!isUpLayerExistAndModal()) {
    m_touchListener->setEnabled(true);
  }
}

bool TitleScene::checkGoogleInvite() {
  AppManager* app = manager();
  if (!app) {
    return false;
  }
  if (app->m_invitedAtLogin) {
    app->m_invitedAtLogin = false;
    sendCommand("gcminviteedok");
    return true;
  }
  if (app->m_invited) {
    app->m_invited = false;
    sendCommand("googleinviteedok");
    return true;
  }
  return false;
}

void TitleScene::onInvited() { checkGoogleInvite(); }

// --- side panel ----------------------------------------------------------------------------

void TitleScene::showGplus() {
  m_bSlideMoving = true;
  m_dimOverlay->setVisible(true);
  m_sidePanel->setVisible(true);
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

void TitleScene::hideGplus() {
  m_bSlideMoving = true;
  m_sidePanel->setVisible(true);
  m_sidePanel->setOpacity(255);
  m_sidePanel->setPosition(kSidePanelOpenX, kSidePanelY);
  m_sidePanel->runAction(ve::Sequence::create(ve::MoveTo::create(kSideSlideSeconds, ve::Vec2(kSidePanelParkedX, kSidePanelY)),
                                              ve::DelayTime::create(0.01f),
                                              ve::CallFunc::create([this] { hideGplusEnd(); })));
}

void TitleScene::hideGplusEnd() {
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
    if (m_bSlideOpen) {
      hideGplus();
    }
  });
}

bool TitleScene::onClick_GplusBack(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  // The swipe that closes the panel is added with the online services; the panel claims its
  // touches so they do not reach the menu below.
  return clickThen(m_bSlideOpen && !m_bSlideMoving && !m_bOptionOpen, event, inside, [] {});
}

// --- game-service buttons (hooks) ------------------------------------------------------------
// Until the online services arrive these buttons only claim their touches while they may be
// used and answer a completed tap with the click sound.

bool TitleScene::onlineHookClick(bool usable, tagCLICK_EVENT_ID event, bool inside) {
  return clickThen(usable, event, inside, [] { playSound("BTN_CLICK"); });
}

bool TitleScene::onClick_MultiPlayer(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return onlineHookClick(!m_bSlideMoving && !m_bOptionOpen, event, inside);
}

bool TitleScene::onClick_GameLeader(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return onlineHookClick(!m_bSlideMoving && !m_bOptionOpen, event, inside);
}

bool TitleScene::onClick_GameAchiv(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return onlineHookClick(!m_bSlideMoving && !m_bOptionOpen, event, inside);
}

bool TitleScene::onClick_GooLogin(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return onlineHookClick(!m_bSlideMoving && !m_bOptionOpen, event, inside);
}

bool TitleScene::onClick_Invite(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return onlineHookClick(m_bSlideOpen && !m_bSlideMoving && !m_bOptionOpen, event, inside);
}

bool TitleScene::onClick_InviteView(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return onlineHookClick(m_bSlideOpen && !m_bSlideMoving && !m_bOptionOpen, event, inside);
}

bool TitleScene::onClick_GooLogout(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return onlineHookClick(m_bSlideOpen && !m_bSlideMoving && !m_bOptionOpen, event, inside);
}
