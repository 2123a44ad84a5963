// ZVZoomScrollView: one-finger scrolling within the limits, no zoom by default, the pinch
// state kept per first finger, and the origin size.
#include <gtest/gtest.h>

#include "UiFixtures.h"
#include "engine/testkit/TestKit.h"
#include "ui/ZVZoomScrollView.h"

namespace {

class ScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ve::Scene* scene = ve::Scene::create();
    view = ZVZoomScrollView::create();
    view->setContentSize(ve::Size(480, 620));
    view->setPosition(0, 90);  // the view covers y 90 .. 710
    view->setDirection(ZVZoomScrollView::Direction::Vertical);
    // Without inertia a released drag stays where the finger left it, so tests can compare exact
    // positions.
    view->setInertiaScrollEnabled(false);
    view->setInnerContainerSize(ve::Size(480, 2000));
    scene->addChild(view);
    kit.runScene(scene);
  }

  // Runs from 620 - 2000 = -1380, with the content's top in view, up to 0, with its bottom in
  // view.
  float containerY() const { return view->getInnerContainerPosition().y; }

  ve::TestKit kit;
  ZVZoomScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, OneFingerDragScrollsWithinTheLimits) {
  EXPECT_EQ(containerY(), 620.0f - 2000.0f);  // top of the content at the top of the view
  // The content follows the finger: 200 upwards gives -1380 + 200 = -1180.
  kit.drag({240, 300}, {240, 500});
  EXPECT_FLOAT_EQ(containerY(), -1180.0f);
  kit.drag({240, 500}, {200, 400});  // sideways motion is ignored
  EXPECT_FLOAT_EQ(containerY(), -1280.0f);
  EXPECT_EQ(view->getInnerContainerPosition().x, 0.0f);
  kit.drag({240, 200}, {240, 100});  // past the top: held at the limit
  EXPECT_FLOAT_EQ(containerY(), -1380.0f);
  // Four drags of 600 would add 2400; from -1380 they reach -780, then -180, then stop at 0.
  for (int i = 0; i < 4; ++i) kit.drag({240, 100}, {240, 700});
  EXPECT_FLOAT_EQ(containerY(), 0.0f);
  // y 750 is above the view's edge at 710; taken as a drag, it would have pulled the container
  // down to -650.
  kit.drag({240, 750}, {240, 100});  // begins outside the view
  EXPECT_FLOAT_EQ(containerY(), 0.0f);
}

TEST_F(ScrollViewTest, FastReleaseGlidesAndStopsAtTheLimit) {
  view->setInertiaScrollEnabled(true);
  kit.drag({240, 200}, {240, 400}, 2);
  // Read before stepping on, so the later gain comes from the glide and not from the drag.
  const float released = containerY();
  EXPECT_TRUE(view->isAutoScrolling());
  kit.stepSeconds(0.2f);
  EXPECT_GT(containerY(), released);
  kit.stepSeconds(10.0f);
  EXPECT_FALSE(view->isAutoScrolling());
  EXPECT_LE(containerY(), 0.0f);
}

TEST_F(ScrollViewTest, SecondFingerNeverZoomsByDefault) {
  EXPECT_FALSE(view->isZoomOn());
  EXPECT_EQ(view->getMinZoom(), 1.0f);
  EXPECT_EQ(view->getMaxZoom(), 1.0f);
  EXPECT_FLOAT_EQ(view->getZoomSensitivity(), 0.005f);
  // The fingers part from 80 to about 344 units (280 across, 200 up), yet the scale must stay at
  // 1.
  kit.touchDown(200, 300, 0);
  kit.touchDown(280, 300, 1);
  kit.touchMove(100, 300, 0);
  kit.touchMove(380, 500, 1);
  EXPECT_EQ(view->getTouchCount(), 2);
  EXPECT_FALSE(view->isZooming());
  kit.touchUp(100, 300, 0);
  kit.touchUp(380, 500, 1);
  EXPECT_EQ(view->getZoom(), 1.0f);
  EXPECT_EQ(view->getInnerContainer()->getScale(), 1.0f);
  EXPECT_EQ(view->getTrackedTouchCount(), 0u);
}

TEST_F(ScrollViewTest, LiftingTheFirstOfTwoFingersResetsThePinchTheSecondDoesNot) {
  view->setZoomOn(true);
  view->setMinZoom(0.5f);
  view->setMaxZoom(2.0f);
  // The first finger rests at (200, 300) while the second widens the gap from 80 to 100, then 120.
  auto pinch = [&] {
    kit.touchDown(200, 300, 0);
    kit.touchDown(280, 300, 1);
    kit.touchMove(300, 300, 1);
    kit.touchMove(320, 300, 1);
  };
  pinch();
  EXPECT_TRUE(view->isZooming());
  EXPECT_GT(view->getZoom(), 1.0f);  // fingers moved apart
  kit.touchUp(320, 300, 1);  // the second finger
  // The anchor is the first finger's place, so it and the stored distance outlive the second
  // finger's lift.
  EXPECT_EQ(view->getPinchAnchor(), ve::Vec2(200, 300));
  EXPECT_GE(view->getPrevDistance(), 0.0f);
  kit.touchUp(200, 300, 0);
  // (-1, -1) and -1 are the values of a pinch state that has been reset.
  EXPECT_EQ(view->getPinchAnchor(), ve::Vec2(-1, -1));
  EXPECT_EQ(view->getPrevDistance(), -1.0f);
  EXPECT_FALSE(view->isZooming());

  pinch();
  // In this order the state clears at once, although the second finger is still down.
  kit.touchUp(200, 300, 0);  // the first finger
  EXPECT_EQ(view->getPinchAnchor(), ve::Vec2(-1, -1));
  EXPECT_FALSE(view->isZooming());
  kit.touchUp(320, 300, 1);
}

TEST_F(ScrollViewTest, FirstInnerContainerSizeIsTheOriginSize) {
  // SetUp already gave 480 x 2000, so this second size changes the container but not the origin.
  view->setInnerContainerSize(ve::Size(480, 3000));
  EXPECT_EQ(view->getOriginSize(), ve::Size(480, 2000));
  EXPECT_EQ(view->getInnerContainerSize(), ve::Size(480, 3000));
}

}  // namespace
