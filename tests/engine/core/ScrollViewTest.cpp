// The scroll view as the stage grid and the consent panels use it: drags move the inner
// container, ends hold without bounce and spring back with it, a flick glides on and a held
// finger does not, content is clipped and sits above the view for input, and the scroll bar
// follows the offset.
#include <gtest/gtest.h>

#include <vector>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/testkit/TestKit.h"
#include "engine/widgets/ScrollView.h"

namespace ve {
namespace {

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        m_view = ScrollView::create();
        m_view->setContentSize(Size(480, 620));
        m_view->setPosition(0, 100);  // the view covers y 100..720 on screen
        m_view->setInnerContainerSize(Size(480, 2000));
        scene->addChild(m_view);
        m_kit.runScene(scene);
    }
    float offset() const { return m_view->getInnerContainerPosition().y; }
    // A slow drag: the finger rests before letting go, so nothing glides afterwards.
    void slowDrag(float fromY, float toY) {
        m_kit.touchDown(240, fromY);
        m_kit.touchMove(240, toY);
        m_kit.stepFrames(20);
        m_kit.touchUp(240, toY);
    }

    TestKit m_kit;
    ScrollView* m_view = nullptr;
};

TEST_F(ScrollViewTest, DraggingMovesTheContainerByTheFingersDistance) {
    m_view->setInnerContainerPosition(Vec2(0, -1000));
    slowDrag(300, 450);
    EXPECT_FLOAT_EQ(offset(), -850.0f);
    slowDrag(450, 250);
    EXPECT_FLOAT_EQ(offset(), -1050.0f);
    EXPECT_FALSE(m_view->isAutoScrolling());
    // Horizontal finger movement is ignored by a vertical view.
    m_kit.drag({100, 300}, {400, 300});
    EXPECT_EQ(m_view->getInnerContainerPosition().x, 0.0f);
}

TEST_F(ScrollViewTest, WithoutBounceTheContainerStopsAtEitherEnd) {
    // 0 shows the bottom end, 620 - 2000 = -1380 the top end.
    slowDrag(300, 600);
    EXPECT_EQ(offset(), 0.0f);
    m_view->setInnerContainerPosition(Vec2(0, -1300));
    slowDrag(600, 200);
    EXPECT_EQ(offset(), -1380.0f);
}

TEST_F(ScrollViewTest, WithBounceADragPastAnEndResistsAndSpringsBack) {
    m_view->setBounceEnabled(true);
    std::vector<ScrollView::EventType> events;
    m_view->addEventListener([&](ScrollView*, ScrollView::EventType type) {
        if (type != ScrollView::EventType::Scrolling) events.push_back(type);
    });
    m_kit.touchDown(240, 300);
    m_kit.touchMove(240, 400);  // 100 past the bottom end counts half
    EXPECT_FLOAT_EQ(offset(), 50.0f);
    m_kit.stepFrames(20);
    m_kit.touchUp(240, 400);
    EXPECT_TRUE(m_view->isAutoScrolling());
    m_kit.stepSeconds(ScrollView::kBounceBackSeconds);
    EXPECT_FLOAT_EQ(offset(), 0.0f);
    EXPECT_FALSE(m_view->isAutoScrolling());
    EXPECT_EQ(events, (std::vector<ScrollView::EventType>{ScrollView::EventType::BounceBottom,
                                                          ScrollView::EventType::AutoScrollEnded}));
}

TEST_F(ScrollViewTest, AFlickGlidesOnAndSlowsToAStopWhileAHeldFingerDoesNot) {
    m_view->setInnerContainerPosition(Vec2(0, -1000));
    m_kit.touchDown(240, 300);
    for (int i = 1; i <= 4; ++i) {
        m_kit.touchMove(240, 300.0f + 10.0f * i);  // 10 per frame = 600 units per second
    }
    m_kit.touchUp(240, 340);
    const float released = offset();
    EXPECT_TRUE(m_view->isAutoScrolling());
    m_kit.stepFrames(1);
    const float firstStep = offset() - released;
    EXPECT_GT(firstStep, 5.0f);
    m_kit.stepSeconds(3.0f);
    EXPECT_FALSE(m_view->isAutoScrolling());
    // Exponential decay: the glide covers about speed x time constant in all.
    EXPECT_NEAR(offset() - released, 600.0f * ScrollView::kInertiaTimeConstant, 40.0f);

    const float before = offset();
    slowDrag(300, 340);
    EXPECT_FLOAT_EQ(offset(), before + 40.0f);
    EXPECT_FALSE(m_view->isAutoScrolling());

    // A new press stops a glide at once.
    m_kit.touchDown(240, 300);
    m_kit.touchMove(240, 330);
    m_kit.touchUp(240, 330);
    m_kit.touchDown(240, 300);
    EXPECT_FALSE(m_view->isAutoScrolling());
    m_kit.touchUp(240, 300);
}

TEST_F(ScrollViewTest, AGlideIntoAnEndStopsThereWithoutBounce) {
    m_view->setInnerContainerPosition(Vec2(0, -20));
    m_kit.touchDown(240, 300);
    m_kit.touchMove(240, 310);
    m_kit.touchMove(240, 340);
    m_kit.touchUp(240, 340);
    m_kit.stepSeconds(2.0f);
    EXPECT_EQ(offset(), 0.0f);
}

TEST_F(ScrollViewTest, ContentGoesIntoTheInnerContainerIsClippedAndHearsTouchesFirst) {
    Layer* content = Layer::create();
    content->setContentSize(Size(480, 2000));
    m_view->addChild(content);
    EXPECT_EQ(content->getParent(), m_view->getInnerContainer());

    std::vector<std::string> order;
    auto* own = EventListenerTouchOneByOne::create();
    own->onTouchBegan = [&](Touch*, Event*) { order.push_back("content"); return true; };
    m_kit.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(own, content);
    auto* below = EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](Touch*, Event*) { order.push_back("below"); return true; };
    m_kit.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, m_kit.runningScene());

    m_kit.touchDown(240, 300);
    m_kit.touchMove(240, 320);
    // The content hears first and does not swallow; the view claims and swallows, so the
    // scene behind it never hears a press on the view.
    EXPECT_EQ(order, (std::vector<std::string>{"content"}));
    EXPECT_FLOAT_EQ(offset(), 20.0f - 0.0f > 0 ? 0.0f : 20.0f);
    m_kit.touchUp(240, 320);
    // Outside the view the touch passes on.
    order.clear();
    m_kit.tap(240, 50);
    EXPECT_EQ(order, (std::vector<std::string>{"content", "below"}));

    const auto& commands = m_kit.director().getLastDrawList().commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().kind, DrawCommand::Kind::PushClip);
    EXPECT_EQ(commands.back().kind, DrawCommand::Kind::PopClip);
    // Frame pixels, y down: the view covers rows 800 - 720 = 80 to 700.
    EXPECT_FLOAT_EQ(commands.front().clip.origin.y, 80.0f);
    EXPECT_FLOAT_EQ(commands.front().clip.size.height, 620.0f);
}

TEST_F(ScrollViewTest, TheScrollBarShowsWhereTheViewportIsAndFadesWhenIdle) {
    m_view->setScrollBarWidth(4);
    m_view->setScrollBarPositionFromCorner(Vec2(2, 2));
    m_view->setScrollBarColor(Color3B::WHITE);
    Rect bar;
    uint8_t opacity = 0;
    m_view->jumpToTop();
    ASSERT_TRUE(m_view->getScrollBarRect(bar, opacity));
    const float track = 620 - 4;
    const float length = track * 620 / 2000;
    EXPECT_FLOAT_EQ(bar.origin.x, 480 - 2 - 4);
    EXPECT_FLOAT_EQ(bar.size.height, length);
    EXPECT_FLOAT_EQ(bar.getMaxY(), 618.0f);  // at the top of the track
    m_view->jumpToBottom();
    ASSERT_TRUE(m_view->getScrollBarRect(bar, opacity));
    EXPECT_FLOAT_EQ(bar.origin.y, 2.0f);
    EXPECT_FLOAT_EQ(m_view->getScrolledPercentVertical(), 100.0f);

    m_kit.stepSeconds(1.0f);
    EXPECT_FALSE(m_view->getScrollBarRect(bar, opacity));  // faded out
    m_view->setScrollBarAutoHideEnabled(false);
    EXPECT_TRUE(m_view->getScrollBarRect(bar, opacity));
    m_view->setInnerContainerSize(Size(480, 100));  // nothing to scroll: no bar
    EXPECT_FALSE(m_view->getScrollBarRect(bar, opacity));
    EXPECT_EQ(m_view->getInnerContainerSize().height, 620.0f);
}

TEST_F(ScrollViewTest, AViewThatMissedTheEndOfADragTakesTheNextOne) {
    m_view->setInnerContainerPosition(Vec2(0, -1000));
    m_kit.touchDown(240, 300);
    m_view->pause();  // e.g. a pop-up pauses the layer while the finger is down
    m_kit.touchUp(240, 300);
    m_view->resume();
    slowDrag(300, 400);
    EXPECT_FLOAT_EQ(offset(), -900.0f);
}

TEST_F(ScrollViewTest, ARoutedViewWithItsListenerOffIsDrivenThroughItsHandlers) {
    m_view->setTouchEnabled(false);
    m_view->setInnerContainerPosition(Vec2(0, -500));
    slowDrag(300, 400);
    EXPECT_EQ(offset(), -500.0f);  // nobody routes the touches: nothing moves

    auto* router = EventListenerTouchOneByOne::create();
    router->onTouchBegan = [this](Touch* t, Event* e) { return m_view->onTouchBegan(t, e); };
    router->onTouchMoved = [this](Touch* t, Event* e) { m_view->onTouchMoved(t, e); };
    router->onTouchEnded = [this](Touch* t, Event* e) { m_view->onTouchEnded(t, e); };
    m_kit.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(router, m_view);
    slowDrag(300, 400);
    EXPECT_FLOAT_EQ(offset(), -400.0f);
    // A second finger while one drives the view is refused.
    m_kit.touchDown(240, 300, 0);
    m_kit.touchDown(240, 300, 1);
    m_kit.touchMove(240, 350, 1);
    EXPECT_FLOAT_EQ(offset(), -400.0f);
    m_kit.touchUp(240, 350, 1);
    m_kit.touchUp(240, 300, 0);
}

}  // namespace
}  // namespace ve
