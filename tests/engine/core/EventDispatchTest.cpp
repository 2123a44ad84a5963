// Touch and key delivery: drawing order decides who is asked first, swallowing hides a claimed
// touch from the listeners below, a claimed touch's moves and end follow the claimer, paused,
// detached or disabled listeners hear nothing, and changing listeners mid-dispatch is safe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/testkit/TestKit.h"

namespace ve {
namespace {

// Drives touches and key presses through a running scene and checks who hears them by comparing a
// shared log of strings. Helpers build named nodes and attach listeners whose callbacks append to
// that log. Each touch is simulated by the kit, which reaches the dispatcher through the director.
// Expected results are exact sequences, so a missing, extra or misplaced call fails the test.
// Taking the log also empties it, so a check covers just what happened since the previous one.
class EventDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_scene = Scene::create();
        m_kit.runScene(m_scene);
    }

    EventDispatcher& dispatcher() { return *m_kit.director().getEventDispatcher(); }

    // The returned pointer owns nothing: the parent's reference keeps the node alive, so a test
    // that detaches a node and goes on using it must hold a RefPtr. Siblings left at the default z
    // draw in the order they were added, which makes the last one topmost.
    Node* addNode(Node* parent, const std::string& name, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A one-by-one listener on node that logs "name:phase" and claims when `claim` says so.
    EventListenerTouchOneByOne* listen(Node* node, bool claim = true, bool swallow = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        // The name is copied here and captured by value because the callbacks outlive this call
        // and may run after the node's surroundings have changed.
        const std::string name = node->getName();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            m_log.push_back(name + ":began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { m_log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { m_log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { m_log.push_back(name + ":cancelled"); };
        // No number is given for priority: the listener's turn comes from where its node currently
        // draws, so moving the node later moves the listener too.
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // One complete touch with a single move, so a listener that claims it logs exactly three
    // entries and one that refuses it logs just "began".
    void press() {
        m_kit.touchDown(100, 100);
        m_kit.touchMove(120, 100);
        m_kit.touchUp(120, 100);
    }

    std::vector<std::string> takeLog() { return std::exchange(m_log, {}); }

    TestKit m_kit;
    Scene* m_scene = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(EventDispatchTest, TopmostInDrawingOrderIsAskedFirst) {
    // Drawing order: a1 (z -1 under a), a, a2, b, c (same z as b, added later).
    Node* a = addNode(m_scene, "a");
    Node* a1 = addNode(a, "a1", -1);
    Node* a2 = addNode(a, "a2", 1);
    Node* b = addNode(m_scene, "b", 5);
    Node* c = addNode(m_scene, "c", 5);
    // Every listener here refuses the touch, so none can swallow it and the log shows the complete
    // asking order.
    for (Node* node : {a1, a, b, c, a2}) {  // registration order must not matter
        listen(node, false);
    }
    m_kit.touchDown(10, 10);
    // The exact reverse of drawing: c beats b at equal z 5 because it was added later, then comes
    // a's subtree, where a2 (z 1) draws over a, and a1 (z -1) draws under it.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"c:began", "b:began", "a2:began", "a:began", "a1:began"}));
    m_kit.touchUp(10, 10);

    // At z 10 b passes c, which stays at 5. The change is made between touches, so an order
    // remembered from the first touch would fail the next check.
    b->setLocalZOrder(10);
    a1->setLocalZOrder(2);  // now above a2 inside a
    m_kit.touchDown(10, 10);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"b:began", "c:began", "a1:began", "a2:began", "a:began"}));
}

TEST_F(EventDispatchTest, TheOrderFollowsNodesAndListenersAddedMovedOrRemovedSinceTheLastTouch) {
    Node* a = addNode(m_scene, "a");
    Node* b = addNode(m_scene, "b");
    listen(a, false);
    listen(b, false);
    // Since the listeners refuse, each touch yields one "began" per listener still reachable, and
    // the release adds nothing.
    auto touch = [this] {
        m_kit.touchDown(10, 10);
        m_kit.touchUp(10, 10);
        return takeLog();
    };
    EXPECT_EQ(touch(), (std::vector<std::string>{"b:began", "a:began"}));
    EXPECT_EQ(touch(), (std::vector<std::string>{"b:began", "a:began"})) << "nothing changed";

    Node* c = addNode(m_scene, "c");
    EventListenerTouchOneByOne* onC = listen(c, false);
    EXPECT_EQ(touch(), (std::vector<std::string>{"c:began", "b:began", "a:began"})) << "a node and listener added";

    // Removal drops the parent's reference, so this one keeps b alive until it is added again.
    // Passing false for cleanup leaves its listener registered: b is heard again under a without a
    // second call to listen.
    RefPtr<Node> keep(b);
    b->removeFromParentAndCleanup(false);
    EXPECT_EQ(touch(), (std::vector<std::string>{"c:began", "a:began"})) << "a node taken out";
    // A negative z draws b before its new parent, so b is asked after a although it is the child.
    a->addChild(b, -1);
    EXPECT_EQ(touch(), (std::vector<std::string>{"c:began", "a:began", "b:began"})) << "put back under a";

    dispatcher().removeEventListener(onC);
    EXPECT_EQ(touch(), (std::vector<std::string>{"a:began", "b:began"})) << "a listener removed";

    // At z 0 d draws over b, yet both stay under a because b's whole subtree is drawn before a.
    // Asking therefore runs a, d, b.
    Node* d = addNode(b, "d");
    listen(d, false);
    EXPECT_EQ(touch(), (std::vector<std::string>{"a:began", "d:began", "b:began"})) << "a grandchild added";
    // Now a's subtree (z -3) draws before c (z -2), but c is silent until it gets a new listener,
    // which then comes first.
    m_scene->reorderChild(a, -3);
    c->setLocalZOrder(-2);
    EXPECT_EQ(touch(), (std::vector<std::string>{"a:began", "d:began", "b:began"})) << "c has no listener now";
    listen(c, false);
    EXPECT_EQ(touch(), (std::vector<std::string>{"c:began", "a:began", "d:began", "b:began"}));
}

TEST_F(EventDispatchTest, OnlyTheClaimersOfATouchHearItsMovesInDrawingOrder) {
    Node* low = addNode(m_scene, "low");
    Node* mid = addNode(m_scene, "mid");
    Node* high = addNode(m_scene, "high");
    listen(low, true);
    listen(mid, false);
    listen(high, true);
    m_kit.touchDown(10, 10);
    // A listener added during the touch did not claim it and hears none of the rest; the
    // claimers hear the moves in drawing order, also after it changed.
    listen(addNode(m_scene, "late"), true);
    m_kit.touchMove(20, 10);
    // Raising low to 5 puts it above high, so the second move and the end reach low first, while
    // the first move went to high first.
    low->setLocalZOrder(5);
    m_kit.touchMove(30, 10);
    m_kit.touchUp(30, 10);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"high:began", "mid:began", "low:began", "high:moved", "low:moved",
                                                   "low:moved", "high:moved", "low:ended", "high:ended"}));
    m_kit.touchMove(40, 10);
    EXPECT_TRUE(takeLog().empty()) << "the claims ended with the touch";
}

TEST_F(EventDispatchTest, FixedPrioritiesSurroundTheSceneGraphBand) {
    Node* node = addNode(m_scene, "node");
    listen(node, false);
    // Registered as 5 then -5, the opposite of the expected order, so the result must come from
    // the numbers: negative before the scene's nodes, positive after them.
    for (int priority : {5, -5}) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, priority](Touch*, Event*) {
            m_log.push_back("fixed" + std::to_string(priority));
            return false;
        };
        dispatcher().addEventListenerWithFixedPriority(listener, priority);
    }
    m_kit.touchDown(10, 10);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"fixed-5", "node:began", "fixed5"}));
}

TEST_F(EventDispatchTest, SwallowingHidesOnlyAClaimedTouch) {
    struct Case {
        bool topClaims;
        bool topSwallows;
        bool belowHears;
    };
    // The lower listener is shut out only when the upper one both claims and swallows. Claiming
    // alone shares the touch, and swallowing has no effect on a refused one.
    for (const Case& c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "claims " << c.topClaims << " swallows " << c.topSwallows);
        Node* below = addNode(m_scene, "below");
        Node* top = addNode(m_scene, "top");
        listen(below);
        listen(top, c.topClaims, c.topSwallows);
        press();
        // Built phase by phase with top ahead of below. For claims without swallowing this gives
        // top:began, below:began, top:moved, below:moved, top:ended, below:ended.
        std::vector<std::string> expected{"top:began"};
        if (c.belowHears) {
            expected.push_back("below:began");
        }
        if (c.topClaims) {
            expected.push_back("top:moved");
        }
        if (c.belowHears) {
            expected.push_back("below:moved");
        }
        if (c.topClaims) {
            expected.push_back("top:ended");
        }
        if (c.belowHears) {
            expected.push_back("below:ended");
        }
        EXPECT_EQ(takeLog(), expected);
        // The next case adds nodes with the same names, so leftovers would add entries to its log.
        m_scene->removeAllChildren();
    }
}

TEST_F(EventDispatchTest, MovesAndEndFollowTheClaimerWhereverItIsNow) {
    Node* claimer = addNode(m_scene, "claimer", 1);
    Node* other = addNode(m_scene, "other", 0);
    listen(claimer, true);
    listen(other, false);
    m_kit.touchDown(100, 100);
    // The claimer drops below the other node and the finger moves far away: the touch is still
    // its, and the listener that refused the press hears none of it.
    claimer->setLocalZOrder(-1);
    m_kit.touchMove(400, 700);
    m_kit.touchUp(400, 700);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"claimer:began", "other:began", "claimer:moved", "claimer:ended"}));

    // A second finger is a new touch, asked afresh in the new order.
    m_kit.touchDown(10, 10, 1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"other:began", "claimer:began"}));
}

TEST_F(EventDispatchTest, PausedDetachedOrDisabledListenersHearNothing) {
    enum class Silence { Paused, Detached, Disabled };
    for (Silence silence : {Silence::Paused, Silence::Detached, Silence::Disabled}) {
        SCOPED_TRACE(static_cast<int>(silence));
        Node* below = addNode(m_scene, "below");
        // Held by reference because the Detached case takes the node from its parent and adds it
        // back later.
        RefPtr<Node> top = addNode(m_scene, "top");
        auto* listener = listen(top.get(), true, true);
        // Both listeners swallow, so exactly one of them hears a press: below's three entries
        // prove top was silent, and top's three prove it is back in front.
        listen(below, true, true);
        switch (silence) {
        case Silence::Paused:
            top->pause();
            break;
        case Silence::Detached:
            top->removeFromParentAndCleanup(false);
            break;
        case Silence::Disabled:
            listener->setEnabled(false);
            break;
        }
        press();
        EXPECT_EQ(takeLog(), (std::vector<std::string>{"below:began", "below:moved", "below:ended"}));

        switch (silence) {
        case Silence::Paused:
            top->resume();
            break;
        case Silence::Detached:
            // Adding it again makes it the newest child at z 0, so it draws over below once more.
            m_scene->addChild(top.get());
            break;
        case Silence::Disabled:
            listener->setEnabled(true);
            break;
        }
        press();
        EXPECT_EQ(takeLog(), (std::vector<std::string>{"top:began", "top:moved", "top:ended"}));
        m_scene->removeAllChildren();
    }
}

// Pausing drops the move and the end, and resuming does not replay them. The log holds the first
// "began", then the second finger's "began" and "moved".
TEST_F(EventDispatchTest, AClaimerPausedMidTouchLosesTheRestOfIt) {
    Node* node = addNode(m_scene, "node");
    listen(node);
    m_kit.touchDown(100, 100);
    node->pause();
    m_kit.touchMove(110, 100);
    m_kit.touchUp(110, 100);
    node->resume();
    m_kit.touchDown(100, 100, 1);
    m_kit.touchMove(130, 100, 1);
    // The old touch's claim ended with the finger; only the new touch is heard after resuming.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"node:began", "node:began", "node:moved"}));
}

TEST_F(EventDispatchTest, ListenersChangedDuringDispatchTakeEffectSafely) {
    Node* bottom = addNode(m_scene, "bottom");
    Node* middle = addNode(m_scene, "middle");
    Node* top = addNode(m_scene, "top");
    listen(bottom, false);
    auto* middleListener = listen(middle, false);
    // Filled in by the callback below, which captures it by reference; null means the late node
    // has not been created yet.
    EventListenerTouchOneByOne* added = nullptr;
    auto* topListener = EventListenerTouchOneByOne::create();
    topListener->onTouchBegan = [&](Touch*, Event*) {
        m_log.push_back("top:began");
        // Middle is next in line when this runs, so the removal has to count for the touch already
        // being delivered.
        dispatcher().removeEventListener(middleListener);  // hears nothing more, not even now
        if (!added) {
            Node* late = addNode(m_scene, "late", 9);
            added = listen(late, false);  // hears from the next touch on
        }
        // The plain pointer is dead after this, so the callback must not run twice; removing
        // topListener below ensures that.
        bottom->removeFromParent();  // destroyed in the middle of the dispatch
        dispatcher().removeEventListener(topListener);  // removing itself from inside
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(topListener, top);

    m_kit.touchDown(10, 10);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"top:began"}));
    m_kit.touchUp(10, 10);
    m_kit.touchDown(10, 10);
    // Late is the sole listener left: top and middle were removed and bottom was destroyed.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"late:began"}));
}

TEST_F(EventDispatchTest, MultiTouchListenersGetEveryTouchNotSwallowed) {
    Node* top = addNode(m_scene, "top", 1);
    auto* single = EventListenerTouchOneByOne::create();
    single->setSwallowTouches(true);
    // The claim depends on position: x 100 is taken, while 300 and 400 are refused and pass on to
    // the listener below.
    single->onTouchBegan = [](Touch* touch, Event*) { return touch->getLocation().x < 240; };
    dispatcher().addEventListenerWithSceneGraphPriority(single, top);

    std::vector<int> began;
    std::vector<int> ended;
    auto* multi = EventListenerTouchAllAtOnce::create();
    multi->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        for (Touch* t : touches) began.push_back(t->getId());
    };
    multi->onTouchesEnded = [&](const std::vector<Touch*>& touches, Event*) {
        for (Touch* t : touches) ended.push_back(t->getId());
    };
    // Attached to the scene itself, which draws beneath top, so the swallowing listener gets each
    // touch first.
    dispatcher().addEventListenerWithSceneGraphPriority(multi, m_scene);

    m_kit.touchDown(100, 100, 1);  // left half: claimed and swallowed
    m_kit.touchDown(300, 100, 2);
    m_kit.touchDown(400, 100, 3);
    m_kit.touchUp(100, 100, 1);
    m_kit.touchUp(300, 100, 2);
    EXPECT_EQ(began, (std::vector<int>{2, 3}));
    // Finger 1's release stays hidden like its press, and finger 3 is never lifted, which leaves
    // only 2.
    EXPECT_EQ(ended, (std::vector<int>{2}));
}

TEST_F(EventDispatchTest, BackKeyReachesKeyListenersOfRunningNodes) {
    Node* node = addNode(m_scene, "node");
    std::vector<int> pressed;
    std::vector<int> released;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode key, Event*) { pressed.push_back(static_cast<int>(key)); };
    keys->onKeyReleased = [&](KeyCode key, Event*) { released.push_back(static_cast<int>(key)); };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, node);

    // A single call delivers both the press and the release, with the same key code.
    m_kit.pressBack();
    EXPECT_EQ(pressed, (std::vector<int>{6}));
    EXPECT_EQ(released, (std::vector<int>{6}));
    node->pause();
    m_kit.pressBack();
    // The one release is from the first press; the paused node added none.
    EXPECT_EQ(released.size(), 1u);
}

}  // namespace
}  // namespace ve
