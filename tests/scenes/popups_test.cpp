// The title's start-up pop-up sequence: cross-promotion pictures one after another, skipping
// missing ones, then the daily attendance reward, then only the banner.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/GameDriver.h"
#include "more/CrossManager.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"

namespace {

// These tests follow the chain of pop-ups that starts when the title scene appears: promotion
// pictures first, then the attendance reward. The promotion tests fill the settings store and
// CrossManager after the driver exists but before launch(), so the chain finds them in place.
// Closing a dialog, by a tap or the back key, makes the title choose the next step, and the
// dialogs are found by name. The hint count, the promotion index and the recorded host calls show
// what each step used up.
ve::SettingsStore& settings() { return ve::SettingsStore::getInstance(); }

// The header of a PNG of the given size: all the headless backend reads of an image.
void writePngHeader(const std::string& path, uint32_t width, uint32_t height) {
  // This block is 16 bytes long, which puts the width at offset 16 and the height at offset 20 of
  // the file.
  const unsigned char head[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(head), sizeof(head));
  for (uint32_t value : {width, height}) {
    // The bytes are written from the highest to the lowest, whatever the machine's own order: 300
    // becomes 0, 0, 1, 44.
    const unsigned char bytes[] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                   static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    out.write(reinterpret_cast<const char*>(bytes), 4);
  }
  // Nine bytes complete the header and no picture data follows, so the file is good for reading a
  // size but not for drawing.
  const unsigned char tail[] = {8, 6, 0, 0, 0, 0, 0, 0, 0};
  out.write(reinterpret_cast<const char*>(tail), sizeof(tail));
}

int hints(GameDriver& game) { return game.manager()->getSaveData()->getHintCnt(); }

}  // namespace

TEST(AttendanceReward, FirstTitleGivesThreeHintsOnceAndClosingShowsTheBanner) {
  GameDriver game;
  game.launch();
  // Read before the title appears, because the reward is added when its dialog opens and not when
  // it is closed.
  const int before = hints(game);
  ASSERT_TRUE(game.waitForScene<TitleScene>());
  auto* dialog = game.named<PopLayer>(TitleScene::kAttendanceDialogName);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(hints(game), before + 3);
  EXPECT_EQ(game.manager()->getSaveData()->getLoginTime(), game.manager()->getClockMs());
  EXPECT_NE(game.named("attend_shine")->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(game.kit().audio().callsOf("playEffect").empty());

  // Cleared so that a showAd call found below can only come from closing the dialog.
  game.host().clearCalls();
  game.tap(ve::findNodeByType<TouchSprite>(dialog->getBackground()));
  game.kit().stepFrames(2);
  EXPECT_EQ(game.named(TitleScene::kAttendanceDialogName), nullptr);
  EXPECT_FALSE(game.host().callsOf("showAd").empty());
  EXPECT_EQ(hints(game), before + 3);

  // The title's sequence on the same day finds no new day.
  EXPECT_FALSE(game.find<TitleScene>()->checkPopUpProcess());
  EXPECT_EQ(hints(game), before + 3);
}

TEST(AttendanceReward, StopsAtNineHundredNinetyNineButStillConsumesTheDay) {
  // 996 + 3 = 999 just fits and is granted. 997 + 3 = 1000 does not, and then nothing is added at
  // all: the count stays 997 and is not filled up to 999.
  for (const auto& [start, rewarded] : {std::pair{996, true}, std::pair{997, false}}) {
    GameDriver game;
    game.launch();
    game.manager()->getSaveData()->setHintCnt(start);
    ASSERT_TRUE(game.waitForScene<TitleScene>());
    EXPECT_EQ(game.named(TitleScene::kAttendanceDialogName) != nullptr, rewarded) << start;
    EXPECT_EQ(hints(game), rewarded ? 999 : start);
    EXPECT_GT(game.manager()->getSaveData()->getLoginTime(), 0) << start;
  }
}

TEST(CrossPromotion, ShowsTheEntriesInTurnSkipsMissingPicturesThenOffersTheReward) {
  GameDriver game;
  // One earlier launch is stored, so this one counts as the second; a first launch shows no
  // promotion.
  settings().setIntegerForKey(AppManager::kKeyPlayCount, 1);
  CrossManager* cross = CrossManager::getInstance();
  cross->setCrossOn(true);
  cross->setCrossCnt(3);
  cross->setCrossIndex(0);
  for (int i = 0; i < 3; ++i) {
    cross->setCrossUrl(i, "http://cdn.example/promo/p" + std::to_string(i) + ".png");
    cross->setCrossPackage(i, "com.example.game" + std::to_string(i));
  }
  // Entry 1 has no picture: its address names the directory above the writable one.
  cross->setCrossUrl(1, "http://cdn.example/promo/..");
  // Each picture is stored under the last part of its address, where the title looks for it.
  writePngHeader(game.kit().writablePath() + "p0.png", 300, 400);
  writePngHeader(game.kit().writablePath() + "p2.png", 600, 1000);
  // This selects the notice kind, whose pictures are fitted to the screen; the push kind keeps
  // their own size.
  cross->m_pushKind = false;

  game.launch();
  ASSERT_TRUE(game.waitForScene<TitleScene>());
  auto* first = game.named<PopLayer>(TitleScene::kCrossDialogName);
  ASSERT_NE(first, nullptr);
  // Showing entry 0 already moves the index on, so the next step starts at entry 1.
  EXPECT_EQ(cross->getCrossIndex(), 1);
  auto shows = game.host().callsOf("cross_sendAnalytics");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].arguments.at(0), "show_noti_cross");
  EXPECT_NE(shows[0].arguments.at(1).find("\"cross_show\""), std::string::npos);
  EXPECT_NE(shows[0].arguments.at(1).find("com.example.game0"), std::string::npos);
  // Notice kind: 300 x 400 fitted to the screen by min(800 / 400, 480 / 300) = 1.6.
  EXPECT_FLOAT_EQ(first->getPopSize().width, 480.0f);
  EXPECT_FLOAT_EQ(first->getPopSize().height, 640.0f);

  // Closing it shows entry 2, scaled by 0.8 to 480 x 800.
  game.kit().pressBack();
  auto* second = game.named<PopLayer>(TitleScene::kCrossDialogName);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  EXPECT_FLOAT_EQ(second->getPopSize().width, 480.0f);
  EXPECT_FLOAT_EQ(second->getPopSize().height, 800.0f);
  // Entry 2 was the last of three, and the promotion is switched off while its dialog is still
  // open.
  EXPECT_FALSE(cross->getCrossOn());
  game.kit().stepFrames(2);

  // Tapping the picture opens the store page of the game it shows, then the reward follows.
  TouchSprite* picture = nullptr;
  for (TouchSprite* button : ve::findAllNodesByType<TouchSprite>(second->getBackground())) {
    // The picture is recognised by its centred anchor, which sets it apart from the dialog's other
    // buttons.
    if (button->getAnchorPoint().x == 0.5f) picture = button;
  }
  ASSERT_NE(picture, nullptr);
  // min(800 / 1000, 480 / 600) = 0.8, the factor that also gave the dialog its size.
  EXPECT_FLOAT_EQ(picture->getScale(), 0.8f);
  game.tap(picture);
  const auto market = game.host().callsOf("goMarketApp");
  ASSERT_EQ(market.size(), 1u);
  // The package must belong to entry 2, whose picture is on the screen, and not to the skipped
  // entry 1.
  EXPECT_EQ(market[0].arguments.at(1), "com.example.game2");
  EXPECT_EQ(game.host().callsOf("cross_sendAnalytics").back().arguments.at(0), "click_noti_cross");
  game.kit().stepFrames(2);
  // The tap closes the promotion as well as opening the store, so the chain moves on without a
  // second input.
  EXPECT_EQ(game.named(TitleScene::kCrossDialogName), nullptr);
  EXPECT_NE(game.named(TitleScene::kAttendanceDialogName), nullptr);
}

TEST(CrossPromotion, PushKindKeepsThePictureSizeAndFirstLaunchShowsNone) {
  // The value is the stored count before this launch: 0 makes it the first launch and 1 the
  // second.
  for (int earlierLaunches : {0, 1}) {
    GameDriver game;
    settings().setIntegerForKey(AppManager::kKeyPlayCount, earlierLaunches);
    CrossManager* cross = CrossManager::getInstance();
    cross->setCrossOn(true);
    cross->setCrossCnt(1);
    // An address without a slash serves as the file name as a whole.
    cross->setCrossUrl(0, "p.png");
    cross->m_pushKind = true;
    writePngHeader(game.kit().writablePath() + "p.png", 600, 1000);
    game.launch();
    ASSERT_TRUE(game.waitForScene<TitleScene>());
    auto* dialog = game.named<PopLayer>(TitleScene::kCrossDialogName);
    if (earlierLaunches == 0) {
      // First launch: no promotion, the list is switched off and the reward comes.
      EXPECT_EQ(dialog, nullptr);
      EXPECT_NE(game.named(TitleScene::kAttendanceDialogName), nullptr);
      EXPECT_FALSE(cross->getCrossOn());
      continue;
    }
    ASSERT_NE(dialog, nullptr);
    // 600 x 1000 is larger than the 480 x 800 design area and is left so; as a notice the same
    // picture would shrink to 480 x 800.
    EXPECT_FLOAT_EQ(dialog->getPopSize().width, 600.0f);
    EXPECT_FLOAT_EQ(dialog->getPopSize().height, 1000.0f);
    EXPECT_EQ(game.host().callsOf("cross_sendAnalytics").at(0).arguments.at(0), "show_push_cross");
  }
}
