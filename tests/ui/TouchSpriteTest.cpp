// TouchSprite's touch protocol, swallowing, acceptance rules and image rules, and
// TiledSprite's frame choice, driven by touches at design coordinates.
#include <gtest/gtest.h>

#include "UiFixtures.h"
#include "engine/testkit/TestKit.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

namespace {

using uitest::Click;
using uitest::ClickRecorder;

// Buttons from addButton share one place, size and tag, so the tests differ in touches, stacking
// and state. Each recorder keeps the phase, tag and inside flag of the calls its button makes.
class TouchSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    normal = kit.writablePath() + "normal.png";
    pressed = kit.writablePath() + "pressed.png";
    disabled = kit.writablePath() + "disabled.png";
    uitest::writeImage(normal, 100, 50);
    uitest::writeImage(pressed, 100, 50);
    uitest::writeImage(disabled, 100, 50);
    scene = ve::Scene::create();
    kit.runScene(scene);
  }

  // A 100 x 50 button centred at (240, 400) with tag 7.
  TouchSprite* addButton(ClickRecorder& target, ve::Node* parent = nullptr, int z = 0) {
    // Centred at (240, 400), the 100 x 50 image covers x 190 to 290 and y 375 to 425; the touch
    // points below are chosen against this box.
    TouchSprite* button = TouchSprite::create(normal.c_str(), pressed.c_str(), disabled.c_str(),
                                              &target, target.handler());
    button->setPosition(240, 400);
    button->setTag(7);
    (parent ? parent : scene)->addChild(button, z);
    return button;
  }

  ve::TestKit kit;
  ve::Scene* scene = nullptr;
  std::string normal, pressed, disabled;
};

TEST_F(TouchSpriteTest, DeliversEachPhaseOfAClaimedTouchWithTheInsideFlag) {
  // One finger's path and the calls it must produce. The first point is the press and the last is
  // the lift, so a path of two points has no moves.
  struct Case {
    const char* name;
    std::vector<ve::Vec2> path;  // down, moves..., up
    std::vector<Click> expected;
  };
  // in2 is still inside the box, while out lies 10 units past its right edge at 290.
  const ve::Vec2 in(240, 400), in2(280, 420), out(300, 400);
  const std::vector<Case> cases = {
      {"tap", {in, in}, {{CLICK_EVENT_BEGAN, 7, true}, {CLICK_EVENT_ENDED, 7, true}}},
      {"out and lifted outside",
       {in, out, out},
       {{CLICK_EVENT_BEGAN, 7, true}, {CLICK_EVENT_MOVED, 7, false}, {CLICK_EVENT_ENDED, 7, false}}},
      {"out and back in",
       {in, out, in2, in2},
       {{CLICK_EVENT_BEGAN, 7, true},
        {CLICK_EVENT_MOVED, 7, false},
        {CLICK_EVENT_MOVED, 7, true},
        {CLICK_EVENT_ENDED, 7, true}}},
      {"begins outside, moves inside", {out, in, in}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickRecorder target;
    TouchSprite* button = addButton(target);
    kit.touchDown(c.path.front());
    // Stops before the last point, which belongs to touchUp: a path of four sends moves for points
    // 1 and 2.
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) kit.touchMove(c.path[i]);
    kit.touchUp(c.path.back());
    // A press outside is never claimed, so that case expects no calls even though the finger later
    // moves onto the button.
    EXPECT_EQ(target.clicks, c.expected);
    EXPECT_FALSE(button->isSelected());
    // The recorder lives for one pass of the loop, so its button must leave the scene first. A
    // button left behind would also compete for the next case's touches at the same place.
    button->removeFromParent();
  }
}

// The pressed look depends on where the finger is now, not just on the press: x 300 is outside the
// box and shows the normal image, x 250 is back inside and shows the pressed one.
TEST_F(TouchSpriteTest, PressedLookFollowsTheFingerInAndOut) {
  ClickRecorder target;
  TouchSprite* button = addButton(target);
  kit.touchDown(240, 400);
  EXPECT_TRUE(button->isSelected());
  EXPECT_TRUE(button->getSelectedImage()->isVisible());
  EXPECT_FALSE(button->getNormalImage()->isVisible());
  kit.touchMove(300, 400);
  EXPECT_FALSE(button->isSelected());
  EXPECT_TRUE(button->getNormalImage()->isVisible());
  EXPECT_FALSE(button->getSelectedImage()->isVisible());
  kit.touchMove(250, 400);
  EXPECT_TRUE(button->getSelectedImage()->isVisible());
  kit.touchUp(250, 400);
  EXPECT_TRUE(button->getNormalImage()->isVisible());

  // A cancelled touch leaves the look as it was; the next completed touch restores it.
  kit.touchDown(240, 400);
  kit.touchCancel(240, 400);
  EXPECT_TRUE(button->isSelected());
  kit.tap(240, 400);
  EXPECT_FALSE(button->isSelected());
  EXPECT_TRUE(button->getNormalImage()->isVisible());
  // The tap after the cancel is delivered in full, so a cancelled touch does not block the next
  // one.
  EXPECT_EQ(target.clicks.back(), (Click{CLICK_EVENT_ENDED, 7, true}));
}

// Both buttons cover the same box, and the higher z order is asked first. Its answer to the began
// phase decides whether the lower one hears the touch at all.
TEST_F(TouchSpriteTest, ClaimedTouchIsSwallowedAndARefusedOneFallsThrough) {
  ClickRecorder below, above;
  addButton(below, nullptr, 0);
  addButton(above, nullptr, 1);

  kit.tap(240, 400);
  // Two calls are one began and one ended, as a tap has no moves.
  EXPECT_EQ(above.clicks.size(), 2u);
  EXPECT_TRUE(below.clicks.empty());

  // Cleared so that the count below covers the second tap alone.
  above.clicks.clear();
  above.claim = false;
  kit.tap(240, 400);
  ASSERT_EQ(above.clicks.size(), 1u);  // only the refused began
  EXPECT_EQ(below.clicks, (std::vector<Click>{{CLICK_EVENT_BEGAN, 7, true}, {CLICK_EVENT_ENDED, 7, true}}));
}

// The hidden node is the button's grandparent, so a check of the button's own flag or of its
// direct parent would not be enough.
TEST_F(TouchSpriteTest, HiddenAncestorOrNoTargetMeansNoClaim) {
  ClickRecorder target;
  ve::Node* panel = ve::Node::create();
  ve::Node* inner = ve::Node::create();
  scene->addChild(panel);
  panel->addChild(inner);
  addButton(target, inner);
  panel->setVisible(false);
  kit.tap(240, 400);
  EXPECT_TRUE(target.clicks.empty());
  panel->setVisible(true);
  // The same button answers once the panel shows again, so visibility is judged at the time of the
  // touch.
  kit.tap(240, 400);
  EXPECT_EQ(target.clicks.size(), 2u);

  ClickRecorder unused;
  // With a null target the sprite starts with touch off, even though a handler is given.
  TouchSprite* orphan = TouchSprite::create(normal.c_str(), nullptr, nullptr, nullptr, unused.handler());
  EXPECT_FALSE(orphan->isTouchEnabled());
  orphan->setPosition(100, 100);
  scene->addChild(orphan);
  // The touch is at the sprite's centre and goes straight to onTouchBegan, past the normal
  // delivery, so the refusal comes from the sprite itself and not from a missed hit.
  ve::Touch* touch = ve::Touch::create(0, ve::Vec2(100, 100));
  EXPECT_FALSE(orphan->onTouchBegan(touch, nullptr));
}

TEST_F(TouchSpriteTest, DisablingAPressedSpriteSwallowsTheEndAndShowsTheDisabledLook) {
  ClickRecorder target;
  TouchSprite* button = addButton(target);
  kit.touchDown(240, 400);
  button->setEnabled(false);
  // x 245 is still inside the box, so the missing ended call is due to the disabling and not to
  // where the finger lifted.
  kit.touchUp(245, 400);
  EXPECT_EQ(target.clicks, (std::vector<Click>{{CLICK_EVENT_BEGAN, 7, true}}));
  EXPECT_TRUE(button->getDisabledImage()->isVisible());
  EXPECT_FALSE(button->getNormalImage()->isVisible());
  EXPECT_FALSE(button->getSelectedImage()->isVisible());
}

// The box is computed in world space: with the anchor at the lower left, position (50, 100)
// doubles to (100, 200), and the 100 x 50 size doubles to 200 x 100.
TEST_F(TouchSpriteTest, HitBoxFollowsAnchorAndAncestorScaleEdgesIncluded) {
  ClickRecorder target;
  ve::Node* parent = ve::Node::create();
  parent->setScale(2.0f);
  scene->addChild(parent);
  TouchSprite* button = TouchSprite::create(normal.c_str(), nullptr, nullptr, &target, target.handler());
  button->setAnchorPoint(ve::Vec2(0, 0));
  button->setPosition(50, 100);  // world box (100, 200) .. (300, 300)
  parent->addChild(button);
  auto at = [](float x, float y) { return ve::Touch::create(0, ve::Vec2(x, y)); };
  // Opposite corners, both of which count as hits.
  EXPECT_TRUE(button->containsTouchLocation(at(100, 200)));
  EXPECT_TRUE(button->containsTouchLocation(at(300, 300)));
  // Inside only because the size is scaled too; an unscaled width would end at x 200.
  EXPECT_TRUE(button->containsTouchLocation(at(290, 210)));
  // One unit past the right edge, then one unit below the bottom edge.
  EXPECT_FALSE(button->containsTouchLocation(at(301, 250)));
  EXPECT_FALSE(button->containsTouchLocation(at(200, 199)));
}

TEST_F(TouchSpriteTest, ImageRules) {
  ClickRecorder target;
  TouchSprite* button = TouchSprite::create(normal.c_str(), nullptr, nullptr, &target, target.handler());
  scene->addChild(button);
  EXPECT_EQ(button->getContentSize().width, 100.0f);
  EXPECT_EQ(button->getNormalImage()->getLocalZOrder(), -30);
  EXPECT_EQ(button->getNormalImage()->getTag(), 10);

  // Without a disabled image a disabled sprite keeps its normal look.
  button->setEnabled(false);
  EXPECT_TRUE(button->getNormalImage()->isVisible());
  // Enabled again so that the checks that follow see an ordinary sprite.
  button->setEnabled(true);

  // The sprite's own normal image is refused as pressed image.
  button->setSelectedImage(button->getNormalImage());
  EXPECT_EQ(button->getSelectedImage(), nullptr);
  // The refusal must also leave the node attached as the normal image.
  EXPECT_EQ(button->getNormalImage()->getParent(), button);

  // Builds the pressed image from the normal one, so a button with a single picture still shows a
  // press.
  button->setSelectedImageAutoCreate();
  ve::Node* auto_ = button->getSelectedImage();
  ASSERT_NE(auto_, nullptr);
  // One unit narrower than the 100-unit image: 99 / 100 = 0.99.
  EXPECT_FLOAT_EQ(auto_->getScale(), 0.99f);
  EXPECT_EQ(auto_->getOpacity(), 200);
  EXPECT_EQ(auto_->getTag(), 20);
  EXPECT_EQ(auto_->getAnchorPoint().x, 0.0f);
  EXPECT_FALSE(auto_->isVisible());

  // Opacity and colour reach every image.
  button->setOpacity(50);
  EXPECT_EQ(button->getNormalImage()->getOpacity(), 50);
  // The generated image's own 200 is overwritten, not scaled by the new value.
  EXPECT_EQ(auto_->getOpacity(), 50);

  // A new normal image replaces the old child and resizes the sprite.
  std::string wide = kit.writablePath() + "wide.png";
  uitest::writeImage(wide, 180, 40);
  ve::Sprite* replacement = ve::Sprite::create(wide);
  button->setNormalImage(replacement);
  EXPECT_EQ(button->getContentSize().width, 180.0f);
  // Images are found by tag, 10 for the normal one, so the replacement must take over the tag of
  // the child it replaces.
  EXPECT_EQ(button->getChildByTag(10), replacement);
}

TEST_F(TouchSpriteTest, TiledSpriteShowsTheChosenFrameOrTheFirst) {
  std::string a = kit.writablePath() + "a.png", b = kit.writablePath() + "b.png";
  uitest::writeImage(a, 10, 10);
  uitest::writeImage(b, 20, 30);
  // The path list ends at nullptr. A picture that cannot be loaded is skipped, which leaves two
  // frames, and the first one sets the size.
  TiledSprite* tiles = TiledSprite::create(a.c_str(), b.c_str(), "missing.png", nullptr);
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->getTileCount(), 2);
  EXPECT_EQ(tiles->getContentSize().width, 10.0f);
  // Valid indexes here are 0 and 1. Index 1 comes first so that falling back to 0 for index 2 is a
  // visible change; -1 falls back the same way.
  for (auto [index, expected] : std::vector<std::pair<int, int>>{{1, 1}, {2, 0}, {-1, 0}, {0, 0}}) {
    tiles->setTileIndex(index);
    EXPECT_EQ(tiles->getTileIndex(), expected) << index;
    EXPECT_EQ(tiles->getTexture(), tiles->getTileFrame(expected)->getTexture()) << index;
  }

  // An empty list still yields a sprite, one with no texture, and choosing a frame on it must keep
  // index 0.
  TiledSprite* empty = TiledSprite::create(nullptr);
  ASSERT_NE(empty, nullptr);
  empty->setTileIndex(1);
  EXPECT_EQ(empty->getTileIndex(), 0);
  EXPECT_EQ(empty->getTexture(), nullptr);
}

}  // namespace
