// Hints, undo and reset below the board, and the tutorial of the very first stage.
#include <gtest/gtest.h>

#include "play/PlayFixture.h"
#include "play/PlayRules.h"

namespace {

// Waits for the hint worker's real thread to end its search, then steps frames until the
// scene's next poll has read the result (at most one poll interval, whatever the load).
bool waitForHintSearch(PlayFixture& game)
{
    PlayScene* scene = game.scene();
    scene->solveThread().waitUntilFinished();
    // The division is cut to a whole number, so the 2 extra frames make up for the lost fraction
    // and leave one to spare. The bound also means that a poll which never ends yields false
    // instead of an endless loop.
    const int pollFrames = static_cast<int>(PlayScene::kSolvePollInterval / game.kit().frameSeconds()) + 2;
    // The scene unschedules its poll once it has read the result, so the loop stops on that frame.
    // Stepping on to the full bound would eat into the first replay second that callers measure
    // next.
    for (int frame = 0; frame < pollFrames && scene->isScheduled(&PlayScene::readSolveThread); ++frame) {
        game.kit().stepFrames(1);
    }
    return !scene->isScheduled(&PlayScene::readSolveThread);
}

}  // namespace

// The history key is always one ahead of the number of moves made, so 1 means an untouched board
// and key - 1 is the move count. The test follows one hint from the tap through the search and the
// replay to the player's own last move.
TEST(PlayHint, AHintReplaysTheSolutionToOneMoveBeforeTheExit)
{
    PlayFixture game;
    game.writeStages(2, {fiveMoveStage(5)});
    PlayScene* scene = game.play(2, 0);
    game.moveBlockCells(1, 1);  // a move the hint takes back: it starts from the stage's start
    ASSERT_EQ(game.save().getHintCnt(), 3);
    // A copy of the sprite pointers, not a reference, so the comparison after the replay would
    // notice a block whose sprite had been replaced.
    const std::vector<TouchSprite*> sprites = scene->blockSprites();

    ASSERT_TRUE(game.tapNamed("hint"));
    EXPECT_EQ(game.save().getHintCnt(), 2) << "the hint is spent at once";
    EXPECT_EQ(scene->solver().nextHistoryKey, 1) << "the board went back to the start";
    EXPECT_TRUE(scene->solver().hintPlaying);
    EXPECT_TRUE(game.kit().findByName("hintPlaying")->isVisible());
    // A drag and an undo are both tried during the hint. The result of the undo tap is not
    // asserted, because only the unchanged history matters here.
    game.moveBlockCells(1, 1);
    game.tapNamed("undo");
    EXPECT_EQ(scene->solver().nextHistoryKey, 1) << "the board is left alone while the hint runs";
    ASSERT_TRUE(waitForHintSearch(game));
    EXPECT_FALSE(scene->waitingLayer()->isVisible());
    EXPECT_TRUE(scene->isTouchInputEnabled());

    // One solution step per second, the last one left to the player.
    for (int step = 1; step <= 4; ++step) {
        // The solution has five moves and the replay makes four of them, so the count reads 1, 2,
        // 3, 4 after each second.
        game.kit().stepSeconds(1.0f);
        EXPECT_EQ(scene->solver().nextHistoryKey - 1, step);
    }
    // The flag drops with the fourth step. The extra second that follows shows that no fifth step
    // is still pending.
    EXPECT_FALSE(scene->solver().hintPlaying);
    game.kit().stepSeconds(1.0f);
    EXPECT_EQ(scene->solver().nextHistoryKey - 1, 4) << "the replay stopped one move before the exit";
    EXPECT_EQ(scene->blockSprites(), sprites) << "hint steps move the sprites, never recreate them";
    const ve::Node* arrow = scene->blockSprite(0)->getChildByName("hintArrow");
    ASSERT_NE(arrow, nullptr) << "the arrow on the red block";
    // In the cell ahead of the block, clear of the arrow printed on the block's picture.
    EXPECT_GT(arrow->getPositionX(), scene->blockSprite(0)->getContentSize().width);

    // The distance is worked out from where the replay left the red block, since the exit is
    // reached at column 5: from column 3, for example, it is 5 - 3 = 2 cells.
    game.moveBlockCells(0, 5 - scene->solver().pieces[0].col);
    EXPECT_EQ(scene->gameData().state, GAME_ST_STAGE_CLEAR);
    // Four replayed moves and the player's one make five, so replayed steps count as moves like
    // any other.
    EXPECT_EQ(scene->solver().nextHistoryKey - 1, 5) << "the solution's length";
}

// Once the replay has ended, the board belongs to the player again, and the replayed steps lie in
// the same history as hand-made moves. One undo therefore goes from 4 moves to 3.
TEST(PlayHint, UndoInTheFinalArrowPhaseTakesBackTheLastReplayedStep)
{
    PlayFixture game;
    game.writeStages(2, {fiveMoveStage(5)});
    PlayScene* scene = game.play(2, 0);
    ASSERT_TRUE(game.tapNamed("hint"));
    ASSERT_TRUE(waitForHintSearch(game));
    // Four steps at one per second use up the replay, which the next check confirms before undo is
    // tried.
    game.kit().stepSeconds(4.0f);
    ASSERT_FALSE(scene->solver().hintPlaying);
    ASSERT_TRUE(game.tapNamed("undo"));
    EXPECT_EQ(scene->solver().nextHistoryKey - 1, 3);
}

TEST(PlayHint, LeavingWhileTheSearchRunsIsSafe)
{
    PlayFixture game;
    game.writeStages(2, {fiveMoveStage(5)});
    game.writeStages(0, {twoMoveStage()});
    PlayScene* scene = game.play(2, 0);
    ASSERT_TRUE(game.tapNamed("hint"));
    // Unlike the other hint tests, this one does not wait for the search, so the scene may be left
    // with the worker still busy.
    game.leaveThroughThePause(scene);
    EXPECT_TRUE(scene->isLeaving());
    game.kit().stepSeconds(1.2f);
    EXPECT_NE(game.kit().findByType<StageScene>(), nullptr);
    // The hint was spent at the tap, 3 down to 2, and leaving early does not give it back.
    EXPECT_EQ(game.save().getHintCnt(), 2);
}

TEST(PlayHint, TheHintButtonIsRemindedOfWhenMovesRunWellOverPar)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage(2)});
    PlayScene* scene = game.play(1, 0);
    auto* hint = game.kit().findByName<TouchSprite>("hint");
    // Normal level, par 2: the reminder starts above 2 + 14 moves.
    for (int i = 0; i < 16; ++i) game.moveBlockCells(2, i % 2 == 0 ? 1 : -1);
    // Block 2 goes one cell out and back on alternate turns, so it ends where it began while the
    // history has grown by 16, exactly the limit of 2 + 14.
    ASSERT_EQ(scene->solver().nextHistoryKey - 1, 16);
    game.kit().stepSeconds(1.0f);
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0u);
    // The 17th move is the first above the limit, and the reminder starts with the move itself,
    // before a frame is stepped.
    game.moveBlockCells(2, 1);
    EXPECT_EQ(hint->getNumberOfRunningActions(), 1u);
    game.kit().stepSeconds(1.0f);
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0u) << "two pulses, then still";
    // The pulses must end at the normal scale, or repeated reminders would leave the button at a
    // wrong size.
    EXPECT_FLOAT_EQ(hint->getScale(), 1.0f);
    game.moveBlockCells(2, -1);
    EXPECT_EQ(hint->getNumberOfRunningActions(), 1u) << "every further move reminds again";
}

TEST(PlayHint, WithoutHintsTheButtonIsOffAndDoesNothing)
{
    PlayFixture game;
    game.writeStages(2, {fiveMoveStage(5)});
    // The count is set before the scene opens, because the button's state is checked as soon as it
    // is there.
    game.save().setHintCnt(0);
    PlayScene* scene = game.play(2, 0);
    auto* hint = game.kit().findByName<TouchSprite>("hint");
    EXPECT_FALSE(hint->isEnabled());
    EXPECT_TRUE(hint->getDisabledImage()->isVisible());
    // The tap result is ignored on purpose. What counts is that no replay starts and that the
    // count stays at 0 instead of dropping below it.
    game.kit().tapNode(hint);
    EXPECT_FALSE(scene->solver().hintPlaying);
    EXPECT_EQ(game.save().getHintCnt(), 0);
}

TEST(PlayBoardButtons, UndoAndResetMoveTheSpritesBack)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene* scene = game.play(1, 0);
    auto* undo = game.kit().findByName<TouchSprite>("undo");
    auto* reset = game.kit().findByName<TouchSprite>("reset");
    // With no move in the history there is nothing to take back, so both buttons start disabled,
    // and they must return to that state after the reset.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(reset->isEnabled());
    TouchSprite* red = scene->blockSprite(0);
    const ve::Vec2 redStart = red->getPosition();
    const ve::Vec2 blockerStart = scene->blockSprite(1)->getPosition();
    game.moveBlockCells(0, 2);
    game.moveBlockCells(1, 1);
    EXPECT_TRUE(undo->isEnabled());

    ASSERT_TRUE(game.tapNamed("undo"));
    EXPECT_EQ(scene->blockSprite(1)->getPosition(), blockerStart);
    // Undo takes back only the latest move, that of block 1. The red block keeps its own move,
    // from column 1 to 3.
    EXPECT_EQ(scene->solver().pieces[0].col, 3);
    EXPECT_EQ(game.kit().findByName<ve::Label>("moves")->getString(), "1");

    ASSERT_TRUE(game.tapNamed("reset"));
    EXPECT_EQ(scene->blockSprite(0), red) << "the same sprite, moved back";
    EXPECT_EQ(red->getPosition(), redStart);
    EXPECT_EQ(scene->solver().nextHistoryKey, 1);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(reset->isEnabled());
}

TEST(PlayTutorial, TheArrowsShowTheSolversMovesAndOnlyThoseAreAccepted)
{
    PlayFixture game;
    // Three moves: b up out of the red block's row, c down, red out.
    const DrawnStage tutorial{{"......", "..b.c.", "aab.c.", "..b.c.", "......", "......"}, 3};
    game.writeStages(0, {tutorial});
    PlayScene* scene = game.play(0, 0);
    ASSERT_TRUE(scene->isTutorialActive());
    EXPECT_TRUE(game.kit().findByName("tutorialTitle")->isVisible());
    EXPECT_FALSE(game.kit().findByName("stageNumber")->isVisible());

    // A copy of the scene's solver does the solving, so the board under test is not touched and
    // the expected moves come from the same start position.
    StageSolver reference = scene->solver();
    reference.Solve();
    // The path holds the start position as well as the one after each move, so three moves give
    // four entries.
    const int length = static_cast<int>(reference.solutionPath.size()) - 1;
    ASSERT_EQ(length, 3);

    for (int step = 0; step < length; ++step) {
        SCOPED_TRACE(step);
        int block = 0, fromRow = 0, toRow = 0, fromCol = 0, toCol = 0;
        // Fills in the block and its start and target cells for this step, against which the
        // scene's arrow and ghost are checked.
        ASSERT_TRUE(reference.getTutorInfo(step, block, fromRow, toRow, fromCol, toCol));
        ASSERT_TRUE(scene->isTutorWaiting());
        ASSERT_EQ(scene->tutorBlock(), block);
        TouchSprite* sprite = scene->blockSprite(block);
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->getChildByName("tutorArrow"), nullptr);
        ASSERT_EQ(scene->tutorGhosts().size(), 1u);
        const Piece& piece = scene->solver().pieces[block];
        EXPECT_EQ(scene->tutorGhosts()[0]->getPosition(), blockPositionAt(toRow, toCol, piece.length, piece.horizontal));

        // Another block does not react.
        const int other = block == 0 ? 1 : 0;
        const ve::Vec2 otherStart = scene->blockSprite(other)->getPosition();
        game.moveBlockCells(other, other == 0 ? 1 : -1);
        EXPECT_EQ(scene->blockSprite(other)->getPosition(), otherStart);

        // Positive cells mean right or up. Rows count downwards, hence the swapped order: a
        // vertical block going from row 1 to row 3 gives 1 - 3 = -2.
        const int cells = piece.horizontal ? toCol - fromCol : fromRow - toRow;
        // The right block to a wrong cell snaps back at once.
        if (std::abs(cells) > 1) {
            // One cell in the right direction falls short of the target when the step spans two or
            // more, so it is a legal move but not the one asked for. A one-cell step has no such
            // cell in between and is skipped.
            game.moveBlockCells(block, cells > 0 ? 1 : -1);
            EXPECT_EQ(scene->solver().nextHistoryKey, 1 + step) << "the wrong move was taken back";
            EXPECT_EQ(scene->tutorStep(), step);
        }
        // The accepted move adds one entry: step 0 takes the key from 1 to 2. Had the wrong try
        // stayed in the history, the key would be one too high.
        game.moveBlockCells(block, cells);
        EXPECT_EQ(scene->solver().nextHistoryKey, 2 + step);
    }
    EXPECT_FALSE(scene->isTutorWaiting());
    game.kit().stepSeconds(0.6f);
    EXPECT_EQ(scene->gameData().state, GAME_ST_OVER);
    // Three moves at a par of three earn the full three stars, so the tutorial's result is stored
    // like that of any stage.
    EXPECT_EQ(game.save().getSingleStageStarPoint(0, 0), 3);
    EXPECT_EQ(game.save().getSingleStagePerfectPoint(0, 0), 3);
}

TEST(PlayTutorial, BoardButtonsAreOffDuringTheTutorial)
{
    PlayFixture game;
    game.writeStages(0, {twoMoveStage()});
    PlayScene* scene = game.play(0, 0);
    ASSERT_TRUE(scene->isTutorialActive());
    // Nothing is asserted about the tap itself. The proof is that no replay starts and that all
    // three hints are still there.
    game.tapNamed("hint");
    EXPECT_FALSE(scene->solver().hintPlaying);
    EXPECT_EQ(game.save().getHintCnt(), 3);
}
