// Single play from launch, by touches and keys: the tutorial followed arrow by arrow, a stage
// solved with extra moves, a hint replay, undo and reset, and the pause with the back key and
// the way back to the stage selection.
#include <gtest/gtest.h>

#include "e2e/Player.h"
#include "play/PauseLayer.h"

using player::Move;

namespace {

// The tests play the whole game through GameDriver: launch, reach the title, open a stage by two
// indexes, then drag blocks and tap buttons as a player would. Results are read from two sides,
// the running PlayScene (state, move count, block positions) and the save data fetched here. A
// finished stage is awaited with waitForState until GAME_ST_OVER before its stars and moves are
// read from the save.
SaveData& save(GameDriver& game) { return *game.manager()->getSaveData(); }

// The arrow the tutorial puts on a block: a sprite child of the block's sprite.
bool hasArrow(TouchSprite* block) {
  for (ve::Node* child : block->getChildren()) {
    // The block's normal image can itself be a sprite child, so it is ruled out; otherwise a block
    // without an arrow could pass.
    if (dynamic_cast<ve::Sprite*>(child) && child != block->getNormalImage()) return true;
  }
  return false;
}

}  // namespace

TEST(FirstLaunch, TutorialPlayedAsTheArrowsShowEndsWithThreeStarsAndThePerfectMark) {
  GameDriver game;
  ASSERT_TRUE(game.launch());
  ASSERT_NE(player::reachTitle(game), nullptr);
  PlayScene* play = player::openStage(game, 0, 0);
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(play->isTutorialActive());
  const int par = play->parMoves();

  int steps = 0;
  while (play->gameData().state == GAME_ST_PLAYING) {
    // The tutorial block and its ghosts are read only once the tutorial waits for the player,
    // because they belong to the current step.
    ASSERT_TRUE(game.stepUntil([&] { return play->isTutorWaiting(); }, 3.0f));
    TouchSprite* block = play->blockSprite(play->tutorBlock());
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(game.stepUntil([&] { return hasArrow(block); }, 2.5f)) << "step " << steps;
    ASSERT_EQ(play->tutorGhosts().size(), 1u);

    // Another block does not move while the tutorial shows this one.
    TouchSprite* other = play->blockSprite(play->tutorBlock() == 1 ? 2 : 1);
    // Block 2 is tried when the tutorial shows block 1, and block 1 otherwise. A null sprite skips
    // the check.
    if (other) {
      const ve::Vec2 before = other->getPosition();
      // Both axes are tried, so a block that can slide only one way is caught as well.
      game.kit().drag(player::worldCentre(other), player::worldCentre(other) + ve::Vec2(0, 77), 4);
      game.kit().drag(player::worldCentre(other), player::worldCentre(other) + ve::Vec2(77, 0), 4);
      EXPECT_EQ(other->getPosition(), before);
    }

    // Drag the block onto its faint copy at the destination.
    const ve::Vec2 from = player::worldCentre(block);
    const ve::Vec2 to = player::worldCentre(play->tutorGhosts().front());
    const int stepBefore = play->tutorStep();
    game.kit().drag(from, to, 6);
    ++steps;
    // The drag that solves the stage ends GAME_ST_PLAYING at once, so the step is compared only
    // while play goes on. The move count equal to steps also proves that the refused drags above
    // were not counted.
    if (play->gameData().state == GAME_ST_PLAYING) {
      EXPECT_EQ(play->tutorStep(), stepBefore + 1);
      EXPECT_EQ(player::movesMade(play), steps);
    }
    // The bound makes a tutorial that never ends fail here instead of looping for ever.
    ASSERT_LE(steps, 60);
  }
  EXPECT_EQ(steps, par);
  ASSERT_TRUE(player::waitForState(game, play, GAME_ST_OVER, 3.0f));
  EXPECT_TRUE(play->resultLayer()->isVisible());
  EXPECT_EQ(save(game).getSingleStageStarPoint(0, 0), 3);
  EXPECT_EQ(save(game).getSingleStagePerfectPoint(0, 0), par);
  EXPECT_EQ(save(game).getSingleStageMovePoint(0, 0), par);
  EXPECT_TRUE(play->isPerfectNow());
  EXPECT_EQ(save(game).getQuestIndex(0), 1);
}

TEST(SinglePlay, ExtraMovesBeyondTheMarginGiveTwoStarsAndNoPerfectMark) {
  GameDriver game;
  game.launch();
  ASSERT_NE(player::reachTitle(game), nullptr);
  PlayScene* play = player::openStage(game, 0, 3);
  ASSERT_NE(play, nullptr);
  ASSERT_FALSE(play->isTutorialActive());
  const std::vector<Move> solution = player::solutionOf(play);
  // The solution is as long as par, so the totals below can be written as par plus the wasted
  // moves.
  ASSERT_EQ(static_cast<int>(solution.size()), play->parMoves());

  // Two round trips of the first block: four wasted moves, one more than the three-star margin.
  for (int i = 0; i < 2; ++i) {
    // Out and back costs two moves and leaves the board as it was, so the solution still fits from
    // its first move. Two passes give 2 x 2 = 4.
    player::drag(game, play, solution[0]);
    player::drag(game, play, solution[0].reversed());
  }
  EXPECT_EQ(player::movesMade(play), 4);
  for (const Move& move : solution) player::drag(game, play, move);
  EXPECT_EQ(player::movesMade(play), play->parMoves() + 4);
  ASSERT_TRUE(player::waitForState(game, play, GAME_ST_OVER, 3.0f));
  EXPECT_EQ(save(game).getSingleStageStarPoint(0, 3), 2);
  // Zero stands for no perfect mark; the tutorial test finds par here after a perfect game.
  EXPECT_EQ(save(game).getSingleStagePerfectPoint(0, 3), 0);
  EXPECT_EQ(save(game).getSingleStageMovePoint(0, 3), play->parMoves() + 4);
  EXPECT_FALSE(play->isPerfectNow());
}

TEST(SinglePlay, HintOnAHardStageReplaysUpToTheLastMove) {
  GameDriver game;
  game.launch();
  ASSERT_NE(player::reachTitle(game), nullptr);
  // The count must start above zero, as the tap below is expected to spend one hint.
  const int hintsBefore = save(game).getHintCnt();
  ASSERT_GT(hintsBefore, 0);
  PlayScene* play = player::openStage(game, 2, 5);
  ASSERT_NE(play, nullptr);
  const std::vector<Move> solution = player::solutionOf(play);
  ASSERT_GE(solution.size(), 5u);

  // A wrong start first: the hint begins again from the stage's start.
  player::drag(game, play, solution[0]);
  player::tapNamed(game, play, "hint");
  EXPECT_EQ(save(game).getHintCnt(), hintsBefore - 1);
  EXPECT_TRUE(play->solver().hintPlaying);

  // The replay stops one move short: a solution of 5 moves is replayed for 4. The move count must
  // then be exactly this number, so the drag made before the hint no longer counts.
  const int replayed = static_cast<int>(solution.size()) - 1;
  // The limit allows one second for each replayed move and 30 more, for example 34 seconds for 4
  // moves.
  ASSERT_TRUE(player::waitForHintReplay(game, play, replayed + 30.0f));
  EXPECT_EQ(player::movesMade(play), replayed);
  EXPECT_FALSE(play->solver().IsSolved());
  EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);

  // The player makes the last move: the red block leaves.
  player::drag(game, play, solution.back());
  EXPECT_EQ(player::movesMade(play), static_cast<int>(solution.size()));
  ASSERT_TRUE(player::waitForState(game, play, GAME_ST_OVER, 3.0f));
  // The replayed moves and the last drag add up to the solution's length, and using the hint costs
  // no star.
  EXPECT_EQ(save(game).getSingleStageStarPoint(2, 5), 3);
}

TEST(SinglePlay, UndoTakesBackOneMoveAndResetReturnsToTheStart) {
  GameDriver game;
  game.launch();
  ASSERT_NE(player::reachTitle(game), nullptr);
  PlayScene* play = player::openStage(game, 1, 2);
  ASSERT_NE(play, nullptr);
  const std::vector<Move> solution = player::solutionOf(play);
  ASSERT_GE(solution.size(), 3u);
  // Positions are listed in the order of blockSprites, so two equal lists mean that each block
  // stands exactly where it stood before.
  auto positions = [&] {
    std::vector<ve::Vec2> all;
    for (TouchSprite* sprite : play->blockSprites()) all.push_back(sprite->getPosition());
    return all;
  };
  const auto start = positions();
  player::drag(game, play, solution[0]);
  const auto afterOne = positions();
  player::drag(game, play, solution[1]);
  player::drag(game, play, solution[2]);
  ASSERT_EQ(player::movesMade(play), 3);

  // Three moves less two undos leave one, so the board must match the one recorded after the first
  // drag.
  player::tapNamed(game, play, "undo");
  player::tapNamed(game, play, "undo");
  EXPECT_EQ(player::movesMade(play), 1);
  EXPECT_EQ(positions(), afterOne);

  // The board stands after solution[0] again, so solution[1] is a legal move here, and the reset
  // has two moves to clear.
  player::drag(game, play, solution[1]);
  player::tapNamed(game, play, "reset");
  EXPECT_EQ(player::movesMade(play), 0);
  EXPECT_EQ(positions(), start);
  // Nothing to undo or reset now.
  auto* undo = dynamic_cast<TouchSprite*>(ve::findNodeByName(play, "undo"));
  ASSERT_NE(undo, nullptr);
  EXPECT_FALSE(undo->isEnabled());
}

TEST(SinglePlay, BackKeyPausesAndContinuesAndTheStageSelectLeavesAfterConfirming) {
  GameDriver game;
  game.launch();
  ASSERT_NE(player::reachTitle(game), nullptr);
  PlayScene* play = player::openStage(game, 0, 7);
  ASSERT_NE(play, nullptr);
  const std::vector<Move> solution = player::solutionOf(play);

  game.kit().pressBack();
  EXPECT_EQ(play->gameData().state, GAME_ST_PAUSED);
  ASSERT_NE(play->pauseLayer()->getParent(), nullptr);
  // Blocks do not move under the pause layer.
  const ve::Vec2 before = play->blockSprite(solution[0].block)->getPosition();
  // This is a legal first move, so only the pause can keep the block in place.
  player::drag(game, play, solution[0]);
  EXPECT_EQ(play->blockSprite(solution[0].block)->getPosition(), before);

  game.kit().pressBack();
  EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);
  EXPECT_EQ(play->pauseLayer()->getParent(), nullptr);
  player::drag(game, play, solution[0]);
  // A count of one shows that the drag made under the pause was neither counted nor kept for
  // later.
  EXPECT_EQ(player::movesMade(play), 1);

  player::tapNamed(game, play, "pause");
  ASSERT_EQ(play->gameData().state, GAME_ST_PAUSED);
  player::tapNamed(game, play->pauseLayer(), "stageSelect");
  auto* confirm = ve::findNodeByName(play->pauseLayer(), "leaveConfirm");
  ASSERT_NE(confirm, nullptr);
  // The back key on the confirmation means no: still paused.
  game.kit().pressBack();
  // The frames give the closed dialog time to leave the tree before it is looked up.
  game.kit().stepFrames(2);
  EXPECT_EQ(ve::findNodeByName(play->pauseLayer(), "leaveConfirm"), nullptr);
  EXPECT_EQ(play->gameData().state, GAME_ST_PAUSED);

  player::tapNamed(game, play->pauseLayer(), "stageSelect");
  auto* dialog = dynamic_cast<PopLayer*>(ve::findNodeByName(play->pauseLayer(), "leaveConfirm"));
  ASSERT_NE(dialog, nullptr);
  TouchSprite* yes = nullptr;
  for (TouchSprite* button : ve::findAllNodesByType<TouchSprite>(dialog->getBackground())) {
    // The button is found by its place: visible, at height 65 and in the right half of the dialog.
    // Moving the dialog's buttons means changing this test.
    if (button->isVisible() && button->getPositionY() == 65.0f && button->getPositionX() > dialog->getPopSize().width / 2) {
      yes = button;
    }
  }
  ASSERT_NE(yes, nullptr);
  game.tap(yes);
  ASSERT_TRUE(game.waitForScene<StageScene>(3.0f));
  EXPECT_EQ(StageScene::m_levelIdx, 0);
}
