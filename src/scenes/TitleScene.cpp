// TitleScene: the screen's construction, its lifecycle, the level buttons, more games, the
// share and social links and the back key.
#include "scenes/TitleScene.h"

#include "app/AppManager.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/settings/SettingsStore.h"
#include "host/HostCalls.h"
#include "more/MoreManager.h"
#include "more/MoreScene.h"
#include "play/PauseLayer.h"
#include "play/StageScene.h"
#include "scenes/GdprManager.h"

// The row number is the level number used by openLevel and isLevelLocked, and it must equal the
// row's levelIndex: buildMenuButtons passes the row number to the stage count calls, while
// startLevel passes levelIndex. The values after the position are levelIndex, stage count,
// analytics label and star requirement.
const TitleScene::LevelEntry TitleScene::kLevels[4] = {
    {"title_easy", "title/menu_easy.png", 126.0f, 495.0f, 0, 273, "MAIN_GAME_SINGLE1", 0},
    {"title_normal", "title/menu_normal.png", 353.0f, 495.0f, 1, 822, "MAIN_GAME_SINGLE2", 0},
    {"title_hard", "title/menu_hard.png", 126.0f, 323.0f, 2, 822, "MAIN_GAME_SINGLE3", 0},
    {"title_pro", "title/menu_pro.png", 353.0f, 323.0f, 3, 607, "MAIN_GAME_SINGLE4", 0},
};

// Registers the layer as listener and marks the title as shown only once it has been built.
// onExitTransitionDidStart undoes both. If the layer cannot be created, the caller still gets a
// scene, but an empty one.
ve::Scene* TitleScene::scene() {
  ve::Scene* scene = ve::Scene::create();
  if (TitleScene* layer = TitleScene::create()) {
    scene->addChild(layer);
    if (AppManager* app = manager()) {
      app->addZvPlayGameListener(layer);
      app->m_titleShown = true;
    }
  }
  return scene;
}

// The layer is deleted here if init fails and is handed to the autorelease pool otherwise, so the
// caller must add it to a parent to keep it.
TitleScene* TitleScene::create() {
  auto* layer = new TitleScene();
  layer->m_pendingAction = -1;
  layer->m_resumeAfterLogin = false;
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

TitleScene::~TitleScene() {
  hideMidAd();
  unscheduleAllCallbacks();
  // A title destroyed without its exit transition (the application ending) must not stay
  // behind in the manager's lists.
  if (AppManager* app = manager()) {
    app->removeZvPlayGameListener(this);
    // Only an entry that points to this title is cleared; another title may have registered itself
    // as main layer by now.
    if (app->getMainLayer() == this) {
      app->setMainLayer(nullptr);
    }
  }
}

// The position is in the parent's coordinates. The button belongs to the parent from here on; the
// returned pointer is only a shortcut for callers that change the button later.
TouchSprite* TitleScene::addButton(ve::Node* parent, const char* name, const char* image, float x,
                                   float y, ClickHandler handler) {
  TouchSprite* button = TouchSprite::create(image, nullptr, nullptr, this, handler);
  button->setSelectedImageAutoCreate();
  button->setPosition(x, y);
  button->setName(name);
  parent->addChild(button);
  return button;
}

bool TitleScene::init() {
  if (!ZvLayer::init()) {
    return false;
  }
  m_bSlideOpen = m_bSlideMoving = m_bOptionOpen = m_bQuitOpen = m_bNoticeOpen = false;
  AppManager* app = manager();
  // Has to be read before buildMenuButtons, which decides on the locks from it. Without save data
  // the total counts as 0.
  m_starTotal = (app && app->getSaveData()) ? app->getSaveData()->getSingleStageStarAllTotalPoint() : 0;
  setInputEnabled(true);

  // The order matters: the menu buttons are added to the background and the bottom bar, and the
  // state set further down needs the buttons and panels to exist.
  buildBackground();
  buildMenuButtons();
  buildSidePanel();
  buildOptionPanel();

  // The social page and the video channel take turns on successive visits.
  const bool youtube = app && app->getYoutubeShowOn();
  // Both buttons sit at (311, 30), so exactly one may be visible. The stored flag is then flipped
  // for the next visit; without a manager the social page is shown.
  m_youtubeButton->setVisible(youtube);
  m_faceButton->setVisible(!youtube);
  if (app) {
    app->setYoutubeShowOn(!youtube);
  }

  const bool soundOn = app ? app->getSoundOn() : true;
  // The two sound buttons also share one spot, and the visible one shows the current state.
  // Without a manager sound counts as on.
  m_soundOnButton->setVisible(soundOn);
  m_soundOffButton->setVisible(!soundOn);

  hideMidAd();
  m_dimOverlay->setVisible(false);
  m_optionPanel->setOpacity(0);
  m_optionPanel->setVisible(false);
  m_sidePanel->setPosition(kSidePanelParkedX, kSidePanelY);
  m_sidePanel->setOpacity(0);
  if (m_bActive && signedIn()) {
    plusBtn_visible(true, true);
  }

  // Needs the side panel's buttons, so it cannot run before buildSidePanel. It picks the sign-in
  // or sign-out button and enables or greys the other five.
  checkGoogleLogin();
  m_sideToggle->setVisible(true);
  m_quitButton->setVisible(true);
  sendTrackerScreenInfo("TITLE");
  return true;
}

void TitleScene::buildBackground() {
  ve::Sprite* background = ve::Sprite::create("bg/bg.png");
  if (background) {
    m_background = background;
  } else {
    // Without the image a plain node of the full 480 x 800 takes its place, anchored in the
    // middle, so the children keep their positions on the screen.
    m_background = ve::Node::create();
    m_background->setContentSize(ve::Size(480.0f, 800.0f));
    m_background->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
  }
  m_background->setPosition(240.0f, 400.0f);
  addChild(m_background);

  if (ve::Sprite* band = ve::Sprite::create("game/movezone.png")) {
    band->setPosition(240.0f, 335.0f);
    const float height = band->getContentSize().height;
    if (height > 0.0f) {
      // Stretches the band to a height of 515 whatever the image's own height: an image 103 high
      // gets a factor of 5. The check above keeps a height of 0 out of the division.
      band->setScaleY(515.0f / height);
    }
    m_background->addChild(band);
  }
  ve::Sprite* bottomBar = ve::Sprite::create("bg/bottom_bar.png");
  m_bottomBar = bottomBar ? static_cast<ve::Node*>(bottomBar) : ve::Node::create();
  // An empty node replaces a missing image here too, because two buttons are added to the bar
  // later.
  if (!bottomBar) {
    m_bottomBar->setContentSize(ve::Size(480.0f, 60.0f));
  }
  m_bottomBar->setAnchorPoint(ve::Vec2(0.5f, 0.0f));
  m_bottomBar->setPosition(240.0f, 0.0f);
  m_background->addChild(m_bottomBar);
  if (ve::Sprite* logo = ve::Sprite::create("title/title.png")) {
    logo->setPosition(240.0f, 659.0f);
    m_background->addChild(logo);
  }
}

void TitleScene::buildMenuButtons() {
  // In the order of kLevels: the handler at index i opens level i, so both lists have to change
  // together.
  const ClickHandler levelHandlers[4] = {
      clickHandler(&TitleScene::onClick_Single1), clickHandler(&TitleScene::onClick_Single2),
      clickHandler(&TitleScene::onClick_Single3), clickHandler(&TitleScene::onClick_Single4)};
  for (int i = 0; i < 4; ++i) {
    const LevelEntry& level = kLevels[i];
    m_levelButtons[i] = addButton(this, level.name, level.image, level.x, level.y, levelHandlers[i]);
  }

  // The parent counts here: reportOnline takes a button as belonging to the side panel only if
  // m_sidePanel is its parent, so this one is reported as a main menu click.
  addButton(m_background, "title_multi", "title/menu_multi.png", 240.0f, 196.0f,
            clickHandler(&TitleScene::onClick_MultiPlayer));
  addButton(m_background, "title_leader", "title/menu_leader.png", 423.0f, 121.0f,
            clickHandler(&TitleScene::onClick_GameLeader));
  addButton(m_background, "title_achieve", "title/menu_achieve.png", 57.0f, 121.0f,
            clickHandler(&TitleScene::onClick_GameAchiv));
  addButton(m_background, "title_more", "title/menu_callhome.png", 240.0f, 121.0f,
            clickHandler(&TitleScene::onClick_More));
  m_quitButton = addButton(m_background, "title_quit", "common/back.png", 40.0f, 687.0f,
                           clickHandler(&TitleScene::onClick_Back));
  addButton(m_background, "title_option", "title/option.png", 442.0f, 687.0f,
            clickHandler(&TitleScene::onClick_Option));
  // A second, smaller button for the same action as "title_more"; both end in onClick_More.
  addButton(this, "title_more_small", "title/more_btn.png", 40.0f, 30.0f, clickHandler(&TitleScene::onClick_More));
  m_sideToggle = addButton(m_bottomBar, "title_side_toggle", "title/bottom_control.png", 445.0f, 30.0f,
                           clickHandler(&TitleScene::onClick_Gplus));
  addButton(m_bottomBar, "title_share", "title/bottom_share.png", 176.0f, 30.0f,
            clickHandler(&TitleScene::onClick_GoShare));
  m_faceButton = addButton(this, "title_face", "title/bottom_face.png", 311.0f, 30.0f,
                           clickHandler(&TitleScene::onClick_GoFaceUrl));
  m_youtubeButton = addButton(this, "title_youtube", "title/youtube_btn.png", 311.0f, 30.0f,
                              clickHandler(&TitleScene::onClick_GoYoutube));

  // A locked level carries a lock with the star requirement, and the level keeps at least
  // its full stage count.
  for (int i = 2; i < 4; ++i) {
    // The loop starts at 2 because isLevelLocked leaves levels 0 and 1 open whatever the star
    // total.
    if (!isLevelLocked(i)) {
      continue;
    }
    if (ve::Sprite* lock = ve::Sprite::create("title/lock.png")) {
      lock->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
      lock->setPosition(75.0f, 80.0f);
      lock->setName("title_lock");
      m_levelButtons[i]->addChild(lock);
      // The number is a child of the lock, so it goes wherever the lock goes. If the font cannot
      // be loaded, the lock stays without a number.
      if (ve::Label* stars = ve::Label::createWithBMFont("fonts/num2.fnt", std::to_string(kLevels[i].starRequirement))) {
        stars->setAnchorPoint(ve::Vec2(0.0f, 0.5f));
        stars->setPosition(80.0f, 36.0f);
        lock->addChild(stars);
      }
    }
    if (AppManager* app = manager()) {
      // The stored count is only ever raised here: for level 3 a stored 500 becomes 607, while 700
      // stays. startLevel, in contrast, sets the count to the table's value.
      if (app->getStageTotalMapCnt(i) < kLevels[i].stageCount) {
        app->setStageTotalMapCnt(i, kLevels[i].stageCount);
      }
    }
  }
}

void TitleScene::buildSidePanel() {
  // A sprite without an image, given a 480 x 800 rectangle and coloured black, serves as the dark
  // layer. Its opacity of 96 out of 255 lets most of the menu show through.
  ve::Sprite* dim = ve::Sprite::create();
  dim->setTextureRect(ve::Rect(0.0f, 0.0f, 480.0f, 800.0f));
  dim->setColor(ve::Color3B::BLACK);
  m_dimOverlay = TouchSprite::createWithNodes(dim, nullptr, nullptr, this,
                                              clickHandler(&TitleScene::onClick_GplusBlackBack));
  m_dimOverlay->setOpacity(96);
  m_dimOverlay->setPosition(240.0f, 400.0f);
  m_dimOverlay->setName("title_dim");
  m_dimOverlay->setVisible(false);
  addChild(m_dimOverlay);

  // The panel is itself a touch sprite, so that swipes on its free area reach onClick_GplusBack.
  m_sidePanel = TouchSprite::create("title/slide.png", nullptr, nullptr, this,
                                    clickHandler(&TitleScene::onClick_GplusBack));
  // With the anchor in the lower left corner, the open and parked x values give the panel's left
  // edge.
  m_sidePanel->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
  m_sidePanel->setPosition(kSidePanelParkedX, kSidePanelY);
  m_sidePanel->setOpacity(0);
  m_sidePanel->setName("title_side_panel");
  addChild(m_sidePanel);

  struct SideButton {
    const char* name;
    const char* image;
    float y;
    ClickHandler handler;
  };
  // The first five rows are 90 apart, from 533 down to 173. The last two share 60, since
  // checkGoogleLogin shows only one of them at a time.
  const SideButton buttons[7] = {
      {"side_multi", "title/slide_multi.png", 533.0f, clickHandler(&TitleScene::onClick_MultiPlayer)},
      {"side_achieve", "title/slide_achieve.png", 443.0f, clickHandler(&TitleScene::onClick_GameAchiv)},
      {"side_leader", "title/slide_leader.png", 353.0f, clickHandler(&TitleScene::onClick_GameLeader)},
      {"side_friend", "title/slide_friend.png", 263.0f, clickHandler(&TitleScene::onClick_Invite)},
      {"side_invite", "title/slide_invite.png", 173.0f, clickHandler(&TitleScene::onClick_InviteView)},
      {"side_signin", "title/slide_signin.png", 60.0f, clickHandler(&TitleScene::onClick_GooLogin)},
      {"side_signout", "title/slide_signout.png", 60.0f, clickHandler(&TitleScene::onClick_GooLogout)},
  };
  for (int i = 0; i < 7; ++i) {
    m_sideButtons[i] = addButton(m_sidePanel, buttons[i].name, buttons[i].image, 170.0f, buttons[i].y,
                                 buttons[i].handler);
    // The first five buttons need a signed-in player and are disabled otherwise. Their disabled
    // picture is the normal one, greyed and at half opacity (128 of 255). Sign-in and sign-out are
    // hidden instead, so they need none.
    if (i < 5) {
      if (ve::Sprite* disabled = ve::Sprite::create(buttons[i].image)) {
        disabled->setOpacity(128);
        disabled->setColor(ve::Color3B(120, 120, 120));
        m_sideButtons[i]->setDisabledImage(disabled);
      }
    }
  }
}

void TitleScene::buildOptionPanel() {
  const ve::Size size(397.0f, 338.0f);
  // The rectangle marks the middle part of the image that is stretched to the panel's size, while
  // the corners keep their shape. If the image is missing, an empty node of the same size holds
  // the buttons.
  ve::Node* panel = ve::Scale9Sprite::create("common/popup.png", ve::Rect(21.0f, 21.0f, 6.0f, 6.0f));
  m_optionPanel = panel ? panel : ve::Node::create();
  m_optionPanel->setContentSize(size);
  m_optionPanel->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
  m_optionPanel->setPosition(240.0f, 230.0f);
  // Lets the panel's opacity act on its children too. Without it the buttons would stay opaque
  // when init sets the panel's opacity to 0.
  m_optionPanel->setCascadeOpacityEnabled(true);
  m_optionPanel->setName("title_option_panel");
  addChild(m_optionPanel);

  if (ve::Sprite* board = ve::Sprite::create("common/board.png")) {
    board->setPosition(size.width / 2.0f, size.height / 2.0f);
    m_optionPanel->addChild(board);
  }
  TouchSprite* close = addButton(m_optionPanel, "option_close", "common/close.png", size.width - 34.0f,
                                 size.height - 34.0f, clickHandler(&TitleScene::onClick_OptionExit));
  // The close button's position, (363, 304) on a panel of 397 x 338, thus means its lower left
  // corner, unlike the other buttons here.
  close->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
  m_soundOnButton = addButton(m_optionPanel, "option_sound_on", "title/sound_on.png", 200.0f, 295.0f,
                              clickHandler(&TitleScene::onClick_Sound));
  m_soundOffButton = addButton(m_optionPanel, "option_sound_off", "title/sound_off.png", 200.0f, 295.0f,
                               clickHandler(&TitleScene::onClick_Sound));
  addButton(m_optionPanel, "option_review", "title/review.png", 200.0f, 220.0f,
            clickHandler(&TitleScene::onClick_GameReview));
  addButton(m_optionPanel, "option_face", "title/facebook.png", 200.0f, 145.0f,
            clickHandler(&TitleScene::onClick_OptionGoFaceUrl));
  m_gdprButton = addButton(m_optionPanel, "option_gdpr", "gdpr/bt_option_gdpr.webp", 200.0f, 70.0f,
                           clickHandler(&TitleScene::onClick_Gdpr));
  // Shown only if the consent manager has m_consentOn set at the time the panel is built; a later
  // change of that flag does not reach the button from here.
  m_gdprButton->setVisible(GdprManager::getInstance()->m_consentOn);

  ve::Label* version = ve::Label::createWithSystemFont(kVersionText, "", 18.0f);
  version->setTextColor(ve::Color4B::BLACK);
  version->setAnchorPoint(ve::Vec2(0.0f, 0.0f));
  // On the cream just inside the panel's wooden foot, below the GDPR button's place.
  version->setPosition(24.0f, 14.0f);
  version->setName("option_version");
  m_optionPanel->addChild(version);
}

// --- lifecycle -----------------------------------------------------------------------------

void TitleScene::onEnter() {
  ZvLayer::onEnter();
  // Stays false until the entering transition has finished, which keeps the back key without
  // effect on a title that is still fading in.
  m_bActive = false;
  checkGoogleInvite();
  if (AppManager* app = manager()) {
    // If a login invitation was answered just above, an ordinary one may still be marked. It is
    // dropped, so that entering the title leads to one request at most.
    app->m_invited = false;
  }
  showAd(0);
  hideMidAd();
}

void TitleScene::onEnterTransitionDidFinish() {
  ZvLayer::onEnterTransitionDidFinish();
  m_bActive = true;
  AppManager* app = manager();
  if (app) {
    app->playBackgroundTrack(kTitleTrack);
  }
  showAd(0);
  // The sign-in state may have changed during the transition. Repeating the refresh also opens
  // touch input, unless a modal layer is on top.
  checkGoogleLogin();
  checkNet();
  checkPopUpProcess();
  if (app) {
    app->setMainLayer(this);
  }
}

void TitleScene::onExit() { ZvLayer::onExit(); }

void TitleScene::onExitTransitionDidStart() {
  ZvLayer::onExitTransitionDidStart();
  // Cleared when the leaving transition starts and not when it ends, so the back key already does
  // nothing during the fade.
  m_bActive = false;
  // Stage selection, the more-games page: a player who is not here cannot be seated.
  cancelMatchRequest();
  if (AppManager* app = manager()) {
    app->stopBackgroundTrack();
    // From here on the title gets no more listener calls through the manager, and m_titleShown,
    // cleared next, makes onMessage and onSetData ignore any that still come.
    app->removeZvPlayGameListener(this);
    app->m_titleShown = false;
    app->setMainLayer(nullptr);
  }
  plusBtn_visible(false, false);
}

void TitleScene::update(float dt) { ZvLayer::update(dt); }

void TitleScene::onKeyPressed(ve::KeyCode key, ve::Event* event) { ZvLayer::onKeyPressed(key, event); }

void TitleScene::onResume() {
  ZvLayer::onResume();
  // Set only by onPause while a match request was open; without one, the time spent away does not
  // matter.
  if (!m_inBackground) {
    return;
  }
  m_inBackground = false;
  // The steady clock does not jump when the device's date or time is changed, so the difference is
  // the time that has passed, in seconds.
  const std::chrono::duration<double> away = std::chrono::steady_clock::now() - m_backgroundSince;
  // Away longer than a match may stay paused: a player who is not here cannot be seated.
  if (away.count() > PauseLayer::kPauseCheckDelay) {
    // Runs before the messages queued meanwhile are handed out: a record that came while the
    // player was away finds the request given up and starts nothing.
    cancelMatchRequest();
  }
}

void TitleScene::onPause() {
  ZvLayer::onPause();
  AppManager* app = manager();
  // Only an open match request can go stale, so the time is noted only for that case.
  if (app && app->m_matchAsked) {
    m_inBackground = true;
    m_backgroundSince = std::chrono::steady_clock::now();
  }
}

void TitleScene::changeTouchEnable(float /*elapsed*/) {
  // The timer's end of lockScreen.
  unschedule(&TitleScene::changeTouchEnable);
  // A dialog stacked meanwhile keeps the menu below it locked until it closes.
  if (!isUpLayerExistAndModal()) {
    m_touchListener->setEnabled(true);
  }
}

// --- click gating --------------------------------------------------------------------------

AppManager* TitleScene::manager() { return AppManager::sharedAppManager(); }

void TitleScene::playSound(const char* name) {
  if (AppManager* app = manager()) {
    app->playSoundEffect(name);
  }
}

// Without a manager the player counts as signed out.
bool TitleScene::signedIn() {
  AppManager* app = manager();
  return app && app->m_signedIn;
}

// Gives two answers: the return value says whether the touch is taken, act whether the action
// should run now. A press inside returns true with act false, the release inside returns true with
// act true, and a touch outside or on a locked screen returns false.
bool TitleScene::acceptsClick(tagCLICK_EVENT_ID event, bool inside, bool& act) const {
  act = false;
  if (!isTouchInputEnabled() || !inside) {
    return false;
  }
  act = event == CLICK_EVENT_ENDED;
  return true;
}

// Main menu and option panel exclude each other: this and optionButtonsOpen both want the side
// panel closed and at rest and differ only in the option flag, so at most one of them is true.
bool TitleScene::menuButtonsOpen() const { return !m_bSlideOpen && !m_bSlideMoving && !m_bOptionOpen; }

bool TitleScene::optionButtonsOpen() const { return !m_bSlideOpen && !m_bSlideMoving && m_bOptionOpen; }

// The first departure wins, and later calls are ignored because m_leaving is not reset here. A
// null scene does not set the flag, so the title stays usable if the next screen could not be
// built.
void TitleScene::leaveTo(ve::Scene* scene, bool fade) {
  if (m_leaving || !scene) {
    return;
  }
  m_leaving = true;
  ve::Director* director = ve::Director::getInstance();
  director->replaceScene(fade ? ve::TransitionFade::create(kLevelFadeSeconds, scene) : scene);
}

// --- level buttons -------------------------------------------------------------------------

bool TitleScene::isLevelLocked(int level) const {
  // The total has to reach the requirement, and an equal total is enough. Levels 0 and 1 do not
  // look at the stars at all.
  return level >= 2 && m_starTotal < kLevels[level].starRequirement;
}

bool TitleScene::openLevel(int level, tagCLICK_EVENT_ID event, bool inside) {
  return clickThen(!m_bSlideMoving && !m_bOptionOpen, event, inside, [this, level] { startLevel(level); });
}

// Reached from openLevel once the click is accepted. The sound is played for a locked level too,
// which then shows the notice and changes nothing else.
void TitleScene::startLevel(int level) {
  playSound("BTN_CLICK");
  if (isLevelLocked(level)) {
    showLockedNotice(level);
    return;
  }
  const LevelEntry& entry = kLevels[level];
  sendTrackerInfo("TITLE", "MAINMENU", "SELECT", entry.trackerLabel, 1);
  if (AppManager* app = manager()) {
    // Stage count and level index are both stored before StageScene::scene() is called below, so
    // the new scene finds them ready while it is being built.
    app->setStageTotalMapCnt(entry.levelIndex, entry.stageCount);
  }
  // No second tap: the first one wins.
  m_touchListener->setEnabled(false);
  hideAd();
  StageScene::m_levelIdx = entry.levelIndex;
  leaveTo(StageScene::scene(), true);
}

bool TitleScene::onClick_Single1(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return openLevel(0, event, inside);
}

bool TitleScene::onClick_Single2(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return openLevel(1, event, inside);
}

bool TitleScene::onClick_Single3(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return openLevel(2, event, inside);
}

bool TitleScene::onClick_Single4(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return openLevel(3, event, inside);
}

// --- more games, share, social -------------------------------------------------------------

void TitleScene::openMoreGames() {
  // Shared by the menu's buttons and the one in the quit dialog. If the page has nothing ready to
  // show, the host call is used instead and the title stays on the screen.
  if (MoreManager::getInstance()->isMoreViewOk()) {
    leaveTo(MoreScene::scene(), true);
  } else {
    goGoogleZorvane();
  }
}

bool TitleScene::onClick_More(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(menuButtonsOpen(), event, inside, [&] {
    playSound("BTN_CLICK");
    sendTrackerInfo("TITLE", "MAINMENU", "SELECT", "MAIN_CALLSHOP", 1);
    openMoreGames();
  });
}

bool TitleScene::onClick_MoreQuit(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  // The title's own input is off under the quit dialog, so only the panel flags count.
  if (!menuButtonsOpen() || !inside) {
    return false;
  }
  if (event == CLICK_EVENT_ENDED) {
    playSound("BTN_CLICK");
    sendTrackerInfo("TITLE", "MAINMENU", "SELECT", "END_CALLSHOP", 1);
    openMoreGames();
  }
  return true;
}

std::string TitleScene::socialPageUrl() const {
  // An address in the settings store takes precedence over the built-in one, so the page can be
  // changed without touching the code.
  return ve::SettingsStore::getInstance().getStringForKey(kKeySocialPageUrl, kDefaultSocialPageUrl);
}

bool TitleScene::onClick_GoShare(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(menuButtonsOpen(), event, inside, [&] {
    sendTrackerInfo("TITLE", "MAINMENU", "SELECT", "SHARED", 1);
    playSound("BTN_CLICK");
    goshare(4);
  });
}

bool TitleScene::onClick_GoFaceUrl(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(menuButtonsOpen(), event, inside, [&] {
    playSound("BTN_CLICK");
    sendTrackerInfo("TITLE", "MAINMENU", "SELECT", "FACEBOOK", 1);
    openUrl(socialPageUrl());
  });
}

bool TitleScene::onClick_GoYoutube(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside) {
  return clickThen(menuButtonsOpen(), event, inside, [&] {
    playSound("BTN_CLICK");
    goZorvaneYouTube();
  });
}

// --- back key ------------------------------------------------------------------------------

void TitleScene::onKeyReleased(ve::KeyCode key, ve::Event* event) {
  // One press undoes one thing: an open side panel is closed first, then the option panel, and
  // only on the bare menu does the quit dialog open. While the panel slides, the screen is locked
  // or a dialog is up, the press has no effect here.
  if (key == ve::KeyCode::Back && isTouchInputEnabled() && m_bActive && !m_bSlideMoving && !m_bQuitOpen &&
      !m_bNoticeOpen) {
    if (m_bSlideOpen) {
      hideGplus();
    } else if (m_bOptionOpen) {
      closeOptionPanel();
    } else {
      openQuitDialog();
    }
  }
  // The base class gets the key in every case, even when it has just closed a panel.
  ZvLayer::onKeyReleased(key, event);
}
