// The stage selection: the minimap path of a level in one batch node, the stored results on
// the minimaps, the start position of the scroll, taps that start any stage, drags that only
// scroll, and the ways back to the title.
#include <gtest/gtest.h>

#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "play/MinimapBlocks.h"
#include "play/PlayFixture.h"
#include "play/StageGridLayout.h"
#include "scenes/TitleScene.h"

namespace {

// The two drawings alternate, so a stage's index alone tells which one its minimap has to show:
// even for two moves, odd for five.
std::vector<DrawnStage> stages(int count)
{
    std::vector<DrawnStage> result;
    for (int i = 0; i < count; ++i) result.push_back(i % 2 == 0 ? twoMoveStage() : fiveMoveStage());
    return result;
}

// The level has to be set before the scene is created, since the scene takes no argument for it.
// The result is null if the stage selection did not come up.
StageScene* openStages(PlayFixture& game, int level)
{
    StageScene::m_levelIdx = level;
    game.kit().runScene(StageScene::scene());
    return game.kit().findByType<StageScene>();
}

}  // namespace

TEST(StageSelection, AllMinimapsOfALevelShareOneBatchNodeOnTheWindingPath)
{
    PlayFixture game;
    game.writeStages(1, stages(822));
    StageScene* scene = openStages(game, 1);
    ASSERT_NE(scene, nullptr);
    const auto& minimaps = scene->stageSprites();
    ASSERT_EQ(minimaps.size(), 822u);
    // 822 stages in rows of three fill 274 rows of 170 each.
    EXPECT_FLOAT_EQ(scene->contentHeight(), 274 * 170.0f);

    auto* batch = dynamic_cast<ve::SpriteBatchNode*>(scene->batchNode());
    ASSERT_NE(batch, nullptr);
    int connectors = 0;
    // The batch node holds minimaps and connectors side by side. Minimaps are the touchable
    // children, so whatever else is found counts as a connector: 822 stages leave 821 gaps.
    for (ve::Node* child : batch->getChildren()) {
        if (dynamic_cast<TouchSprite*>(child) == nullptr) ++connectors;
    }
    EXPECT_EQ(connectors, 821) << "one connector between each pair of neighbours";

    // The checks in this loop are ASSERTs, so the first wrong stage ends the test instead of
    // repeating the same failure hundreds of times.
    for (int i = 0; i < 822; ++i) {
        TouchSprite* minimap = minimaps[i];
        ASSERT_EQ(minimap->getParent(), batch);
        ASSERT_EQ(minimap->getTag(), i);
        ASSERT_TRUE(minimap->isEnabled());
        ASSERT_EQ(minimap->getPosition(), minimapCentre(i));
        // Every picture of the path comes from the batch node's one texture.
        for (ve::Node* node : ve::collectNodes(minimap)) {
            // Nodes that are no sprites, or have no texture, draw nothing from the batch and are
            // passed over. A sprite with another texture would not fit in the batch node, which
            // draws with a single one.
            if (auto* sprite = dynamic_cast<ve::Sprite*>(node); sprite && sprite->getTexture()) {
                ASSERT_EQ(sprite->getTexture(), batch->getTexture()) << "stage " << i;
            }
        }
        // The miniature blocks of the stage's start: two-move stages have three, five-move eight.
        auto* blocks = dynamic_cast<play::MinimapBlocks*>(minimap->getChildByName("blocks"));
        ASSERT_NE(blocks, nullptr) << "stage " << i;
        ASSERT_EQ(blocks->blockCount(), i % 2 == 0 ? 3u : 8u) << "stage " << i;
        for (std::size_t b = 0; b < blocks->blockCount(); ++b) ASSERT_EQ(blocks->blockTexture(b), batch->getTexture());
    }
    // Row 0 runs left to right, row 1 right to left.
    EXPECT_EQ(minimaps[0]->getPosition(), ve::Vec2(80.0f, 100.0f));
    EXPECT_EQ(minimaps[2]->getPosition(), ve::Vec2(380.0f, 100.0f));
    // Stage 3 stands straight above stage 2: the same x of 380, and one row of 170 higher. From
    // there the path runs back to x 80 at stage 5.
    EXPECT_EQ(minimaps[3]->getPosition(), ve::Vec2(380.0f, 270.0f));
    EXPECT_EQ(minimaps[5]->getPosition(), ve::Vec2(80.0f, 270.0f));
}

TEST(StageSelection, MinimapsShowStarsOrThePerfectBadgeAndTheLevelTotal)
{
    PlayFixture game;
    game.writeStages(0, stages(273));
    game.save().setSingleStageStarPoint(0, 0, 2);
    game.save().setSingleStageStarPoint(0, 1, 3);
    // Stage 1 has both three stars and a perfect result, which shows that the badge takes the
    // place of the stars.
    game.save().setSingleStagePerfectPoint(0, 1, 4);
    game.save().setSingleStageStarPoint(0, 272, 1);
    StageScene* scene = openStages(game, 0);
    // Gives null when a minimap has no result picture, which is what a stage never played must
    // return. The cast passes a missing child on as null, so no separate check is needed.
    auto frameOf = [&](int stage) -> ve::SpriteFrame* {
        auto* badge = dynamic_cast<ve::Sprite*>(scene->stageSprites()[stage]->getChildByName("result"));
        return badge != nullptr ? badge->getSpriteFrame() : nullptr;
    };
    auto* cache = ve::SpriteFrameCache::getInstance();
    ASSERT_NE(frameOf(0), nullptr);
    // The area within the texture tells the pictures apart, so the rectangles are compared.
    EXPECT_EQ(frameOf(0)->getRect(), cache->getSpriteFrameByName("stage_star2.png")->getRect());
    EXPECT_EQ(frameOf(1)->getRect(), cache->getSpriteFrameByName("stage_perfect.png")->getRect());
    EXPECT_EQ(frameOf(272)->getRect(), cache->getSpriteFrameByName("stage_star.png")->getRect());
    EXPECT_EQ(frameOf(2), nullptr);
    // 2 + 3 + 1 = 6 stars are stored, out of 273 stages with three each, 819.
    EXPECT_EQ(game.kit().findByName<ve::Label>("starTotal")->getString(), "6/819");
    EXPECT_EQ(scene->stageSprites()[272]->getPosition(), ve::Vec2(380.0f, 90 * 170.0f + 100.0f));
}

TEST(StageSelection, TheViewStartsNearTheCurrentStage)
{
    struct Case {
        int quest;
        float containerY;
    };
    // Stages 0 and 8 lie in rows 0 and 2, low enough for the view to stay at the bottom. Stage 10
    // is in row 3 and moves the content down by 340, two rows of 170. Stage 270, in the last row,
    // is held at 620 - 15470 = -14850, where the content ends.
    const Case cases[] = {{0, 0.0f}, {8, 0.0f}, {10, -340.0f}, {270, 620.0f - 15470.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        PlayFixture game;
        game.writeStages(0, stages(273));
        game.save().setQuestIndex(0, c.quest);
        StageScene* scene = openStages(game, 0);
        EXPECT_FLOAT_EQ(scene->scrollView()->getInnerContainerPosition().y, c.containerY);
    }
}

// The stored progress is still at stage 0, yet stage 4 starts, so the current stage only sets
// where the view opens and locks nothing.
TEST(StageSelection, AnyStageCanBeStartedByATap)
{
    PlayFixture game;
    game.writeStages(0, stages(273));
    StageScene* scene = openStages(game, 0);
    ASSERT_EQ(game.save().getQuestIndex(0), 0);
    ASSERT_TRUE(game.kit().tapNode(scene->stageSprites()[4]));
    EXPECT_FALSE(scene->isTouchInputEnabled()) << "the first tap wins";
    // This second tap comes before the scene has changed. It must be ignored, or the stage index
    // below would read 5 instead of 4.
    game.kit().tapNode(scene->stageSprites()[5]);
    game.kit().stepSeconds(0.6f);
    PlayScene* play = game.kit().findByType<PlayScene>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(PlayScene::m_levelIdx, 0);
    EXPECT_EQ(PlayScene::m_stageIdx, 4);
    EXPECT_EQ(PlayScene::m_gamemode, 0);
    EXPECT_TRUE(game.app().getStartFlag());
}

TEST(StageSelection, APressThatTravelsIsAScrollNotATap)
{
    struct Case {
        float dx;
        float dy;
        bool starts;
    };
    // Between 100 and 108 units of travel a press stops being a tap, and the vertical case shows
    // that the direction does not matter.
    const Case cases[] = {{100.0f, 0.0f, true}, {108.0f, 0.0f, false}, {0.0f, 120.0f, false}};
    for (const Case& c : cases) {
        // One of the two distances is zero in each case, so their sum is enough to name the case
        // in a failure.
        SCOPED_TRACE(c.dx + c.dy);
        PlayFixture game;
        game.writeStages(0, stages(273));
        StageScene* scene = openStages(game, 0);
        // From the left part of the middle minimap of row 1 (stage 4).
        TouchSprite* minimap = scene->stageSprites()[4];
        const ve::Vec2 centre = minimap->convertToWorldSpaceAR({0.0f, 0.0f});
        // Starting 50 to the left of the centre, the 100 unit travel ends 50 to the right of it,
        // so the press stays around the same minimap and only its length is put to the test.
        const ve::Vec2 from{centre.x - 50.0f, centre.y - 40.0f};
        game.kit().drag(from, {from.x + c.dx, from.y + c.dy}, 6);
        game.kit().stepSeconds(0.6f);
        EXPECT_EQ(game.kit().findByType<PlayScene>() != nullptr, c.starts);
    }
}

TEST(StageSelection, AStageWithoutARecordIsShownDisabled)
{
    PlayFixture game;
    game.writeStages(0, stages(3));
    StageScene* scene = openStages(game, 0);
    // The path shows all 273 stages of the level even though only three records were written.
    ASSERT_EQ(scene->stageSprites().size(), 273u);
    EXPECT_TRUE(scene->stageSprites()[2]->isEnabled());
    // Records exist for indices 0 to 2, so stage 3 is the first without one.
    EXPECT_FALSE(scene->stageSprites()[3]->isEnabled());
    EXPECT_EQ(scene->stageSprites()[3]->getChildrenCount(), 3u) << "no miniature blocks";
    game.kit().tapNode(scene->stageSprites()[3]);
    game.kit().stepSeconds(0.6f);
    // The tap on the disabled minimap has had the same 0.6 seconds in which an enabled one opens
    // the play scene.
    EXPECT_EQ(game.kit().findByType<PlayScene>(), nullptr);
}

TEST(StageSelection, TheBackKeyAndTheBackButtonLeaveForTheTitle)
{
    // Each way out gets a fixture of its own, as the first pass ends in the title scene.
    for (bool key : {true, false}) {
        SCOPED_TRACE(key);
        PlayFixture game;
        game.writeStages(0, stages(273));
        StageScene* scene = openStages(game, 0);
        if (key) {
            game.kit().pressBack();
            // After 0.4 seconds the key has not acted yet. The further 0.2 bring the total to 0.6,
            // just past the half second.
            game.kit().stepSeconds(0.4f);
            EXPECT_NE(game.kit().findByType<StageScene>(), nullptr) << "the back key acts half a second later";
            game.kit().stepSeconds(0.2f);
        } else {
            ASSERT_TRUE(game.tapNamed("back"));
        }
        // Touches are off as soon as the leaving begins, by key or by button, so no stage can be
        // started during the change to the title.
        EXPECT_FALSE(scene->isTouchInputEnabled());
        game.kit().stepSeconds(1.0f);
        EXPECT_NE(game.kit().findByType<TitleScene>(), nullptr);
    }
}
