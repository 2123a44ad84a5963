// The director: the order of enter and exit hooks for direct replacement and transitions,
// input held while a transition runs, the fade overlay and slide offsets, stopping and
// starting animation, ending, the application delegate's notices, and the design resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/null/NullBackend.h"
#include "engine/director/ApplicationDelegate.h"
#include "engine/director/Director.h"
#include "engine/director/FrameView.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionSlideInR.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/testkit/TestKit.h"

namespace ve {
namespace {

// The hooks of every HookScene, its destructor included, are written to this one list, and tests
// compare the whole list, so a missing, extra or misplaced hook fails. takeHooks() empties the
// list as it returns it, so each check sees only what happened since the one before. Around that,
// the tests step the director frame by frame through TestKit and look at the running scene, the
// input received, the draw list and the view's scales. RecordingDelegate keeps a similar list for
// the application's notices.
std::vector<std::string> g_hooks;

class HookScene : public Scene {
public:
    // The caller does not own the returned scene: it is autoreleased, and whoever runs it must
    // keep it. That lets the destroyed entry show when the last holder lets go.
    static HookScene* create(const std::string& name) {
        auto* scene = new HookScene();
        scene->m_label = name;
        scene->init();
        scene->autorelease();
        return scene;
    }
    // Each hook calls the base class first, so an entry means that the scene's own work for that
    // step is done.
    void onEnter() override { Scene::onEnter(); g_hooks.push_back(m_label + ".enter"); }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        g_hooks.push_back(m_label + ".enterFinished");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        g_hooks.push_back(m_label + ".exitStarted");
    }
    void onExit() override { Scene::onExit(); g_hooks.push_back(m_label + ".exit"); }
    ~HookScene() override { g_hooks.push_back(m_label + ".destroyed"); }

private:
    std::string m_label;
};

class DirectorTest : public ::testing::Test {
protected:
    // A scene still running at the end of a test may be destroyed with that test's kit and leave
    // an entry behind, so each test starts with an empty list.
    void SetUp() override { g_hooks.clear(); }
    std::vector<std::string> takeHooks() { return std::exchange(g_hooks, {}); }
    TestKit m_kit;
};

TEST_F(DirectorTest, DirectReplacementExitsTheOldSceneBeforeTheNewOneEnters) {
    m_kit.runScene(HookScene::create("a"));
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"a.enter", "a.enterFinished"}));
    // The old scene is gone before the new one enters, so with a direct replacement the two are
    // never active together.
    m_kit.runScene(HookScene::create("b"));
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"a.exitStarted", "a.exit", "a.destroyed", "b.enter",
                                                     "b.enterFinished"}));
}

TEST_F(DirectorTest, TransitionsRunTheHooksInSceneGraphOrderAndHoldInputMeanwhile) {
    struct Case {
        const char* name;
        // The function wraps the incoming scene in a transition, so that one body checks each
        // kind.
        std::function<Scene*(Scene*)> wrap;
    };
    const Case cases[] = {
        {"fade", [](Scene* s) { return TransitionFade::create(0.5f, s); }},
        {"fade white", [](Scene* s) { return TransitionFade::create(0.5f, s, Color3B::WHITE); }},
        {"slide", [](Scene* s) { return TransitionSlideInR::create(0.5f, s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_kit.runScene(HookScene::create("a"));
        int touches = 0;
        int keys = 0;
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [&](Touch*, Event*) { ++touches; return true; };
        // A listener with a fixed priority is tied to no scene, so it is still there after the
        // change from a to b and can count input before and after.
        m_kit.director().getEventDispatcher()->addEventListenerWithFixedPriority(touch, 1);
        auto* key = EventListenerKeyboard::create();
        key->onKeyReleased = [&](KeyCode, Event*) { ++keys; };
        m_kit.director().getEventDispatcher()->addEventListenerWithFixedPriority(key, 1);
        // This drops a's own enter hooks, so the next list starts with the transition.
        takeHooks();

        m_kit.runScene(c.wrap(HookScene::create("b")));
        // While the transition runs both scenes are alive: a has only begun to leave and b has
        // entered but not finished.
        EXPECT_EQ(takeHooks(), (std::vector<std::string>{"a.exitStarted", "b.enter"}));
        m_kit.tap(100, 100);
        m_kit.pressBack();
        EXPECT_EQ(touches, 0);
        EXPECT_EQ(keys, 0);
        // The transition lasts 0.5 seconds, so this runs it to its end.
        m_kit.stepSeconds(0.5f);
        EXPECT_EQ(takeHooks(), (std::vector<std::string>{"a.exit", "b.enterFinished", "a.destroyed"}));
        // A slide moves the incoming scene, which must come to rest exactly at the origin.
        EXPECT_EQ(m_kit.runningScene()->getPosition(), Vec2::ZERO);
        m_kit.tap(100, 100);
        m_kit.pressBack();
        // One and not two: input that arrives during the transition is dropped, not delivered
        // later.
        EXPECT_EQ(touches, 1);
        EXPECT_EQ(keys, 1);
        // The listeners hold references to this round's counters and must be gone before those go
        // out of scope.
        m_kit.director().getEventDispatcher()->removeAllEventListeners();
        m_kit.runScene(Scene::create());
    }
}

TEST_F(DirectorTest, AReplacementAskedForDuringATransitionWinsAfterCompletingItsHooks) {
    m_kit.runScene(HookScene::create("a"));
    m_kit.runScene(TransitionFade::create(0.5f, HookScene::create("b")));
    // Ten of the 30 frames have run, so the transition is cut short by the next request.
    m_kit.stepFrames(10);
    takeHooks();
    m_kit.runScene(HookScene::create("c"));
    // The cut transition first completes its own hooks, as if it had ended, and only then is b
    // replaced by c. Each scene thus gets its full set of hooks, in order.
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"a.exit", "b.enterFinished", "a.destroyed", "b.exitStarted",
                                                     "b.exit", "b.destroyed", "c.enter", "c.enterFinished"}));

    // Asked for on the very frame the transition ends: the transition's own hand-over to its
    // incoming scene must not override the newer request.
    Scene* d = Scene::create();
    m_kit.runScene(TransitionFade::create(0.5f, d));
    // One frame of the 30 is left.
    m_kit.stepFrames(29);
    Scene* e = Scene::create();
    // replaceScene only records the request here; the frame stepped next both ends the transition
    // and carries out the change.
    m_kit.director().replaceScene(e);
    m_kit.stepFrames(1);
    EXPECT_EQ(m_kit.runningScene(), e);
    // Input held by the transition must be released even though its incoming scene was passed
    // over.
    EXPECT_TRUE(m_kit.director().getEventDispatcher()->isEnabled());
}

TEST_F(DirectorTest, FadeGoesThroughItsColourAndSlideMovesTheNewSceneInFromTheRight) {
    m_kit.runScene(Scene::create());
    Scene* next = Scene::create();
    m_kit.runScene(TransitionFade::create(1.0f, next, Color3B(10, 20, 30)));
    m_kit.stepSeconds(0.5f);  // half way: fully covered
    const DrawCommand* overlay = nullptr;
    for (const DrawCommand& command : m_kit.director().getLastDrawList().commands()) {
        // The last solid rectangle is kept, the one drawn on top. The pointer leads into the last
        // draw list, so it is read before another frame is stepped.
        if (command.kind == DrawCommand::Kind::SolidRect) overlay = &command;
    }
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->color.r, 10);
    EXPECT_EQ(overlay->color.g, 20);
    EXPECT_EQ(overlay->color.b, 30);
    // The alpha may fall a little short of 255, as the frame need not hit the exact middle of the
    // fade.
    EXPECT_GE(overlay->color.a, 250);
    m_kit.stepSeconds(0.5f);
    EXPECT_EQ(m_kit.runningScene(), next);

    Scene* slid = Scene::create();
    m_kit.runScene(TransitionSlideInR::create(1.0f, slid));
    // One more than the design width of 480, so that a first position of up to 480 already counts
    // as a move to the left.
    float last = 481.0f;
    // A second is 60 frames; in the first 59 the scene must still be on its way, and the 60th
    // brings it to 0.
    for (int i = 0; i < 59; ++i) {
        m_kit.stepFrames(1);
        const float x = slid->getPositionX();
        EXPECT_LT(x, last);  // always moving left
        EXPECT_GT(x, 0.0f);
        last = x;
    }
    m_kit.stepFrames(1);
    EXPECT_EQ(m_kit.runningScene(), slid);
    EXPECT_EQ(slid->getPositionX(), 0.0f);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFramesAndEndReleasesTheScene) {
    m_kit.runScene(HookScene::create("a"));
    takeHooks();
    const unsigned frames = m_kit.director().getTotalFrames();
    const unsigned drawn = m_kit.backend().framesDrawn();
    m_kit.director().stopAnimation();
    m_kit.stepFrames(10);
    EXPECT_EQ(m_kit.director().getTotalFrames(), frames);
    EXPECT_EQ(m_kit.backend().framesDrawn(), drawn);
    m_kit.director().startAnimation();
    m_kit.stepFrames(2);
    // The count goes on from where it stopped: the 10 frames asked for meanwhile are not made up.
    EXPECT_EQ(m_kit.director().getTotalFrames(), frames + 2);

    m_kit.director().end();
    EXPECT_TRUE(m_kit.director().hasEnded());
    EXPECT_EQ(m_kit.runningScene(), nullptr);
    // The scene is left and destroyed within end() itself, with no further frame needed.
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"a.exitStarted", "a.exit", "a.destroyed"}));
    m_kit.stepFrames(1);  // stepping an ended director does nothing
}

class RecordingDelegate : public ApplicationDelegate {
public:
    void initContextAttributes() override {
        ContextAttributes attributes;
        attributes.depthBits = 16;
        FrameView::setContextAttributes(attributes);
        calls.push_back("attributes");
    }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        FrameView* view = FrameView::createWithRect("game", Rect(0, 0, 720, 1280));
        view->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
        Director::getInstance()->setFrameView(view);
        Director::getInstance()->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationScreenSizeChanged(int width, int height) override {
        calls.push_back("resized " + std::to_string(width) + "x" + std::to_string(height));
        // The delegate passes the new size on to the view itself; the backend width of 600 checked
        // in the test comes from this call.
        Director::getInstance()->getFrameView()->setFrameSize(width, height);
    }
    std::vector<std::string> calls;
};

TEST_F(DirectorTest, TheDelegateIsLaunchedAndHearsBackgroundForegroundAndResizes) {
    RecordingDelegate delegate;
    EXPECT_TRUE(m_kit.launch(delegate));
    EXPECT_EQ(FrameView::getContextAttributes().depthBits, 16);
    EXPECT_EQ(m_kit.backend().frameWidth(), 720);
    EXPECT_NE(m_kit.runningScene(), nullptr);
    m_kit.enterBackground();
    m_kit.enterForeground();
    m_kit.resizeFrame(600, 1000);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"attributes", "launched", "background", "foreground",
                                                        "resized 600x1000"}));
    EXPECT_EQ(m_kit.backend().frameWidth(), 600);
    // The design size stays 480 wide whatever the frame's size; only the scale changes.
    EXPECT_EQ(m_kit.director().getVisibleSize().width, 480.0f);
    // The attributes are static and would carry over into later tests, so the defaults are put
    // back.
    FrameView::setContextAttributes(ContextAttributes{});
}

TEST_F(DirectorTest, WithoutADelegateTheViewFollowsTheFrame) {
    m_kit.resizeFrame(960, 1600);
    EXPECT_EQ(m_kit.director().getFrameView()->getFrameSize().width, 960.0f);
    // 960 / 480 = 2.
    EXPECT_FLOAT_EQ(m_kit.director().getFrameView()->getScaleX(), 2.0f);
}

TEST_F(DirectorTest, StretchToFillCoversTheWholeFrameOnEachAxis) {
    FrameView* view = m_kit.director().getFrameView();
    // The frame has another shape than the 480 x 800 design, so the axes scale apart: 720 / 480 =
    // 1.5 and 1000 / 800 = 1.25.
    view->setFrameSize(720, 1000);
    EXPECT_EQ(m_kit.director().getWinSize().width, 480.0f);
    EXPECT_EQ(m_kit.director().getVisibleSize().height, 800.0f);
    EXPECT_EQ(m_kit.director().getVisibleOrigin(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1.25f);
    // Design corners land on frame corners (frame y grows downwards).
    const Vec2 topRight = m_kit.director().convertToFrame(Vec2(480, 800));
    // The x is 480 x 1.5 = 720, and the y is 1000 - 800 x 1.25 = 0, the top of the frame.
    EXPECT_NEAR(topRight.x, 720.0f, 1e-3f);
    EXPECT_NEAR(topRight.y, 0.0f, 1e-3f);
    // The way back: the frame's bottom edge, y 1000, is design y (1000 - 1000) / 1.25 = 0.
    const Vec2 bottomLeft = m_kit.director().convertToDesign(Vec2(0, 1000));
    EXPECT_NEAR(bottomLeft.x, 0.0f, 1e-3f);
    EXPECT_NEAR(bottomLeft.y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace ve
