// Consent: the GDPR manager's country rule and settings, the GDPR consent scene and its
// dialog, and the Korean terms agreement scene.
#include <gtest/gtest.h>

#include "app/Logo.h"
#include "e2e/GameDriver.h"
#include "engine/widgets/ScrollView.h"
#include "scenes/AgreeScene.h"
#include "scenes/GdprManager.h"
#include "scenes/GdprPopLayer.h"
#include "scenes/GdprScene.h"

namespace {

// Each test builds a GameDriver for a device with a chosen language and country, then either
// questions the GdprManager singleton directly or launches the game and taps its buttons. The
// answers are read back from the settings store, from the calls the host recorded and from the
// scene now running. The manager tests end by purging the singleton, so that the next test, or the
// next row of a table, starts from its own country. The driver must exist before the manager is
// fetched, because the manager works from the device that the driver sets up.
ve::SettingsStore& settings() { return ve::SettingsStore::getInstance(); }

DeviceSetup device(const char* language, const char* country) {
  DeviceSetup setup;
  setup.language = language;
  setup.country = country;
  return setup;
}

}  // namespace

TEST(GdprManagerRule, AsksOnlyInListedCountriesAndOnlyUntilAnswered) {
  // The accepted rows show that case is ignored and that DEU counts as well as DE. An empty text,
  // the word null in either case and the single letter D all count as not listed.
  const struct {
    const char* country;
    bool asked;
  } cases[] = {{"de", true}, {"DEU", true}, {"NO", true}, {"gb", true}, {"US", false},
               {"KR", false}, {"", false},  {"null", false}, {"NULL", false}, {"D", false}};
  for (const auto& c : cases) {
    GameDriver game(device("en_US", c.country));
    GdprManager* gdpr = GdprManager::getInstance();
    EXPECT_EQ(gdpr->checkGdprOn(), c.asked) << c.country;
    EXPECT_EQ(gdpr->m_showConsent, c.asked) << c.country;
    // The country is stored as the device reported it, not in a normal form: "de" stays "de".
    EXPECT_EQ(settings().getStringForKey(GdprManager::kKeyCountry), c.country);
    if (!c.asked) {
      // Never asked again, even if the device later reports a listed country.
      EXPECT_FALSE(settings().getBoolForKey(GdprManager::kKeyCheckOn, true)) << c.country;
      // The setting is written before isEuCountry() runs, so the rule is evaluated with DE in
      // place. With m_countryUnknown cleared as well, the stored check-on flag is what still holds
      // the question back.
      settings().setStringForKey(GdprManager::kKeyCountry, "DE");
      gdpr->m_isEu = gdpr->isEuCountry();
      gdpr->m_countryUnknown = false;
      EXPECT_FALSE(gdpr->checkGdprOn());
    }
    GdprManager::purgeGdprManager();
  }
}

TEST(GdprManagerRule, AgreeAndWithdrawWriteThrough) {
  GameDriver game(device("en_US", "FR"));
  GdprManager* gdpr = GdprManager::getInstance();
  gdpr->setAgree();
  EXPECT_TRUE(settings().getBoolForKey(GdprManager::kKeyAgree));
  // The default passed here is the opposite of the expected value, so a key that was not written
  // fails the test.
  EXPECT_FALSE(settings().getBoolForKey(GdprManager::kKeyCheckOn, true));
  EXPECT_FALSE(gdpr->checkGdprOn());
  EXPECT_TRUE(gdpr->m_consentOn);
  // Withdrawing reopens the question: check-on is stored as true again, and checkGdprOn() answers
  // true for FR as it would before any answer.
  gdpr->setDisAgree();
  EXPECT_FALSE(settings().getBoolForKey(GdprManager::kKeyAgree, true));
  EXPECT_TRUE(settings().getBoolForKey(GdprManager::kKeyCheckOn, false));
  EXPECT_FALSE(gdpr->m_consentOn);
  EXPECT_TRUE(gdpr->checkGdprOn());
  GdprManager::purgeGdprManager();
}

TEST(GdprManagerRule, DetailPageIsTheServerSettingPlusTheFixedPath) {
  GameDriver game;
  GdprManager* gdpr = GdprManager::getInstance();
  EXPECT_EQ(gdpr->detailUrl(), std::string(GdprManager::kDefaultDetailServer) + "/GdprServer/aosdesc.html");
  // The server is stored with a slash at its end while the fixed path begins with one; the opened
  // address must have just one between them.
  settings().setStringForKey(GdprManager::kKeyDetailServer, "http://consent.example:8080/");
  gdpr->goDetailView();
  const auto calls = game.host().callsOf("gdpr_openUrl");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].arguments.at(0), "http://consent.example:8080/GdprServer/aosdesc.html");
  GdprManager::purgeGdprManager();
}

TEST(GdprConsentScene, LearnMoreKeepsTheDialogAndAgreeingMovesToTheLogo) {
  GameDriver game(device("en_GB", "GB"));
  game.launch();
  GdprScene* scene = game.find<GdprScene>();
  ASSERT_NE(scene, nullptr);
  GdprPopLayer* dialog = scene->getDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(scene->isTouchInputEnabled());  // the dialog is modal
  EXPECT_FALSE(dialog->getCloseButton()->isVisible());

  TouchSprite* learnMore = nullptr;
  TouchSprite* agree = nullptr;
  // The buttons are told apart by their position on the board. The exact float comparison works
  // because these are whole numbers; if the layout moves, the pointers stay null and the
  // assertions below stop the test.
  for (TouchSprite* button : ve::findAllNodesByType<TouchSprite>(dialog->getBoard())) {
    const ve::Vec2 p = button->getPosition();
    if (p.x == 380.0f && p.y == 185.0f) learnMore = button;
    if (p.x == 225.0f && p.y == 88.0f) agree = button;
  }
  ASSERT_NE(learnMore, nullptr);
  ASSERT_NE(agree, nullptr);
  game.tap(learnMore);
  // Two frames give a close or a scene change time to show, so finding the same dialog and scene
  // afterwards means something.
  game.kit().stepFrames(2);
  EXPECT_EQ(game.host().callsOf("gdpr_openUrl").size(), 1u);
  EXPECT_FALSE(dialog->isClosed());
  EXPECT_EQ(game.find<GdprScene>(), scene);

  game.tap(agree);
  EXPECT_TRUE(settings().getBoolForKey(GdprManager::kKeyAgree));
  EXPECT_FALSE(settings().getBoolForKey(GdprManager::kKeyCheckOn, true));
  EXPECT_TRUE(game.waitForScene<Logo>(1.0f));
}

TEST(GdprConsentScene, BackKeyEndsTheApplicationWithoutRecording) {
  GameDriver game(device("de_DE", "DE"));
  game.launch();
  ASSERT_NE(game.find<GdprScene>(), nullptr);
  game.kit().pressBack();
  EXPECT_TRUE(ve::Director::getInstance()->hasEnded());
  // Here the defaults equal the expected values, so keys that were not written pass too; an answer
  // recorded on the way out would fail.
  EXPECT_FALSE(settings().getBoolForKey(GdprManager::kKeyAgree, false));
  EXPECT_TRUE(settings().getBoolForKey(GdprManager::kKeyCheckOn, true));
}

TEST(TermsScene, TextColumnsReadFirstToLastFromTheTop) {
  GameDriver game(device("ko_KR", "KR"));
  game.launch();
  AgreeScene* agree = game.find<AgreeScene>();
  ASSERT_NE(agree, nullptr);
  ve::ScrollView* view = agree->getServiceView();
  ASSERT_NE(view, nullptr);
  std::vector<ve::Label*> labels = ve::findAllNodesByType<ve::Label>(view->getInnerContainer());
  ASSERT_EQ(labels.size(), 94u);
  // Built from the last index up: the first text sits highest, and the column starts at the top.
  ve::Label* top = labels.front();
  for (ve::Label* label : labels) {
    // The y axis points up, so the largest y is the highest label.
    if (label->getPositionY() > top->getPositionY()) top = label;
  }
  EXPECT_EQ(top->getString(), agree->textFor(0));
  EXPECT_FALSE(agree->textFor(0).empty());
  // An index past the last text gives an empty string instead of failing.
  EXPECT_EQ(agree->textFor(95), "");
  const float inner = view->getInnerContainerSize().height;
  // The container hangs from its lower edge, so a negative y lifts its top to the top of the view.
  // A container 1000 taller than the view sits at y = -1000.
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, AgreeScene::kViewHeight - inner);
  EXPECT_EQ(game.host().callsOf("sendTrackerScreenInfo").back().arguments.at(0), "AGREE");
}

TEST(TermsScene, BothTicksMoveOnHalfASecondLaterWhateverHappensInBetween) {
  GameDriver game(device("ko_KR", "KR"));
  game.launch();
  AgreeScene* agree = game.find<AgreeScene>();
  ASSERT_NE(agree, nullptr);

  game.tap(agree->getServiceButton());
  // A second tap takes the tick back, so the service terms are open again when the privacy tick
  // follows.
  game.tap(agree->getServiceButton());
  EXPECT_FALSE(agree->isServiceAgreed());
  EXPECT_FALSE(agree->getServiceMark()->isVisible());

  game.tap(agree->getPrivacyButton());
  EXPECT_TRUE(agree->getPrivacyMark()->isVisible());
  // This tap makes both ticks present at once and so starts the timer.
  game.tap(agree->getServiceButton());
  // Unticking before the timer fires does not stop the move.
  game.tap(agree->getPrivacyButton());
  EXPECT_FALSE(game.inTransition());
  game.kit().stepSeconds(0.3f);
  // At 0.3 seconds the agreement is not recorded yet; it is stored with the move and not with the
  // second tick.
  EXPECT_FALSE(game.manager()->getAgree());
  EXPECT_TRUE(game.waitForScene<Logo>(2.0f));
  EXPECT_TRUE(game.manager()->getAgree());
  // A Korean launch leaves this name empty while the terms are open; it must be filled once they
  // are agreed.
  EXPECT_FALSE(settings().getStringForKey("CDN_CROSS_NOTION_KOAPPNAME", "").empty());
}

TEST(TermsScene, KoreanDeviceInAListedCountryGoesOnToTheGdprConsent) {
  // The language is looked at first, so the terms come up although AT is a listed country. The
  // country decides only what follows them.
  GameDriver game(device("ko_KR", "AT"));
  game.launch();
  AgreeScene* agree = game.find<AgreeScene>();
  ASSERT_NE(agree, nullptr);
  game.tap(agree->getServiceButton());
  game.tap(agree->getPrivacyButton());
  EXPECT_TRUE(game.waitForScene<GdprScene>(2.0f));
}

TEST(TermsScene, BackKeyEndsTheApplication) {
  // A bare "ko" without a region is enough to bring up the terms.
  GameDriver game(device("ko", "KR"));
  game.launch();
  ASSERT_NE(game.find<AgreeScene>(), nullptr);
  game.kit().pressBack();
  EXPECT_TRUE(ve::Director::getInstance()->hasEnded());
  EXPECT_FALSE(game.manager()->getAgree());
}
