// ZvLayer's modal stack: input of the owner and of lower layers switched off and back on,
// deferred removal on the 0.01 s timer, and the subtree pause and resume walks.
#include <gtest/gtest.h>

#include "UiFixtures.h"
#include "engine/actions/IntervalActions.h"
#include "engine/testkit/TestKit.h"
#include "ui/ZvLayer.h"

namespace {

using uitest::ClickRecorder;

// Counts back-key releases the way every screen handles them: only while its input is on.
class BackCountingLayer : public ZvLayer {
 public:
  static BackCountingLayer* create() {
    auto* layer = new BackCountingLayer();
    layer->init();
    layer->autorelease();
    return layer;
  }
  void onKeyReleased(ve::KeyCode key, ve::Event*) override {
    if (key == ve::KeyCode::Back && isKeyInputActive()) ++backs;
  }
  int backs = 0;
};

class LayerStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image = kit.writablePath() + "button.png";
    uitest::writeImage(image, 100, 50);
    ve::Scene* scene = ve::Scene::create();
    owner = BackCountingLayer::create();
    scene->addChild(owner);
    button.layer = owner;
    TouchSprite* sprite = TouchSprite::create(image.c_str(), nullptr, nullptr, &button, button.handler());
    sprite->setPosition(240, 400);
    owner->addChild(sprite);
    kit.runScene(scene);
  }

  // Taps the owner's button and presses back; reports whether each reached the owner.
  std::pair<bool, bool> ownerHears() {
    const int clicks = button.completed, backs = owner->backs;
    kit.tap(240, 400);
    kit.pressBack();
    return {button.completed > clicks, owner->backs > backs};
  }

  ve::TestKit kit;
  std::string image;
  BackCountingLayer* owner = nullptr;
  ClickRecorder button;
};

TEST_F(LayerStackTest, ModalLayersTakeInputFromEverythingBelowAndGiveItBack) {
  EXPECT_EQ(ownerHears(), std::make_pair(true, true));

  // Held here: a layer not yet stacked would go with the frame's autorelease pool.
  ve::RefPtr<ZvLayer> first = ZvLayer::create();
  ve::RefPtr<ZvLayer> second = ZvLayer::create();
  owner->addLayer(first.get(), true, 0);
  EXPECT_EQ(first->getParentLayer(), owner);
  EXPECT_EQ(first->getParent(), owner);
  EXPECT_TRUE(owner->isUpLayerExistAndModal());
  EXPECT_EQ(ownerHears(), std::make_pair(false, false));

  owner->addLayer(second.get(), true, 0);
  EXPECT_FALSE(first->isTouchInputEnabled());
  EXPECT_FALSE(first->isKeyInputEnabled());
  EXPECT_TRUE(second->isTouchInputEnabled());

  EXPECT_TRUE(owner->removeLayer(second.get()));
  EXPECT_TRUE(first->isTouchInputEnabled());
  EXPECT_TRUE(first->isKeyInputEnabled());
  EXPECT_EQ(ownerHears(), std::make_pair(false, false));

  EXPECT_TRUE(owner->removeLayer(first.get()));
  EXPECT_FALSE(owner->isUpLayerExistAndModal());
  EXPECT_EQ(ownerHears(), std::make_pair(true, true));
}

TEST_F(LayerStackTest, NonModalLayerLeavesInputAlone) {
  ZvLayer* overlay = ZvLayer::create();
  owner->addLayer(overlay, false, 0);
  EXPECT_FALSE(owner->isUpLayerExistAndModal());
  EXPECT_EQ(ownerHears(), std::make_pair(true, true));
}

TEST_F(LayerStackTest, RemovingFromAnEmptyStackChangesNothing) {
  ZvLayer* stranger = ZvLayer::create();
  owner->setInputEnabled(false);
  EXPECT_FALSE(owner->removeLayer(stranger));
  EXPECT_FALSE(owner->isTouchInputEnabled());

  // With a stack, a layer that is not on it only recomputes input.
  ZvLayer* modal = ZvLayer::create();
  owner->addLayer(modal, true, 0);
  modal->setInputEnabled(false);
  EXPECT_TRUE(owner->removeLayer(stranger));
  EXPECT_TRUE(modal->isTouchInputEnabled());
  EXPECT_FALSE(owner->isTouchInputEnabled());
  EXPECT_EQ(modal->getParent(), owner);
}

TEST_F(LayerStackTest, DeferredRemovalWaitsForTheTimerAndHappensOnce) {
  ve::RefPtr<ZvLayer> popup = ZvLayer::create();
  owner->addLayer(popup.get(), true, 0);
  EXPECT_TRUE(owner->removeLayerLater(popup.get()));
  EXPECT_TRUE(owner->removeLayerLater(popup.get()));
  kit.step(0.005f);
  EXPECT_EQ(popup->getParent(), owner);
  EXPECT_FALSE(owner->isTouchInputEnabled());
  kit.step(0.006f);
  EXPECT_EQ(popup->getParent(), nullptr);
  EXPECT_TRUE(owner->getLayerList().empty());
  EXPECT_TRUE(owner->isTouchInputEnabled());
  EXPECT_FALSE(owner->isScheduled(&ZvLayer::removeLayerLaterTimer));
  EXPECT_EQ(popup->getReferenceCount(), 1u);  // only this test holds it now
}

TEST_F(LayerStackTest, PauseWalkFreezesEverythingBelowButNotTheNodeItself) {
  ve::Node* board = ve::Node::create();
  ve::Node* block = ve::Node::create();
  owner->addChild(board);
  board->addChild(block);
  block->runAction(ve::MoveBy::create(1.0f, ve::Vec2(100, 0)));
  int ticks = 0;
  block->schedule([&ticks](float) { ++ticks; }, 0.1f, "tick");
  ClickRecorder blockTarget;
  TouchSprite* handle = TouchSprite::create(image.c_str(), nullptr, nullptr, &blockTarget, blockTarget.handler());
  handle->setPosition(240, 200);
  board->addChild(handle);
  kit.step(0.0f);

  childAllPauseActionScheduler(owner);
  EXPECT_FALSE(owner->isPaused());
  kit.stepSeconds(0.5f);
  kit.tap(240, 200);
  EXPECT_EQ(block->getPositionX(), 0.0f);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(blockTarget.clicks.empty());
  // The owner's own listeners still hear; its button, a child, does not.
  EXPECT_EQ(ownerHears(), std::make_pair(false, true));

  childAllResumeActionScheduler(owner);
  kit.stepSeconds(0.5f);
  kit.tap(240, 200);
  EXPECT_GT(block->getPositionX(), 0.0f);
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(blockTarget.clicks.size(), 2u);

  childAllPauseActionScheduler(nullptr);
}

}  // namespace
