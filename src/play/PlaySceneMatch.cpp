// The play scene's match: the time gauge and warning frame, the start handshake on three
// shared maps, every local move and map change reported to the other device, the two clocks
// that run only while playing, the result rule, and what the other device's messages do.
#include "app/AppManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Scale9Sprite.h"
#include "host/HostCalls.h"
#include "multiplayer/MatchMessages.h"
#include "multiplayer/MatchVerdict.h"
#include "multiplayer/PlayerDataInfo.h"
#include "play/PauseLayer.h"
#include "play/PlayNodes.h"
#include "play/PlayScene.h"
#include "util/zvutils.h"

using namespace play;
using match::MatchCommand;

namespace {

void sendToOpponent(const Json::Value& payload) { zvPlayGameMessage(match::sendMessageRequest(payload)); }

// Shared by matchDecided, matchInFinalState and the Pause case of onMessage, so all of them agree
// on which states count as the end of a match.
bool isFinalState(int state)
{
    return state == GAME_ST_MATCH_END || state == GAME_ST_MATCH_RESULT || state == GAME_ST_OVER;
}

}  // namespace

// --- header -----------------------------------------------------------------------------------

void PlayScene::buildMatchHeader()
{
    m_gaugeBg = makeSprite("multi/gage_bg.png", {0.5f, 0.5f}, {215.0f, 42.0f});
    m_gaugeBg->setName("gauge");
    m_boardLayer->addChild(m_gaugeBg);
    const float middle = m_gaugeBg->getContentSize().height / 2.0f;
    // The bar is anchored at its left edge, so when checkTimer narrows its texture rect the right
    // end moves in and the left end stays put.
    m_gaugeBar = makeSprite("multi/gage_bar.png", {0.0f, 0.5f}, {33.0f, middle});
    m_gaugeBar->setName("gaugeBar");
    m_gaugeBg->addChild(m_gaugeBar);
    m_gaugeIcon = makeSprite("multi/gage_time.png", {0.5f, 0.5f}, {0.0f, middle});
    m_gaugeIcon->setName("gaugeIcon");
    m_gaugeBg->addChild(m_gaugeIcon);
    // A second copy of the icon sits exactly on the first and pulses all the time. It starts
    // hidden; checkTimer and stopTimeWarning only swap which of the two is visible.
    m_gaugeIconWarn = makeSprite("multi/gage_time.png", {0.5f, 0.5f}, {0.0f, middle});
    m_gaugeIconWarn->setName("gaugeIconWarn");
    m_gaugeIconWarn->setVisible(false);
    m_gaugeBg->addChild(m_gaugeIconWarn);
    m_gaugeIconWarn->runAction(ve::RepeatForever::create(
        ve::Sequence::create(ve::ScaleTo::create(0.15f, 1.1f), ve::ScaleTo::create(0.15f, 1.0f))));

    // The frame is stretched over the 480 x 800 area around its centre. One blink is 0.05 s up and
    // 0.95 s down, a full second, the same period as the repeat of the warning sound.
    ve::Scale9Sprite* frame = ve::Scale9Sprite::create("multi/warning.png", ve::Rect(60.0f, 60.0f, 30.0f, 30.0f));
    if (frame != nullptr) {
        frame->setPreferredSize({480.0f, 800.0f});
        frame->setPosition(240.0f, 400.0f);
        frame->setName("warningFrame");
        frame->setVisible(false);
        m_controlLayer->addChild(frame);
        frame->runAction(ve::RepeatForever::create(
            ve::Sequence::create(ve::FadeTo::create(0.05f, 255), ve::FadeTo::create(0.95f, 0))));
        // Stays null when the frame could not be created, which is why checkTimer tests it before
        // each use.
        m_warningFrame = frame;
    }

    m_pingIcon = TiledSprite::create("game/ping0.png", "game/ping1.png", "game/ping2.png", "game/ping3.png",
                                     "game/ping4.png", nullptr);
    if (m_pingIcon != nullptr) {
        m_pingIcon->setAnchorPoint({0.5f, 0.5f});
        m_pingIcon->setPosition(240.0f, 788.0f);
        m_pingIcon->setName("pingIcon");
        // The level doubles as the tile index: it starts at 4, which shows ping4.png, and each
        // PingAck sets it anew.
        m_pingIcon->setTileIndex(m_pingLevel);
        m_boardLayer->addChild(m_pingIcon);
    }
}

// Brings gauge, icons, frame and sound in line with the local player's clock. updateMatch calls it
// on every update, and resetMatchGame and endMatchByRule call it once more, so it has to be
// harmless when repeated.
void PlayScene::checkTimer()
{
    GameData& data = *m_gameData;
    AppManager* app = playApp();
    if (data.running) {
        const float left = data.m_me->getRemainTimePercent(data.m_me->m_side);
        // The value is used as a fraction of the full time: with the 80 second limit, 0.15 puts
        // the start of the warning at 12 seconds left.
        if (left < kTimeWarnFraction) {
            // m_timeWarn lets the sound and its one-second repeat start once per warning; without
            // it each update would start another sound.
            if (!m_timeWarn) {
                m_timeWarn = true;
                m_timeWarnSound = app != nullptr ? app->playSoundEffect("TIME_WARN") : 0;
                schedule(&PlayScene::timewarnMyCB, 1.0f);
                if (m_gaugeIcon) m_gaugeIcon->setVisible(false);
                if (m_gaugeIconWarn) m_gaugeIconWarn->setVisible(true);
            }
        } else {
            // Runs on every update outside the warning span, so a clock set back to full also ends
            // a warning that was still on.
            stopTimeWarning();
        }
        if (m_gaugeBar) {
            const ve::Rect rect = m_gaugeBar->getTextureRect();
            // The clock can run below zero, and a negative width must not reach the texture rect.
            // Half the time left gives 0.5 * 300 = 150 units of bar.
            const float fraction = left < 0.0f ? 0.0f : left;
            m_gaugeBar->setTextureRect(ve::Rect(rect.origin.x, rect.origin.y, fraction * kGaugeWidth, rect.size.height));
        }
        if (m_warningFrame) m_warningFrame->setVisible(m_timeWarn);
        return;
    }
    if (m_warningFrame) m_warningFrame->setVisible(false);
    stopTimeWarning();
}

// Puts every part of the warning back to its idle state, so it may be called when no warning is
// on. Sounds are stopped before their ids are dropped, because the ids are the only handle on
// them.
void PlayScene::stopTimeWarning()
{
    AppManager* app = playApp();
    if (app != nullptr) {
        if (m_timeWarnSound != static_cast<unsigned>(-1)) app->stopSoundEffect(static_cast<int>(m_timeWarnSound));
        for (const unsigned id : m_timeWarnRepeats) app->stopSoundEffect(static_cast<int>(id));
    }
    // The state is reset even without an application manager, so the next warning starts with no
    // ids from this one.
    m_timeWarnRepeats.clear();
    m_timeWarn = false;
    m_timeWarnSound = static_cast<unsigned>(-1);
    unschedule(&PlayScene::timewarnMyCB);
    if (m_gaugeIcon) m_gaugeIcon->setVisible(true);
    if (m_gaugeIconWarn) m_gaugeIconWarn->setVisible(false);
}

void PlayScene::timewarnMyCB(float)
{
    AppManager* app = playApp();
    if (app == nullptr) return;
    const unsigned id = app->playSoundEffect("TIME_WARN");
    // An id of 0 is not kept, so stopTimeWarning has no entry to stop for it.
    if (id != 0) m_timeWarnRepeats.push_back(id);
}

void PlayScene::hideOppWaitEffect(float)
{
    unschedule(&PlayScene::hideOppWaitEffect);
    m_waitingLayer->setVisible(false);
}

// --- start ------------------------------------------------------------------------------------

void PlayScene::initMatchGame()
{
    // Both devices run this with opposite start flags: the host takes side 0 and sees the opponent
    // on side 1, the other device the reverse, so the two agree on who is on which side.
    GameData& data = *m_gameData;
    AppManager* app = playApp();
    const bool host = app != nullptr && app->getStartFlag();
    data.m_me->resetGameTime(kMatchTimeLimit);
    data.m_opp->resetGameTime(kMatchTimeLimit);
    data.m_me->m_side = data.m_me->m_side2 = host ? 0 : 1;
    data.m_opp->m_side = data.m_opp->m_side2 = host ? 1 : 0;
    data.m_oppSide = data.m_opp->m_side;
    resetEndReports();
}

// Prepares a rematch on the same scene: clocks back to 80 seconds, both rematch wishes and the
// give-up flag cleared, warning and end reports reset. No maps are chosen here; they come with the
// next start message.
void PlayScene::resetMatchGame()
{
    GameData& data = *m_gameData;
    AppManager* app = playApp();
    const bool host = app != nullptr && app->getStartFlag();
    data.m_me->resetGameTime(kMatchTimeLimit);
    data.m_opp->resetGameTime(kMatchTimeLimit);
    data.myRetry = false;
    setOppRetry(false);
    setGiveup(false);
    int side = host ? 0 : 1;
    // After a finished match the players swap sides. The old side is read before it is
    // overwritten: a host that was on 0 goes to 1 while the other device goes from 1 to 0, so the
    // sides stay opposite.
    if (data.over) side = data.m_me->m_side == 0 ? 1 : 0;
    data.m_me->m_side = data.m_me->m_side2 = side;
    data.m_opp->m_side = data.m_opp->m_side2 = side == 0 ? 1 : 0;
    data.m_oppSide = data.m_opp->m_side;
    stopTimeWarning();
    resetEndReports();
    checkTimer();
    // The result board goes now on both sides: the host's next start reaches the other player
    // only later, and until then its rematch button would file a request for the new match.
    m_overlayLayer->setVisible(false);
    // Only the host marks a state change itself. The other device gets its start from the host's
    // Init message, which onMessage accepts only in GAME_ST_INIT.
    if (host) data.stateChanged = true;
}

// Both devices show the waiting layer, but only the host sends the maps. The timer takes the layer
// down after 5 seconds without checking whether the opponent has answered.
void PlayScene::startMatchHandshake()
{
    AppManager* app = playApp();
    if (app != nullptr && app->getStartFlag()) sendMsg_initGame();
    m_waitingLayer->setVisible(true);
    scheduleOnce(&PlayScene::hideOppWaitEffect, kOppWaitTime);
}

// Callers pass the number of maps solved so far, which mapSlot turns into an index into the three
// shared maps. Match maps are read from level 0. The board is rebuilt even when the record could
// not be read.
bool PlayScene::loadMatchMap(int slot)
{
    const bool loaded = loadStageData(0, m_gameData->mapIndex[match::mapSlot(slot)]);
    initBoard();
    return loaded;
}

void PlayScene::sendMsg_initGame()
{
    GameData& data = *m_gameData;
    match::chooseMaps(zvutils::rand(), data.mapIndex);
    data.myMapIdx = 0;
    data.oppMapIdx = 0;
    // The first map must be in the solver before the message is built, because buildMapData takes
    // the board from there.
    loadMatchMap(0);
    Json::Value start = match::initMessage(false, data.mapIndex, match::buildMapData(*m_solver));
    match::announceEndCounts(start);
    sendToOpponent(start);
}

// The answer repeats the host's map choice and adds this device's own board, so onMessage calls it
// only after loadMatchMap(0).
void PlayScene::sendMsg_initGameEnd()
{
    Json::Value answer = match::initMessage(true, m_gameData->mapIndex, match::buildMapData(*m_solver));
    match::announceEndCounts(answer);
    sendToOpponent(answer);
}

// --- moves and maps ---------------------------------------------------------------------------

void PlayScene::sendMsg_TurnEnd(bool, int ti, int ki, int i, int r, int c, int orr, int cn)
{
    sendToOpponent(match::turnEndMessage(ti, ki, i, r, c, orr, cn, ki == 1 ? match::buildMapData(*m_solver) : ""));
}

void PlayScene::sendMsg_TurnEnd_ACk() { sendToOpponent(match::commandMessage(MatchCommand::TurnEndAck)); }

void PlayScene::sendMsg_GameEnd(int result) { sendToOpponent(match::endMessage(result)); }

void PlayScene::reportMatchMove(int index)
{
    GameData& data = *m_gameData;
    if (data.state != GAME_ST_PLAYING || data.ended) return;
    const int slot = match::mapSlot(data.myMapIdx);
    data.myMoves[slot] = movesMade();
    // An index outside the piece list still sends the move count, with row and column 0.
    const Piece* piece = index >= 0 && index < m_solver->pieceCount ? &m_solver->pieces[index] : nullptr;
    sendMsg_TurnEnd(true, 0, 0, index, piece ? piece->row : 0, piece ? piece->col : 0, data.myMapIdx,
                    data.myMoves[slot]);
    refreshMatchPanel();
}

// The move is reported before the solved check, so the opponent sees the last move of a map under
// the old count. Solving the second map raises myMapIdx from 1 to 2 and asks for the next map;
// solving the third raises it to 3 and ends the match.
void PlayScene::matchMoveEnded(int index)
{
    GameData& data = *m_gameData;
    // A match decided while the board still stands (the opponent left) takes no more moves.
    if (data.state != GAME_ST_PLAYING || data.ended) return;
    reportMatchMove(index);
    if (!m_solver->IsSolved()) return;
    data.myMapIdx += 1;
    if (data.myMapIdx >= 3) {
        // The end report goes first, so the other device has it when the end reaches it.
        endMatchByRule();
        sendMsg_GameEnd(data.myMapIdx);
        return;
    }
    playSound("MULTI_ONSTAGE");
    data.requestState(GAME_ST_NEXT_MAP);
    showMultiStageClrEffect(0);
}

// The message goes out after the new map is loaded, since it carries that board. Its raised solved
// count is also what makes the other device show the stage-clear effect.
void PlayScene::loadNextMatchMap()
{
    GameData& data = *m_gameData;
    data.state = GAME_ST_PLAYING;
    loadMatchMap(data.myMapIdx);
    const int slot = match::mapSlot(data.myMapIdx);
    sendMsg_TurnEnd(true, 0, 1, 0, 0, 0, data.myMapIdx, data.myMoves[slot]);
    player_data_refresh();
}

// --- clocks and the end -----------------------------------------------------------------------

void PlayScene::updateMatch(float dt)
{
    GameData& data = *m_gameData;
    bool timeOver = false;
    if (data.state == GAME_ST_PLAYING) {
        // Both clocks advance only in GAME_ST_PLAYING, so a pause or a map change costs neither
        // player time. Only the local clock can end the match here; the result for the opponent's
        // clock is not used.
        timeOver = !data.m_me->checkGameTime(data.m_me->m_side, dt);
        data.m_opp->checkGameTime(data.m_opp->m_side, dt);
    }
    checkTimer();
    // The match may already have been decided in another way, and ending it again would repeat the
    // report and the state request.
    if (timeOver && !matchDecided()) endMatchByRule();
}

// The ended flag is tested besides the state because a match can be decided while the state still
// says playing.
bool PlayScene::matchDecided() const { return m_gameData->ended || isFinalState(m_gameData->state); }

bool PlayScene::matchInFinalState() const { return isFinalState(m_gameData->state); }

// The common end for four cases: the local third map, the local clock running out, and the
// opponent's End and TimeOver messages. Callers make sure the match is not yet decided. The
// verdict is drawn before GAME_ST_MATCH_END is requested.
void PlayScene::endMatchByRule()
{
    GameData& data = *m_gameData;
    // A rematch the opponent asked for while the local match still ran must survive its end,
    // or the poll that waits for it would never see it.
    const bool oppRetry = data.oppRetry;
    data.gameEnd();
    data.oppRetry = oppRetry;
    if (m_roomLost) {
        // This device lost the room before the end: the opponent was told it left and counts
        // the win, so the match is lost here.
        sendMyEndReport();
        const match::MatchVerdict verdict = match::verdictWithoutReport(match::MissingReport::OwnLinkLost);
        data.won = verdict == match::MatchVerdict::Won;
        data.draw = false;
        m_verdictSettled = true;
    } else {
        decideMatchEnd();
    }
    data.requestState(GAME_ST_MATCH_END);
    checkTimer();
}

// --- the other device's messages ----------------------------------------------------------------

void PlayScene::onInvited() { m_gameData->invitedDuringPlay = true; }

void PlayScene::onMessage(const std::string& message)
{
    AppManager* app = playApp();
    // Messages count only while the play scene is shown and runs a match.
    if (app == nullptr || !app->m_playShown || m_gamemode != 1) return;
    match::MatchMessage in;
    if (!match::decodeMatchMessage(message, in)) return;
    GameData& data = *m_gameData;
    const bool host = app->getStartFlag();
    switch (in.command) {
    case MatchCommand::Init:
    case MatchCommand::InitAck: {
        // Only the side waiting for it takes a start message: a repeated or misdirected one
        // would reload the boards in the middle of a match.
        const bool forMe = in.command == MatchCommand::Init ? !host : host;
        if (!forMe || data.state != GAME_ST_INIT) return;
        const int32_t maps[3] = {in.intMember("map1"), in.intMember("map2"), in.intMember("map3")};
        // The maps are checked before anything is changed, so a refused start leaves state,
        // indices and boards as they were.
        if (!acceptMatchMaps(maps)) return;
        data.requestState(GAME_ST_MATCH_READY);
        for (int m = 0; m < 3; ++m) data.mapIndex[m] = maps[m];
        data.myMapIdx = 0;
        data.oppMapIdx = 0;
        resetEndReports();
        m_oppSendsEndCounts = match::announcesEndCounts(in);
        // The host loaded its first map in sendMsg_initGame, so only the other device loads it
        // here, and it must do so before it answers with its own board.
        if (in.command == MatchCommand::Init) loadMatchMap(0);
        initOppBoard(in.textMember("mapdata"));
        initOppMiniBoard();
        if (in.command == MatchCommand::Init) sendMsg_initGameEnd();
        player_data_refresh();
        break;
    }
    case MatchCommand::TurnEnd: {
        if (data.state == GAME_ST_INIT) return;
        const int solved = in.intMember("or");
        const int moves = in.intMember("cn");
        // Counts no board can give are ignored like any other hostile value.
        if (!match::plausibleMaps(solved) || !match::plausibleMoves(moves)) return;
        match::EndCounts report;
        // Tested before matchDecided, because a final report often arrives when the local match is
        // already over and the verdict may still be waiting for it.
        if (match::readFinalMember(in, report)) {
            // The other side's match is over; its counts count once the verdict is settled.
            takeOppEndReport(report);
            sendMsg_TurnEnd_ACk();
            return;
        }
        // Once the match is decided the counts are the ones the verdict was drawn from; a late
        // move would make the result board contradict it.
        if (matchDecided()) {
            // A late move is still acknowledged, though its counts are dropped.
            sendMsg_TurnEnd_ACk();
            return;
        }
        // Kept from before the update so that a step such as 0 to 1 is noticed and the opponent's
        // stage-clear effect plays once for it.
        const int previous = data.oppMapIdx;
        data.oppMapIdx = solved;
        data.oppMoves[match::mapSlot(solved)] = moves;
        if (solved != previous) showMultiStageClrEffect(1);
        if (in.intMember("ki") == 1) {
            initOppBoard(in.textMember("mapdata"));
            initOppMiniBoard();
        } else {
            moveOppBoard(in.intMember("i"), in.intMember("r"), in.intMember("c"));
        }
        player_data_refresh();
        sendMsg_TurnEnd_ACk();
        break;
    }
    case MatchCommand::End: {
        // An end before the start handshake, or with a count no match can have, is ignored.
        const int result = in.intMember("result");
        // An End for a match already decided is dropped, so the result is not worked out twice.
        // The count must be stored before endMatchByRule, which may draw the verdict from it.
        if (data.state == GAME_ST_INIT || !match::plausibleMaps(result) || matchDecided()) return;
        data.oppMapIdx = result;
        endMatchByRule();
        break;
    }
    case MatchCommand::TimeOver:
        if (data.state == GAME_ST_INIT || matchDecided()) return;
        endMatchByRule();
        break;
    case MatchCommand::Pause:
        // A second Pause, or one during a stage clear or after the end, must not open the pause
        // layer.
        if (data.state == GAME_ST_PAUSED || data.state == GAME_ST_STAGE_CLEAR || isFinalState(data.state)) return;
        setPaues(true);
        break;
    case MatchCommand::Resume:
        if (data.state != GAME_ST_PAUSED) return;
        // The layer's own check timer is stopped first, while m_pauseLayer still points to the
        // layer that endPause takes away.
        if (m_pauseLayer) m_pauseLayer->unschedule(&PauseLayer::pauseCheckTimer);
        endPause();
        break;
    case MatchCommand::GiveUp:
        setGiveup(true);
        break;
    case MatchCommand::Retry:
        // Taken in any state, even while the local match still runs; endMatchByRule carries the
        // wish over the end.
        setOppRetry(true);
        break;
    case MatchCommand::Ping:
        sendPingAckMessage();
        break;
    case MatchCommand::PingAck: {
        m_pingAcked = true;
        m_pingMissed = 0;
        // The level comes from the time between sending the ping and this answer, both read from
        // the application clock. Any answer also clears the count of missed pings.
        m_pingLevel = match::pingLevelFor(app->getClockMs() - m_pingSentMs);
        if (m_pingIcon) m_pingIcon->setTileIndex(m_pingLevel);
        break;
    }
    case MatchCommand::SendSaveData:
        data.m_opp->m_win = in.intMember("win");
        data.m_opp->m_lose = in.intMember("lose");
        break;
    default:
        break;
    }
}
