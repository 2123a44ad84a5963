// Timers at 60 frames per second: interval, repeat and delay counts, one-shot timers, timers
// that unschedule themselves or schedule others from inside, pause and resume per target,
// update priorities, and the director's pause.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/testkit/TestKit.h"

namespace ve {
namespace {

// The number of the frame being run (the director counts a frame once it is drawn).
unsigned currentFrame() { return Director::getInstance()->getTotalFrames() + 1; }

// A node whose member-function timers record the frame they fire on.
class TimedNode : public Node {
public:
    static TimedNode* create() {
        auto* node = new TimedNode();
        node->init();
        node->autorelease();
        return node;
    }
    void tick(float) { fired.push_back(currentFrame()); }
    void selfStopping(float) {
        fired.push_back(currentFrame());
        if (fired.size() == 3) {
            unschedule(&TimedNode::selfStopping);
        }
    }
    void chaining(float) {
        fired.push_back(currentFrame());
        unschedule(&TimedNode::chaining);
        schedule(&TimedNode::tick);  // scheduled from inside a timer: starts next frame
    }
    void update(float) override { updates.push_back(currentFrame()); }

    std::vector<unsigned> fired;
    std::vector<unsigned> updates;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        m_node = TimedNode::create();
        scene->addChild(m_node);
        m_kit.runScene(scene);
        m_start = m_kit.director().getTotalFrames();
    }
    // Frames (counted from the first stepped frame = 1) on which the timer fired.
    std::vector<unsigned> relative(const std::vector<unsigned>& frames) const {
        std::vector<unsigned> out;
        for (unsigned f : frames) out.push_back(f - m_start);
        return out;
    }

    TestKit m_kit;
    TimedNode* m_node = nullptr;
    unsigned m_start = 0;
};

TEST_F(SchedulerTest, IntervalRepeatAndDelayAtSixtyFramesPerSecond) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<unsigned> frames;  // over the first 40 frames
    };
    const Case cases[] = {
        {0.0f, 2, 0.0f, {1, 2, 3}},               // every frame, three calls in all
        {0.1f, 1, 0.0f, {6, 12}},                 // every 6 frames, twice
        {0.1f, 2, 0.25f, {15, 21, 27}},           // first after the delay, then every interval
        {0.0f, 0, 0.5f, {30}},                    // one shot after half a second
        {1.0f / 60.0f, Scheduler::kRepeatForever, 0.0f, {}},  // filled in below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.repeat << " " << c.delay);
        m_node->fired.clear();
        m_start = m_kit.director().getTotalFrames();
        m_node->schedule(&TimedNode::tick, c.interval, c.repeat, c.delay);
        m_kit.stepFrames(40);
        if (c.repeat == Scheduler::kRepeatForever) {
            EXPECT_EQ(m_node->fired.size(), 40u);
            EXPECT_TRUE(m_node->isScheduled(&TimedNode::tick));
        } else {
            EXPECT_EQ(relative(m_node->fired), c.frames);
            EXPECT_FALSE(m_node->isScheduled(&TimedNode::tick));  // finished timers are gone
        }
        m_node->unschedule(&TimedNode::tick);
    }
}

TEST_F(SchedulerTest, ATimerMayUnscheduleItselfOrScheduleAnotherFromInside) {
    m_node->schedule(&TimedNode::selfStopping, 0.05f);
    m_kit.stepFrames(30);
    EXPECT_EQ(relative(m_node->fired), (std::vector<unsigned>{3, 6, 9}));
    EXPECT_FALSE(m_node->isScheduled(&TimedNode::selfStopping));

    m_node->fired.clear();
    m_start = m_kit.director().getTotalFrames();
    m_node->schedule(&TimedNode::chaining);
    m_kit.stepFrames(3);
    // chaining fires on frame 1 and hands over; tick starts on frame 2.
    EXPECT_EQ(relative(m_node->fired), (std::vector<unsigned>{1, 2, 3}));
}

TEST_F(SchedulerTest, UnschedulingEverythingFromInsideATimerStopsTheRestOfTheFrame) {
    Scheduler& scheduler = *m_kit.director().getScheduler();
    std::vector<std::string> log;
    m_node->schedule([&](float) { log.push_back("first"); scheduler.unscheduleAll(); }, 0.0f, "first");
    m_node->schedule([&](float) { log.push_back("second"); }, 0.0f, "second");
    m_kit.stepFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTimersAndResumeWhereTheyWere) {
    m_node->schedule(&TimedNode::tick, 0.1f);
    m_node->scheduleUpdate();
    m_kit.stepFrames(3);
    m_node->pause();
    m_kit.stepFrames(30);
    EXPECT_TRUE(m_node->fired.empty());
    EXPECT_EQ(m_node->updates.size(), 3u);
    m_node->resume();
    m_kit.stepFrames(3);
    // 3 frames before the pause plus 3 after make the first 6-frame interval.
    EXPECT_EQ(relative(m_node->fired), (std::vector<unsigned>{36}));
    EXPECT_EQ(m_node->updates.size(), 6u);
}

TEST_F(SchedulerTest, DirectorPauseFreezesTimersUntilResumed) {
    m_node->schedule(&TimedNode::tick);
    m_kit.director().pause();
    m_kit.stepFrames(5);
    EXPECT_TRUE(m_node->fired.empty());
    m_kit.director().resume();
    m_kit.stepFrames(2);
    EXPECT_EQ(m_node->fired.size(), 2u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrder) {
    Scheduler& scheduler = *m_kit.director().getScheduler();
    std::vector<int> order;
    int targets[4];
    const int priorities[4] = {5, -1, 5, 0};
    for (int i = 0; i < 4; ++i) {
        scheduler.scheduleUpdate([&order, i](float) { order.push_back(i); }, &targets[i], priorities[i], false);
    }
    m_kit.stepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
    for (int& target : targets) {
        scheduler.unscheduleUpdate(&target);
    }
}

TEST_F(SchedulerTest, TimersOfANodeRemovedWithCleanupNeverFireAgain) {
    RefPtr<TimedNode> keep(m_node);
    m_node->schedule(&TimedNode::tick);
    m_kit.stepFrames(1);
    m_node->removeFromParent();
    m_kit.stepFrames(3);
    EXPECT_EQ(m_node->fired.size(), 1u);
    EXPECT_FALSE(m_node->isScheduled(&TimedNode::tick));
}

}  // namespace
}  // namespace ve
