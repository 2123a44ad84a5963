// The title scene: level buttons, option panel and sound switch, the back key, the quit
// dialog, the alternating social buttons and the withdrawal of GDPR consent.
#include <gtest/gtest.h>

#include "e2e/GameDriver.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/director/TransitionFade.h"
#include "play/StageScene.h"
#include "scenes/GdprManager.h"
#include "scenes/GdprPopLayer.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"
#include "util/zvutils.h"

namespace {

// A launched game showing the title with its start-up pop-ups (the first day's attendance
// reward) already closed.
class TitleTest : public ::testing::Test {
 protected:
  // The device is handed to the game when the fixture is constructed, ahead of SetUp, so a derived
  // fixture can choose another language or country before the launch.
  explicit TitleTest(const DeviceSetup& device = DeviceSetup{}) : game(device) {}

  // The order matters: the title must be the running scene before its pointer is taken, and the
  // start-up pop-up must be gone before a test taps or presses back, or the first back press would
  // go to the pop-up.
  void SetUp() override {
    game.launch();
    ASSERT_TRUE(game.waitForScene<TitleScene>());
    title = game.find<TitleScene>();
    closeAttendance();
    // Cleared last, so that calls made during launch do not count. Tests below rely on this when
    // they expect exactly one call or read the first one with at(0).
    game.host().clearCalls();
    game.kit().audio().clearCalls();
  }

  // Does nothing when no attendance dialog is present, so it can also be run on a title opened
  // later in the same test. The dialog is expected to be gone two frames after the back key. A
  // failed ASSERT leaves only this helper, not the test that called it.
  void closeAttendance() {
    if (auto* dialog = game.named<PopLayer>(TitleScene::kAttendanceDialogName)) {
      game.kit().pressBack();
      game.kit().stepFrames(2);
      ASSERT_EQ(game.named(TitleScene::kAttendanceDialogName), nullptr);
      (void)dialog;
    }
  }

  std::vector<std::string> hostCalls() {
    std::vector<std::string> names;
    for (const auto& call : game.host().calls()) names.push_back(call.function);
    return names;
  }
  // True when the function was called at least once since the last clearCalls, so a test that
  // checks two phases has to clear between them.
  bool called(const std::string& function) { return !game.host().callsOf(function).empty(); }

  GameDriver game;
  // Refers to the title found in SetUp. A test that replaces the scene must look the title up
  // again before using it.
  TitleScene* title = nullptr;
};

// Finds a button by its exact position, for dialog buttons that are not looked up by name. The
// floats are compared without tolerance, so a button moved by even a fraction gives nullptr.
TouchSprite* buttonAt(ve::Node* parent, float x, float y) {
  for (TouchSprite* button : ve::findAllNodesByType<TouchSprite>(parent)) {
    if (button->getPosition().x == x && button->getPosition().y == y) return button;
  }
  return nullptr;
}

}  // namespace

TEST_F(TitleTest, EachLevelButtonOpensItsStageSelectionOnceEvenWhenTappedTwice) {
  const struct {
    int level;
    const char* label;
    int stages;
  } levels[] = {{0, "MAIN_GAME_SINGLE1", 273}, {1, "MAIN_GAME_SINGLE2", 822}, {2, "MAIN_GAME_SINGLE3", 822},
                {3, "MAIN_GAME_SINGLE4", 607}};
  for (const auto& level : levels) {
    ve::SettingsStore::getInstance().setIntegerForKey("USERNWMPADDEVT" + std::to_string(level.level), 5);
    TouchSprite* button = title->getLevelButton(level.level);
    game.tap(button);
    ASSERT_TRUE(game.inTransition());
    // The incoming scene is remembered before the second tap. If that tap started another
    // transition, game.scene() would return a different object.
    ve::Scene* target = game.scene();
    game.tap(button);
    EXPECT_EQ(game.scene(), target);
    // Counted after both taps, so a single report shows that the second one was ignored. The
    // label's number is one above the level: level 0 reports MAIN_GAME_SINGLE1.
    EXPECT_EQ(game.host().callsOf("sendTrackerInfo").size(), 1u);
    EXPECT_EQ(game.host().callsOf("sendTrackerInfo").at(0).arguments.at(3), level.label);
    EXPECT_EQ(StageScene::m_levelIdx, level.level);
    EXPECT_EQ(game.manager()->getStageTotalMapCnt(level.level), level.stages);
    ASSERT_TRUE(game.waitForScene<StageScene>());

    // Back to a fresh title for the next level.
    ve::Director::getInstance()->replaceScene(TitleScene::scene());
    game.kit().stepFrames(1);
    ASSERT_TRUE(game.waitForScene<TitleScene>());
    // The new scene has its own TitleScene, so the next round must not tap buttons through the old
    // pointer.
    title = game.find<TitleScene>();
    closeAttendance();
    // Without this the next round would find two tracker reports and fail the check for exactly
    // one.
    game.host().clearCalls();
  }
}

TEST_F(TitleTest, OptionPanelBlocksTheMenuAndTheBackKeyClosesIt) {
  game.tapNamed("title_option");
  ASSERT_TRUE(title->m_bOptionOpen);
  EXPECT_TRUE(title->getOptionPanel()->isVisible());
  EXPECT_EQ(title->getOptionPanel()->getOpacity(), 255);
  EXPECT_TRUE(title->getDimOverlay()->isVisible());

  game.tap(title->getLevelButton(0));
  game.tapNamed("title_quit");  // lands on the dim overlay
  EXPECT_FALSE(game.inTransition());
  EXPECT_EQ(game.named(TitleScene::kQuitDialogName), nullptr);

  // The count is compared before and after instead of being expected to be zero, because earlier
  // taps in this test may already have played effects.
  const auto clicksBefore = game.kit().audio().callsOf("playEffect").size();
  game.kit().pressBack();
  EXPECT_FALSE(title->m_bOptionOpen);
  EXPECT_FALSE(title->getOptionPanel()->isVisible());
  EXPECT_FALSE(title->getDimOverlay()->isVisible());
  EXPECT_EQ(game.kit().audio().callsOf("playEffect").size(), clicksBefore);  // no click sound
  EXPECT_EQ(game.named(TitleScene::kQuitDialogName), nullptr);

  // A level button works again once the panel is closed, which shows that the earlier taps were
  // blocked by the panel and did not simply miss.
  game.tap(title->getLevelButton(1));
  EXPECT_TRUE(game.inTransition());
}

TEST_F(TitleTest, SoundSwitchStopsAndRestartsTheTitleMusic) {
  auto& audio = game.kit().audio();
  ASSERT_TRUE(audio.isMusicPlaying());
  game.tapNamed("title_option");
  ASSERT_TRUE(title->getSoundOnButton()->isVisible());
  // Drops whatever opening the panel played, so the effect counts below cover only the two switch
  // taps: none after switching off, one after switching back on.
  audio.clearCalls();
  game.tap(title->getSoundOnButton());
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_FALSE(game.manager()->getSoundOn());
  EXPECT_FALSE(game.manager()->getMusicOn());
  EXPECT_TRUE(title->getSoundOffButton()->isVisible());
  EXPECT_FALSE(title->getSoundOnButton()->isVisible());
  EXPECT_TRUE(audio.callsOf("playEffect").empty());

  game.tap(title->getSoundOffButton());
  EXPECT_TRUE(game.manager()->getSoundOn());
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_EQ(audio.musicPath(), "mfx/Title.ogg");
  EXPECT_EQ(audio.callsOf("playEffect").size(), 1u);
}

TEST_F(TitleTest, OptionLinksReportAndOpenTheirPages) {
  game.tapNamed("title_option");
  game.tapNamed("option_review");
  ASSERT_TRUE(called("gomyapp"));
  EXPECT_EQ(game.host().callsOf("sendTrackerInfo").at(0).arguments.at(3), "OPTION_REVIEW");
  game.tapNamed("option_face");
  ASSERT_TRUE(called("openUrl"));
  EXPECT_EQ(game.host().callsOf("openUrl").at(0).arguments.at(0), TitleScene::kDefaultSocialPageUrl);
  // The panel has to be closed before the share button is tapped, since an open panel keeps taps
  // from reaching the menu.
  game.tapNamed("option_close");
  EXPECT_FALSE(title->m_bOptionOpen);
  game.tapNamed("title_share");
  EXPECT_EQ(game.host().callsOf("goshare").at(0).arguments.at(0), "4");
}

TEST_F(TitleTest, BackKeyOpensTheQuitDialogAndItsBackKeyCancels) {
  game.kit().pressBack();
  auto* dialog = game.named<PopLayer>(TitleScene::kQuitDialogName);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(title->m_bQuitOpen);
  EXPECT_FALSE(title->isTouchInputEnabled());
  EXPECT_TRUE(called("showMidAd"));
  EXPECT_EQ(dialog->getPopSize().width, 450.0f);
  // The three buttons are laid out symmetrically on the 450 wide dialog: 67.5 from the left edge,
  // 225 in the middle, and 382.5, which is 67.5 from the right edge.
  EXPECT_NE(buttonAt(dialog->getBackground(), 382.5f, 65.0f), nullptr);
  EXPECT_NE(buttonAt(dialog->getBackground(), 67.5f, 65.0f), nullptr);
  EXPECT_NE(buttonAt(dialog->getBackground(), 225.0f, 65.0f), nullptr);

  // Cleared so that hideMidAd and showAd can only come from closing the dialog, not from opening
  // it.
  game.host().clearCalls();
  // With the dialog open the same key cancels it. The title takes touches again and the
  // application keeps running, so pressing back twice does not quit.
  game.kit().pressBack();
  game.kit().stepFrames(2);
  EXPECT_FALSE(title->m_bQuitOpen);
  EXPECT_EQ(game.named(TitleScene::kQuitDialogName), nullptr);
  EXPECT_TRUE(title->isTouchInputEnabled());
  const auto calls = hostCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "hideMidAd"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "showAd"), calls.end());
  EXPECT_FALSE(ve::Director::getInstance()->hasEnded());
}

TEST_F(TitleTest, QuitButtonAndYesEndTheApplication) {
  game.tapNamed("title_quit");
  auto* dialog = game.named<PopLayer>(TitleScene::kQuitDialogName);
  ASSERT_NE(dialog, nullptr);
  // The button at 382.5 is the one that confirms. Unlike the back key, it ends the application.
  game.tap(buttonAt(dialog->getBackground(), 382.5f, 65.0f));
  EXPECT_TRUE(ve::Director::getInstance()->hasEnded());
}

TEST_F(TitleTest, QuitDialogMoreButtonFallsBackToTheStorePage) {
  game.kit().pressBack();
  game.tapNamed("quit_more");
  EXPECT_TRUE(called("goGoogleZorvane"));
  EXPECT_EQ(game.host().callsOf("sendTrackerInfo").at(0).arguments.at(3), "END_CALLSHOP");
  EXPECT_NE(game.named(TitleScene::kQuitDialogName), nullptr);
}

TEST_F(TitleTest, SocialPageAndVideoChannelTakeTurns) {
  // The test reads which button is showing instead of assuming it, so it holds whichever turn
  // comes first. If the video button shows first, the second title must show the social page
  // button, and tapping that must call openUrl.
  const bool youtubeFirst = title->getYoutubeButton()->isVisible();
  EXPECT_NE(youtubeFirst, title->getFaceButton()->isVisible());
  ve::Director::getInstance()->replaceScene(TitleScene::scene());
  game.kit().stepFrames(1);
  ASSERT_TRUE(game.waitForScene<TitleScene>());
  TitleScene* second = game.find<TitleScene>();
  EXPECT_EQ(second->getYoutubeButton()->isVisible(), !youtubeFirst);
  EXPECT_EQ(second->getFaceButton()->isVisible(), youtubeFirst);
  game.tap(youtubeFirst ? second->getFaceButton() : second->getYoutubeButton());
  EXPECT_TRUE(called(youtubeFirst ? "openUrl" : "goZorvaneYouTube"));
}

TEST_F(TitleTest, BackKeyDuringTheEnterTransitionDoesNothing) {
  ve::Director::getInstance()->replaceScene(ve::TransitionFade::create(0.5f, TitleScene::scene()));
  // Three frames are meant to land inside the half-second fade, and the ASSERT confirms that the
  // transition is still running when back is pressed.
  game.kit().stepFrames(3);
  ASSERT_TRUE(game.inTransition());
  game.kit().pressBack();
  // The dialog is looked for only after the transition has finished, so a back press that was
  // stored and acted on late would be caught too.
  ASSERT_TRUE(game.waitForScene<TitleScene>());
  EXPECT_EQ(game.named(TitleScene::kQuitDialogName), nullptr);
}

TEST_F(TitleTest, RegistersAsMainLayerAndListenerAndLeavesCleanly) {
  AppManager* app = game.manager();
  EXPECT_EQ(app->getMainLayer(), title);
  EXPECT_TRUE(app->m_titleShown);
  const auto& listeners = app->listeners();
  EXPECT_NE(std::find(listeners.begin(), listeners.end(), title), listeners.end());
  game.tap(title->getLevelButton(0));
  ASSERT_TRUE(game.waitForScene<StageScene>());
  // From here on title serves only as an address to compare. Its scene has been replaced, so it
  // must not be dereferenced.
  EXPECT_NE(app->getMainLayer(), title);
  EXPECT_FALSE(app->m_titleShown);
  EXPECT_EQ(std::find(app->listeners().begin(), app->listeners().end(), title), app->listeners().end());
  // Looks at the last call only, because the button's visibility may have been set several times
  // on the way to the stage scene.
  EXPECT_EQ(game.host().callsOf("plusBtn_visible").back().arguments, (std::vector<std::string>{"false", "false"}));
}

TEST_F(TitleTest, GdprButtonIsHiddenWithoutRecordedConsent) {
  game.tapNamed("title_option");
  EXPECT_FALSE(title->getGdprButton()->isVisible());
}

namespace {

// A player in Germany who gave consent at an earlier start.
class ConsentedTitleTest : public TitleTest {
 protected:
  ConsentedTitleTest() : TitleTest(germany()) {}
  // Static because it runs to produce the base constructor's argument, before any part of the
  // fixture has been constructed.
  static DeviceSetup germany() {
    DeviceSetup device;
    device.language = "de_DE";
    device.country = "DE";
    return device;
  }
  // The stored consent has to be in place before the base SetUp launches the game, so that the
  // launch already finds a player who has agreed.
  void SetUp() override {
    ve::SettingsStore::getInstance().setBoolForKey(GdprManager::kKeyAgree, true);
    ve::SettingsStore::getInstance().setBoolForKey(GdprManager::kKeyCheckOn, false);
    TitleTest::SetUp();
  }
};

}  // namespace

TEST_F(ConsentedTitleTest, WithdrawingConsentAsksTwiceThenEndsTheApplication) {
  game.tapNamed("title_option");
  ASSERT_TRUE(title->getGdprButton()->isVisible());
  game.tap(title->getGdprButton());
  EXPECT_FALSE(title->m_bOptionOpen);
  auto* first = game.named<GdprPopLayer>(TitleScene::kGdprDialogName);
  ASSERT_NE(first, nullptr);

  // Learn more opens the page and keeps the dialog; "agree" keeps the consent.
  game.tap(buttonAt(first->getBoard(), 380.0f, 185.0f));
  EXPECT_TRUE(called("gdpr_openUrl"));
  game.tap(buttonAt(first->getBoard(), 335.0f, 88.0f));
  auto* notice = game.named<GdprPopLayer>(TitleScene::kGdprNoticeDialogName);
  ASSERT_NE(notice, nullptr);
  // The notice can be found straight after the tap, while the first dialog is checked only after
  // two frames, which give it time to be removed.
  game.kit().stepFrames(2);
  EXPECT_EQ(game.named(TitleScene::kGdprDialogName), nullptr);
  EXPECT_FALSE(title->isTouchInputEnabled());

  // The same position means opposite things in the two dialogs: at 115 the first one keeps the
  // consent, while the notice withdraws it.
  game.tap(buttonAt(notice->getBoard(), 115.0f, 88.0f));
  // Each default is the opposite of the expected value, so a key that was never written fails the
  // check instead of passing by accident.
  EXPECT_FALSE(ve::SettingsStore::getInstance().getBoolForKey(GdprManager::kKeyAgree, true));
  EXPECT_TRUE(ve::SettingsStore::getInstance().getBoolForKey(GdprManager::kKeyCheckOn, false));
  EXPECT_FALSE(ve::Director::getInstance()->hasEnded());
  // The application does not end within the tap itself but a moment later, so the test first
  // checks that it is still running and then steps 0.4 seconds.
  game.kit().stepSeconds(0.4f);
  EXPECT_TRUE(ve::Director::getInstance()->hasEnded());
}

TEST_F(ConsentedTitleTest, KeepingConsentLeavesEverythingAsItWas) {
  game.tapNamed("title_option");
  game.tap(title->getGdprButton());
  auto* first = game.named<GdprPopLayer>(TitleScene::kGdprDialogName);
  ASSERT_NE(first, nullptr);
  game.tap(buttonAt(first->getBoard(), 115.0f, 88.0f));
  game.kit().stepFrames(2);
  EXPECT_EQ(game.named(TitleScene::kGdprDialogName), nullptr);
  EXPECT_TRUE(title->isTouchInputEnabled());
  EXPECT_TRUE(ve::SettingsStore::getInstance().getBoolForKey(GdprManager::kKeyAgree, false));
}

namespace {

// The lock rule needs a positive star requirement, which no level has; the notice a locked
// level would show is reached directly.
class NoticeProbeTitle : public TitleScene {
 public:
  // The layer is autoreleased, so the caller should give it a parent at once, as the test below
  // does.
  static NoticeProbeTitle* make() {
    auto* layer = new NoticeProbeTitle();
    layer->init();
    layer->autorelease();
    return layer;
  }
  using TitleScene::showLockedNotice;
};

}  // namespace

TEST_F(TitleTest, LockedLevelNoticeShowsTheStarRequirementAndItsOkReturnsToTheMenu) {
  NoticeProbeTitle* probe = NoticeProbeTitle::make();
  game.scene()->addChild(probe);
  probe->showLockedNotice(2);
  EXPECT_TRUE(probe->m_bNoticeOpen);
  auto* notice = dynamic_cast<PopLayer*>(ve::findNodeByName(probe, TitleScene::kNoticeDialogName));
  ASSERT_NE(notice, nullptr);
  const std::string expected =
      game.manager()->getstringDataStr("starchar") + " 0" + game.manager()->getstringDataStr("needstar");
  // The text resources mark line breaks with '|', which must reach the label as real newlines:
  // "a|b" is shown as "a" above "b". The expected text is converted in the same way before
  // comparing.
  std::string shown = notice->getMessageLabel()->getString();
  EXPECT_EQ(shown.find('|'), std::string::npos);
  std::string flat = expected;
  zvutils::ReplaceString(flat, "|", "\n");
  EXPECT_EQ(shown, flat);
  EXPECT_TRUE(called("showMidAd"));

  game.tap(buttonAt(notice->getBackground(), 198.5f, 65.0f));
  EXPECT_FALSE(probe->m_bNoticeOpen);
  EXPECT_TRUE(called("hideMidAd"));
  EXPECT_TRUE(called("showAd"));
  probe->removeFromParent();
}
