// PopLayer: actions of its buttons and of the back key, closing through the owner's deferred
// removal, stacking behind another dialog, and its geometry.
#include <gtest/gtest.h>

#include <filesystem>

#include "UiFixtures.h"
#include "app/AppManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/testkit/TestKit.h"
#include "ui/PopLayer.h"

namespace {

// Records which dialog actions ran, in order.
class ActionLog : public ve::Ref {
 public:
  void yes() { ran += "yes "; }
  void no() { ran += "no "; }
  void ok() { ran += "ok "; }
  std::string ran;
};

class PopLayerTest : public ::testing::Test {
 protected:
  // Frames shorter than the removal delay show the dialog staying up after its click.
  PopLayerTest() : kit(ve::TestKit::Options{.frameSeconds = 0.004f}) {}

  void SetUp() override {
    const std::string root = kit.writablePath() + "res/";
    std::filesystem::create_directories(root + "common");
    std::filesystem::create_directories(root + "raw");
    uitest::writeSoundTable(root);
    uitest::writeImage(root + "common/popup.png", 48, 48);
    uitest::writeImage(root + "common/popup_close.png", 40, 40);
    uitest::writeImage(root + "btn.png", 80, 40);
    kit.setSearchPaths({root});
    ve::Scene* scene = ve::Scene::create();
    owner = ZvLayer::create();
    scene->addChild(owner);
    kit.runScene(scene);
  }
  // The click sound goes through the application manager; each test gets a fresh one.
  void TearDown() override { AppManager::restartSharedAppManager(); }

  std::size_t clicksPlayed() {
    std::size_t count = 0;
    for (const ve::AudioCall& call : kit.audio().callsOf("playEffect")) count += call.path == "mfx/click.ogg";
    return count;
  }

  // A dialog stacked modal on the owner; the panel's lower-left corner is (40, 260).
  PopLayer* open(bool yesNo, bool hideClose) {
    PopLayer* dialog = PopLayer::create();
    if (yesNo) {
      dialog->addYesBtn("btn.png", 100, 60, &log, popAction(&ActionLog::yes));
      dialog->addNoBtn("btn.png", 300, 60, &log, popAction(&ActionLog::no));
    } else {
      dialog->addOkBtn("btn.png", 200, 60, &log, popAction(&ActionLog::ok));
    }
    if (hideClose) dialog->hide_Back_Btn();
    owner->addLayer(dialog, true, 0);
    return dialog;
  }

  bool isStacked(PopLayer* dialog) const { return dialog->getParent() == owner; }

  ve::TestKit kit;
  ZvLayer* owner = nullptr;
  ActionLog log;
};

TEST_F(PopLayerTest, BackKeyRunsNoThenOkWhenTheCloseButtonIsHiddenAndCloses) {
  struct Case {
    bool yesNo, hideClose;
    const char* ran;
  };
  for (const Case& c : {Case{false, true, "ok "}, Case{true, true, "no "}, Case{true, false, "no "},
                        Case{false, false, ""}}) {
    SCOPED_TRACE(testing::Message() << "yesNo " << c.yesNo << " hideClose " << c.hideClose);
    log.ran.clear();
    ve::RefPtr<PopLayer> dialog = open(c.yesNo, c.hideClose);
    kit.pressBack();
    EXPECT_EQ(log.ran, c.ran);
    EXPECT_EQ(clicksPlayed(), 0u);  // the back key closes without the click
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_TRUE(isStacked(dialog.get()));  // still up until the next tick
    kit.stepSeconds(0.02f);
    EXPECT_FALSE(isStacked(dialog.get()));
    EXPECT_TRUE(owner->isTouchInputEnabled());
  }
}

TEST_F(PopLayerTest, ButtonRunsItsActionAndTheDialogGoesOnTheNextTick) {
  ve::RefPtr<PopLayer> dialog = open(true, true);
  kit.tap(140, 320);  // yes: panel (100, 60)
  EXPECT_EQ(log.ran, "yes ");
  EXPECT_EQ(clicksPlayed(), 1u);
  EXPECT_TRUE(isStacked(dialog.get()));
  kit.stepSeconds(0.02f);
  EXPECT_FALSE(isStacked(dialog.get()));
  EXPECT_TRUE(owner->getLayerList().empty());

  // A press that leaves the button before lifting does nothing.
  ve::RefPtr<PopLayer> other = open(true, true);
  kit.touchDown(340, 320);  // no: panel (300, 60)
  kit.touchMove(340, 500);
  kit.touchUp(340, 500);
  EXPECT_EQ(log.ran, "yes ");
  EXPECT_FALSE(other->isClosed());
}

TEST_F(PopLayerTest, CloseButtonClosesWithoutAnAction) {
  ve::RefPtr<PopLayer> dialog = open(true, false);
  // Close button: lower-left corner at panel (374, 254), 40 x 40.
  kit.tap(40 + 380, 260 + 260);
  EXPECT_EQ(log.ran, "");
  EXPECT_TRUE(dialog->isClosed());
  kit.stepSeconds(0.02f);
  EXPECT_FALSE(isStacked(dialog.get()));
}

// An action that opens the next dialog on the same owner.
class Chain : public ve::Ref {
 public:
  void next() {
    follow = PopLayer::create();
    owner->addLayer(follow, true, 0);
  }
  ZvLayer* owner = nullptr;
  PopLayer* follow = nullptr;
};

TEST_F(PopLayerTest, ActionMayStackTheNextDialogAndTheOwnerStaysOff) {
  Chain chain;
  chain.owner = owner;
  PopLayer* dialog = PopLayer::create();
  dialog->addOkBtn("btn.png", 200, 60, &chain, popAction(&Chain::next));
  dialog->hide_Back_Btn();
  owner->addLayer(dialog, true, 0);
  kit.tap(240, 320);
  kit.stepSeconds(0.02f);
  ASSERT_NE(chain.follow, nullptr);
  ASSERT_EQ(owner->getLayerList().size(), 1u);
  EXPECT_EQ(owner->getLayerList().front()->layer, chain.follow);
  EXPECT_FALSE(owner->isTouchInputEnabled());
  EXPECT_TRUE(chain.follow->isTouchInputEnabled());
}

TEST_F(PopLayerTest, DialogBelowAnotherModalDialogIgnoresTouchesAndKeys) {
  ve::RefPtr<PopLayer> lower = open(true, true);
  PopLayer* upper = PopLayer::create();
  upper->hide_Back_Btn();
  upper->setPopSize(100, 100);  // leaves the lower dialog's buttons uncovered
  owner->addLayer(upper, true, 0);
  kit.tap(140, 320);
  EXPECT_EQ(log.ran, "");
  EXPECT_FALSE(lower->isClosed());

  kit.pressBack();  // closes only the upper one
  kit.stepSeconds(0.02f);
  EXPECT_EQ(log.ran, "");
  kit.tap(140, 320);
  EXPECT_EQ(log.ran, "yes ");
}

TEST_F(PopLayerTest, Geometry) {
  PopLayer* dialog = open(true, false);
  EXPECT_EQ(dialog->getBackground()->getContentSize(), ve::Size(400, 280));
  EXPECT_EQ(dialog->getCloseButton()->getPosition(), ve::Vec2(374, 254));
  EXPECT_EQ(dialog->getMessageLabel()->getPosition(), ve::Vec2(200, 180));
  EXPECT_EQ(dialog->getOpacity(), 100);

  dialog->setPopSize(400, 480);
  dialog->setMessagePositionY(0.3f);
  EXPECT_NEAR(dialog->getMessageLabel()->getPositionY(), 162.4f, 1e-3);
  dialog->setMessagePositionY(7.0f);
  EXPECT_NEAR(dialog->getMessageLabel()->getPositionY(), 469.0f, 1e-3);
  EXPECT_EQ(dialog->getCloseButton()->getPosition(), ve::Vec2(374, 454));
  EXPECT_EQ(dialog->getMessageLabel()->getDimensions().width, 358.0f);

  // Action buttons keep the places their caller gave; their pressed look is the recipe's.
  std::vector<ve::Vec2> buttons;
  for (ve::Node* child : dialog->getBackground()->getChildren()) {
    auto* button = dynamic_cast<TouchSprite*>(child);
    if (button && button != dialog->getCloseButton()) {
      buttons.push_back(button->getPosition());
      ASSERT_NE(button->getSelectedImage(), nullptr);
      EXPECT_EQ(button->getSelectedImage()->getOpacity(), 200);
      EXPECT_EQ(button->getSelectedImage()->getColor(), ve::Color3B(200, 200, 200));
      EXPECT_FLOAT_EQ(button->getSelectedImage()->getScale(), 79.0f / 80.0f);
    }
  }
  EXPECT_EQ(buttons, (std::vector<ve::Vec2>{{100, 60}, {300, 60}}));
}

TEST_F(PopLayerTest, NeverStackedDialogRunsActionsButCannotClose) {
  ve::RefPtr<PopLayer> dialog = PopLayer::create();
  dialog->addOkBtn("btn.png", 200, 60, &log, popAction(&ActionLog::ok));
  EXPECT_TRUE(dialog->okCallBack(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true));
  EXPECT_EQ(log.ran, "ok ");
  EXPECT_TRUE(dialog->isClosed());
  EXPECT_FALSE(dialog->okCallBack(nullptr, nullptr, CLICK_EVENT_BEGAN, 0, false));
}

}  // namespace

TEST_F(PopLayerTest, LineBreakMarksInTheMessageStartNewLines) {
  PopLayer* dialog = open(false, true);
  dialog->setMessage("Give up this match?|It will count as a loss.");
  EXPECT_EQ(dialog->getMessageLabel()->getString(), "Give up this match?\nIt will count as a loss.");
}
