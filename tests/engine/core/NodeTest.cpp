// Node geometry and ownership: point conversion under rotation, non-uniform scale and anchors
// through a chain of parents, bounding boxes, drawing order by z-order then insertion, and
// reference counting with the per-frame autorelease pool.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/testkit/TestKit.h"

namespace ve {
namespace {

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(NodeTransformTest, PointsConvertThroughRotationScaleAndAnchors) {
    TestKit kit;
    struct Case {
        const char* name;
        Vec2 position;
        Vec2 anchor;
        Size size;
        float scaleX, scaleY, rotation;
        Vec2 local;
        Vec2 world;  // worked out by hand: scale about the anchor, turn clockwise, then place
    };
    const Case cases[] = {
        {"plain", {100, 50}, {0, 0}, {40, 20}, 1, 1, 0, {10, 5}, {110, 55}},
        {"centre anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {0, 0}, {80, 40}},
        {"non-uniform scale", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, {30, 10}, {120, 50}},
        // (10, 0) from the anchor turned 90 degrees clockwise points down.
        {"rotated", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, {30, 10}, {100, 40}},
        // x scaled by 2 then turned: (10, 0) -> (20, 0) -> (0, -20); y: (0, 5) -> (0, 5) -> (5, 0).
        {"scaled and rotated", {0, 0}, {0.25f, 0.5f}, {40, 10}, 2, 1, 90, {20, 10}, {5, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = Node::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        expectNear(node->convertToWorldSpace(c.local), c.world);
        expectNear(node->convertToNodeSpace(c.world), c.local);
        const Vec2 anchorPoint = node->getAnchorPointInPoints();
        expectNear(node->convertToNodeSpaceAR(c.world), c.local - anchorPoint);
    }
}

TEST(NodeTransformTest, ConversionComposesThroughParentsAndLayersPlacedByTheirCorner) {
    TestKit kit;
    RefPtr<Node> parent = Node::create();
    parent->setPosition(200, 300);
    parent->setScale(2.0f, 0.5f);
    parent->setRotation(-90);  // counter-clockwise
    Layer* layer = Layer::create();  // ignores its anchor for position
    layer->setContentSize(Size(100, 100));
    layer->setPosition(10, 0);
    parent->addChild(layer);
    Node* child = Node::create();
    child->setPosition(5, 5);
    layer->addChild(child);
    // child (0, 0) is (15, 5) in the parent; scaled (30, 2.5); turned counter-clockwise
    // (-2.5, 30); placed at (197.5, 330).
    expectNear(child->convertToWorldSpace(Vec2::ZERO), Vec2(197.5f, 330.0f));
    expectNear(child->convertToNodeSpace(Vec2(197.5f, 330.0f)), Vec2::ZERO);
}

TEST(NodeTransformTest, BoundingBoxIsTheTransformedContentBoxInTheParent) {
    TestKit kit;
    RefPtr<Node> node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    node->setScale(2.0f, 1.0f);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 60, 1e-3f);
    EXPECT_NEAR(box.origin.y, 90, 1e-3f);
    EXPECT_NEAR(box.size.width, 80, 1e-3f);
    EXPECT_NEAR(box.size.height, 20, 1e-3f);
    node->setRotation(90);
    box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 90, 1e-3f);
    EXPECT_NEAR(box.origin.y, 60, 1e-3f);
    EXPECT_NEAR(box.size.width, 20, 1e-3f);
    EXPECT_NEAR(box.size.height, 80, 1e-3f);
}

TEST(NodeDrawingTest, ChildrenDrawByZOrderThenInsertionOrderAroundTheirParent) {
    TestKit kit;
    Scene* scene = Scene::create();
    auto colour = [](uint8_t id) { return LayerColor::create(Color4B(id, 0, 0, 255), 10, 10); };
    LayerColor* parent = colour(1);
    parent->addChild(colour(2), 1);
    parent->addChild(colour(3), -1);
    parent->addChild(colour(4), 1);   // same z as 2, added later: after it
    parent->addChild(colour(5), -1);
    scene->addChild(parent);
    LayerColor* late = colour(6);
    scene->addChild(late, 0);
    kit.runScene(scene);

    auto drawn = [&] {
        std::vector<int> ids;
        for (const DrawCommand& command : kit.director().getLastDrawList().commands()) {
            if (command.kind == DrawCommand::Kind::SolidRect) ids.push_back(command.color.r);
        }
        return ids;
    };
    EXPECT_EQ(drawn(), (std::vector<int>{3, 5, 1, 2, 4, 6}));
    parent->setLocalZOrder(2);  // reordering moves it (and its subtree) above the later sibling
    parent->getChildren()[0]->setVisible(false);  // an invisible node skips its whole subtree
    kit.stepFrames(1);
    EXPECT_EQ(drawn(), (std::vector<int>{6, 5, 1, 2, 4}));
}

class Probe : public Ref {
public:
    explicit Probe(int& deaths) : m_deaths(deaths) {}
    ~Probe() override { ++m_deaths; }

private:
    int& m_deaths;
};

TEST(RefCountTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrameUnlessRetained) {
    TestKit kit;
    int deaths = 0;
    auto* dropped = new Probe(deaths);
    dropped->autorelease();
    auto* kept = new Probe(deaths);
    kept->autorelease();
    kept->retain();
    EXPECT_EQ(deaths, 0);
    kit.stepFrames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    {
        RefPtr<Probe> owner(kept);
        EXPECT_EQ(kept->getReferenceCount(), 2u);
        kept->release();
    }
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
}

TEST(RefCountTest, ParentsOwnTheirChildrenAndRemovalReleasesThem) {
    TestKit kit;
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    kit.stepFrames(1);  // the pool's reference is gone; the parent's keeps the child alive
    EXPECT_EQ(child->getReferenceCount(), 1u);
    RefPtr<Node> watch(child);
    parent->removeChild(child);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
    // Adding a node that already has a parent is refused: it would sit in two child lists.
    Node* other = Node::create();
    other->addChild(child);
    parent->addChild(child);
    EXPECT_EQ(child->getParent(), other);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace ve
