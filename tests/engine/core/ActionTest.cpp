// Actions stepped at 60 frames per second: the frame a blink shows or hides the node, calls in
// sequences and repeats landing on the frame their delays add up to, end values, stopping,
// and actions pausing with their node and with the director.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/testkit/TestKit.h"

namespace ve {
namespace {

// Each test runs actions on one node in a running scene and steps whole frames, so times become
// frame numbers: 0.5 seconds is frame 30. Calls made with mark() add their name and frame to
// m_log, and comparing the whole log checks both order and timing. Frame numbers count from
// m_start, so a test that reads them calls restartFrameCount() before it runs the action.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        m_node = Node::create();
        // The scene keeps the node alive; m_node is a plain pointer, so a test that removes the
        // node must hold its own reference.
        scene->addChild(m_node);
        m_kit.runScene(scene);
    }
    // The number of the frame being run (the director counts a frame once it is drawn).
    unsigned frame() { return m_kit.director().getTotalFrames() + 1 - m_start; }
    // Called between frames, this makes the next frame number 1: with 7 frames drawn, 7 + 1 - 7 =
    // 1.
    void restartFrameCount() { m_start = m_kit.director().getTotalFrames(); }
    CallFunc* mark(const std::string& name) {
        return CallFunc::create([this, name] { m_log.push_back(name + "@" + std::to_string(frame())); });
    }

    TestKit m_kit;
    Node* m_node = nullptr;
    unsigned m_start = 0;
    std::vector<std::string> m_log;
};

TEST_F(ActionTest, BlinkHidesThenShowsEachSliceForEqualFramesAndRestoresVisibility) {
    m_node->runAction(Blink::create(1.0f, 5));  // slices of 12 frames
    std::string seen;
    for (int i = 0; i < 60; ++i) {
        m_kit.stepFrames(1);
        seen += m_node->isVisible() ? 'o' : '.';
    }
    // A full slice hides the node for 6 frames and shows it for 6. The first lacks one hidden
    // frame, since counting starts at frame 1 and frame 6 is already half of the slice. That gives
    // 11 + 4 x 12 + 1 = 60 frames.
    const std::string slice = "......oooooo";
    // Frame 60 ends the blink: the node is visible as before, not hidden for a new slice.
    EXPECT_EQ(seen, ".....oooooo" + slice + slice + slice + slice + "o");
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);

    m_node->setVisible(false);
    m_node->runAction(Blink::create(1.0f, 2));
    // These slices last 30 frames, so at frame 20 the blink is in its shown half. The node can be
    // hidden afterwards only because stopping put the old state back.
    m_kit.stepFrames(20);
    m_node->stopAllActions();
    EXPECT_FALSE(m_node->isVisible());  // stopping mid-blink restores the hidden state too
}

TEST_F(ActionTest, CallsInSequencesLandOnTheFrameTheirDelaysAddUpTo) {
    restartFrameCount();
    m_node->runAction(Sequence::create(mark("start"), DelayTime::create(0.5f), mark("half"),
                                       DelayTime::create(0.25f), mark("end")));
    m_kit.stepFrames(60);
    // A call uses up no frame of its own, so the delays alone count: 0.5 x 60 = 30 and 0.75 x 60 =
    // 45.
    EXPECT_EQ(m_log, (std::vector<std::string>{"start@1", "half@30", "end@45"}));
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenTimesAndRepeatForeverUntilStopped) {
    restartFrameCount();
    m_node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), mark("r")), 3));
    m_kit.stepFrames(40);
    // Each round takes 0.1 x 60 = 6 frames, and the next one starts without losing a frame.
    EXPECT_EQ(m_log, (std::vector<std::string>{"r@6", "r@12", "r@18"}));
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);

    m_log.clear();
    restartFrameCount();
    Action* forever = m_node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), mark("f"))));
    m_kit.stepFrames(60);
    EXPECT_EQ(m_log, (std::vector<std::string>{"f@15", "f@30", "f@45", "f@60"}));
    m_node->stopAction(forever);
    m_kit.stepFrames(30);
    // Thirty more frames would have brought two more calls, at 75 and 90.
    EXPECT_EQ(m_log.size(), 4u);
}

TEST_F(ActionTest, IntervalActionsReachHalfWayAndTheirExactEndValues) {
    struct Case {
        const char* name;
        // The action is made by a function so that each one is created just before it runs, after
        // the node has been reset.
        std::function<FiniteTimeAction*()> make;
        std::function<std::vector<float>(Node*)> read;
        std::vector<float> half;
        std::vector<float> end;
    };
    auto position = [](Node* n) { return std::vector<float>{n->getPositionX(), n->getPositionY()}; };
    auto scale = [](Node* n) { return std::vector<float>{n->getScaleX(), n->getScaleY()}; };
    const Case cases[] = {
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(100, -50)); }, position, {60, -15}, {110, -40}},
        {"MoveTo", [] { return MoveTo::create(0.5f, Vec2(0, 0)); }, position, {5, 5}, {0, 0}},
        {"ScaleTo", [] { return ScaleTo::create(0.5f, 3.0f); }, scale, {2, 2}, {3, 3}},
        {"ScaleToXY", [] { return ScaleTo::create(0.5f, 2.0f, 0.0f); }, scale, {1.5f, 0.5f}, {2, 0}},
        {"RotateBy", [] { return RotateBy::create(0.5f, 270.0f); },
         [](Node* n) { return std::vector<float>{n->getRotation()}; }, {135}, {270}},
        {"FadeOut", [] { return FadeOut::create(0.5f); },
         [](Node* n) { return std::vector<float>{static_cast<float>(n->getOpacity())}; }, {127.5f}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same values, which the expected numbers rest on: MoveBy from
        // 10, 10 is half way at 10 + 50 = 60 and 10 - 25 = -15.
        m_node->setPosition(10, 10);
        m_node->setScale(1.0f);
        m_node->setRotation(0.0f);
        m_node->setOpacity(255);
        m_node->runAction(c.make());
        // Half of 0.5 seconds is 15 frames.
        m_kit.stepFrames(15);
        const std::vector<float> half = c.read(m_node);
        for (std::size_t i = 0; i < half.size(); ++i) {
            // The tolerance leaves room for rounding: half of the opacity 255 is 127.5, so 127 and
            // 128 both pass.
            EXPECT_NEAR(half[i], c.half[i], 1.0f) << i;
        }
        m_kit.stepFrames(15);
        // The end is compared exactly, so an action must land on its end value without any
        // leftover rounding error.
        EXPECT_EQ(c.read(m_node), c.end);
        EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, ActionsPauseWithTheirNodeAndWithTheDirector) {
    m_node->setPosition(0, 0);
    // The node moves one unit a frame, so its x tells how many frames the action has run.
    m_node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    m_kit.stepFrames(10);
    m_node->pause();
    m_kit.stepFrames(30);
    EXPECT_NEAR(m_node->getPositionX(), 10.0f, 1e-3f);
    m_node->resume();
    // The node is resumed first, so that only the director's pause holds the action now.
    m_kit.director().pause();
    m_kit.stepFrames(30);
    EXPECT_NEAR(m_node->getPositionX(), 10.0f, 1e-3f);
    m_kit.director().resume();
    // The 10 frames run before the pauses and these 50 complete the 60; paused time is not made up
    // for.
    m_kit.stepFrames(50);
    EXPECT_EQ(m_node->getPositionX(), 60.0f);
}

TEST_F(ActionTest, AnActionMayRemoveItsOwnNodeAndStoppedSequencesCallNothingMore) {
    // This reference keeps the node alive once it has left its scene, so it can still be examined
    // below.
    RefPtr<Node> observed(m_node);
    m_node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), mark("after")));
    // The removal comes at frame 6, so the remaining frames would show a call that still ran.
    m_kit.stepFrames(10);
    EXPECT_EQ(m_node->getParent(), nullptr);
    // Removal with cleanup stops the node's actions, so the call after it never runs.
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace ve
