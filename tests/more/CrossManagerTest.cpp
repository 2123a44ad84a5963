// CrossManager: settings defaults, the switch-off of the stored list, and the host's
// cross-promotion entry point changing nothing.
#include <gtest/gtest.h>

#include "engine/settings/SettingsStore.h"
#include "engine/testkit/TestKit.h"
#include "more/CrossManager.h"
#include "more/MoreEntryPoints.h"

namespace {

// The manager is a singleton that outlives a single test, while gtest builds a new fixture, and so
// a new kit with its settings, for each one. Purging between tests keeps one test's manager from
// being seen by the next.
class CrossManagerTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the kit still exists while the manager
  // goes.
  void TearDown() override { CrossManager::purgeCrossManager(); }
  ve::TestKit kit;
};

TEST_F(CrossManagerTest, FreshInstallationHasNoList) {
  CrossManager* cross = CrossManager::getInstance();
  EXPECT_FALSE(cross->getCrossOn());
  EXPECT_EQ(cross->getCrossCnt(), 0);
  EXPECT_EQ(cross->getCrossIndex(), 0);
  // Index 7 was never stored, and an absent entry reads as the text "empty" rather than as an
  // empty string.
  EXPECT_EQ(cross->getCrossUrl(7), "empty");
  EXPECT_EQ(cross->getCrossPackage(7), "empty");
  EXPECT_FALSE(cross->getCrossCDNEnable());
  EXPECT_FALSE(cross->m_pushKind);
}

TEST_F(CrossManagerTest, SettersWriteThroughAndSwitchingOffClearsTheList) {
  CrossManager* cross = CrossManager::getInstance();
  cross->setCrossOn(true);
  cross->setCrossCnt(3);
  cross->setCrossIndex(1);
  cross->setCrossUrl(2, "http://cdn.example/promo2");
  cross->setCrossPackage(2, "com.maker.promo");
  cross->setNotiOnKoreanAppname("Velmstone");
  // Reading the store directly shows that the setters persist their values and do not just cache
  // them. Entry keys end in the index, so entry 2 is kept under CDN_CROSS_URL2.
  ve::SettingsStore& store = kit.settings();
  EXPECT_TRUE(store.getBoolForKey("CDN_CROSS_ON"));
  EXPECT_EQ(store.getStringForKey("CDN_CROSS_URL2"), "http://cdn.example/promo2");
  EXPECT_EQ(store.getStringForKey("CDN_CROSS_PACKAGE2"), "com.maker.promo");
  EXPECT_EQ(store.getStringForKey("CDN_CROSS_NOTION_KOAPPNAME"), "Velmstone");

  cross->setCrossCDNEnable(true);
  EXPECT_TRUE(cross->getCrossCDNEnable());
  EXPECT_EQ(cross->getCrossCnt(), 3);

  // Only switching off resets anything: the on flag, the count and the index go back to their
  // defaults, while the stored addresses remain.
  cross->setCrossCDNEnable(false);
  EXPECT_FALSE(cross->getCrossCDNEnable());
  EXPECT_FALSE(cross->getCrossOn());
  EXPECT_EQ(cross->getCrossCnt(), 0);
  EXPECT_EQ(cross->getCrossIndex(), 0);
  EXPECT_EQ(cross->getCrossUrl(2), "http://cdn.example/promo2");  // entries stay
}

TEST_F(CrossManagerTest, HostEntryPointCreatesTheManagerAndChangesNoSetting) {
  CrossManager::purgeCrossManager();
  // A count stored beforehand would reveal an entry point that overwrote or reset the list.
  kit.settings().setIntegerForKey("CDN_CROSS_CNT", 2);
  NativeCrossSet("a", "b", "c", "d", "e");
  EXPECT_EQ(kit.settings().getIntegerForKey("CDN_CROSS_CNT"), 2);
  EXPECT_FALSE(kit.settings().hasKey("CDN_CROSS_URL0"));
  EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());
}

}  // namespace
