// Pausing the play scene (pause button, back key, the application going to the background),
// ending the pause, and leaving the stage for the stage selection.
#include <json/value.h>

#include "app/AppManager.h"
#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "host/HostCalls.h"
#include "play/PauseLayer.h"
#include "play/PlayNavigation.h"
#include "play/PlayNodes.h"
#include "play/PlayScene.h"
#include "play/StageScene.h"

using namespace play;

namespace {

ve::Scheduler* scheduler() { return ve::Director::getInstance()->getScheduler(); }

}  // namespace

// Both directions are guarded by the state, so a repeated call does nothing: a second pause cannot
// overwrite savedState with GAME_ST_PAUSED, which would leave endPause() nothing to return to.
void PlayScene::setPaues(bool pause)
{
    GameData& data = *m_gameData;
    if (pause && data.state != GAME_ST_PAUSED) {
        if (AppManager* app = playApp()) app->m_stopMessages = true;
        childAllPauseActionScheduler(this);
        // A drag cut short by the pause puts its block back on its cell.
        m_dragDir = -1;
        m_dragCells = 0;
        reFreshBoard();
        // Only the scene's timers stop: its own listeners stay, so the back key still works.
        scheduler()->pauseTarget(this);
        // Must be read before the next line overwrites it; endPause() puts this value back.
        data.savedState = data.state;
        data.state = GAME_ST_PAUSED;
        if (m_pauseLayer) {
            m_pauseLayer->refreshSoundButtons();
            addLayer(m_pauseLayer.get(), true, 0);
        }
        getKeyListener()->setEnabled(true);
        if (m_gamemode != 0) {
            if (m_pauseLayer) m_pauseLayer->startMatchLimit();
            // The other player is told, so that a clock standing still here is explained there.
            sendPauseNotice(true);
        }
    } else if (!pause && data.state == GAME_ST_PAUSED) {
        endPause();
    }
}

// Reached from setPaues(false) and straight from the back key. It undoes the pause steps, and
// outside GAME_ST_PAUSED it returns early, so a stale savedState is never restored.
void PlayScene::endPause()
{
    GameData& data = *m_gameData;
    if (data.state != GAME_ST_PAUSED) return;
    if (m_pauseLayer) {
        m_pauseLayer->unschedule(&PauseLayer::matchLimitTimer);
        removeLayer(m_pauseLayer.get());
    }
    if (m_gamemode != 0) sendPauseNotice(false);
    childAllResumeActionScheduler(this);
    scheduler()->resumeTarget(this);
    // Written directly, without raising stateChanged, so checkGameSt() does not run the state's
    // entry step again. Paused in GAME_ST_STARTING, for example, the scene returns to it and the
    // changeGameSt timer already scheduled carries on.
    data.state = data.savedState;
    if (AppManager* app = playApp()) app->m_stopMessages = false;
}

bool PlayScene::OnClick_Pause(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!isTouchInputEnabled() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    const int state = m_gameData->state;
    // The game is ending or over here: the first two states have a delayed changeGameSt step
    // pending that moves on to the result.
    if (state == GAME_ST_MATCH_END || state == GAME_ST_STAGE_CLEAR || state == GAME_ST_OVER) return false;
    playSound("BTN_CLICK");
    setPaues(true);
    return true;
}

// A match is given up instead of paused. A single-player stage pauses unless it is already
// finished, and setPaues() ignores the call if the pause is already on.
void PlayScene::onPause()
{
    if (m_gamemode != 0) {
        matchGivesUp();
        return;
    }
    const int state = m_gameData->state;
    if (state == GAME_ST_STAGE_CLEAR || state == GAME_ST_STAGE_RESULT || state == GAME_ST_OVER) return;
    setPaues(true);
}

void PlayScene::onKeyReleased(ve::KeyCode key, ve::Event* event)
{
    if (isKeyInputActive() && key == ve::KeyCode::Back) {
        const int state = m_gameData->state;
        if (state == GAME_ST_PAUSED) {
            // While the pause layer does not accept keys, the press is dropped and the pause
            // stays.
            if (m_pauseLayer && m_pauseLayer->isKeyInputEnabled()) {
                m_pauseLayer->unschedule(&PauseLayer::pauseCheckTimer);
                endPause();
            }
        } else if (m_gamemode == 0) {
            if (state != GAME_ST_STAGE_CLEAR && state != GAME_ST_STAGE_RESULT && state != GAME_ST_OVER) {
                setPaues(true);
            }
        } else {
            matchKeyReleased();
        }
    }
    // The base class gets every key, including those handled above.
    ZvLayer::onKeyReleased(key, event);
}

void PlayScene::sendLeaveMatch()
{
    Json::Value request;
    request["command"] = "leavematch";
    zvPlayGameMessage(request);
}

void PlayScene::OnClick_Stage_End()
{
    if (m_gamemode != 0) {
        sendLeaveMatch();
        getTouchListener()->setEnabled(false);
        replaceWithTitle(1.0f);
        return;
    }
    unschedule(&PlayScene::stageHintTimer);
    m_solver->hintPlaying = false;
    m_activeTouchId = -1;
    getTouchListener()->setEnabled(false);
    // Lets only the first call start the fade; a further one would replace the scene again.
    if (m_leaving) return;
    m_leaving = true;
    replaceSceneWithFade(StageScene::scene(), 1.0f);
}
