// The play scene's game-state machine: a state is requested by writing it into the game data
// and raising its changed flag; the per-frame check runs the immediate part of the transition,
// which may schedule the delayed part. Also the opening, the red block's exit and the start
// of a game.
#include "app/AppManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "play/PlayNodes.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"

using namespace play;

void PlayScene::checkGameStateChangeTimer(float)
{
    if (!m_gameData->stateChanged) return;
    m_gameData->stateChanged = false;
    checkGameSt();
}

void PlayScene::hideEffectLayers()
{
    m_dimLayer->setVisible(false);
    m_waitingLayer->setVisible(false);
    m_overlayLayer->setVisible(false);
}

void PlayScene::checkGameSt()
{
    GameData& data = *m_gameData;
    switch (data.state) {
    case GAME_ST_INIT:
        unschedule(&PlayScene::hideEffectLayer);
        hideEffectLayers();
        unschedule(&PlayScene::hideOppWaitEffect);
        if (m_gamemode == 0) {
            data.requestState(GAME_ST_OPENING);
        } else {
            startMatchHandshake();
        }
        break;
    case GAME_ST_MATCH_READY:
        data.requestState(GAME_ST_OPENING);
        unschedule(&PlayScene::hideEffectLayer);
        hideEffectLayers();
        break;
    case GAME_ST_OPENING:
        data.state = GAME_ST_STARTING;
        showEffectLayer(0, 0);
        scheduleOnce(&PlayScene::changeGameSt, m_gamemode == 0 ? kOpeningDelay : kMatchOpeningDelay);
        if (m_gamemode != 0) playSound("NETJOIN");
        break;
    case GAME_ST_STAGE_CLEAR:
    case GAME_ST_NEXT_MAP: {
        // The red block leaves through the gate: a plain copy slides out to the right while
        // the block's own sprite leaves the board.
        if (TouchSprite* red = blockSprite(0)) {
            ve::Sprite* leaving = makeSprite("game/block_red.png");
            leaving->setPosition(red->getPosition());
            leaving->setName("exitBlock");
            m_blockLayer->addChild(leaving);
            leaving->runAction(ve::Sequence::create(
                ve::MoveTo::create(kExitDelay, {kExitTargetX, red->getPositionY()}),
                ve::CallFuncN::create([this](ve::Node* node) { removeObject(node); })));
            for (auto it = m_blockSprites.begin(); it != m_blockSprites.end(); ++it) {
                if (*it == red) {
                    m_blockSprites.erase(it);
                    break;
                }
            }
            red->removeFromParentAndCleanup(true);
        }
        scheduleOnce(&PlayScene::changeGameSt, kExitDelay);
        break;
    }
    case GAME_ST_MATCH_END:
        scheduleOnce(&PlayScene::changeGameSt, 0.5f);
        break;
    case GAME_ST_MATCH_RESULT:
        data.state = GAME_ST_OVER;
        if (m_gamemode == 1) runMatchResult();
        break;
    case GAME_ST_STAGE_RESULT:
        data.state = GAME_ST_OVER;
        if (data.won && m_gamemode == 0) runStageResult();
        break;
    default:
        break;
    }
}

void PlayScene::changeGameSt(float)
{
    unschedule(&PlayScene::changeGameSt);
    GameData& data = *m_gameData;
    // A match whose opponent left, or that is already decided, stops where it is: the opening
    // does not start play against nobody, the map change loads no map and reports nothing, and
    // the result board a departed opponent left on the screen stays up.
    const bool stopped = m_gamemode == 1 && (m_oppOut || data.ended);
    if (stopped && (data.state == GAME_ST_STARTING || data.state == GAME_ST_NEXT_MAP)) return;
    // A match result waits for the other device's end report, so both count one verdict.
    if (m_gamemode == 1 && data.state == GAME_ST_MATCH_END && holdMatchResult()) return;
    unschedule(&PlayScene::hideEffectLayer);
    hideEffectLayers();
    switch (data.state) {
    case GAME_ST_STARTING:
        player_data_refresh();
        data.state = GAME_ST_PLAYING;
        data.gameStart(m_gamemode == 0);
        addFullAdPointsForStart();
        break;
    case GAME_ST_NEXT_MAP:
        loadNextMatchMap();
        break;
    case GAME_ST_MATCH_END:
        data.requestState(GAME_ST_MATCH_RESULT);
        break;
    case GAME_ST_STAGE_CLEAR:
        data.requestState(GAME_ST_STAGE_RESULT);
        break;
    default:
        break;
    }
}

void PlayScene::showEffectLayer(int kind, int sub)
{
    unschedule(&PlayScene::hideEffectLayer);
    hideEffectLayers();
    switch (kind) {
    case 0:
        m_dimLayer->setVisible(true);
        if (sub == 0) {
            unschedule(&PlayScene::hideOppWaitEffect);
            m_waitingLayer->setVisible(false);
        }
        break;
    case 1:
        showResultLayer();
        break;
    default:
        showMatchResultLayer(sub);
        break;
    }
}

void PlayScene::hideEffectLayer(float)
{
    unschedule(&PlayScene::hideEffectLayer);
    hideEffectLayers();
}

void PlayScene::initGame()
{
    m_activeTouchId = -1;
    GameData& data = *m_gameData;
    data.initGamedata();
    data.oppRetry = false;
    data.oppGaveUp = false;
    data.myRetry = false;
    if (m_gamemode == 1) initMatchGame();
    data.sideValue = 0;
    data.stateChanged = true;
    if (m_gamemode == 0) {
        loadStageData(m_levelIdx, m_stageIdx);
        initBoard();
        if (isTutorialStage(m_levelIdx, m_stageIdx)) {
            startTutorial();
        } else {
            m_tutorialActive = false;
        }
    }
    m_touchStart = m_touchCurrent = m_touchEnd = ve::Vec2();
}

void PlayScene::resetGame()
{
    m_activeTouchId = -1;
    GameData& data = *m_gameData;
    data.initGamedata();
    if (m_gamemode == 0) updateHeaderForStage();
    data.oppGaveUp = false;
    data.oppRetry = false;
    data.myRetry = false;
    if (m_gamemode == 0) {
        data.stateChanged = true;
        data.sideValue = 0;
        player_data_refresh();
        loadStageData(m_levelIdx, m_stageIdx);
        initBoard();
        clearTutorGhosts();
        unschedule(&PlayScene::tutorTimer);
        if (isTutorialStage(m_levelIdx, m_stageIdx)) {
            startTutorial();
        } else {
            m_tutorialActive = false;
        }
    }
    if (m_gamemode == 1) resetMatchGame();
    m_touchStart = m_touchCurrent = m_touchEnd = ve::Vec2();
}
