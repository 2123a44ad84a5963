// MoreScene: the page laid out from a ready catalogue in both layouts, its buttons' host
// calls, and leaving for the title by the back key or the start button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <json/json.h>

#include "CatalogueServer.h"
#include "app/AppManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/testkit/TestKit.h"
#include "host/Host.h"
#include "host/desktop/DesktopHost.h"
#include "more/MoreManager.h"
#include "more/MoreScene.h"
#include "scenes/TitleScene.h"

namespace {

// Pictures are looked up on disk by the last part of their address, so this host's files need no
// download when the names match those written in SetUp.
constexpr const char* kCdn = "http://cdn.example/more/";

// Puts a ready MoreManager, a recording DesktopHost and files on disk under a running MoreScene.
// Tests call readyCatalogue() before creating the scene, because the page takes its icons and
// pictures from the manager.
class MoreSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MoreManager::closeInstance();
    auto host = std::make_unique<DesktopHost>();
    // Taken before the move, since ownership passes to setHost. The raw pointer is only for
    // reading recorded calls and must not be used after TearDown replaces the host.
    m_host = host.get();
    setHost(std::move(host));
    // Pictures as an earlier launch left them in the writable directory.
    picture("bg_row", 960, 1600);
    // The sizes matter to the layout test: a 960 x 1600 background on a 480 x 800 screen gives
    // scale 0.5, and the offsets it expects are half the scaled plate and start button.
    picture("bg_col", 960, 1600);
    picture("gotit", 30, 10);
    picture("plate", 60, 80);
    picture("more", 100, 40);
    picture("start", 120, 50);
    picture("close", 40, 40);
    for (int i = 0; i < 12; ++i) picture("game" + std::to_string(i), 50, 50);
    // A sound table naming the button click.
    const std::string root = kit.writablePath() + "res/";
    std::filesystem::create_directories(root + "raw");
    std::ofstream(root + "raw/SoundEffects.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>BTN_CLICK</key><string>click.ogg</string></dict></plist>\n";
    kit.setSearchPaths({root});
  }
  void TearDown() override {
    AppManager::restartSharedAppManager();
    setHost(nullptr);
    MoreManager::closeInstance();
  }

  void picture(const std::string& name, int width, int height) {
    std::ofstream(kit.writablePath() + name + ".png", std::ios::binary) << moretest::pngBytes(width, height);
  }

  // A ready manager for the layout, with game3 installed.
  void readyCatalogue(int layout) {
    MoreManager* manager = MoreManager::getInstance();
    // Reported before the catalogue is read, so that the entry for game3 can be marked as
    // installed.
    manager->addInstalledPackage("com.maker.game3");
    manager->connect_cdn(false, ".png", layout, "com.zorvane.velmstone", "kr", "http://127.0.0.1:9/absent", false);
    Json::Value root;
    root["BG_IMG_URL_ROW"] = std::string(kCdn) + "bg_row";
    root["BG_IMG_URL_COL"] = std::string(kCdn) + "bg_col";
    root["GOTIT_IMG_URL"] = std::string(kCdn) + "gotit";
    root["ICONBACK_IMG_URL"] = std::string(kCdn) + "plate";
    root["MORE_IMG_URL"] = std::string(kCdn) + "more";
    root["START_IMG_URL"] = std::string(kCdn) + "start";
    root["X_IMG_URL"] = std::string(kCdn) + "close";
    for (int i = 0; i < 12; ++i) {
      Json::Value entry;
      entry["AOS_PACKAGE"] = "com.maker.game" + std::to_string(i);
      entry["IMG_URL"] = std::string(kCdn) + "game" + std::to_string(i);
      root["PACKAGE"].append(entry);
    }
    manager->setMoreJson(Json::writeString(Json::StreamWriterBuilder(), root));
    // Readiness is immediate because the pictures exist. A failed ASSERT returns only from this
    // helper, not from the test that called it.
    ASSERT_TRUE(manager->isReady());
  }

  TouchSprite* named(const std::string& name) { return kit.findByName<TouchSprite>(name); }
  // The icon items, by tag (the grid position).
  std::vector<TouchSprite*> icons() {
    // Positions without an icon stay null, which is how the test of the unready page recognises an
    // empty grid.
    std::vector<TouchSprite*> items(kMoreIconCount, nullptr);
    for (TouchSprite* sprite : kit.findAllByType<TouchSprite>()) {
      // The page's buttons have names and the icons have none, so the name separates them. The
      // tag's range is checked because it becomes an index on the next line.
      if (sprite->getName().empty() && sprite->getTag() >= 0 && sprite->getTag() < kMoreIconCount) {
        items[static_cast<std::size_t>(sprite->getTag())] = sprite;
      }
    }
    return items;
  }

  std::size_t clicksPlayed() {
    std::size_t count = 0;
    // The comparison adds 1 for each match. The sound table names just click.ogg, and the mfx/
    // folder is part of the played path.
    for (const ve::AudioCall& call : kit.audio().callsOf("playEffect")) count += call.path == "mfx/click.ogg";
    return count;
  }

  ve::TestKit kit;
  DesktopHost* m_host = nullptr;
};

TEST_F(MoreSceneTest, LaysOutTheGridAndButtonsInBothLayouts) {
  struct Layout {
    int t, rows, columns;
    float left, bottom, columnStep, rowStep, buttonBottom;
  };
  // Both layouts have twelve cells, 2 x 6 and 4 x 3. The distances are fractions of the screen's
  // width or height.
  for (const Layout& l : {Layout{0, 2, 6, 0.03f, 0.25f, 0.159f, 0.285f, 0.027f},
                          Layout{1, 4, 3, 0.047f, 0.164f, 0.328f, 0.179f, 0.02f}}) {
    SCOPED_TRACE(l.t);
    readyCatalogue(l.t);
    kit.runScene(MoreScene::scene());
    const float s = 0.5f;  // the 960 x 1600 background on the 480 x 800 screen
    const float left = l.left * 480;
    const std::vector<TouchSprite*> items = icons();
    for (int row = 0; row < l.rows; ++row) {
      for (int column = 0; column < l.columns; ++column) {
        // Tags run along a row first, so in the six-column layout row 1, column 2 is item 8.
        TouchSprite* item = items[static_cast<std::size_t>(row * l.columns + column)];
        ASSERT_NE(item, nullptr);
        ve::Node* plate = item->getParent();
        EXPECT_FLOAT_EQ(plate->getScale(), s);
        // Plates are placed by their centre. In layout 0, column 1 is at 14.4 + 76.32 + 15 =
        // 105.72 across, and row 1 at 200 + 228 + 20 = 448 up.
        EXPECT_NEAR(plate->getPositionX(), left + l.columnStep * 480 * column + s * 30, 1e-3);
        EXPECT_NEAR(plate->getPositionY(), l.bottom * 800 + l.rowStep * 800 * row + s * 40, 1e-3);
        // These are the plate's own unscaled coordinates: the middle of its 60 width and the top
        // of its 80 height, from which the icon hangs by its top edge.
        EXPECT_EQ(item->getPosition(), ve::Vec2(30, 80));
        EXPECT_EQ(item->getAnchorPoint(), ve::Vec2(0.5f, 1.0f));
        EXPECT_EQ(item->getSelectedImage()->getColor(), ve::Color3B(125, 147, 185));
      }
    }
    // Installed: dimmed, with the badge; others plain.
    int installed = 0;
    for (TouchSprite* item : items) {
      MoreScene* page = kit.findByType<MoreScene>();
      // The state is looked up through the tag, because the order of the page's icons need not
      // follow the catalogue's.
      const _IconInfo& icon = page->getIcons()[static_cast<std::size_t>(item->getTag())];
      const bool isInstalled = icon.package == "com.maker.game3";
      EXPECT_EQ(icon.state, isInstalled ? 1 : 0);
      EXPECT_EQ(item->getNormalImage()->getOpacity(), isInstalled ? 75 : 255);
      EXPECT_EQ(item->getChildrenCount(), isInstalled ? 3u : 2u);  // two looks (+ badge)
      installed += isInstalled;
    }
    EXPECT_EQ(installed, 1);

    TouchSprite* close = named("more_close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getPosition(), ve::Vec2(480, 800));
    EXPECT_EQ(close->getAnchorPoint(), ve::Vec2(1, 1));
    EXPECT_FLOAT_EQ(close->getScale(), s);
    TouchSprite* more = named("more_more");
    EXPECT_NEAR(more->getPositionX(), left, 1e-3);
    EXPECT_NEAR(more->getPositionY(), l.buttonBottom * 800, 1e-3);
    TouchSprite* start = named("more_start");
    // The start button is placed by its centre, 480 - 14.4 - 30 = 435.6 in layout 0, so its right
    // edge keeps the same margin as the grid's left.
    EXPECT_NEAR(start->getPositionX(), 480 - left - s * 60, 1e-3);
    EXPECT_NEAR(start->getPositionY(), l.buttonBottom * 800 + s * 25, 1e-3);
    // The pulse peaks near 0.35 s at 0.5 x 1.03 = 0.515, and 0.36 s later it is back at 0.5.
    kit.stepSeconds(0.35f);
    EXPECT_NEAR(start->getScale(), s * 1.03f, 1e-3);  // pulsing
    kit.stepSeconds(0.36f);
    EXPECT_NEAR(start->getScale(), s, 1e-3);
    MoreManager::closeInstance();
  }
}

TEST_F(MoreSceneTest, IconsOpenTheirStorePageAndMoreOpensTheMakersListing) {
  readyCatalogue(0);
  kit.runScene(MoreScene::scene());
  EXPECT_EQ(m_host->callsOf("hideAd").size(), 1u);
  EXPECT_EQ(m_host->callsOf("hideMidAd").size(), 1u);

  TouchSprite* item = icons()[7];
  // Read from the page itself, since which package sits in slot 7 is not fixed by the catalogue.
  const std::string package = kit.findByType<MoreScene>()->getIcons()[7].package;
  ASSERT_TRUE(kit.tapNode(item));
  const auto market = m_host->callsOf("cross_goMarketApp");
  ASSERT_EQ(market.size(), 1u);
  EXPECT_EQ(market[0].arguments, (std::vector<std::string>{"4", package}));
  // Icons open the store silently; only the button tapped next adds a click.
  EXPECT_EQ(clicksPlayed(), 0u);

  ASSERT_TRUE(kit.tapNode(named("more_more")));
  EXPECT_EQ(m_host->callsOf("goGoogleZorvane").size(), 1u);
  EXPECT_EQ(clicksPlayed(), 1u);
}

TEST_F(MoreSceneTest, BackKeyOrStartLeavesForTheTitleOnce) {
  for (const bool byBack : {true, false}) {
    SCOPED_TRACE(byBack);
    readyCatalogue(0);
    kit.runScene(MoreScene::scene());
    MoreScene* page = kit.findByType<MoreScene>();
    ASSERT_TRUE(page->isEntered());
    if (byBack) {
      kit.pressBack();
    } else {
      ASSERT_TRUE(kit.tapNode(named("more_start")));
    }
    // The listener is switched off in the same call that starts leaving, before any frame is
    // stepped, so the further key press below cannot start a second transition.
    EXPECT_FALSE(page->getKeyListener()->isEnabled());
    EXPECT_EQ(clicksPlayed(), byBack ? 0u : 1u);
    kit.audio().clearCalls();
    kit.pressBack();  // a second request is refused
    // One frame is enough for the director to take over the transition, which then runs as a scene
    // of its own until the title replaces it.
    kit.stepFrames(1);
    EXPECT_NE(dynamic_cast<ve::TransitionScene*>(kit.director().getRunningScene()), nullptr);
    kit.stepSeconds(0.6f);
    EXPECT_NE(kit.findByType<TitleScene>(), nullptr);
    // The old page must be gone after the transition, not merely hidden behind the title.
    EXPECT_EQ(kit.findByType<MoreScene>(), nullptr);
    MoreManager::closeInstance();
  }
}

TEST_F(MoreSceneTest, PageThatIsNotReadyStillLeavesByTheBackKey) {
  // No catalogue was given, so the scene has no icons or pictures to lay out, and the back key has
  // to work without them.
  kit.runScene(MoreScene::scene());
  EXPECT_TRUE(icons()[0] == nullptr);
  kit.pressBack();
  kit.stepSeconds(0.7f);
  EXPECT_NE(kit.findByType<TitleScene>(), nullptr);
}

}  // namespace
