// The minimap's block node draws each block exactly as a sprite of the same frame centred on
// the same point would: same place, size, source region, rotation and cascaded colour.
#include <gtest/gtest.h>

#include "engine/backend/DrawList.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "play/MinimapBlocks.h"
#include "play/PlayFixture.h"
#include "play/StageScene.h"

namespace {

void expectSameQuad(const ve::DrawCommand& a, const ve::DrawCommand& b, const std::string& what)
{
    EXPECT_EQ(a.kind, b.kind) << what;
    EXPECT_FLOAT_EQ(a.transform.a, b.transform.a) << what;
    EXPECT_FLOAT_EQ(a.transform.b, b.transform.b) << what;
    EXPECT_FLOAT_EQ(a.transform.c, b.transform.c) << what;
    EXPECT_FLOAT_EQ(a.transform.d, b.transform.d) << what;
    EXPECT_NEAR(a.transform.tx, b.transform.tx, 1e-3f) << what;
    EXPECT_NEAR(a.transform.ty, b.transform.ty, 1e-3f) << what;
    EXPECT_EQ(a.width, b.width) << what;
    EXPECT_EQ(a.height, b.height) << what;
    EXPECT_EQ(a.texture, b.texture) << what;
    EXPECT_EQ(a.source.origin, b.source.origin) << what;
    EXPECT_EQ(a.source.size.width, b.source.size.width) << what;
    EXPECT_EQ(a.source.size.height, b.source.size.height) << what;
    EXPECT_EQ(a.rotated, b.rotated) << what;
    EXPECT_EQ(a.color.r, b.color.r) << what;
    EXPECT_EQ(a.color.g, b.color.g) << what;
    EXPECT_EQ(a.color.b, b.color.b) << what;
    EXPECT_EQ(a.color.a, b.color.a) << what;
}

}  // namespace

TEST(MinimapBlocks, DrawsEveryBlockWhereItsSpriteWouldBe)
{
    PlayFixture game;
    ve::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(StageScene::kMinimapSheet);
    const char* frames[] = {"stage_blockred.png", "stage_block00.png", "stage_block01.png", "stage_block02.png",
                            "stage_block03.png"};
    // A tinted, half-transparent, scaled and turned parent, as a pressed minimap may be.
    ve::Node* parent = ve::Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor({128, 200, 64});
    parent->setOpacity(128);
    parent->setScale(1.5f);
    parent->setRotation(30.0f);
    parent->setPosition(100.0f, 200.0f);
    play::MinimapBlocks* blocks = play::MinimapBlocks::create();
    parent->addChild(blocks);
    ve::Node* sprites = ve::Node::create();  // passes the parent's tint and opacity on as is
    sprites->setCascadeColorEnabled(true);
    sprites->setCascadeOpacityEnabled(true);
    parent->addChild(sprites);
    for (int i = 0; i < 5; ++i) {
        const ve::Vec2 centre(26.0f + 10.0f * i, 88.0f - 10.0f * i);
        ASSERT_TRUE(blocks->addBlock(frames[i], centre)) << frames[i];
        ve::Sprite* sprite = ve::Sprite::createWithSpriteFrameName(frames[i]);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(centre);
        sprites->addChild(sprite);
    }
    EXPECT_FALSE(blocks->addBlock("no_such_frame.png", {0.0f, 0.0f}));
    EXPECT_EQ(blocks->blockCount(), 5u);

    ve::DrawList fromBlocks, fromSprites;
    blocks->visit(fromBlocks, parent->getNodeToParentTransform());
    sprites->visit(fromSprites, parent->getNodeToParentTransform());
    ASSERT_EQ(fromBlocks.size(), 5u);
    ASSERT_EQ(fromSprites.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        expectSameQuad(fromBlocks.commands()[i], fromSprites.commands()[i], frames[i]);
    }

    // The node's box holds every block, so a clipping parent never culls one that shows.
    const ve::Rect box = blocks->getSubtreeBoundingBox();
    const ve::Rect spriteBox = sprites->getSubtreeBoundingBox();
    EXPECT_LE(box.getMinX(), spriteBox.getMinX());
    EXPECT_LE(box.getMinY(), spriteBox.getMinY());
    EXPECT_GE(box.getMaxX(), spriteBox.getMaxX());
    EXPECT_GE(box.getMaxY(), spriteBox.getMaxY());
}
