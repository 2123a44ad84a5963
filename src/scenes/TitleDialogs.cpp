// TitleScene: the quit dialog, the locked-level notice, the option panel with its sound
// switch, review and social links, and the withdrawal of GDPR consent.
#include <cstdio>

#include "app/AppManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "host/HostCalls.h"
#include "scenes/GdprManager.h"
#include "scenes/GdprPopLayer.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"

namespace {

// Holds the title scene's dialogs and the option panel. Click handlers pass their work to
// clickThen with a condition telling whether their buttons may react, and the work builds a
// dialog, stacks it with addLayer and returns; the answer arrives later in one of the OnClick or
// onClick methods. Opening and closing steps come in pairs that share the m_b...Open flags, the
// ads and the host's plus button, so a change on one side needs its match on the other.
// Withdrawing consent runs through two dialogs and ends the application.
std::string localized(const char* key) {
  AppManager* app = AppManager::sharedAppManager();
  return app ? app->getstringDataStr(key) : std::string();
}

// With the anchor in the middle, x and y give the centre of the panel whatever its size.
void centrePanel(PopLayer* dialog, float x, float y) {
  ve::Node* panel = dialog->getBackground();
  panel->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
  panel->setPosition(x, y);
}

void addImage(ve::Node* parent, const char* image, float x, float y) {
  // A picture that cannot be loaded is left out and the dialog is shown without it.
  if (ve::Sprite* sprite = ve::Sprite::create(image)) {
    sprite->setPosition(x, y);
    parent->addChild(sprite);
  }
}

}  // namespace

void TitleScene::restoreHostButton() {
  // Counterpart of the plusBtn_visible(true, false) calls made when the quit dialog or the option
  // panel opens. The condition is the same, so the host is not called for a player who is not
  // signed in.
  if (m_bActive && signedIn()) {
    plusBtn_visible(true, true);
  }
}

// --- quit dialog ---------------------------------------------------------------------------

bool TitleScene::onClick_Back(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(menuButtonsOpen(), event, inside, [&] {
    playSound("BTN_CLICK");
    openQuitDialog();
  });
}

void TitleScene::openQuitDialog() {
  PopLayer* dialog = PopLayer::create();
  if (!dialog) {
    return;
  }
  dialog->setName(kQuitDialogName);
  dialog->hide_Back_Btn();
  // The ads are swapped while the dialog is up. OnClick_Quit_Cancel swaps them back, so the two
  // places have to stay in step.
  showMidAd(0);
  hideAd();
  // Both answers clear this flag; a new way of closing the dialog would have to clear it too.
  m_bQuitOpen = true;
  dialog->setMessage(localized("quitMessage"));
  const float width = PopLayer::kDefaultWidth + 50.0f;
  const float height = PopLayer::kDefaultHeight;
  dialog->setPopSize(width, height);
  // Yes and No lie at equal distances from the middle of the panel. At a width of 450 they are at
  // 382.5 and 67.5, and the middle is 225, the fixed x of the third button below. Another width
  // needs a new x there.
  dialog->addYesBtn("title/yes.png", width * 0.75f + 45.0f, 65.0f, this, popAction(&TitleScene::OnClick_Quit_End));
  dialog->addNoBtn("title/no.png", width * 0.25f - 45.0f, 65.0f, this, popAction(&TitleScene::OnClick_Quit_Cancel));
  dialog->setMessagePositionY(0.65f);
  centrePanel(dialog, 240.0f, 200.0f);

  // This button is added straight to the panel with a handler of its own, outside the dialog's Yes
  // and No actions.
  TouchSprite* more = TouchSprite::create("title/more.png", nullptr, nullptr, this,
                                          clickHandler(&TitleScene::onClick_MoreQuit));
  more->setSelectedImageAutoCreate();
  more->setPosition(225.0f, 65.0f);
  more->setName("quit_more");
  dialog->getBackground()->addChild(more, PopLayer::kOkZ);

  addLayer(dialog, true, 0);
  playSound("POP_WARN");
  if (m_bActive && signedIn()) {
    plusBtn_visible(true, false);
  }
}

// The ads and the plus button are not put back, since the application is ending.
void TitleScene::OnClick_Quit_End() {
  m_bQuitOpen = false;
  ve::Director::getInstance()->end();
}

void TitleScene::OnClick_Quit_Cancel() {
  m_bQuitOpen = false;
  hideMidAd();
  showAd(0);
  restoreHostButton();
}

// --- locked level --------------------------------------------------------------------------

void TitleScene::showLockedNotice(int level) {
  PopLayer* dialog = PopLayer::create();
  if (!dialog) {
    return;
  }
  // The ads are swapped as for the quit dialog, and OnClick_PopEnd_hideMidAd swaps them back.
  hideAd();
  showMidAd(0);
  m_bNoticeOpen = true;
  dialog->setName(kNoticeDialogName);
  dialog->hide_Back_Btn();
  dialog->setPopSize(397.0f, 338.0f);
  AppManager* app = manager();
  const std::string starChar = app ? app->getstringDataStr("starchar") : std::string();
  const std::string needStar = app ? app->getstringDataStr("needstar") : std::string();
  // The level must be a valid index into kLevels. With "*" as the star text, 30 as the requirement
  // and " needed" as the ending, the message reads "* 30 needed"; the ending has to bring its own
  // space.
  dialog->setMessage(starChar + " " + std::to_string(kLevels[level].starRequirement) + needStar);
  if (ve::Sprite* board = ve::Sprite::create("common/board.png")) {
    dialog->setBackground(board, 0.5f, 0.5f);
  }
  // The x of 198.5 is half the panel width of 397 set above, so the button is centred.
  dialog->addOkBtn("common/ok.png", 198.5f, 65.0f, this, popAction(&TitleScene::OnClick_PopEnd_hideMidAd));
  centrePanel(dialog, 240.0f, 230.0f);
  addLayer(dialog, true, 0);
  playSound("POP_WARN");
}

void TitleScene::OnClick_PopEnd_hideMidAd() {
  // The flag is cleared and the ads are restored first, so checkPopUpProcess runs with the notice
  // already marked as closed.
  m_bNoticeOpen = false;
  hideMidAd();
  showAd(0);
  checkPopUpProcess();
}

// --- option panel --------------------------------------------------------------------------

bool TitleScene::onClick_Option(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(menuButtonsOpen(), event, inside, [&] {
    playSound("BTN_CLICK");
    m_bOptionOpen = true;
    m_dimOverlay->setVisible(true);
    // closeOptionPanel sets the opacity to 0 as well as hiding the panel, so both have to be set
    // again here.
    m_optionPanel->setOpacity(255);
    m_optionPanel->setVisible(true);
    if (m_bActive && signedIn()) {
      plusBtn_visible(true, false);
    }
  });
}

// Shared by the exit button and the consent withdrawal, so both leave the flag, the overlay and
// the plus button in the same state.
void TitleScene::closeOptionPanel() {
  hideMidAd();
  m_bOptionOpen = false;
  m_dimOverlay->setVisible(false);
  m_optionPanel->setOpacity(0);
  m_optionPanel->setVisible(false);
  restoreHostButton();
}

bool TitleScene::onClick_OptionExit(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(optionButtonsOpen(), event, inside, [&] {
    playSound("BTN_CLICK");
    closeOptionPanel();
  });
}

bool TitleScene::onClick_Sound(ve::Ref* sender, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  AppManager* app = manager();
  // The click asks for the opposite of the current state. With sound on, turnOn is false and the
  // sender must be m_soundOnButton; with sound off it must be m_soundOffButton.
  const bool turnOn = app ? !app->getSoundOn() : false;
  // Only the button that is showing counts.
  const bool showing = sender == (turnOn ? m_soundOffButton : m_soundOnButton);
  // The body uses app and turnOn by reference, so clickThen has to run it before this method
  // returns.
  return clickThen(optionButtonsOpen() && showing, event, inside, [&] {
    if (!app) {
      return;
    }
    app->setSoundOn(turnOn);
    app->setMusicOn(turnOn);
    m_soundOnButton->setVisible(turnOn);
    m_soundOffButton->setVisible(!turnOn);
    // The sound is already switched on at this point, so the click confirms the change. Switching
    // off stops the track and plays no click.
    if (turnOn) {
      app->playSoundEffect("BTN_CLICK");
      app->playBackgroundTrack(kTitleTrack);
    } else {
      app->stopBackgroundTrack();
    }
  });
}

bool TitleScene::onClick_GameReview(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(optionButtonsOpen(), event, inside, [&] {
    playSound("BTN_CLICK");
    sendTrackerInfo("TITLE", "MAINMENU", "SELECT", "OPTION_REVIEW", 1);
    gomyapp();
  });
}

bool TitleScene::onClick_OptionGoFaceUrl(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(optionButtonsOpen(), event, inside, [&] {
    playSound("BTN_CLICK");
    sendTrackerInfo("TITLE", "MAINMENU", "SELECT", "OPTIONFACEBOOK", 1);
    openUrl(socialPageUrl());
  });
}

// --- GDPR withdrawal -----------------------------------------------------------------------

bool TitleScene::onClick_Gdpr(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(optionButtonsOpen(), event, inside, [this] { openGdprWithdrawal(); });
}

void TitleScene::openGdprWithdrawal() {
  playSound("BTN_CLICK");
  // The panel is closed before the dialog is made, so the title is back in its normal state
  // whichever answer follows, and also when the dialog cannot be created.
  closeOptionPanel();
  GdprPopLayer* dialog = GdprPopLayer::create();
  if (!dialog) {
    return;
  }
  dialog->setName(kGdprDialogName);
  addImage(dialog->getBoard(), "gdpr/title_gdpr.webp", 215.0f, 412.0f);
  addImage(dialog->getBoard(), "gdpr/content_gdpr.webp", 225.0f, 280.0f);
  dialog->addExtraBtn("gdpr/learnmore.webp", 380.0f, 185.0f, this, popAction(&TitleScene::onClick_GdprDetailView));
  // Agree sits in the No slot on purpose of behaviour: the Back key runs that slot, so backing out
  // keeps the consent. Disagree, in the Yes slot, leads on to a second question.
  dialog->addNoBtn("gdpr/bt_agree_b.webp", 115.0f, 88.0f, this, popAction(&TitleScene::onClick_Agree));
  dialog->addYesBtn("gdpr/bt_disagree.webp", 335.0f, 88.0f, this, popAction(&TitleScene::onClick_DisAgree));
  dialog->hide_CloseX_Btn();
  addLayer(dialog, true, 0);
}

void TitleScene::onClick_GdprDetailView() { GdprManager::getInstance()->goDetailView(); }

// Nothing to do: the consent stays as stored, and the dialog closes itself after the action.
void TitleScene::onClick_Agree() {}

// Nothing is withdrawn yet; this stacks the confirming notice. The first dialog is still in place
// while this runs and is closed by its own handleButton afterwards.
void TitleScene::onClick_DisAgree() {
  m_bOptionOpen = false;
  m_dimOverlay->setVisible(false);
  m_optionPanel->setOpacity(0);
  m_optionPanel->setVisible(false);
  GdprPopLayer* dialog = GdprPopLayer::create();
  if (!dialog) {
    return;
  }
  dialog->setName(kGdprNoticeDialogName);
  addImage(dialog->getBoard(), "gdpr/title_notice.webp", 225.0f, 412.0f);
  addImage(dialog->getBoard(), "gdpr/content_notice.webp", 225.0f, 280.0f);
  dialog->addExtraBtn("gdpr/learnmore.webp", 380.0f, 185.0f, this, popAction(&TitleScene::onClick_GdprDetailView));
  dialog->addYesBtn("gdpr/bt_yes.webp", 115.0f, 88.0f, this, popAction(&TitleScene::onClick_Gdpr_Notice_Yes));
  // No is again the slot the Back key uses, so leaving the notice that way changes nothing.
  dialog->addNoBtn("gdpr/bt_no.webp", 335.0f, 88.0f, this, popAction(&TitleScene::onClick_Gdpr_Notice_No));
  dialog->hide_CloseX_Btn();
  addLayer(dialog, true, 0);
}

void TitleScene::onClick_Gdpr_Notice_Yes() {
  // The withdrawal is stored before the timed steps start, so it does not depend on them
  // finishing.
  GdprManager::getInstance()->setDisAgree();
  // Input goes off after 0.02 seconds and the application ends 0.3 seconds later, about 0.32 in
  // total. The short wait lets the notice's own click handling finish and close it first.
  runAction(ve::Sequence::create(ve::DelayTime::create(0.02f), ve::CallFunc::create([this] { onDisAgreeStart(); }),
                                 ve::DelayTime::create(0.3f), ve::CallFunc::create([this] { onDisAgreeEnd(); })));
}

// Empty because the stored consent is left alone and the notice closes itself.
void TitleScene::onClick_Gdpr_Notice_No() {}

void TitleScene::onDisAgreeStart() {
  // With input off and m_bActive false, the title starts nothing new in the time left, and
  // restoreHostButton does nothing either.
  setInputEnabled(false);
  m_bActive = false;
}

// Ends the application so that the next start goes through the consent check, which setDisAgree
// has switched on again.
void TitleScene::onDisAgreeEnd() { ve::Director::getInstance()->end(); }
