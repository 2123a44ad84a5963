// Pausing the play scene: the pause button, the back key, the application going to the
// background, the pause panel's buttons and leaving the stage for the stage selection.
#include <gtest/gtest.h>

#include "play/PauseLayer.h"
#include "play/PlayFixture.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"

namespace {

// Tells whether the pause panel is in the scene's layer list, comparing pointers. The panel object
// can be asked for at any time, so its presence in the list is what shows that it is open.
bool isStacked(PlayScene* scene)
{
    for (const _LayerData* entry : scene->getLayerList()) {
        if (entry->layer == scene->pauseLayer()) return true;
    }
    return false;
}

}  // namespace

TEST(PlayPause, ThePauseButtonFreezesTheGameUntilContinue)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene* scene = game.play(1, 0);
    ASSERT_TRUE(game.tapNamed("pause"));
    EXPECT_EQ(scene->gameData().state, GAME_ST_PAUSED);
    // The state before the pause is kept aside, because continuing has to return to it and it is
    // not always PLAYING.
    EXPECT_EQ(scene->gameData().savedState, GAME_ST_PLAYING);
    EXPECT_TRUE(isStacked(scene));
    EXPECT_TRUE(game.app().m_stopMessages) << "host messages wait while paused";

    // Read once the pause has begun and used twice: the clock must still equal it after a paused
    // second, and must have passed it after continuing.
    const int64_t clock = scene->playClockMs();
    game.kit().stepSeconds(1.0f);
    EXPECT_EQ(scene->playClockMs(), clock) << "the scene's timers stand still";
    game.dragBlock(0, 80.0f, 0.0f);
    EXPECT_EQ(scene->solver().nextHistoryKey, 1) << "blocks are frozen";

    ASSERT_TRUE(game.kit().tapNode(scene->pauseLayer()->continueButton()));
    // Two frames let the panel leave the layer list and the play clock move on before both are
    // checked.
    game.kit().stepFrames(2);
    EXPECT_EQ(scene->gameData().state, GAME_ST_PLAYING);
    EXPECT_FALSE(isStacked(scene));
    EXPECT_FALSE(game.app().m_stopMessages);
    EXPECT_GT(scene->playClockMs(), clock);
    // The same drag that was refused during the pause now counts as a move, so it was the pause
    // that held the block and not the drag's distance.
    game.dragBlock(0, 80.0f, 0.0f);
    EXPECT_EQ(scene->solver().nextHistoryKey, 2);
}

TEST(PlayPause, TheBackKeyPausesAndThenContinues)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene* scene = game.play(1, 0);
    game.kit().pressBack();
    EXPECT_EQ(scene->gameData().state, GAME_ST_PAUSED);
    game.kit().pressBack();
    // No frame is stepped between the two key presses, so both the pause and the return take
    // effect at once.
    EXPECT_EQ(scene->gameData().state, GAME_ST_PLAYING);
    EXPECT_FALSE(isStacked(scene));
    EXPECT_TRUE(scene->isTouchInputEnabled());
}

// The scene is started by hand here, since the pause has to fall into the opening, before the
// state reaches PLAYING.
TEST(PlayPause, APauseDuringTheOpeningReturnsToTheOpening)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene::m_levelIdx = 1;
    PlayScene::m_stageIdx = 0;
    game.kit().runScene(PlayScene::scene());
    PlayScene* scene = game.scene();
    game.kit().stepFrames(2);
    ASSERT_EQ(scene->gameData().state, GAME_ST_STARTING);
    game.kit().pressBack();
    // Two seconds are far more than the opening takes, so an opening that ran on under the pause
    // would have changed the state by now.
    game.kit().stepSeconds(2.0f);
    EXPECT_EQ(scene->gameData().state, GAME_ST_PAUSED) << "the opening's delay is frozen too";
    game.kit().pressBack();
    // The opening picks up its remaining delay after continuing, and 0.6 seconds are enough for it
    // to finish.
    game.kit().stepSeconds(0.6f);
    EXPECT_EQ(scene->gameData().state, GAME_ST_PLAYING);
}

// The back key acts on whatever is on top. With the question open it closes only that, and the
// pause below stays and takes touches again; without it, the same key would continue the game.
TEST(PlayPause, TheBackKeyClosesTheLeaveQuestionAndStaysPaused)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene* scene = game.play(1, 0);
    game.kit().pressBack();
    ASSERT_TRUE(game.kit().tapNode(scene->pauseLayer()->stageSelectButton()));
    ASSERT_NE(game.kit().findByName("leaveConfirm"), nullptr);
    EXPECT_FALSE(scene->pauseLayer()->isTouchInputEnabled()) << "the question is modal";

    game.kit().pressBack();
    game.kit().stepFrames(2);
    EXPECT_EQ(game.kit().findByName("leaveConfirm"), nullptr);
    EXPECT_EQ(scene->gameData().state, GAME_ST_PAUSED);
    EXPECT_TRUE(scene->pauseLayer()->isTouchInputEnabled());
}

TEST(PlayPause, LeavingFromThePauseOpensTheStageSelection)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene* scene = game.play(1, 0);
    ASSERT_TRUE(game.tapNamed("pause"));
    ASSERT_TRUE(game.kit().tapNode(scene->pauseLayer()->stageSelectButton()));
    auto* question = game.kit().findByName<PopLayer>("leaveConfirm");
    ASSERT_NE(question, nullptr);
    // "No" keeps the game paused.
    ASSERT_TRUE(game.kit().tapNode(dialogButton(question, PopLayer::kNoZ)));
    game.kit().stepFrames(2);
    EXPECT_EQ(game.kit().findByName("leaveConfirm"), nullptr);
    EXPECT_EQ(scene->gameData().state, GAME_ST_PAUSED);

    ASSERT_TRUE(game.kit().tapNode(scene->pauseLayer()->stageSelectButton()));
    // The dialog is looked up again, because the first one was removed after the answer "No" and
    // its pointer must not be used any more.
    question = game.kit().findByName<PopLayer>("leaveConfirm");
    ASSERT_TRUE(game.kit().tapNode(dialogButton(question, PopLayer::kYesZ)));
    // The scene is marked as leaving right at the answer, while the change to the stage selection
    // takes about another second.
    EXPECT_TRUE(scene->isLeaving());
    game.kit().stepSeconds(1.2f);
    EXPECT_NE(game.kit().findByType<StageScene>(), nullptr);
    EXPECT_EQ(game.kit().findByType<PlayScene>(), nullptr);
}

// One button switches sound and music together, and its two pictures swap so that only the one for
// the current state shows.
TEST(PlayPause, TheSoundButtonSwitchesSoundAndMusic)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene* scene = game.play(1, 0);
    ASSERT_TRUE(game.tapNamed("pause"));
    PauseLayer* pause = scene->pauseLayer();
    ASSERT_TRUE(pause->soundOnButton()->isVisible());
    ASSERT_TRUE(game.kit().tapNode(pause->soundOnButton()));
    EXPECT_FALSE(game.app().getSoundOn());
    EXPECT_FALSE(game.app().getMusicOn());
    EXPECT_TRUE(pause->soundOffButton()->isVisible());
    EXPECT_FALSE(pause->soundOnButton()->isVisible());
    ASSERT_TRUE(game.kit().tapNode(pause->soundOffButton()));
    EXPECT_TRUE(game.app().getSoundOn());
    // Three taps give two clicks: the tap that turns the sound off plays none, while the one that
    // turns it on is heard.
    EXPECT_EQ(game.effectsPlayed("btn_click.wav"), 2) << "the pause button and turning sound on";
}

TEST(PlayPause, GoingToTheBackgroundPausesOnlyWhileTheStageIsOpen)
{
    PlayFixture game;
    game.writeStages(1, {twoMoveStage()});
    PlayScene* scene = game.play(1, 0);
    ASSERT_EQ(game.app().getMainLayer(), scene);
    // The call goes through the application's main layer, which the line above has shown to be
    // this scene.
    game.app().getMainLayer()->onPause();
    EXPECT_EQ(scene->gameData().state, GAME_ST_PAUSED);
    game.app().getMainLayer()->onResume();
    EXPECT_EQ(scene->gameData().state, GAME_ST_PAUSED) << "the player continues by hand";
    game.kit().pressBack();

    // Block 1 moves two cells down out of the red block's row, then the red block goes four cells
    // from column 1 to 5, which clears the stage.
    game.moveBlockCells(1, -2);
    game.moveBlockCells(0, 4);
    ASSERT_EQ(scene->gameData().state, GAME_ST_STAGE_CLEAR);
    scene->onPause();
    EXPECT_EQ(scene->gameData().state, GAME_ST_STAGE_CLEAR) << "the exit animation is not paused";
    game.kit().stepSeconds(0.6f);
    ASSERT_EQ(scene->gameData().state, GAME_ST_OVER);
    // Both ways into a pause, the background and the back key, are tried on the finished stage.
    scene->onPause();
    game.kit().pressBack();
    EXPECT_EQ(scene->gameData().state, GAME_ST_OVER) << "nor the result";
}

// In a match the pause has a limit that keeps running although the scene's own timers are frozen.
// When it is reached, the host is told and the scene leaves for the title, not for the stage
// selection.
TEST(PlayPause, InAMatchAPauseOfTwentySecondsGivesTheMatchUp)
{
    PlayFixture game;
    PlayScene::m_gamemode = 1;
    game.kit().runScene(PlayScene::scene());
    PlayScene* scene = game.scene();
    ASSERT_TRUE(game.tapNamed("pause"));
    ASSERT_EQ(scene->gameData().state, GAME_ST_PAUSED);
    game.kit().stepSeconds(19.5f);
    EXPECT_FALSE(scene->isLeaving());
    // 19.5 and 1.0 seconds add up to 20.5, so the two checks lie half a second on either side of
    // the limit.
    game.kit().stepSeconds(1.0f);
    EXPECT_TRUE(scene->isLeaving());
    EXPECT_EQ(game.host().callsOf("toast").size(), 1u) << "the pause-time notice";
    bool left = false;
    // Other game messages may have been sent too, so the whole list is searched for one that
    // carries the leave text.
    for (const auto& call : game.host().callsOf("zvPlayGameMessage")) {
        left = left || call.arguments.at(0).find("leavematch") != std::string::npos;
    }
    EXPECT_TRUE(left);
    game.kit().stepSeconds(1.2f);
    EXPECT_NE(game.kit().findByType<TitleScene>(), nullptr);
    // The mode is a static member that outlives the scene, so it is set back for the tests that
    // run after this one.
    PlayScene::m_gamemode = 0;
}
