// The start-up handler: directories for screen and language, the first scene, the launch
// counter, background and foreground, screen-size changes, shutdown, and the logo's hand-over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "app/AppDelegate.h"
#include "app/Logo.h"
#include "e2e/GameDriver.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/director/FrameView.h"
#include "engine/director/TransitionSlideInR.h"
#include "engine/files/FileUtils.h"
#include "more/CrossManager.h"
#include "more/MoreManager.h"
#include "more/MoreScene.h"
#include "play/PlayScene.h"
#include "play/StageScene.h"
#include "scenes/AgreeScene.h"
#include "scenes/GdprManager.h"
#include "scenes/GdprScene.h"
#include "scenes/TitleScene.h"

namespace {

// Tests the path from process start to shutdown: AppDelegate prepares the view and search paths,
// picks a first scene from language, agreement and country, and the logo then hands over to the
// title or another page. The table tests call static functions of AppDelegate alone, while the
// others launch a GameDriver and step its clock. Scenes, singletons and globals such as g_pauseApp
// are then inspected directly. Values that steer a later choice, such as the launch count or the
// stage, must be set before the step that reads them.
std::vector<std::string> searchPaths() { return ve::FileUtils::getInstance().getSearchPaths(); }

bool endsWith(const std::string& text, const std::string& tail) {
  // The length is compared first because the unsigned subtraction would wrap round for a text
  // shorter than the tail.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(AppDelegateTables, LanguageDirectoryByPrefixIgnoringCase) {
  // Only Korean and Japanese have directories of their own here. Any other language uses the
  // English one, and so do an empty text and "k", which is too short to match "ko".
  const struct {
    const char* language;
    const char* directory;
  } cases[] = {
      {"ko", "gfx/game/kor"},      {"KO_kr", "gfx/game/kor"},   {"ja_JP", "gfx/game/ja"},
      {"zh_TW", "gfx/game/en"},    {"zh-Hant", "gfx/game/en"},  {"fr", "gfx/game/en"},
      {"", "gfx/game/en"},         {"k", "gfx/game/en"},        {"nl_NL", "gfx/game/en"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(AppDelegate::languageDirectory(c.language), c.directory) << c.language;
  }
}

TEST(AppDelegateTables, EveryScreenHeightUsesTheSmallDirectory) {
  for (float height : {800.0f, 1920.0f, 3200.0f, 480.0f}) {
    const ResourceEntry& entry = AppDelegate::resourceForFrameHeight(height);
    EXPECT_STREQ(entry.directory, "gfx/game/small") << height;
    // The entry's height equals the design height of 800, which is why the content scale factor
    // stays at 1 after a launch.
    EXPECT_FLOAT_EQ(entry.size.height / 800.0f, 1.0f);
  }
}

TEST(Launch, StretchesTheDesignAreaOverAnyScreenAndAddsDirectoriesInOrder) {
  for (const ve::Size frame : {ve::Size(480, 800), ve::Size(1440, 3200), ve::Size(1080, 1920)}) {
    DeviceSetup device;
    device.language = "ja_JP";
    device.frameSize = frame;
    GameDriver game(device);
    ASSERT_TRUE(game.launch());
    ve::Director* director = ve::Director::getInstance();
    ve::FrameView* view = director->getFrameView();
    EXPECT_EQ(view->getResolutionPolicy(), ve::ResolutionPolicy::ExactFit);
    // Width and height are scaled separately, so the picture may be distorted but leaves no bars:
    // 1440 x 3200 gives 3 across and 4 down.
    EXPECT_FLOAT_EQ(view->getScaleX(), frame.width / 480.0f);
    EXPECT_FLOAT_EQ(view->getScaleY(), frame.height / 800.0f);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director->isDisplayStats());

    const auto paths = searchPaths();
    ASSERT_EQ(paths.size(), 2u);
    // Only the tails are compared, since the front of each path depends on where the test runs.
    // The screen directory must come before the language directory.
    EXPECT_TRUE(endsWith(paths[0], "gfx/game/small/")) << paths[0];
    EXPECT_TRUE(endsWith(paths[1], "gfx/game/ja/")) << paths[1];
    EXPECT_TRUE(g_bAppInitEnd);
  }
}

TEST(Launch, AsksForTheGraphicsContextBeforeTheView) {
  GameDriver game;
  // Unusual values are put in first, so the checks below pass only if the delegate really replaces
  // them: the colour bits add up to 4 before the call and to 32 after it.
  ve::FrameView::setContextAttributes(ve::ContextAttributes{1, 1, 1, 1, 1, 1, 4});
  game.delegate().initContextAttributes();
  const ve::ContextAttributes a = ve::FrameView::getContextAttributes();
  EXPECT_EQ(a.redBits + a.greenBits + a.blueBits + a.alphaBits, 32);
  EXPECT_EQ(a.depthBits, 24);
  EXPECT_EQ(a.stencilBits, 8);
  EXPECT_EQ(a.multisamplingCount, 0);
}

TEST(Launch, FirstSceneFollowsLanguageAgreementAndCountry) {
  // Korean wins over the country, so ko_KR in DE still begins with the terms. For the other
  // languages a listed country brings the consent scene, and an unlisted or empty one leads to the
  // logo.
  const struct {
    const char* language;
    const char* country;
    const char* expected;
    bool appNameGiven;
  } cases[] = {
      {"KO_kr", "KR", "agree", false}, {"ko_KR", "DE", "agree", false}, {"ja_JP", "JP", "logo", true},
      {"en_GB", "GB", "gdpr", true},   {"de_DE", "de", "gdpr", true},   {"en_US", "US", "logo", true},
      {"fr_FR", "", "logo", true},
  };
  for (const auto& c : cases) {
    DeviceSetup device;
    device.language = c.language;
    device.country = c.country;
    GameDriver game(device);
    ASSERT_TRUE(game.launch());
    // The scenes are looked for one after the other, and "none" makes a launch without a known
    // scene fail with a readable text.
    const std::string first = game.find<AgreeScene>() ? "agree" : game.find<GdprScene>() ? "gdpr"
                              : game.find<Logo>()     ? "logo"
                                                      : "none";
    EXPECT_EQ(first, c.expected) << c.language << " " << c.country;
    const std::string appName =
        ve::SettingsStore::getInstance().getStringForKey("CDN_CROSS_NOTION_KOAPPNAME", "");
    // A Korean launch leaves the name empty, because the terms have not been agreed yet; the other
    // launches fill it at once.
    EXPECT_EQ(!appName.empty(), c.appNameGiven) << c.language;
  }
}

TEST(Launch, CountsEveryLaunch) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directory.
  const std::string kept =
      (std::filesystem::temp_directory_path() / ("velmstone-launch-count-" + std::to_string(::getpid()))).string();
  {
    GameDriver game;
    game.launch();
    EXPECT_EQ(game.manager()->getPlayCnt(), 1);
    // Shutting down into this directory keeps the stored data, from which the second driver
    // starts. The block ends the first driver's life before the second is built.
    game.shutdown(kept);
  }
  GameDriver again(DeviceSetup{}, kept);
  again.launch();
  EXPECT_EQ(again.manager()->getPlayCnt(), 2);
  // The directory is the test's own, so the test has to remove it.
  std::filesystem::remove_all(kept);
}

TEST(Logo, LeadsToTheTitleAfterThreeSecondsOnTheFirstLaunch) {
  GameDriver game;
  game.launch();
  Logo* logo = game.find<Logo>();
  ASSERT_NE(logo, nullptr);
  EXPECT_NE(game.named("logo"), nullptr);
  EXPECT_EQ(game.host().callsOf("sendTrackerScreenInfo").at(0).arguments.at(0), "LOGO");
  // The two steps enclose the three seconds: nothing has started at 2.9, and the change is under
  // way at 3.1.
  game.kit().stepSeconds(2.9f);
  EXPECT_FALSE(game.inTransition());
  game.kit().stepSeconds(0.2f);
  ASSERT_TRUE(game.inTransition());
  // While a change runs, the running scene is the transition itself and not the title inside it.
  EXPECT_NE(dynamic_cast<ve::TransitionSlideInR*>(game.kit().runningScene()), nullptr);
  EXPECT_TRUE(game.waitForScene<TitleScene>(1.0f));
}

TEST(Logo, ShowsTheMoreGamesPageFromTheSecondLaunchWhenItIsReady) {
  for (bool invitedAtLogin : {false, true}) {
    GameDriver game;
    // A stored count of 1 makes this the second launch.
    ve::SettingsStore::getInstance().setIntegerForKey(AppManager::kKeyPlayCount, 1);
    ve::SettingsStore::getInstance().setBoolForKey("CDN_CROSS_ON", true);
    game.launch();
    MoreManager* more = MoreManager::getInstance();
    // These fields are set by hand after the launch but before the logo's three seconds are over,
    // since that is when the next scene is chosen.
    more->m_ready = true;
    more->m_rate = 100;
    game.manager()->m_invitedAtLogin = invitedAtLogin;
    game.kit().stepSeconds(3.1f);
    if (invitedAtLogin) {
      EXPECT_TRUE(game.waitForScene<TitleScene>(2.0f));
    } else {
      // The test waits for whatever replaces the logo and then rules out the title, so it does not
      // depend on the type of the page.
      EXPECT_TRUE(game.stepUntil([&] { return !game.inTransition() && game.find<Logo>() == nullptr; }, 2.0f));
      EXPECT_EQ(game.find<TitleScene>(), nullptr);
      // The promotion was stored as on before the launch; going to this page switches it off, so
      // the player does not get both.
      EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());
    }
  }
}

TEST(Background, PausesTheEngineAndTheMainLayerAndForegroundResumes) {
  GameDriver game;
  game.launch();
  ASSERT_TRUE(game.waitForScene<TitleScene>());
  auto& audio = game.kit().audio();
  // The flag is a global that outlives a driver, so it is brought to a known value before the test
  // relies on it.
  g_pauseApp = false;
  game.kit().enterBackground();
  ve::Director* director = ve::Director::getInstance();
  EXPECT_TRUE(g_pauseApp);
  EXPECT_TRUE(director->isPaused());
  EXPECT_FALSE(director->isAnimating());
  EXPECT_TRUE(audio.musicPaused());
  EXPECT_EQ(audio.callsOf("pauseAllEffects").size(), 1u);

  game.kit().enterForeground();
  EXPECT_FALSE(director->isPaused());
  EXPECT_TRUE(director->isAnimating());
  // Music waits for the host's sound-resume call; the flag stays set until then, also over a
  // second trip to the background, and the call resumes the music once.
  EXPECT_TRUE(audio.musicPaused());
  EXPECT_TRUE(g_pauseApp);
  game.kit().enterBackground();
  game.kit().enterForeground();
  EXPECT_TRUE(g_pauseApp);
  NativeSetSoundResume();
  NativeSetSoundResume();
  EXPECT_FALSE(g_pauseApp);
  EXPECT_FALSE(audio.musicPaused());
  EXPECT_EQ(audio.callsOf("resumeMusic").size(), 1u);
}

TEST(Background, PausesARunningStage) {
  GameDriver game;
  game.launch();
  ASSERT_TRUE(game.waitForScene<TitleScene>());
  // The stage is chosen through static fields, which must be set before scene() builds the play
  // scene.
  PlayScene::m_gamemode = 0;
  PlayScene::m_levelIdx = 0;
  PlayScene::m_stageIdx = 1;
  ve::Director::getInstance()->replaceScene(PlayScene::scene());
  ASSERT_TRUE(game.waitForScene<PlayScene>());
  game.kit().stepSeconds(1.0f);
  PlayScene* play = game.find<PlayScene>();
  // Going to the background reaches the stage through the manager's main layer, so the test first
  // makes sure that this is the play scene.
  ASSERT_EQ(game.manager()->getMainLayer(), play);
  game.kit().enterBackground();
  game.kit().enterForeground();
  game.kit().stepFrames(2);
  // Coming back to the foreground does not resume the stage; it stays paused.
  EXPECT_EQ(play->gameData().state, GAME_ST_PAUSED);
}

TEST(ScreenSize, FollowsANewFrameAndIgnoresBadOrUnchangedSizes) {
  GameDriver game;
  game.launch();
  ve::FrameView* view = ve::Director::getInstance()->getFrameView();
  game.kit().resizeFrame(1080, 1920);
  // 1080 / 480 = 2.25 and 1920 / 800 = 2.4. The design size stays as it was and only the scales
  // follow the frame.
  EXPECT_FLOAT_EQ(view->getScaleX(), 1080.0f / 480.0f);
  EXPECT_FLOAT_EQ(view->getScaleY(), 1920.0f / 800.0f);
  EXPECT_EQ(view->getDesignResolutionSize().width, 480.0f);

  // Told directly, without the director having moved the view first.
  game.delegate().applicationScreenSizeChanged(720, 1280);
  EXPECT_FLOAT_EQ(view->getFrameSize().width, 720.0f);
  EXPECT_FLOAT_EQ(view->getScaleY(), 1280.0f / 800.0f);
  // A zero width, a negative height and the size already in use must each leave the frame at 720 x
  // 1280.
  for (auto [w, h] : {std::pair{0, 100}, std::pair{100, -1}, std::pair{720, 1280}}) {
    game.delegate().applicationScreenSizeChanged(w, h);
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 720.0f);
    EXPECT_FLOAT_EQ(view->getFrameSize().height, 1280.0f);
  }
}

TEST(Shutdown, ReleasesEverythingWhileAPlaySceneStillRuns) {
  GameDriver game;
  game.launch();
  ASSERT_TRUE(game.waitForScene<TitleScene>());
  PlayScene::m_gamemode = 0;
  PlayScene::m_levelIdx = 1;
  PlayScene::m_stageIdx = 4;
  ve::Director::getInstance()->replaceScene(PlayScene::scene());
  ASSERT_TRUE(game.waitForScene<PlayScene>());
  game.kit().stepSeconds(1.0f);
  game.shutdown();
  EXPECT_EQ(AppManager::sharedAppManager(), nullptr);
  // The lookup that does not create is used on purpose, because getInstance() would build a new
  // manager and hide whether the old one was released.
  EXPECT_EQ(MoreManager::getInstanceIfCreated(), nullptr);
  EXPECT_TRUE(ve::Director::getInstance()->hasEnded());
  EXPECT_TRUE(game.kit().audio().ended());
}

TEST(Invitation, ReplacesTheLogoByTheTitleButOnlyMarksTheTitle) {
  GameDriver game;
  game.launch();
  ASSERT_NE(game.find<Logo>(), nullptr);
  game.manager()->onInvited();
  // One second is less than the logo's own three, so the move must come from the invitation and
  // not from the timer.
  EXPECT_TRUE(game.waitForScene<TitleScene>(1.0f));
  // The title acknowledged the invitation when it entered.
  ASSERT_FALSE(game.host().callsOf("zvPlayGameMessage").empty());
  EXPECT_NE(game.host().callsOf("zvPlayGameMessage").back().arguments.at(0).find("googleinviteedok"),
            std::string::npos);

  TitleScene* title = game.find<TitleScene>();
  game.manager()->onInvited();
  // A second is long enough for a change of scene to show, so the same title pointer and no
  // transition mean that the title was not rebuilt.
  game.kit().stepSeconds(1.0f);
  EXPECT_EQ(game.find<TitleScene>(), title);
  EXPECT_FALSE(game.inTransition());
}

TEST(Shutdown, FrontEndScenesOutlivingTheManagerLeaveItAlone) {
  GameDriver game;
  game.launch();
  ASSERT_TRUE(game.waitForScene<TitleScene>());
  // The manager goes first while the title is still running, which turns the usual order of
  // teardown round.
  AppManager::purgeSharedAppManager();
  ASSERT_EQ(AppManager::sharedAppManager(), nullptr);
  // Input and timers still reach the title; it must not need the manager for them.
  game.tapNamed("title_option");
  game.tapNamed("option_sound_on");
  game.kit().pressBack();
  game.kit().pressBack();
  game.kit().stepFrames(2);
  game.kit().pressBack();
  game.kit().stepFrames(2);
  game.tap(game.find<TitleScene>()->getLevelButton(0));
  game.kit().stepSeconds(1.0f);
  // The director is ended with the manager already gone, so ending it must not need the manager
  // either.
  ve::Director::getInstance()->end();
  EXPECT_TRUE(ve::Director::getInstance()->hasEnded());
}
