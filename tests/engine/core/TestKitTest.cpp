// The test kit itself: touches reach listeners at design coordinates whatever the frame size,
// the manual clock steps exact time, and settings and files land in the temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/settings/SettingsStore.h"
#include "engine/testkit/TestKit.h"

namespace ve {
namespace {

// The default design size here is 480 x 800, so this frame makes x and y scale differently and a
// swapped or skipped factor cannot cancel out. The listener logs every location it hears, and the
// drag is then compared point by point with the design coordinates it was given.
TEST(TestKitTest, TouchesArriveInDesignCoordinatesOnAStretchedFrame) {
    // 720 x 1000 stretches x by 1.5 and y by 1.25: a missed conversion shows at once.
    TestKit kit({.frameSize = {720.0f, 1000.0f}});
    kit.runScene(Scene::create());
    std::vector<Vec2> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        seen.push_back(touch->getLocation());
        // Claiming the touch is what gets the later move and end events delivered to this
        // listener.
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch, Event*) { seen.push_back(touch->getLocation()); };
    listener->onTouchEnded = [&](Touch* touch, Event*) { seen.push_back(touch->getLocation()); };
    kit.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, kit.runningScene());

    // Two steps give four events: the press at the start, a move to the midpoint (200, 400), a
    // move to the end, and the release at that same end point.
    kit.drag({100.0f, 700.0f}, {300.0f, 100.0f}, 2);
    // This has to be fatal, because the loop below indexes expected by the size of seen and a
    // longer list would read past its four entries.
    ASSERT_EQ(seen.size(), 4u);
    const Vec2 expected[] = {{100.0f, 700.0f}, {200.0f, 400.0f}, {300.0f, 100.0f}, {300.0f, 100.0f}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(seen[i].y, expected[i].y, 1e-3f) << i;
    }
    EXPECT_EQ(kit.director().getVisibleSize().width, 480.0f);
    EXPECT_EQ(kit.director().getVisibleSize().height, 800.0f);
}

TEST(TestKitTest, StepSecondsAdvancesExactlyWithWholeFramesFirst) {
    TestKit kit;
    kit.runScene(Scene::create());
    const unsigned before = kit.director().getTotalFrames();
    // Half a second at 60 frames per second is 30 frames.
    kit.stepSeconds(0.5f);
    EXPECT_EQ(kit.director().getTotalFrames() - before, 30u);
    kit.stepSeconds(0.025f);  // one full frame and a 1/120 s remainder
    EXPECT_EQ(kit.director().getTotalFrames() - before, 32u);
    // The director reports the last step only, here the remainder of about 0.00833 s rather than
    // the 0.025 s asked for.
    EXPECT_NEAR(kit.director().getDeltaTime(), 0.025f - 1.0f / 60.0f, 1e-5f);

    const unsigned start = kit.director().getTotalFrames();
    // The condition is an exact equality, so it holds only if it is checked after every single
    // frame.
    EXPECT_TRUE(kit.stepUntil([&] { return kit.director().getTotalFrames() - start == 7; }));
    EXPECT_EQ(kit.director().getTotalFrames() - start, 7u);
    // A condition that never holds runs into the 0.5 s limit: 30 more frames on top of the 7,
    // counted from the same start, make 37.
    EXPECT_FALSE(kit.stepUntil([] { return false; }, 0.5f));
    EXPECT_EQ(kit.director().getTotalFrames() - start, 37u);
}

TEST(TestKitTest, SettingsAndWritableDirectoryLiveInATemporaryFolderRemovedAfterwards) {
    std::string folder;
    {
        // The inner scope destroys this kit before the folder is checked again; the path is kept
        // outside it as a copy.
        TestKit kit;
        folder = kit.writablePath();
        EXPECT_EQ(FileUtils::getInstance().getWritablePath(), folder);
        kit.settings().setIntegerForKey("stage", 7);
        EXPECT_EQ(kit.settings().path(), folder + SettingsStore::kFileName);
        // The file is on disk right after the set, with no separate save call.
        EXPECT_TRUE(std::filesystem::exists(folder + SettingsStore::kFileName));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    TestKit fresh;
    // Getting the fallback -1 instead of 7 shows that the first kit's value did not carry over.
    EXPECT_EQ(fresh.settings().getIntegerForKey("stage", -1), -1);
}

TEST(TestKitTest, LookupFindsNestedNodesByTagNameAndType) {
    TestKit kit;
    Scene* scene = Scene::create();
    Node* outer = Node::create();
    Layer* inner = Layer::create();
    inner->setTag(42);
    inner->setName("inner");
    outer->addChild(inner);
    scene->addChild(outer);
    kit.runScene(scene);
    EXPECT_EQ(kit.findByTag(42), inner);
    EXPECT_EQ(kit.findByName<Layer>("inner"), inner);
    EXPECT_EQ(kit.findByType<Layer>(), inner);
    EXPECT_EQ(kit.findByTag(43), nullptr);
    // The name matches but the node is a Layer, so a lookup for another type gives null rather
    // than a wrongly typed pointer.
    EXPECT_EQ(kit.findByName<Scene>("inner"), nullptr);
}

}  // namespace
}  // namespace ve
