// ScriptGame: the probe over the running game.
#include "ScriptGame.h"

#include <memory>

#include "app/AppManager.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "play/PlayNodes.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"
#include "play/StageScene.h"
#include "puzzle/StageSolver.h"
#include "scenes/TitleScene.h"

namespace {

// The first layer of type T directly in the running scene, outside transitions.
template <class T>
T* runningLayer()
{
    ve::Director* director = ve::Director::getInstanceIfCreated();
    ve::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    // During a transition the running scene is the TransitionScene itself, so no layer is reported
    // and a waitfor keeps waiting until the change is over.
    if (scene == nullptr || dynamic_cast<ve::TransitionScene*>(scene) != nullptr) {
        return nullptr;
    }
    for (ve::Node* child : scene->getChildren()) {
        if (T* layer = dynamic_cast<T*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

class GameProbe : public ScriptProbe {
public:
    // The scene names are tested before node names, so a node called "play" cannot be found
    // through this method. "play" is also true during a match, since both run in a PlayScene.
    bool isScreenShown(const std::string& name) override
    {
        if (name == "title") return runningLayer<TitleScene>() != nullptr;
        if (name == "stage") return runningLayer<StageScene>() != nullptr;
        if (name == "play") return runningLayer<PlayScene>() != nullptr;
        if (name == "match" || name == "matchplay") {
            PlayScene* play = runningLayer<PlayScene>();
            if (play == nullptr || PlayScene::m_gamemode != 1) return false;
            return name == "match" || play->gameData().state == GAME_ST_PLAYING;
        }
        return isNodeShown(name);
    }

    bool nextSolutionMove(ScriptMove& move) override
    {
        PlayScene* play = runningLayer<PlayScene>();
        // ScriptPlayer asks again on later frames, so false can mean "not yet" as well as
        // "finished". A board with no pieces, a solved one or one with a hint playing gives no
        // move.
        if (play == nullptr || play->gameData().state != GAME_ST_PLAYING || play->gameData().ended ||
            play->solver().pieceCount == 0 || play->solver().IsSolved() || play->solver().hintPlaying) {
            return false;
        }
        // The search runs on a copy: the scene's board and history stay as they are.
        auto board = std::make_unique<StageSolver>(play->solver());
        board->Solve();
        int block = 0, rowBefore = 0, rowAfter = 0, colBefore = 0, colAfter = 0;
        // Step 0 of a fresh solution is taken on each call, so the answer follows the board as it
        // stands after earlier drags.
        if (!board->getTutorInfo(0, block, rowBefore, rowAfter, colBefore, colAfter)) {
            return false;
        }
        const TouchSprite* sprite = play->blockSprite(block);
        if (sprite == nullptr) {
            return false;
        }
        // The sprite's position is relative to its parent, so the parent does the conversion.
        const ve::Vec2 from = sprite->getParent()->convertToWorldSpace(sprite->getPosition());
        move.x1 = from.x;
        move.y1 = from.y;
        move.x2 = from.x + static_cast<float>(colAfter - colBefore) * kCellSize;
        // Rows count downwards while y grows upwards, hence the minus: going from row 1 to row 3
        // lowers y by two cells. Columns and x run the same way.
        move.y2 = from.y - static_cast<float>(rowAfter - rowBefore) * kCellSize;
        return true;
    }

    // A running match counts as online without looking at the sign-in state.
    bool isOnline() override
    {
        if (PlayScene::m_gamemode == 1 && runningLayer<PlayScene>() != nullptr) return true;
        AppManager* app = play::playApp();
        return app != nullptr && app->m_signedIn;
    }
};

}  // namespace

// Returns one shared probe, built on the first call and kept until the program exits; the caller
// must not delete it.
ScriptProbe* gameScriptProbe()
{
    static GameProbe probe;
    return &probe;
}
