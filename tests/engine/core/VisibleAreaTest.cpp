// Drawing inside a clipping scroll view skips what the clip would cut away and nothing else:
// with clipping on, the quads that reach the viewport are exactly those drawn with clipping
// off, in the same order, for many children (the sorted index) and few, negative z-orders,
// descendants outside their parent's box, and after scrolling, moving, resizing, reordering
// and adding nodes.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/testkit/TestKit.h"
#include "engine/widgets/ScrollView.h"

namespace ve {
namespace {

struct Drawn {
    int id;
    float x, y;
    bool operator==(const Drawn&) const = default;
};

void PrintTo(const Drawn& d, std::ostream* os) { *os << d.id << "@" << d.x << "," << d.y; }

class VisibleAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        m_view = ScrollView::create();
        m_view->setContentSize(Size(480, 620));
        m_view->setPosition(0, 100);
        m_view->setInnerContainerSize(Size(480, 6000));
        scene->addChild(m_view);
        m_kit.runScene(scene);
    }

    // A solid tile whose colour names it.
    LayerColor* tile(float x, float y, float w, float h) {
        const int id = m_nextId++;
        LayerColor* layer = LayerColor::create(Color4B(id & 0xFF, id >> 8, 9, 255), w, h);
        layer->setPosition(x, y);
        return layer;
    }

    // The solid quads of the last frame that overlap the viewport (frame pixels), in order.
    std::vector<Drawn> shown(bool clipping, std::size_t* total = nullptr) {
        m_view->setClippingEnabled(clipping);
        m_kit.stepFrames(1);
        const Rect viewport(0, 800 - 720, 480, 620);  // frame pixels, y down
        std::vector<Drawn> result;
        std::size_t count = 0;
        for (const DrawCommand& c : m_kit.director().getLastDrawList().commands()) {
            if (c.kind != DrawCommand::Kind::SolidRect || c.color.b != 9) {
                continue;
            }
            ++count;
            const Rect box = c.transform.apply(Rect(0, 0, c.width, c.height));
            if (box.intersection(viewport).size.width > 0 && box.intersection(viewport).size.height > 0) {
                result.push_back({c.color.r | (c.color.g << 8), box.origin.x, box.origin.y});
            }
        }
        if (total) {
            *total = count;
        }
        return result;
    }

    void expectSameAsUnclipped(const char* step) {
        SCOPED_TRACE(step);
        std::size_t clippedTotal = 0, fullTotal = 0;
        const std::vector<Drawn> clipped = shown(true, &clippedTotal);
        const std::vector<Drawn> full = shown(false, &fullTotal);
        EXPECT_FALSE(full.empty());
        EXPECT_EQ(clipped, full);
        EXPECT_LT(clippedTotal * 3, fullTotal) << "most of the content lies outside";
    }

    TestKit m_kit;
    ScrollView* m_view = nullptr;
    int m_nextId = 1;
};

TEST_F(VisibleAreaTest, DrawsExactlyWhatReachesTheViewport) {
    // A grid of 120 tiles, each with a badge inside and every tenth with a marker far to its
    // right; some under their parent (z -1), added bottom-up and top-down by turns.
    Node* grid = Node::create();
    m_view->addChild(grid);
    std::vector<LayerColor*> tiles;
    for (int i = 0; i < 120; ++i) {
        const int row = (i % 2 == 0) ? i / 3 : 39 - i / 3;
        LayerColor* t = tile(20.0f + 150.0f * (i % 3), 40.0f + 140.0f * row, 120, 120);
        t->addChild(tile(10, 10, 30, 30), i % 4 == 0 ? -1 : 1);
        if (i % 10 == 0) {
            t->addChild(tile(400, 50, 20, 20));
        }
        grid->addChild(t, i % 5 == 0 ? -1 : 0);
        tiles.push_back(t);
    }
    // A few loose tiles straight in the container: the small-list path.
    for (int i = 0; i < 6; ++i) {
        m_view->addChild(tile(10.0f + 70.0f * i, 300.0f + 900.0f * i, 60, 60));
    }
    m_view->setInnerContainerPosition(Vec2(0, -1000));
    expectSameAsUnclipped("start");

    m_view->setInnerContainerPosition(Vec2(0, -3300));
    expectSameAsUnclipped("scrolled");

    tiles[3]->setPosition(200, 3500);
    tiles[7]->setContentSize(Size(120, 2500));
    tiles[9]->getChildren().front()->setPosition(0, 3400);
    expectSameAsUnclipped("moved, resized and a badge moved far out of its tile");

    grid->reorderChild(tiles[50], -2);
    tiles[51]->setLocalZOrder(3);
    tiles[52]->addChild(tile(0, 3300 - tiles[52]->getPositionY(), 50, 50), -1);
    tiles[53]->removeFromParent();
    grid->setScale(0.5f);
    expectSameAsUnclipped("reordered, added, removed and scaled");

    grid->setRotation(30.0f);
    expectSameAsUnclipped("turned");
}

}  // namespace
}  // namespace ve
