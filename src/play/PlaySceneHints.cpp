// The three buttons below the board (reset, hint, undo), the hint search on the worker thread
// and its replay one move per second, the hint reminder, and the tutorial of the first stage
// that shows the solver's moves one at a time.
#include "app/AppManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "play/PlayNodes.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"

using namespace play;

// Builds the bottom row according to the game mode. Mode 0 gets reset, hint and undo; other modes
// get undo alone, so m_hintBtn is left unset there and hintReminder tests it for null.
void PlayScene::buildBottomButtons()
{
    if (m_gamemode == 0) {
        m_resetBtn = makeButton("game/retry.png", "game/retry_off.png", clickHandler(&PlayScene::OnClick_Reset),
                                {50.0f, 45.0f}, m_buttonLayer, "reset");
        m_hintBtn = makeButton("game/hint.png", "game/hint_off.png", clickHandler(&PlayScene::OnClick_Hint),
                               {240.0f, 45.0f}, m_buttonLayer, "hint");
        ve::Sprite* badge = makeSprite("game/hint_spot.png", {0.5f, 0.5f}, {62.0f, 22.0f});
        m_hintBtn->addChild(badge);
        int hints = 0;
        // The count shown comes from the save data and stays 0 when there is no app.
        if (AppManager* app = playApp()) hints = app->getSaveData()->getHintCnt();
        m_hintCountLabel = makeNumberLabel("fonts/num2.fnt", std::to_string(hints));
        m_hintCountLabel->setAnchorPoint({0.5f, 0.5f});
        m_hintCountLabel->setPosition(12.0f, 12.0f);
        m_hintCountLabel->setName("hintCount");
        badge->addChild(m_hintCountLabel);
    }
    m_undoBtn = makeButton("game/undo.png", "game/undo_off.png", clickHandler(&PlayScene::OnClick_Undo),
                           {430.0f, 45.0f}, m_buttonLayer, "undo");
    if (m_gamemode == 0) {
        // The mark sits on the same spot as the hint button, (240, 45), and starts hidden.
        m_hintPlayingMark = makeSprite("game/hintplay.png", {0.5f, 0.5f}, {240.0f, 45.0f});
        m_hintPlayingMark->setVisible(false);
        m_hintPlayingMark->setName("hintPlaying");
        m_buttonLayer->addChild(m_hintPlayingMark);
    }
}

// Shared gate for the three buttons. hintPlaying covers the search as well as the replay, so
// neither undo nor reset can change the board while a solution is being sought or shown.
bool PlayScene::boardButtonsUsable() const
{
    return isTouchInputEnabled() && !m_solver->hintPlaying && m_gameData->state == GAME_ST_PLAYING &&
           !m_tutorialActive;
}

// --- hint ---------------------------------------------------------------------------------------

bool PlayScene::OnClick_Hint(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!boardButtonsUsable() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    startHint();
    return true;
}

// Starts a hint in a fixed order: refuse if none is left, reset the board, hand a copy to the
// worker, lock the buttons through hintPlaying, then spend and save one hint. From there
// readSolveThread polls for the answer and stageHintTimer replays it.
void PlayScene::startHint()
{
    AppManager* app = playApp();
    if (app == nullptr || app->getSaveData()->getHintCnt() <= 0) return;
    // A board without blocks (a stage that could not be read) has nothing to hint at.
    if (m_solver->pieceCount == 0) return;
    // A worker given up on after the time-out may still be searching its copy of an earlier
    // board. Starting another would wait for it on this thread, so the request is refused
    // (and costs nothing) until that search has ended.
    bool solved = false;
    if (m_solveAbandoned && !m_solveThread->isFinished(solved)) return;
    m_solveAbandoned = false;

    // The reset comes before the worker's copy is taken, so the search begins at the same starting
    // position from which the moves are later replayed.
    m_solver->resetBlock();
    reFreshBoard();
    player_data_refresh();

    m_solvePolls = 0;
    // Clearing an old poll first makes the isScheduled test below reliable: the poll is scheduled
    // afterwards only if the worker started this time.
    unschedule(&PlayScene::readSolveThread);
    // The worker searches its own copy of the board; this board is only read here.
    if (m_solveThread->start(*m_solver)) schedule(&PlayScene::readSolveThread, kSolvePollInterval);
    m_solver->hintPlaying = true;
    m_solver->hintStep = 1;
    if (!isScheduled(&PlayScene::readSolveThread)) {
        // No worker thread could be started: the hint ends at once, still spent.
        m_solver->hintPlaying = false;
    }
    player_data_refresh();
    app->getSaveData()->setHintCnt(app->getSaveData()->getHintCnt() - 1);
    app->saveSaveData();
    player_data_refresh();
}

// Polls the worker. While the search runs, touches are off and the waiting layer is up. Once it
// has finished or been abandoned, polling stops, touches return, and the replay starts or the hint
// ends.
void PlayScene::readSolveThread(float)
{
    bool solved = false;
    // An abandoned search is not asked for its state, so an answer that arrives just after the
    // time-out is still dropped.
    const bool finished = !m_solveAbandoned && m_solveThread->isFinished(solved);
    if (finished || m_solveAbandoned) {
        unschedule(&PlayScene::readSolveThread);
        getTouchListener()->setEnabled(true);
        m_waitingLayer->setVisible(false);
        unschedule(&PlayScene::stageHintTimer);
        // The replay needs three things: a finished search, a solution, and a successful copy into
        // this board's solver. If one fails, hintPlaying is cleared, otherwise the buttons would
        // stay locked.
        if (finished && solved && m_solveThread->copyResultTo(*m_solver)) {
            schedule(&PlayScene::stageHintTimer, kHintStepInterval);
        } else {
            m_solver->hintPlaying = false;
            player_data_refresh();
        }
        return;
    }
    getTouchListener()->setEnabled(false);
    m_waitingLayer->setVisible(true);
    // The count is tested before it is raised. With a limit of 3, the fourth unfinished poll sees
    // 3 and abandons the worker, and the fifth takes the ending branch above.
    if (m_solvePolls >= kSolveTimeoutTicks) {
        // Give up: the worker keeps its own copy busy until its search ends; its result is
        // never used. The next poll ends the hint.
        m_solveThread->abandon();
        m_solveAbandoned = true;
    }
    ++m_solvePolls;
}

// Plays one solution move per tick through hintBlock, which returns false when no more follow.
// That last tick points an arrow at block 0 and releases the buttons.
void PlayScene::stageHintTimer(float)
{
    const bool more = m_solver->hintBlock();
    reFreshBoard();
    player_data_refresh();
    if (more) return;
    if (TouchSprite* red = blockSprite(0)) {
        ve::Sprite* arrow = makeSprite("tutorial/arrow_r.png");
        arrow->setOpacity(128);
        arrow->setName("hintArrow");
        arrow->setPosition(moveArrowSpot(red->getContentSize(), true, {1.0f, 0.0f}));
        red->addChild(arrow);
        // The arrow lives 2.5 seconds, a 0.5 second delay plus a 2 second blink, and then removes
        // itself from the block.
        arrow->runAction(ve::Sequence::create(ve::DelayTime::create(0.5f), ve::Blink::create(2.0f, 1),
                                              ve::RemoveSelf::create()));
    }
    unschedule(&PlayScene::stageHintTimer);
    m_solver->hintPlaying = false;
    player_data_refresh();
}

// Pulses the hint button once the player has gone past the par plus the last star margin of the
// level. With a par of 10 and a margin of 5, move 15 stays quiet and move 16 pulses.
void PlayScene::hintReminder()
{
    AppManager* app = playApp();
    if (app == nullptr || m_hintBtn == nullptr) return;
    const int limit = m_parMoves + kStarMargin[clampLevel(m_levelIdx)][2];
    if (movesMade() <= limit || app->getSaveData()->getHintCnt() <= 0 || m_solver->hintPlaying ||
        m_gameData->state != GAME_ST_PLAYING || m_tutorialActive) {
        return;
    }
    // A pulse cut short could leave the button enlarged, so the scale is put back to 1 before the
    // next starts.
    m_hintBtn->stopAllActions();
    m_hintBtn->setScale(1.0f);
    m_hintBtn->runAction(ve::Repeat::create(
        ve::Sequence::create(ve::ScaleTo::create(0.15f, 1.1f), ve::DelayTime::create(0.01f), ve::ScaleTo::create(0.15f, 1.0f)),
        2));
}

// --- undo and reset -----------------------------------------------------------------------------

bool PlayScene::OnClick_Undo(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!boardButtonsUsable() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    unschedule(&PlayScene::stageHintTimer);
    m_solver->hintPlaying = false;
    const int undone = m_solver->undoBlock();
    reFreshBoard();
    // In a match an undo is reported like a move, so the other device shifts the same block back
    // and gets the current move count.
    if (m_gamemode == 1) reportMatchMove(undone);
    player_data_refresh();
    return true;
}

bool PlayScene::OnClick_Reset(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!boardButtonsUsable() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    unschedule(&PlayScene::stageHintTimer);
    m_solver->hintPlaying = false;
    m_solver->resetBlock();
    reFreshBoard();
    player_data_refresh();
    return true;
}

// --- tutorial -----------------------------------------------------------------------------------

void PlayScene::startTutorial()
{
    m_tutorStep = 0;
    m_tutorBlock = m_tutorFromRow = m_tutorToRow = m_tutorFromCol = m_tutorToCol = 0;
    m_tutorWaiting = false;
    m_tutorialActive = true;
    m_solver->Solve();
    tutorTimer(0.0f);
}

void PlayScene::clearTutorGhosts()
{
    for (ve::Sprite* ghost : m_tutorGhosts) ghost->removeFromParentAndCleanup(true);
    m_tutorGhosts.clear();
}

// Shows the current tutorial move and repeats it every kTutorRepeat until the step changes. When
// getTutorInfo has no move for the step, the timer stays unscheduled.
void PlayScene::tutorTimer(float)
{
    m_tutorWaiting = m_solver->getTutorInfo(m_tutorStep, m_tutorBlock, m_tutorFromRow, m_tutorToRow,
                                            m_tutorFromCol, m_tutorToCol);
    // Unscheduling and scheduling again restarts the interval, so a direct call from
    // judgeTutorialMove gets a full wait before the next repeat.
    unschedule(&PlayScene::tutorTimer);
    if (!m_tutorWaiting) return;
    schedule(&PlayScene::tutorTimer, kTutorRepeat);

    const TutorialMove look = tutorialMoveLook(m_tutorFromRow, m_tutorToRow, m_tutorFromCol, m_tutorToCol);
    TouchSprite* block = blockSprite(m_tutorBlock);
    if (block == nullptr) return;

    ve::Sprite* arrow = makeSprite(look.arrowImage);
    arrow->setOpacity(128);
    arrow->setName("tutorArrow");
    arrow->setPosition(moveArrowSpot(block->getContentSize(), m_tutorBlock == 0, look.handTravel));
    block->addChild(arrow);
    arrow->runAction(ve::Sequence::create(ve::Blink::create(2.0f, 1), ve::RemoveSelf::create()));

    ve::Sprite* hand = makeSprite("tutorial/hand.png");
    hand->setOpacity(128);
    hand->setName("tutorHand");
    hand->setPosition(block->getPositionX() + 60.0f, block->getPositionY() - 60.0f);
    m_tutorialLayer->addChild(hand);
    hand->runAction(ve::Sequence::create(ve::MoveBy::create(1.0f, look.handTravel), ve::RemoveSelf::create()));

    // Arrow and hand remove themselves and are made anew at each repeat. The ghost on the target
    // cell stays, so it is created only when the list is empty.
    if (m_tutorGhosts.empty()) {
        auto* piece = static_cast<Piece*>(block->getUserData());
        ve::Sprite* ghost = makeSprite(blockImage(*piece));
        ghost->setPosition(blockPositionAt(m_tutorToRow, m_tutorToCol, piece->length, piece->horizontal));
        ghost->setOpacity(64);
        ghost->setName("tutorGhost");
        m_tutorGhosts.push_back(ghost);
        m_tutorialLayer->addChild(ghost);
    }
}

// Judges a finished drag against the target cell. A match moves to the next step; another cell is
// undone and the same step is shown again. A block dropped where it started counts as neither.
void PlayScene::judgeTutorialMove(TouchSprite* sprite)
{
    auto* piece = static_cast<Piece*>(sprite->getUserData());
    if (piece != nullptr && sprite->getPosition() != m_dragStartPos) {
        if (piece->row == m_tutorToRow && piece->col == m_tutorToCol) {
            m_tutorStep += 1;
            unschedule(&PlayScene::tutorTimer);
            // The old ghost must go before tutorTimer runs below, or the next step would get no
            // ghost of its own.
            clearTutorGhosts();
        } else {
            m_solver->undoBlock();
            reFreshBoard();
            // A wrong move that happened to solve the board is taken back with its clear.
            if (m_gameData->state == GAME_ST_STAGE_CLEAR && m_gameData->stateChanged) {
                m_gameData->state = GAME_ST_PLAYING;
                m_gameData->stateChanged = false;
                m_gameData->won = false;
            }
            player_data_refresh();
        }
    }
    tutorTimer(0.0f);
}
