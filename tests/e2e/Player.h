// Player: what a player does with the game, step by step, on top of GameDriver: reach the
// title past its first pop-up, open a stage from the stage selection, drag blocks by whole
// cells, follow a solution, and wait for the play states that matter.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "e2e/GameDriver.h"
#include "play/PlayScene.h"
#include "play/StageScene.h"
#include "puzzle/StageSolver.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"

namespace player {

constexpr float kCell = 77.0f;

// One move of a solution: the block and its top-left cell before and after.
struct Move {
  int block = 0;
  int fromRow = 0, toRow = 0, fromCol = 0, toCol = 0;
  Move reversed() const { return {block, toRow, fromRow, toCol, fromCol}; }
};

// The title after launch, its attendance dialog (if any) closed with its ok button.
inline TitleScene* reachTitle(GameDriver& game) {
  if (!game.waitForScene<TitleScene>(10.0f)) return nullptr;
  if (auto* dialog = game.named<PopLayer>(TitleScene::kAttendanceDialogName)) {
    game.tap(ve::findNodeByType<TouchSprite>(dialog->getBackground()));
    game.kit().stepFrames(2);
  }
  return game.find<TitleScene>();
}

inline bool waitForState(GameDriver& game, PlayScene* play, int state, float seconds = 5.0f) {
  return game.stepUntil([&] { return play->gameData().state == state; }, seconds);
}

// Waits for the hint worker's real thread to end its search, then steps the game's clock
// until the replay is over: the frames stepped no longer race the search.
inline bool waitForHintReplay(GameDriver& game, PlayScene* play, float seconds) {
  play->solveThread().waitUntilFinished();
  return game.stepUntil([&] { return !play->solver().hintPlaying; }, seconds);
}

// From the title: the level button, then the stage's minimap; returns the play scene once the
// stage can be played.
inline PlayScene* openStage(GameDriver& game, int level, int stage) {
  TitleScene* title = game.find<TitleScene>();
  if (!title) return nullptr;
  game.tap(title->getLevelButton(level));
  if (!game.waitForScene<StageScene>()) return nullptr;
  StageScene* stages = game.find<StageScene>();
  if (stage >= static_cast<int>(stages->stageSprites().size())) return nullptr;
  game.tap(stages->stageSprites()[stage]);
  if (!game.waitForScene<PlayScene>()) return nullptr;
  PlayScene* play = game.find<PlayScene>();
  return waitForState(game, play, GAME_ST_PLAYING) ? play : nullptr;
}

// The shortest solution of the board as it stands, found on a copy of it.
inline std::vector<Move> solutionOf(PlayScene* play) {
  auto copy = std::make_unique<StageSolver>(play->solver());
  copy->Solve();
  std::vector<Move> moves;
  Move move;
  for (int step = 0; copy->getTutorInfo(step, move.block, move.fromRow, move.toRow, move.fromCol, move.toCol);
       ++step) {
    moves.push_back(move);
  }
  return moves;
}

inline ve::Vec2 worldCentre(const ve::Node* node) {
  return node->getParent()->convertToWorldSpace(node->getPosition());
}

// Drags the block's sprite from its centre by the move's displacement, as a finger would.
inline void drag(GameDriver& game, PlayScene* play, const Move& move) {
  TouchSprite* sprite = play->blockSprite(move.block);
  ASSERT_NE(sprite, nullptr) << "block " << move.block;
  const ve::Vec2 from = worldCentre(sprite);
  // Rows count downwards on the board, y upwards on the screen.
  const ve::Vec2 by((move.toCol - move.fromCol) * kCell, (move.fromRow - move.toRow) * kCell);
  game.kit().drag(from, from + by, 6);
}

inline int movesMade(PlayScene* play) { return play->solver().nextHistoryKey - 1; }

inline void tapNamed(GameDriver& game, ve::Node* root, const std::string& name) {
  ve::Node* node = ve::findNodeByName(root, name);
  ASSERT_NE(node, nullptr) << name;
  game.tap(node);
}

}  // namespace player
