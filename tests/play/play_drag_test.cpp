// Dragging blocks on the play board: a block follows the finger along its own axis within
// the room the board leaves it, snaps to whole cells on release, and each release counts one
// move and plays the block sound.
#include <gtest/gtest.h>

#include "play/PlayFixture.h"
#include "play/PlayRules.h"

namespace {

struct DragCase {
    float dx;
    float spriteOffsetWhileHeld;  // how far the sprite follows before release
    int columnAfter;              // the red block starts in column 1
    int movesAfter;
};

}  // namespace

TEST(PlayDrag, HorizontalDragSnapsToWholeCellsWithinTheRoom)
{
    // Room to the right of the red block is two cells (a vertical block stands in column 5).
    const DragCase cases[] = {
        {37.0f, 37.0f, 1, 0},    // not far enough into the next cell
        {38.0f, 38.0f, 2, 1},    // the snap threshold
        {115.0f, 115.0f, 3, 1},  // one cell plus 38
        {300.0f, 154.0f, 3, 1},  // beyond the room: held at the obstacle, moves the full room
        {-50.0f, 0.0f, 1, 0},    // nothing to the left: no room
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.dx);
        PlayFixture game;
        game.writeStages(1, {twoMoveStage()});
        PlayScene* scene = game.play(1, 0);
        ASSERT_EQ(scene->gameData().state, GAME_ST_PLAYING);
        TouchSprite* red = scene->blockSprite(0);
        const ve::Vec2 start = red->getPosition();
        game.kit().touchDown(start);
        game.kit().touchMove(start.x + c.dx * 0.5f, start.y);
        game.kit().touchMove(start.x + c.dx, start.y);
        EXPECT_FLOAT_EQ(red->getPositionX(), start.x + c.spriteOffsetWhileHeld);
        EXPECT_FLOAT_EQ(red->getPositionY(), start.y) << "the block never leaves its axis";
        game.kit().touchUp(start.x + c.dx, start.y);

        EXPECT_EQ(scene->solver().pieces[0].col, c.columnAfter);
        EXPECT_EQ(scene->solver().nextHistoryKey - 1, c.movesAfter);
        EXPECT_EQ(red->getPosition(), blockPosition(scene->solver().pieces[0])) << "snapped onto its cell";
        EXPECT_EQ(game.kit().findByName<ve::Label>("moves")->getString(), std::to_string(c.movesAfter));
        EXPECT_EQ(game.effectsPlayed("blockmove.wav"), 1) << "every release plays the block sound";
    }
}

TEST(PlayDrag, DraggingAVerticalBlockUpMovesItToLowerRows)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene* scene = game.play(1, 0);
    game.dragBlock(1, 0.0f, 77.0f);
    EXPECT_EQ(scene->solver().pieces[1].row, 2);
    game.dragBlock(1, 40.0f, -2 * 77.0f) /* sideways travel is ignored */;
    EXPECT_EQ(scene->solver().pieces[1].row, 4);
    EXPECT_EQ(scene->solver().pieces[1].col, 5);
    EXPECT_EQ(scene->solver().nextHistoryKey - 1, 2);
}

TEST(PlayDrag, ASecondFingerCannotTakeAnotherBlockWhileOneIsDragged)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene* scene = game.play(1, 0);
    const ve::Vec2 red = scene->blockSprite(0)->getPosition();
    const ve::Vec2 blocker = scene->blockSprite(1)->getPosition();
    game.kit().touchDown(red, 0);
    game.kit().touchDown(blocker, 1);
    game.kit().touchMove(blocker.x, blocker.y + 80.0f, 1);
    game.kit().touchUp(blocker.x, blocker.y + 80.0f, 1);
    EXPECT_EQ(scene->blockSprite(1)->getPosition(), blocker);
    EXPECT_EQ(scene->solver().pieces[1].row, 3);
    game.kit().touchMove(red.x + 80.0f, red.y, 0);
    game.kit().touchUp(red.x + 80.0f, red.y, 0);
    EXPECT_EQ(scene->solver().pieces[0].col, 2) << "the first finger's drag still works";
}

TEST(PlayDrag, BlocksIgnoreTouchesUntilTheOpeningHasRun)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene::m_levelIdx = 1;
    PlayScene::m_stageIdx = 0;
    game.kit().runScene(PlayScene::scene());
    PlayScene* scene = game.scene();
    game.kit().stepSeconds(0.2f);
    EXPECT_EQ(scene->gameData().state, GAME_ST_STARTING);
    EXPECT_TRUE(scene->dimLayer()->isVisible()) << "the opening dims the board";
    game.dragBlock(0, 80.0f, 0.0f);
    EXPECT_EQ(scene->solver().pieces[0].col, 1);
    EXPECT_EQ(game.effectsPlayed("blockmove.wav"), 0);

    game.kit().stepSeconds(0.4f);
    EXPECT_EQ(scene->gameData().state, GAME_ST_PLAYING);
    EXPECT_FALSE(scene->dimLayer()->isVisible());
    game.dragBlock(0, 80.0f, 0.0f);
    EXPECT_EQ(scene->solver().pieces[0].col, 2);
}

TEST(PlayBoard, BlocksStandWhereTheStageRecordPutsThem)
{
    PlayFixture game;
    game.writeStages(1, {fiveMoveStage(5)});
    PlayScene* scene = game.play(1, 0);
    ASSERT_EQ(scene->blockSprites().size(), 8u);
    EXPECT_EQ(scene->blockSprite(0)->getPosition(), ve::Vec2(86.0f, 367.5f));
    EXPECT_EQ(scene->parMoves(), 5);
}

TEST(PlayBoard, AStageThatCannotBeReadLeavesTheBoardEmpty)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene* scene = game.play(1, 3);
    EXPECT_TRUE(scene->blockSprites().empty());
    EXPECT_EQ(scene->gameData().state, GAME_ST_PLAYING);
    EXPECT_FALSE(scene->solver().IsSolved());
}
