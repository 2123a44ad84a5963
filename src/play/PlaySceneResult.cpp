// Scoring a solved single-player stage: best moves, stars and the perfect mark, progress to
// the next stage, the result pop-up with its buttons, achievements, the store-review prompt
// and the points that decide when a full-screen advertisement is shown.
#include <json/value.h>

#include "app/AppManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "host/HostCalls.h"
#include "play/PlayNavigation.h"
#include "play/PlayNodes.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"
#include "ui/PopLayer.h"
#include "util/zvutils.h"

using namespace play;

namespace {
// From the moves number's left edge to the end of its pill on the result panel, less a margin.
constexpr float kResultMovesRoom = 92.0f;
}  // namespace

// Carries a solved stage from its score to the player's next choice. The nodes built here are made
// once and kept in members; runStageResult saves the score and, through showEffectLayer, has
// showResultLayer fill them with the run's numbers and stars. The stage index moves on only after
// the panel is filled, so the next button plays the current index while retry steps back by one.
// Both buttons pass through runAfterFullAd, which either lets them act at once or puts the action
// on a timer. Stars, perfect flag and stage index are shared through m_gameData and the scene's
// members.
void PlayScene::buildResultLayer()
{
    m_resultPanel = makeSprite("game/board.png", {0.5f, 0.5f}, {240.0f, 390.0f});
    m_resultPanel->setName("resultPanel");
    m_resultLayer->addChild(m_resultPanel);
    makeButton("game/share.png", nullptr, clickHandler(&PlayScene::onClick_GoShare), {408.0f, 629.0f},
               m_resultLayer, "share");

    // Starts hidden; showResultLayer turns it on when the run was perfect.
    m_resultPerfect = makeSprite("game/result_perfect.png", {0.5f, 0.5f}, {199.0f, 480.0f});
    m_resultPerfect->setVisible(false);
    m_resultPerfect->setName("resultPerfect");
    m_resultPanel->addChild(m_resultPerfect);
    m_resultMoves = makeNumberLabel("fonts/num1.fnt", "0");
    m_resultMoves->setAnchorPoint({0.0f, 0.5f});
    m_resultMoves->setPosition(258.0f, 315.0f);
    m_resultMoves->setName("resultMoves");
    m_resultPanel->addChild(m_resultMoves);
    m_resultBest = makeNumberLabel("fonts/num2.fnt", "0");
    m_resultBest->setAnchorPoint({0.0f, 0.5f});
    m_resultBest->setPosition(197.0f, 255.0f);
    m_resultBest->setName("resultBest");
    m_resultPanel->addChild(m_resultBest);
    const float limitY[3] = {170.0f, 128.0f, 92.0f};
    for (int i = 0; i < 3; ++i) {
        m_resultLimits[i] = makeNumberLabel("fonts/num2.fnt", "0");
        m_resultLimits[i]->setAnchorPoint({0.0f, 0.5f});
        m_resultLimits[i]->setPosition(307.0f, limitY[i]);
        m_resultLimits[i]->setName("resultLimit" + std::to_string(i));
        m_resultPanel->addChild(m_resultLimits[i]);
    }
    const float starX[3] = {127.0f, 201.0f, 277.0f};
    for (int i = 0; i < 3; ++i) {
        // The empty star is a fixed frame and the filled one is its child, so hiding a fill leaves
        // the empty star in view.
        ve::Sprite* frame = makeSprite("game/star00.png", {0.5f, 0.5f}, {starX[i], 410.0f});
        m_resultPanel->addChild(frame);
        m_resultStarFills[i] = makeSprite("game/star01.png", {0.5f, 0.5f}, {47.0f, 44.0f});
        m_resultStarFills[i]->setName("resultStar" + std::to_string(i + 1));
        frame->addChild(m_resultStarFills[i]);
    }
    makeButton("game/menu.png", nullptr, clickHandler(&PlayScene::OnClick_playerresult_menu), {50.0f, 45.0f},
               m_resultLayer, "resultMenu");
    m_retryBtn = makeButton("game/retry.png", nullptr, clickHandler(&PlayScene::OnClick_playerresult_retry),
                            {140.0f, 45.0f}, m_resultLayer, "resultRetry");
    m_nextBtn = TouchSprite::create("game/next1.png", "game/next2.png", nullptr, this,
                                    clickHandler(&PlayScene::OnClick_playerresult_next));
    m_nextBtn->setPosition(333.0f, 45.0f);
    m_nextBtn->setName("resultNext");
    m_resultLayer->addChild(m_nextBtn);
    // Loops a one-second pulse that stretches the button sideways to 1.02 and then upwards to
    // 1.04, swapping axes every half second.
    m_nextBtn->runAction(ve::RepeatForever::create(
        ve::Sequence::create(ve::ScaleTo::create(0.5f, 1.02f, 1.0f), ve::ScaleTo::create(0.5f, 1.0f, 1.04f))));
}

// Runs from checkGameSt when a won single-player game reaches its result state. Records are
// written first, then the panel is shown, and the stage index advances last, because
// showResultLayer looks up the best score under the index of the stage just played.
void PlayScene::runStageResult()
{
    AppManager* app = playApp();
    if (app == nullptr) return;
    SaveData* save = app->getSaveData();
    const int level = m_levelIdx;
    const int stage = m_stageIdx;
    const int moves = movesMade();

    // A stored 0 means there is no record yet, so the first clear is always saved. After that only
    // a lower count replaces it: with 20 stored, 18 moves are saved and 22 are not.
    const int best = save->getSingleStageMovePoint(level, stage);
    if (best == 0 || best > moves) save->setSingleStageMovePoint(level, stage, moves);

    // The panel draws this run's stars from m_gameData, while the save keeps the highest count
    // reached, so a weaker replay shows fewer stars without lowering the record.
    const int stars = starsFor(level, moves, m_parMoves);
    m_gameData->stars = stars;
    if (save->getSingleStageStarPoint(level, stage) < stars) save->setSingleStageStarPoint(level, stage, stars);

    m_perfectNow = isPerfect(moves, m_parMoves);
    // The move count itself is stored as the mark; the stage selection treats a value above zero
    // as perfect.
    if (m_perfectNow) save->setSingleStagePerfectPoint(level, stage, moves);

    showEffectLayer(1, 0);

    // Clearing the last stage, index count - 1, still advances the index to count. That
    // one-past-the-end value is what the next button recognises as all stages cleared. An index
    // already at count is not raised further.
    if (level >= 0 && level < kLevelCount && m_stageIdx <= kStageCount[level] - 1) {
        m_stageIdx += 1;
        save->setQuestIndex(level, m_stageIdx);
        app->saveSaveData();
        app->setMyWinLose();
    }

    playSound("WIN");
    app->saveSaveData();
    sendLeaderBoardScore();
    // Must follow the star update above, since the achievements are judged on the star total in
    // the save.
    sendSingleAchievement();

    // The play being finished is counted before the test, so the prompt appears on the clear that
    // brings the count to kReviewPromptPlays.
    app->setReviewPlayCnt(app->getReviewPlayCnt() + 1);
    if (!app->getReviewClicked() && app->getReviewPlayCnt() >= kReviewPromptPlays) showReviewPrompt();
}

// Refills nodes that are reused for every result, so whatever an earlier result changed, such as
// visibility, opacity, scale and running actions, is set again here.
void PlayScene::showResultLayer()
{
    m_dimLayer->setVisible(false);
    m_waitingLayer->setVisible(false);
    // showEffectLayer has just hidden the overlay along with the other effect layers, so it has to
    // be turned back on with the result layer.
    m_overlayLayer->setVisible(true);
    m_resultLayer->setVisible(true);
    m_matchResultLayer->setVisible(false);
    m_retryBtn->setVisible(true);
    m_nextBtn->setVisible(true);

    const int moves = movesMade();
    int best = moves;
    // runStageResult has already saved this run, so a new record appears here as the best. Without
    // the app object the run's own count stands in.
    if (AppManager* app = playApp()) best = app->getSaveData()->getSingleStageMovePoint(m_levelIdx, m_stageIdx);
    setTextWithin(m_resultMoves, zvutils::clarify_number(moves), kResultMovesRoom);
    m_resultBest->setString(zvutils::clarify_number(best));

    // A sequence left over from an earlier result could still change the opacity or scale after
    // the reset, so it is stopped first.
    m_resultPerfect->stopAllActions();
    if (m_perfectNow) {
        m_resultPerfect->setVisible(true);
        m_resultPerfect->setOpacity(0);
        m_resultPerfect->setScale(1.0f);
        // The 0.7 second wait puts the mark after the third star, which starts at 0.5; it then
        // pops to 1.2 and settles at 1.0.
        m_resultPerfect->runAction(ve::Sequence::create(ve::DelayTime::create(0.7f), ve::FadeTo::create(0.01f, 255),
                                                        ve::ScaleTo::create(0.1f, 1.2f), ve::ScaleTo::create(0.1f, 1.0f)));
    } else {
        m_resultPerfect->setVisible(false);
    }

    // The three limits are par plus the level's margins, so they change with both stage and level.
    // The level is clamped because it indexes the table.
    const int* margin = kStarMargin[clampLevel(m_levelIdx)];
    for (int i = 0; i < 3; ++i) m_resultLimits[i]->setString(zvutils::clarify_number(m_parMoves + margin[i]));

    const float delays[3] = {0.1f, 0.3f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        ve::Sprite* fill = m_resultStarFills[i];
        fill->stopAllActions();
        fill->setVisible(false);
        // With 2 stars, fills 0 and 1 pass and fill 2 stays hidden. The fills were hidden just
        // before, so stars from an earlier result cannot remain.
        if (i + 1 > m_gameData->stars) continue;
        fill->setVisible(true);
        fill->setOpacity(0);
        fill->setScale(1.0f);
        fill->runAction(ve::Sequence::create(ve::DelayTime::create(delays[i]), ve::FadeTo::create(0.01f, 255),
                                             ve::ScaleTo::create(0.1f, 1.2f), ve::ScaleTo::create(0.1f, 1.0f)));
    }
}

// Sends the save's win count, not the moves or stars of the stage just cleared.
void PlayScene::sendLeaderBoardScore()
{
    AppManager* app = playApp();
    if (app == nullptr) return;
    Json::Value request;
    request["command"] = "changeleaderboard_multiwin";
    request["value"] = app->getSaveData()->getWin();
    zvPlayGameMessage(request);
}

// Compares the total with each threshold in turn and sends a message for all that are reached,
// including those sent after earlier stages; the registered flag is set here but not consulted.
void PlayScene::sendSingleAchievement()
{
    AppManager* app = playApp();
    if (app == nullptr) return;
    const int total = app->getSaveData()->getSingleStageStarAllTotalPoint();
    for (int i = 0; i < kAchievementCount; ++i) {
        if (total < kAchievementStars[i]) continue;
        Json::Value request;
        request["command"] = "unlockachivement";
        request["value"] = kAchievementNames[i];
        request["subvalue"] = total;
        zvPlayGameMessage(request);
        app->setAchivRegistered(i, true);
    }
}

// Relies on the caller having checked that the app object exists, as runStageResult does.
void PlayScene::showReviewPrompt()
{
    AppManager* app = playApp();
    sendTrackerInfo("GAMESCENE", "GAMEREVIEW", "VIEW", "REVIEW", 1);
    // Set when the prompt is shown, not when it is answered, so closing the dialog also keeps
    // runStageResult from asking again.
    app->setReviewClicked(true);
    const std::string message = app->getstringDataStr("reviewpop");

    PopLayer* dialog = PopLayer::create();
    if (dialog == nullptr) return;
    dialog->setName("reviewPrompt");
    dialog->hide_Back_Btn();
    dialog->setPopSize(397.0f, 338.0f);
    dialog->setMessage(message);
    ve::Sprite* background = makeSprite("common/board.png");
    // The close button is handled by the dialog itself, whereas the OK button added below calls
    // back into this scene.
    TouchSprite* close = TouchSprite::create("common/close.png", nullptr, nullptr, dialog,
                                             clickHandler(&PopLayer::OnClick_Hide));
    close->setSelectedImageAutoCreate();
    close->setAnchorPoint({0.0f, 0.0f});
    close->setPosition(background->getContentSize().width - 34.0f, background->getContentSize().height - 34.0f);
    background->addChild(close);
    dialog->setBackground(background, 0.5f, 0.5f);
    dialog->addOkBtn("common/ok.png", dialog->getPopSize().width * 0.5f, 65.0f, this,
                     popAction(&PlayScene::onClick_GameReviewEnd));
    if (ve::Node* panel = dialog->getBackground()) {
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition(240.0f, 400.0f);
    }
    addLayer(dialog, true, 0);
    playSound("POP_WARN");
}

void PlayScene::onClick_GameReviewEnd()
{
    sendTrackerInfo("GAMESCENE", "GAMEREVIEW", "SELECT", "REVIEW", 1);
    gomyapp();
}

// Called as play begins. Points add up over successive games until runAfterFullAd spends them; a
// single-player start is worth an amount set by the level, other modes a flat 6.
void PlayScene::addFullAdPointsForStart()
{
    AppManager* app = playApp();
    if (app == nullptr) return;
    const int points = m_gamemode == 0 ? fullAdPointsFor(m_levelIdx) : 6;
    app->setFullAdPoint(app->getFullAdPoint() + points);
}

// Returns false when the caller should carry on at once, which includes a missing app object. True
// means the points were spent and the given timer will do the work after kFullAdDelay, so the
// caller must not act as well.
bool PlayScene::runAfterFullAd(void (PlayScene::*timer)(float))
{
    AppManager* app = playApp();
    if (app == nullptr || app->getFullAdPoint() < kFullAdThreshold) return false;
    app->setFullAdPoint(0);
    // With 5 or fewer counted clears no advertisement is shown, yet the points are still reset and
    // the action still waits for the timer.
    if (app->getReviewPlayCnt() > 5) showFullAd();
    scheduleOnce(timer, kFullAdDelay);
    return true;
}

// Called before the board is reloaded, so that a hint timer or a held touch from the old board
// does not carry over to the new one.
void PlayScene::stopHintReplay()
{
    unschedule(&PlayScene::stageHintTimer);
    m_solver->hintPlaying = false;
    m_activeTouchId = -1;
}

bool PlayScene::OnClick_playerresult_menu(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!isTouchInputEnabled() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    playSound("BTN_CLICK");
    // Stops further presses from reaching the scene during the half-second fade.
    getTouchListener()->setEnabled(false);
    replaceWithTitle(0.5f);
    return true;
}

void PlayScene::replaceWithTitle(float seconds)
{
    // Only the first request replaces the scene; later ones find the flag set and do nothing.
    if (m_leaving) return;
    m_leaving = true;
    replaceSceneWithFade(createTitleScene(), seconds);
}

bool PlayScene::OnClick_playerresult_retry(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!isTouchInputEnabled() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    if (m_gamemode != 0) return true;
    playSound("BTN_CLICK");
    if (!runAfterFullAd(&PlayScene::OnClick_playerresult_retry_fullad_timer)) doRetry();
    return true;
}

void PlayScene::OnClick_playerresult_retry_fullad_timer(float) { doRetry(); }

// Reached directly or from the timer, so the timer is unscheduled in either case.
void PlayScene::doRetry()
{
    unschedule(&PlayScene::OnClick_playerresult_retry_fullad_timer);
    removeAllBlock();
    // Undoes the advance made by runStageResult: after clearing index 4 the index is 5, and this
    // brings it back to 4. It has to happen before resetGame, which loads the stage at the current
    // index.
    m_stageIdx -= 1;
    if (m_stageIdx < 0) m_stageIdx = 0;
    stopHintReplay();
    resetGame();
    initBoard();
}

bool PlayScene::OnClick_playerresult_next(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!isTouchInputEnabled() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    if (m_gamemode != 0) return true;
    playSound("BTN_CLICK");
    // The index equals the stage count once the last stage is cleared. Testing this before
    // runAfterFullAd keeps the points unspent and leaves the result panel up.
    if (m_levelIdx >= 0 && m_levelIdx < kLevelCount && m_stageIdx >= kStageCount[m_levelIdx]) {
        toast("All Clear!!!");
        return true;
    }
    if (!runAfterFullAd(&PlayScene::OnClick_playerresult_next_fullad_timer)) doNext();
    return true;
}

void PlayScene::OnClick_playerresult_next_fullad_timer(float) { doNext(); }

// The index already points at the following stage, so resetting the game is enough to load it.
void PlayScene::doNext()
{
    unschedule(&PlayScene::OnClick_playerresult_next_fullad_timer);
    stopHintReplay();
    resetGame();
}

bool PlayScene::onClick_GoShare(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!isTouchInputEnabled() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    sendTrackerInfo("PLAY", "GAME", "SELECT", "SHARE", 1);
    playSound("BTN_CLICK");
    goshare(4);
    return true;
}
