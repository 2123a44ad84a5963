// Solving a stage: the stage-clear state, the red block's exit, then the score (stars against
// par, the perfect mark, best moves), progress to the next stage, the result pop-up and its
// buttons, the achievements, the review prompt and the full-screen advertisement points.
#include <gtest/gtest.h>

#include "engine/base/DiagnosticLog.h"
#include "engine/settings/SettingsStore.h"
#include "play/PlayFixture.h"
#include "play/PlayRules.h"
#include "scenes/TitleScene.h"

namespace {

// Solves the two-move stage after `wasted` extra moves of block c (row 6) to and fro.
void solveTwoMoveStage(PlayFixture& game, int wasted)
{
    // Even steps move the block one cell forward and odd ones back, so each adds one move to the
    // count. An odd number leaves it a cell away from its start, which does not block the
    // solution.
    for (int i = 0; i < wasted; ++i) game.moveBlockCells(2, i % 2 == 0 ? 1 : -1);
    // Block 1 stands in the red block's way and has to move first. Block 0 then has four free
    // cells to the gate, and this makes 2 + wasted moves in all.
    game.moveBlockCells(1, -2);
    game.moveBlockCells(0, 4);
}

// Runs past the red block's exit, after which the score is worked out. Stars, stored results and
// the result pop-up can be read only after this.
void runToResult(PlayFixture& game) { game.kit().stepSeconds(0.6f); }

}  // namespace

TEST(PlayStageClear, TheSolvingMoveClearsTheStageAndTheRedBlockLeaves)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage(), twoMoveStage()});
    PlayScene* scene = game.play(1, 0);
    solveTwoMoveStage(game, 0);

    // No time has passed since the last move, so the stage counts as cleared within that move and
    // not on a later frame.
    EXPECT_EQ(scene->gameData().state, GAME_ST_STAGE_CLEAR);
    EXPECT_TRUE(scene->gameData().won);
    // The sprite is taken out of the block list but stays in the scene under the name exitBlock
    // while it slides away. Two of the three blocks remain listed.
    EXPECT_EQ(scene->blockSprite(0), nullptr) << "the red block's sprite left the board";
    EXPECT_EQ(scene->blockSprites().size(), 2u);
    ve::Node* leaving = game.kit().findByName("exitBlock");
    ASSERT_NE(leaving, nullptr);
    // It leaves along the gate's row, so its height is that of the grid place where the last move
    // ended.
    EXPECT_FLOAT_EQ(leaving->getPositionY(), blockPositionAt(3, 5, 2, true).y);

    // Nothing can be dragged once the stage is clear.
    const ve::Vec2 blocker = scene->blockSprite(1)->getPosition();
    game.kit().drag(blocker, {blocker.x, blocker.y + 154.0f});
    // History keys start at 1, so the next key less one is the number of moves made. It stays at
    // 2, as the drag adds none.
    EXPECT_EQ(scene->solver().nextHistoryKey - 1, 2);

    // A point partway through the exit: the block is already far to the right, but there is no
    // score yet.
    game.kit().stepSeconds(0.3f);
    EXPECT_GT(leaving->getPositionX(), 700.0f) << "it slides out through the gate";
    EXPECT_EQ(scene->gameData().state, GAME_ST_STAGE_CLEAR) << "the score waits for the exit";
    runToResult(game);
    EXPECT_EQ(game.kit().findByName("exitBlock"), nullptr);
    EXPECT_EQ(scene->gameData().state, GAME_ST_OVER);
    EXPECT_TRUE(scene->overlayLayer()->isVisible());
    EXPECT_TRUE(scene->resultLayer()->isVisible());
}

TEST(PlayScoring, StarsAndPerfectAgainstParAreStoredWithTheBestMoves)
{
    // The rows sit on both sides of each limit. Moves are 2 + wasted, so 4 gives 6 moves and three
    // stars, 5 gives 7 and two, 14 gives 16 and still two, and 15 gives 17 and one. Only 2 moves,
    // equal to par, is perfect.
    struct Case {
        int wasted;
        int stars;
        bool perfect;
    };
    // Level 1 (normal), par 2: three stars up to 6 moves, two stars up to 16.
    const Case cases[] = {{0, 3, true}, {4, 3, false}, {5, 2, false}, {14, 2, false}, {15, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wasted);
        // Each case needs a fresh save. Higher stars are kept, so the three from the first case
        // would hide the two expected later.
        PlayFixture game;
        game.writeStages(1, {twoMoveStage(2), twoMoveStage(2)});
        PlayScene* scene = game.play(1, 0);
        solveTwoMoveStage(game, c.wasted);
        runToResult(game);
        const int moves = 2 + c.wasted;
        EXPECT_EQ(scene->gameData().stars, c.stars);
        EXPECT_EQ(game.save().getSingleStageStarPoint(1, 0), c.stars);
        EXPECT_EQ(game.save().getSingleStageMovePoint(1, 0), moves);
        // The perfect mark is stored as the move count itself, with 0 for none.
        EXPECT_EQ(game.save().getSingleStagePerfectPoint(1, 0), c.perfect ? moves : 0);
        EXPECT_EQ(game.kit().findByName("resultPerfect")->isVisible(), c.perfect);
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(game.kit().findByName("resultStar" + std::to_string(n))->isVisible(), n <= c.stars) << n;
        }
        EXPECT_EQ(game.kit().findByName<ve::Label>("resultMoves")->getString(), std::to_string(moves));
        // These labels show the limits for three and two stars, which belong to the stage and are
        // the same in every case.
        EXPECT_EQ(game.kit().findByName<ve::Label>("resultLimit1")->getString(), "6");
        EXPECT_EQ(game.kit().findByName<ve::Label>("resultLimit2")->getString(), "16");
        EXPECT_EQ(game.save().getQuestIndex(1), 1) << "the next stage becomes the current one";
        EXPECT_EQ(game.effectsPlayed("win.wav"), 1);
    }
}

// The moves number starts at x 258 on the result panel, on a pill that ends 36 units from the
// panel's right edge: long counts shrink to stay on it, short ones keep their size.
TEST(PlayScoring, LongMoveCountsStayOnTheirPill)
{
    // With the two solving moves these give counts of 2, 103 and 1000, so one, three and four
    // digits are tried.
    for (const int wasted : {0, 101, 998}) {
        SCOPED_TRACE(wasted);
        PlayFixture game;
        game.writeStages(1, {twoMoveStage(2), twoMoveStage(2)});
        game.play(1, 0);
        solveTwoMoveStage(game, wasted);
        runToResult(game);
        auto* moves = game.kit().findByName<ve::Label>("resultMoves");
        ASSERT_NE(moves, nullptr);
        ASSERT_FALSE(moves->getString().empty());
        const float pillEnd = game.kit().findByName("resultPanel")->getContentSize().width - 36.0f;
        // The content size is the width before scaling, so it is multiplied by the scale. The sum
        // gives the right edge because the number starts at its x position.
        const float right = moves->getPositionX() + moves->getContentSize().width * moves->getScaleX();
        // Four units are kept free before the end of the pill.
        EXPECT_LE(right, pillEnd - 4.0f);
        if (wasted == 0) {
            EXPECT_FLOAT_EQ(moves->getScaleX(), 1.0f);
        }
        EXPECT_FLOAT_EQ(moves->getScaleX(), moves->getScaleY()) << "shrunk evenly";
    }
}

TEST(PlayScoring, ARetryKeepsTheBetterBestAndStarsButRecordsAPerfectReplay)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage(2), twoMoveStage(2)});
    PlayScene* scene = game.play(1, 0);
    solveTwoMoveStage(game, 0);
    runToResult(game);
    ASSERT_EQ(game.save().getSingleStageMovePoint(1, 0), 2);

    // The first solve was perfect, with 2 moves and three stars, so the replay can only equal or
    // fall short of it.
    ASSERT_TRUE(game.tapNamed("resultRetry"));
    game.kit().stepSeconds(0.6f);
    // Solving already moves m_stageIdx on to the next stage, so Retry has to bring it back.
    EXPECT_EQ(PlayScene::m_stageIdx, 0) << "retry plays the same stage again";
    ASSERT_EQ(scene->gameData().state, GAME_ST_PLAYING);
    EXPECT_FALSE(scene->overlayLayer()->isVisible());
    // The move history starts afresh, otherwise the replay would count on from the first solve.
    EXPECT_EQ(scene->solver().nextHistoryKey, 1);
    // Six extra moves make 8, which is over the limit of 6 and within 16, so two stars.
    solveTwoMoveStage(game, 6);
    runToResult(game);
    EXPECT_EQ(scene->gameData().stars, 2);
    EXPECT_EQ(game.save().getSingleStageStarPoint(1, 0), 3) << "a worse replay keeps the higher stars";
    EXPECT_EQ(game.save().getSingleStageMovePoint(1, 0), 2) << "and the better best";
    EXPECT_EQ(game.kit().findByName<ve::Label>("resultBest")->getString(), "2");
}

TEST(PlayResult, NextStartsTheFollowingStageOnTheSameScene)
{
    PlayFixture game;
    // The second stage differs in par and number of blocks, so the checks below can tell that it
    // was really loaded.
    game.writeStages(1, {twoMoveStage(2), fiveMoveStage(5)});
    PlayScene* scene = game.play(1, 0);
    solveTwoMoveStage(game, 0);
    runToResult(game);
    ASSERT_TRUE(game.tapNamed("resultNext"));
    game.kit().stepSeconds(0.6f);
    // The scene is reused and not replaced, so its pointer stays good after Next.
    EXPECT_EQ(game.scene(), scene);
    EXPECT_EQ(PlayScene::m_stageIdx, 1);
    EXPECT_EQ(scene->gameData().state, GAME_ST_PLAYING);
    EXPECT_EQ(scene->parMoves(), 5);
    EXPECT_EQ(scene->blockSprites().size(), 8u);
    // The label counts from one and is padded to three digits, so index 1 reads 002.
    EXPECT_EQ(game.kit().findByName<ve::Label>("stageNumber")->getString(), "002");
}

// Next or Retry onto a stage that cannot be read gives an empty board: nothing to move, hint
// or solve, so no stars, perfect mark, best moves or progress are stored for it.
TEST(PlayResult, NextOrRetryOntoAnUnreadableStageGivesAnEmptyBoardThatStoresNothing)
{
    // The first letter is the red block. Here it stands upright in the left column instead of
    // lying in the gate's row, so it could never leave.
    const DrawnStage redBlockOffTheGate{{"......", "a.....", "a.....", "......", "......", "bb...."}, 2};
    struct Case {
        const char* name;
        const char* button;
        int stage;                        // the stage that comes up
        std::vector<DrawnStage> after;    // the stage file by the time the button is pressed
    };
    // The record is bad in two rows and absent in one. The two Next rows come up on stage 1, while
    // Retry stays on stage 0.
    const Case cases[] = {
        {"next onto a record the board cannot play", "resultNext", 1, {twoMoveStage(), redBlockOffTheGate}},
        {"next past the file's last record", "resultNext", 1, {twoMoveStage()}},
        {"retry after the record went bad", "resultRetry", 0, {redBlockOffTheGate}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayFixture game;
        game.writeStages(1, {twoMoveStage(), twoMoveStage()});
        PlayScene* scene = game.play(1, 0);
        solveTwoMoveStage(game, 0);
        runToResult(game);
        ASSERT_EQ(game.save().getQuestIndex(1), 1);
        const int hints = game.save().getHintCnt();
        // The file is changed after the first solve, so the good stage is played first and only
        // the button press meets the new records.
        game.writeStages(1, c.after);

        // Logging is switched on just around the button press and off again afterwards. It would
        // otherwise stay on for later cases and for the silent check at the end.
        ve::setDiagnosticLogging(true);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(game.tapNamed(c.button));
        game.kit().stepSeconds(0.6f);
        const std::string log = testing::internal::GetCapturedStderr();
        ve::setDiagnosticLogging(false);
        EXPECT_NE(log.find("cannot be read"), std::string::npos) << log;

        ASSERT_EQ(PlayScene::m_stageIdx, c.stage);
        EXPECT_EQ(scene->gameData().state, GAME_ST_PLAYING);
        EXPECT_TRUE(scene->blockSprites().empty());
        EXPECT_EQ(scene->solver().pieceCount, 0);
        // An empty board must not count as solved, or stars and progress would be stored for a
        // stage nobody played.
        EXPECT_FALSE(scene->solver().IsSolved());
        // Where the solved board's red block once was, a drag or a hint does nothing.
        game.kit().drag(blockPositionAt(3, 5, 2, true), {480.0f, blockPositionAt(3, 5, 2, true).y});
        // The result of the tap is not checked, only that no hint is spent and the state does not
        // change.
        game.tapNamed("hint");
        game.kit().stepSeconds(3.0f);
        EXPECT_EQ(scene->gameData().state, GAME_ST_PLAYING);
        EXPECT_EQ(game.save().getHintCnt(), hints);
        EXPECT_EQ(game.save().getSingleStageStarPoint(1, 1), 0);
        EXPECT_EQ(game.save().getSingleStagePerfectPoint(1, 1), 0);
        EXPECT_EQ(game.save().getSingleStageMovePoint(1, 1), 0);
        EXPECT_EQ(game.save().getSingleStageMovePoint(1, 0), 2) << "the solved stage keeps its record";
        // Progress stays at 1, where the first solve put it.
        EXPECT_EQ(game.save().getQuestIndex(1), 1);
    }
    // Without --verbose the game says nothing.
    PlayFixture game;
    // The bad record is now the stage the game opens with, and the same failure must leave the
    // error output empty.
    game.writeStages(1, {redBlockOffTheGate});
    testing::internal::CaptureStderr();
    game.play(1, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(PlayResult, NextAfterTheLastStageOfALevelOnlySaysAllClear)
{
    PlayFixture game;
    // The level is filled with 273 stages, so index 272 is the last one.
    game.writeStages(0, std::vector<DrawnStage>(273, twoMoveStage(2)));
    PlayScene* scene = game.play(0, 272);
    solveTwoMoveStage(game, 0);
    runToResult(game);
    // The running index goes one past the end, which is how Next can tell that nothing follows,
    // while the saved index is held at 272.
    EXPECT_EQ(PlayScene::m_stageIdx, 273);
    EXPECT_EQ(game.save().getQuestIndex(0), 272) << "the stored progress stays within the level";
    ASSERT_TRUE(game.tapNamed("resultNext"));
    game.kit().stepSeconds(0.6f);
    ASSERT_EQ(game.host().callsOf("toast").size(), 1u);
    EXPECT_EQ(game.host().callsOf("toast")[0].arguments.at(0), "All Clear!!!");
    // Next only shows the message, so the result board stays up.
    EXPECT_EQ(scene->gameData().state, GAME_ST_OVER);
}

TEST(PlayResult, WithEnoughAdvertisementPointsRetryWaitsForTheFullScreenAd)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage(2)});
    // The review has been asked for already, which keeps its modal prompt from covering the result
    // buttons.
    game.app().setReviewPlayCnt(9);
    game.app().setReviewClicked(true);
    PlayScene* scene = game.play(1, 0);
    EXPECT_EQ(game.app().getFullAdPoint(), 2) << "a normal stage adds two points when play starts";
    // Set after play has started, because starting a normal stage adds points of its own.
    game.app().setFullAdPoint(6);
    solveTwoMoveStage(game, 0);
    runToResult(game);

    ASSERT_TRUE(game.tapNamed("resultRetry"));
    // Showing the advertisement spends the points, so the next button press does not show it again
    // straight away.
    EXPECT_EQ(game.app().getFullAdPoint(), 0);
    EXPECT_EQ(game.host().callsOf("showFullAd").size(), 1u);
    EXPECT_EQ(scene->gameData().state, GAME_ST_OVER) << "the retry waits half a second";
    game.kit().stepSeconds(0.5f);
    EXPECT_NE(scene->gameData().state, GAME_ST_OVER);
}

TEST(PlayResult, TheSixthSolvedStageAsksForAReviewOnce)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage(2), twoMoveStage(2), twoMoveStage(2)});
    // With four counted, the first solve below is the fifth and the second is the sixth, the one
    // that asks.
    game.app().setReviewPlayCnt(4);
    PlayScene* scene = game.play(1, 0);
    solveTwoMoveStage(game, 0);
    runToResult(game);
    EXPECT_EQ(game.kit().findByName("reviewPrompt"), nullptr) << "the fifth solve";
    ASSERT_TRUE(game.tapNamed("resultNext"));
    game.kit().stepSeconds(0.6f);
    solveTwoMoveStage(game, 0);
    runToResult(game);
    EXPECT_NE(game.kit().findByName("reviewPrompt"), nullptr);
    // The flag is set as soon as the prompt appears, whatever the player answers, so it comes up
    // once.
    EXPECT_TRUE(game.app().getReviewClicked());
    EXPECT_FALSE(scene->isTouchInputEnabled()) << "the prompt is modal";
}

TEST(PlayResult, ReachedAchievementsAreReportedAfterEverySolve)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage(2)});
    // Stars on two other levels are stored beforehand, as the goals count the stars of the whole
    // game and not of one level.
    game.save().setSingleStageStarPoint(0, 7, 3);
    game.save().setSingleStageStarPoint(2, 9, 2);
    game.play(1, 0);
    solveTwoMoveStage(game, 0);
    runToResult(game);
    std::vector<std::string> unlocked;
    for (const auto& call : game.host().callsOf("zvPlayGameMessage")) {
        const std::string& text = call.arguments.at(0);
        // Other requests use the same host call, so only the unlocking ones are looked at.
        if (text.find("unlockachivement") == std::string::npos) continue;
        for (int i = 0; i < kAchievementCount; ++i) {
            // The name is searched for with its quotes, so one that merely forms part of a longer
            // name does not match.
            if (text.find(std::string("\"") + kAchievementNames[i] + "\"") != std::string::npos) {
                unlocked.push_back(kAchievementNames[i]);
            }
        }
    }
    // 3 + 2 + 3 = 8 stars in all: the 3- and 6-star achievements.
    EXPECT_EQ(unlocked, (std::vector<std::string>{"achievementGet_3_stars", "achievementGet_6_stars"}));
    // Two goals are reached, and USERACHIV1 is set while USERACHIV2 is not, which fits flags
    // counted from 0.
    EXPECT_TRUE(game.kit().settings().getBoolForKey("USERACHIV1"));
    EXPECT_FALSE(game.kit().settings().getBoolForKey("USERACHIV2"));
}

TEST(PlayResult, MenuLeavesForTheTitleOnce)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage(2)});
    PlayScene* scene = game.play(1, 0);
    solveTwoMoveStage(game, 0);
    runToResult(game);
    ASSERT_TRUE(game.tapNamed("resultMenu"));
    // This must be checked before time runs on, because the play scene is gone once the title has
    // taken over.
    EXPECT_FALSE(scene->isTouchInputEnabled()) << "a second tap cannot start another change";
    game.kit().stepSeconds(1.0f);
    EXPECT_NE(game.kit().findByType<TitleScene>(), nullptr);
    EXPECT_EQ(game.kit().findByType<PlayScene>(), nullptr);
}
