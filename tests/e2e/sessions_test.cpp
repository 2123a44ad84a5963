// Whole sessions: a relaunch keeps progress, hints and best moves; a Korean-language device
// starts with the terms; a device in Germany asks for GDPR consent once; the attendance reward
// comes once per UTC day of the application clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/Logo.h"
#include "e2e/Player.h"
#include "scenes/AgreeScene.h"
#include "scenes/GdprManager.h"
#include "scenes/GdprPopLayer.h"
#include "scenes/GdprScene.h"

using player::Move;

namespace {

// The process id in the name keeps test runs going on at the same time out of each other's data.
// The function builds the path without creating the folder; each test that uses it removes the
// folder as its last step.
std::string keptDataDir(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("velmstone-") + name + "-" + std::to_string(::getpid())))
      .string();
}

// Solves the open stage with its shortest solution plus `extraRoundTrips` wasted round trips.
void solve(GameDriver& game, PlayScene* play, int extraRoundTrips = 0) {
  // The solution is read before the first drag and fits the board as it stands now. The extra
  // round trips leave it valid, since each one puts the first block back where it was.
  const std::vector<Move> solution = player::solutionOf(play);
  // Guards solution[0] below. A failed ASSERT here leaves this helper but not the test that called
  // it, which goes on with its next line.
  ASSERT_FALSE(solution.empty());
  // Each round trip adds two moves to the count: the solution's first move and its reverse.
  for (int i = 0; i < extraRoundTrips; ++i) {
    player::drag(game, play, solution[0]);
    player::drag(game, play, solution[0].reversed());
  }
  for (const Move& move : solution) player::drag(game, play, move);
  ASSERT_TRUE(player::waitForState(game, play, GAME_ST_OVER, 3.0f));
}

// Fields other than language and country keep the defaults of DeviceSetup.
DeviceSetup device(const char* language, const char* country) {
  DeviceSetup setup;
  setup.language = language;
  setup.country = country;
  return setup;
}

}  // namespace

TEST(Relaunch, KeepsProgressHintsAndBestMoves) {
  // Both launches share this folder. The inner scope destroys the first driver before the second
  // one opens the same data.
  const std::string kept = keptDataDir("relaunch");
  int hints = 0;
  int best = 0;
  {
    GameDriver game;
    game.launch();
    ASSERT_NE(player::reachTitle(game), nullptr);
    PlayScene* play = player::openStage(game, 1, 0);
    ASSERT_NE(play, nullptr);
    // One wasted round trip makes the result two over par: a par of 5 would give 7. A best above
    // par shows that the moves really made are stored, not the par itself.
    best = play->parMoves() + 2;
    solve(game, play, 1);
    // A hint spent on the next stage.
    TouchSprite* next = nullptr;
    // The button is picked by its exact position on the result layer; if nothing sits there, next
    // stays null and the assertion below stops the test.
    for (TouchSprite* button : ve::findAllNodesByType<TouchSprite>(play->resultLayer())) {
      if (button->getPosition() == ve::Vec2(333.0f, 45.0f)) next = button;
    }
    ASSERT_NE(next, nullptr);
    game.tap(next);
    // The same play scene carries on with the next stage, so the pointer stays in use.
    ASSERT_TRUE(player::waitForState(game, play, GAME_ST_PLAYING));
    player::tapNamed(game, play, "hint");
    ASSERT_TRUE(player::waitForHintReplay(game, play, 60.0f));
    // Read once the replay is over, so the count to be found after the relaunch already reflects
    // the hint.
    hints = game.manager()->getSaveData()->getHintCnt();
    game.shutdown(kept);
  }
  GameDriver game(DeviceSetup{}, kept);
  game.launch();
  // Launched before: the attendance day is already taken.
  ASSERT_TRUE(game.waitForScene<TitleScene>());
  // The title is awaited directly because player::reachTitle would close the dialog and so hide a
  // second reward.
  EXPECT_EQ(game.named(TitleScene::kAttendanceDialogName), nullptr);
  SaveData* save = game.manager()->getSaveData();
  EXPECT_EQ(save->getHintCnt(), hints);
  EXPECT_EQ(save->getSingleStageMovePoint(1, 0), best);
  // Two moves over par still earn three stars, and with one stage solved they make up the whole
  // star total checked below.
  EXPECT_EQ(save->getSingleStageStarPoint(1, 0), 3);
  EXPECT_EQ(save->getQuestIndex(1), 1);
  EXPECT_EQ(game.find<TitleScene>()->m_starTotal, 3);
  EXPECT_EQ(game.manager()->getPlayCnt(), 2);

  // The stage selection shows it, and the play scene's header shows the best moves.
  PlayScene* play = player::openStage(game, 1, 0);
  ASSERT_NE(play, nullptr);
  std::string bestShown;
  // The label is known by its parent's position. Without a match bestShown stays empty, which
  // can't equal a number's text, so the check fails.
  for (ve::Label* label : ve::findAllNodesByType<ve::Label>(play)) {
    if (label->getParent() && label->getParent()->getPosition() == ve::Vec2(60.0f, 32.0f)) bestShown = label->getString();
  }
  EXPECT_EQ(bestShown, std::to_string(best));
  std::filesystem::remove_all(kept);
}

TEST(KoreanDevice, AgreesToTheTermsFirstAndIsNotAskedAgain) {
  const std::string kept = keptDataDir("korean");
  {
    GameDriver game(device("ko_KR", "KR"));
    game.launch();
    AgreeScene* agree = game.find<AgreeScene>();
    ASSERT_NE(agree, nullptr);
    // The terms come in place of the logo, which must not show until both buttons have been
    // tapped.
    EXPECT_EQ(game.find<Logo>(), nullptr);
    // Scrolling the terms does not tick anything.
    game.kit().drag(ve::Vec2(240, 600), ve::Vec2(240, 700), 6);
    EXPECT_FALSE(agree->isServiceAgreed());
    game.tap(agree->getServiceButton());
    game.tap(agree->getPrivacyButton());
    ASSERT_TRUE(game.waitForScene<Logo>(3.0f));
    ASSERT_NE(player::reachTitle(game), nullptr);
    game.shutdown(kept);
  }
  GameDriver game(device("ko_KR", "KR"), kept);
  game.launch();
  EXPECT_EQ(game.find<AgreeScene>(), nullptr);
  // With the agreement kept, the second launch opens on the logo straight away.
  EXPECT_NE(game.find<Logo>(), nullptr);
  std::filesystem::remove_all(kept);
}

TEST(DeviceInGermany, GivesGdprConsentOnceAndCanWithdrawIt) {
  // Three launches share this folder: the first consents, the second isn't asked and withdraws,
  // the third must ask again.
  const std::string kept = keptDataDir("germany");
  {
    GameDriver game(device("de_DE", "DE"));
    game.launch();
    GdprScene* consent = game.find<GdprScene>();
    ASSERT_NE(consent, nullptr);
    TouchSprite* agree = nullptr;
    for (TouchSprite* button : ve::findAllNodesByType<TouchSprite>(consent->getDialog()->getBoard())) {
      // On this dialog the agree button is told apart by its height, on the two later ones the
      // buttons by their x position.
      if (button->getPositionY() == 88.0f) agree = button;
    }
    ASSERT_NE(agree, nullptr);
    game.tap(agree);
    ASSERT_TRUE(game.waitForScene<Logo>(2.0f));
    TitleScene* title = player::reachTitle(game);
    ASSERT_NE(title, nullptr);
    game.tapNamed("title_option");
    EXPECT_TRUE(title->getGdprButton()->isVisible());
    game.shutdown(kept);
  }
  {
    GameDriver game(device("de_DE", "DE"), kept);
    game.launch();
    EXPECT_EQ(game.find<GdprScene>(), nullptr);
    TitleScene* title = player::reachTitle(game);
    ASSERT_NE(title, nullptr);
    // Withdraw: option panel, GDPR button, disagree, yes.
    game.tapNamed("title_option");
    game.tap(title->getGdprButton());
    auto* first = game.named<GdprPopLayer>(TitleScene::kGdprDialogName);
    ASSERT_NE(first, nullptr);
    TouchSprite* withdraw = nullptr;
    for (TouchSprite* button : ve::findAllNodesByType<TouchSprite>(first->getBoard())) {
      if (button->getPositionX() == 335.0f) withdraw = button;
    }
    ASSERT_NE(withdraw, nullptr);
    game.tap(withdraw);
    // Disagreeing opens a second dialog under its own name; consent is withdrawn once yes is
    // tapped there.
    auto* notice = game.named<GdprPopLayer>(TitleScene::kGdprNoticeDialogName);
    ASSERT_NE(notice, nullptr);
    TouchSprite* yes = nullptr;
    for (TouchSprite* button : ve::findAllNodesByType<TouchSprite>(notice->getBoard())) {
      if (button->getPositionX() == 115.0f) yes = button;
    }
    ASSERT_NE(yes, nullptr);
    game.tap(yes);
    game.kit().stepSeconds(0.5f);
    // Confirming the withdrawal ends the application by itself; the shutdown after it still hands
    // the data on to the third launch.
    EXPECT_TRUE(ve::Director::getInstance()->hasEnded());
    game.shutdown(kept);
  }
  GameDriver game(device("de_DE", "DE"), kept);
  game.launch();
  EXPECT_NE(game.find<GdprScene>(), nullptr);
  std::filesystem::remove_all(kept);
}

TEST(Attendance, RewardOncePerUtcDayAcrossADayBoundaryOfTheApplicationClock) {
  GameDriver game;
  game.launch();
  AppManager* app = game.manager();
  // 2026-03-09 23:59:50 UTC.
  constexpr int64_t kDayStartMs = 1773014400000LL;
  // kDayStartMs is a whole number of days (20521 times 86,400,000 ms), hence a UTC midnight. The
  // clock is set ten seconds short of it before the title is awaited, so the first reward falls on
  // the old day.
  app->m_clockMs = kDayStartMs - 10000;
  const int start = app->getSaveData()->getHintCnt();

  auto titleAgain = [&] {
    ve::Director::getInstance()->replaceScene(TitleScene::scene());
    // Steps a frame so that the wait below isn't met by the title being replaced.
    game.kit().stepFrames(1);
    return game.waitForScene<TitleScene>();
  };
  // Returns whether a reward was offered, closing its dialog if so; false means the title came up
  // without one.
  auto closeReward = [&] {
    auto* dialog = game.named<PopLayer>(TitleScene::kAttendanceDialogName);
    if (!dialog) return false;
    game.tap(ve::findNodeByType<TouchSprite>(dialog->getBackground()));
    game.kit().stepFrames(2);
    return true;
  };

  ASSERT_TRUE(game.waitForScene<TitleScene>());
  EXPECT_TRUE(closeReward());
  EXPECT_EQ(app->getSaveData()->getHintCnt(), start + 3);
  // Makes sure the steps so far haven't used up the ten seconds; past midnight, the next title
  // would rightly offer a reward.
  ASSERT_LT(app->m_clockMs, kDayStartMs);
  ASSERT_TRUE(titleAgain());
  EXPECT_FALSE(closeReward());

  // Past midnight on the application clock: a new day.
  game.kit().stepSeconds(static_cast<float>(kDayStartMs - app->m_clockMs) / 1000.0f + 1.0f);
  ASSERT_GE(app->m_clockMs, kDayStartMs);
  ASSERT_TRUE(titleAgain());
  EXPECT_TRUE(closeReward());
  EXPECT_EQ(app->getSaveData()->getHintCnt(), start + 6);
  ASSERT_TRUE(titleAgain());
  EXPECT_FALSE(closeReward());
  // Two days at three hints each; the last visit to the title added none.
  EXPECT_EQ(app->getSaveData()->getHintCnt(), start + 6);
}
