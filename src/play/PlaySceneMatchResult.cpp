// The match result board: the verdict, both players' maps solved and total moves with their
// own verdicts, the reward badge of a win, counting the outcome in the save record and both
// player records, the leaderboard score and achievements of a win, and the rematch, which
// starts only once both players asked for it.
#include <json/value.h>

#include "app/AppManager.h"
#include "host/HostCalls.h"
#include "multiplayer/MatchMessages.h"
#include "multiplayer/PlayerDataInfo.h"
#include "play/MatchFlag.h"
#include "play/PlayNavigation.h"
#include "play/PlayNodes.h"
#include "play/PlayScene.h"
#include "util/zvutils.h"

using namespace play;
using match::MatchVerdict;

namespace {

// Frames of the verdict sprites: win, lose, draw.
int verdictFrame(MatchVerdict verdict)
{
    // The numbers follow the order in which verdictSprite is given its images. A draw leaves the
    // switch and takes the last frame.
    switch (verdict) {
    case MatchVerdict::Won:
        return 0;
    case MatchVerdict::Lost:
        return 1;
    case MatchVerdict::Drawn:
        break;
    }
    return 2;
}

// Turns this player's verdict into the opponent's: a win becomes a loss and the reverse, while a
// draw is the same for both.
MatchVerdict mirrored(MatchVerdict verdict)
{
    if (verdict == MatchVerdict::Won) return MatchVerdict::Lost;
    if (verdict == MatchVerdict::Lost) return MatchVerdict::Won;
    return verdict;
}

// The order of the images fixes the tile indexes that verdictFrame returns, and the null pointer
// ends the list. The result may be null, so callers test it before use.
TiledSprite* verdictSprite(const char* win, const char* lose, const char* draw, const ve::Vec2& position)
{
    TiledSprite* sprite = TiledSprite::create(win, lose, draw, nullptr);
    if (sprite == nullptr) return nullptr;
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(position);
    return sprite;
}

}  // namespace

// Builds the result board once with empty names and zeros; showMatchResultLayer fills it for each
// match. Title and columns are placed in the board's coordinates, the badge and the buttons in
// those of the layer.
void PlayScene::buildMatchResultLayer()
{
    ve::Sprite* board = makeSprite("common/board.png", {0.5f, 0.5f}, {240.0f, 400.0f});
    board->setName("matchBoard");
    m_matchResultLayer->addChild(board);
    m_matchTitle = verdictSprite("multi/result_win.png", "multi/result_lose.png", "multi/result_draw.png",
                                 {198.0f, 278.0f});
    if (m_matchTitle) {
        m_matchTitle->setName("matchVerdict");
        board->addChild(m_matchTitle);
    }
    m_rewardBadge = makeSprite("multi/reward.png", {0.5f, 0.5f}, {240.0f, 160.0f});
    m_rewardBadge->setName("rewardBadge");
    m_matchResultLayer->addChild(m_rewardBadge);

    // Side 0 is this player and side 1 the opponent, in every array of two filled below.
    const float columnX[2] = {99.0f, 298.0f};
    for (int side = 0; side < 2; ++side) {
        const std::string suffix = side == 0 ? "Me" : "Opp";
        ve::Sprite* column = makeSprite("multi/result_info.png", {0.5f, 0.5f}, {columnX[side], 125.0f});
        column->setName("resultColumn" + suffix);
        board->addChild(column);
        m_resultColumns[side] = column;
        m_resultNames[side] = ve::Label::createWithSystemFont("", "", 16.0f);
        m_resultNames[side]->setAnchorPoint({0.5f, 0.5f});
        m_resultNames[side]->setPosition(87.0f, 160.0f);
        m_resultNames[side]->setName("resultName" + suffix);
        column->addChild(m_resultNames[side]);
        m_resultMaps[side] = makeNumberLabel("fonts/num2.fnt", "0");
        m_resultMaps[side]->setAnchorPoint({0.5f, 0.5f});
        m_resultMaps[side]->setPosition(87.0f, 106.0f);
        m_resultMaps[side]->setName("resultMaps" + suffix);
        column->addChild(m_resultMaps[side]);
        m_resultTotals[side] = makeNumberLabel("fonts/num2.fnt", "0");
        m_resultTotals[side]->setAnchorPoint({0.5f, 0.5f});
        m_resultTotals[side]->setPosition(87.0f, 38.0f);
        m_resultTotals[side]->setName("resultTotal" + suffix);
        column->addChild(m_resultTotals[side]);
        // Each small verdict stands 60 to the right of its number and 17 below it: 147, 89 for the
        // maps at 87, 106, and 147, 21 for the moves at 87, 38.
        m_mapsVerdicts[side] = verdictSprite("multi/result_win_mini.png", "multi/result_lose_mini.png",
                                             "multi/result_draw_mini.png", {147.0f, 89.0f});
        if (m_mapsVerdicts[side]) {
            m_mapsVerdicts[side]->setName("mapsVerdict" + suffix);
            column->addChild(m_mapsVerdicts[side]);
        }
        m_movesVerdicts[side] = verdictSprite("multi/result_win_mini.png", "multi/result_lose_mini.png",
                                              "multi/result_draw_mini.png", {147.0f, 21.0f});
        if (m_movesVerdicts[side]) {
            m_movesVerdicts[side]->setName("movesVerdict" + suffix);
            column->addChild(m_movesVerdicts[side]);
        }
    }
    makeButton("game/menu.png", nullptr, clickHandler(&PlayScene::OnClick_multiresult_menu), {50.0f, 45.0f},
               m_matchResultLayer, "matchMenu");
    // Unlike the menu button this one is kept, because it is hidden when the room is gone.
    m_matchRetryBtn = makeButton("multi/retry.png", nullptr, clickHandler(&PlayScene::OnClick_multiresult_retry),
                                 {430.0f, 45.0f}, m_matchResultLayer, "matchRetry");
}

// Fills the board from the game data and shows it. The verdict is 0 for a win, 1 for a draw and
// anything else for a loss, which is not the order of the sprite frames.
void PlayScene::showMatchResultLayer(int verdict)
{
    // With neither title nor columns the board was never built. The title alone would not tell, as
    // its creation may fail while the columns exist.
    if (m_matchTitle == nullptr && m_resultColumns[0] == nullptr) return;
    const GameData& data = *m_gameData;
    m_dimLayer->setVisible(false);
    m_waitingLayer->setVisible(false);
    m_overlayLayer->setVisible(true);
    m_resultLayer->setVisible(false);
    m_matchResultLayer->setVisible(true);

    // Flags and names are set here: a rematch may follow a new "sendsavedata".
    const std::string countries[2] = {data.m_me->m_country, data.m_opp->m_country};
    for (int side = 0; side < 2; ++side) {
        // The columns outlive a rematch, so the flag of the previous result is taken off before
        // the new one is added.
        if (ve::Node* old = m_resultColumns[side]->getChildByName("resultFlag")) old->removeFromParent();
        ve::Sprite* flag = makeFlagSprite(countries[side]);
        flag->setPosition(87.0f, 184.0f);
        flag->setName("resultFlag");
        m_resultColumns[side]->addChild(flag);
    }
    AppManager* app = playApp();
    m_resultNames[0]->setString(app ? app->getstringDataStr("playerme") : std::string());
    m_resultNames[1]->setString(data.m_opp->m_name);

    m_resultMaps[0]->setString(zvutils::clarify_number(data.myMapIdx));
    m_resultMaps[1]->setString(zvutils::clarify_number(data.oppMapIdx));
    const int64_t myTotal = match::totalMoves(data.myMoves);
    const int64_t oppTotal = match::totalMoves(data.oppMoves);
    m_resultTotals[0]->setString(zvutils::clarify_number(myTotal));
    m_resultTotals[1]->setString(zvutils::clarify_number(oppTotal));

    // Maps decide first, and the moves verdict is shown only when they are level. At 2 maps each,
    // totals of 30 and 25 moves get their verdicts; at 3 maps against 2 they are hidden, though
    // the totals still show.
    const MatchVerdict maps = match::compareCounts(data.myMapIdx, data.oppMapIdx, false);
    const MatchVerdict moves = match::compareCounts(myTotal, oppTotal, true);
    const bool movesCount = maps == MatchVerdict::Drawn;
    for (int side = 0; side < 2; ++side) {
        if (m_mapsVerdicts[side]) m_mapsVerdicts[side]->setTileIndex(verdictFrame(side == 0 ? maps : mirrored(maps)));
        if (m_movesVerdicts[side]) {
            m_movesVerdicts[side]->setVisible(movesCount);
            m_movesVerdicts[side]->setTileIndex(verdictFrame(side == 0 ? moves : mirrored(moves)));
        }
    }
    // Without the room sendRetry sends nothing, so a rematch could not be agreed on and the button
    // is hidden.
    if (m_matchRetryBtn) m_matchRetryBtn->setVisible(!matchRoomGone());
    // A question about waiting for the opponent has no place over a result. If it is open, closing
    // it also starts the pings again while the room exists.
    closePingErrorDialog();

    // Translates the verdict to a frame: win 0 stays 0, draw 1 becomes 2 and loss becomes 1.
    if (m_matchTitle) m_matchTitle->setTileIndex(verdict == 0 ? 0 : (verdict == 1 ? 2 : 1));
    m_rewardBadge->setVisible(verdict == 0);
}

// Adds one outcome to the save record, the app's own player record if there is one, and the record
// used by this match. Nothing here notices a second call, so each match must be counted once. The
// values are those of showMatchResultLayer; matchSceneDestroyed passes 2 for a match left early.
void PlayScene::countMatchOutcome(int verdict)
{
    AppManager* app = playApp();
    if (app == nullptr) return;
    SaveData* save = app->getSaveData();
    PlayerDataInfo* mine = app->m_myInfo.get();
    PlayerGameInfo& me = *m_gameData->m_me;
    if (verdict == 0) {
        save->setWin(save->getWin() + 1);
        // A win also earns one hint.
        save->setHintCnt(save->getHintCnt() + 1);
        if (mine) mine->m_win += 1;
        me.m_win += 1;
    } else if (verdict == 1) {
        save->setDraw(save->getDraw() + 1);
        if (mine) mine->m_draw += 1;
        me.m_draw += 1;
    } else {
        save->setLose(save->getLose() + 1);
        if (mine) mine->m_lose += 1;
        me.m_lose += 1;
    }
    // Saved only after the counters have changed, so that the record written holds this outcome.
    app->saveSaveData();
    app->setMyWinLose();
}

// Ends a match by its flags. The draw flag is tested before the won flag, and with neither set the
// match is lost, which is how matchGivesUp leaves them.
void PlayScene::runMatchResult()
{
    unschedule(&PlayScene::changeGameSt);
    const GameData& data = *m_gameData;
    if (data.draw) {
        showEffectLayer(2, 1);
        countMatchOutcome(1);
    } else if (data.won) {
        showMatchWin();
    } else {
        showEffectLayer(2, 2);
        countMatchOutcome(2);
        playSound("GAMEOVER_LOSE");
    }
    // Sent after the counting above, so the figures include this match. Without a room there is
    // nobody to send them to.
    if (AppManager* app = playApp(); app != nullptr && !matchRoomGone()) app->sendMyWinLose();
}

// Everything that belongs to a win, kept together because onSetData also calls it directly when
// the opponent leaves a running match. The outcome must be counted first: sendMultiAchievement
// reads the number of wins, and a threshold of 10 is met by the win that raises 9 to 10.
void PlayScene::showMatchWin()
{
    showEffectLayer(2, 0);
    countMatchOutcome(0);
    sendLeaderBoardScore();
    sendMultiAchievement();
    playSound("WIN");
}

// Reports every achievement whose number of wins has been reached, not just a newly reached one,
// so earlier ones are sent again with each win. Rows not reached are skipped one by one, so the
// table need not be sorted.
void PlayScene::sendMultiAchievement()
{
    AppManager* app = playApp();
    if (app == nullptr || !app->m_myInfo) return;
    const int wins = app->m_myInfo->m_win;
    for (int row = 0; row < match::kMatchAchievementCount; ++row) {
        if (wins < match::kMatchAchievementWins[row]) continue;
        Json::Value request(Json::objectValue);
        request["command"] = "unlockachivement";
        request["value"] = match::kMatchAchievementNames[row];
        request["subvalue"] = wins;
        zvPlayGameMessage(request);
        // The rows occupy consecutive slots: row 2 is registered at the first slot plus 2.
        app->setAchivRegistered(match::kMatchAchievementFirstSlot + row, true);
    }
}

// --- rematch ------------------------------------------------------------------------------------

bool PlayScene::OnClick_multiresult_menu(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside)
{
    // The match result's menu button leaves for the title as the single-play one does.
    return OnClick_playerresult_menu(sender, touch, event, tag, inside);
}

// Asks for a rematch when the touch ends inside the button. It returns false for a touch it does
// not take, and true for one it handles or ignores on purpose.
bool PlayScene::OnClick_multiresult_retry(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!isTouchInputEnabled() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    playSound("BTN_CLICK");
    GameData& data = *m_gameData;
    // One request per match: a further press makes the click sound but sends nothing.
    if (data.myRetry) return true;
    m_waitingLayer->setVisible(true);
    scheduleOnce(&PlayScene::hideOppWaitEffect, kOppWaitTime);
    sendRetry();
    toast("Wait for other players.");
    data.myRetry = true;
    // Here the opponent asked first, so both have now agreed. Otherwise its request starts the
    // rematch when it arrives, through setOppRetry.
    if (data.ended && data.oppRetry) startRematch();
    return true;
}

void PlayScene::sendRetry()
{
    if (!matchRoomGone()) zvPlayGameMessage(match::sendMessageRequest(match::commandMessage(match::MatchCommand::Retry)));
}

// Common end of every path to a rematch. The poll timer is stopped first, or it could start the
// game a second time, and the finger being followed is forgotten so that an old touch moves
// nothing on the new board.
void PlayScene::startRematch()
{
    unschedule(&PlayScene::setOppRetryCheckTimer);
    stopHintReplay();
    m_activeTouchId = -1;
    resetGame();
}

// Records the opponent's wish. After the match has ended it starts the rematch if this player
// asked too. If the request arrives before this side has ended, a timer looks again until both
// conditions hold. A false flag starts nothing.
void PlayScene::setOppRetry(bool flag)
{
    GameData& data = *m_gameData;
    data.oppRetry = flag;
    if (data.ended) {
        if (data.myRetry && flag) startRematch();
    } else if (flag) {
        schedule(&PlayScene::setOppRetryCheckTimer, kRetryPollInterval);
    }
}

// Keeps running until the match has ended and both wishes stand; startRematch then unschedules it.
// If the opponent's wish is withdrawn meanwhile, it simply goes on waiting.
void PlayScene::setOppRetryCheckTimer(float)
{
    const GameData& data = *m_gameData;
    if (!data.ended || !data.myRetry || !data.oppRetry) return;
    startRematch();
}
