// One verdict for both devices of a match. At its end each device reports its final counts to
// the other (an added member of a "msg_main_trunend") and holds its result until the other's
// report is in; both then apply the same rule to the same two reports. A room lost before the
// other report came waits on for the game service's copy of it, handed over once the link is
// back; only without one does it settle the match as a leave does (match::verdictWithoutReport).
#include "app/AppManager.h"
#include "host/HostCalls.h"
#include "multiplayer/MatchMessages.h"
#include "multiplayer/MatchVerdict.h"
#include "multiplayer/PayloadMembers.h"
#include "play/PlayScene.h"

namespace {

match::EndCounts countsOf(int32_t maps, const int32_t moves[3])
{
    match::EndCounts counts;
    counts.maps = maps;
    for (int k = 0; k < 3; ++k) counts.moves[k] = moves[k];
    return counts;
}

void applyVerdict(GameData& data, match::MatchVerdict verdict)
{
    data.won = verdict == match::MatchVerdict::Won;
    data.draw = verdict == match::MatchVerdict::Drawn;
}

}  // namespace

void PlayScene::resetEndReports()
{
    unschedule(&PlayScene::endReportWaitTimer);
    m_oppEndKnown = false;
    m_myEndSent = false;
    m_verdictSettled = false;
    m_resultHeld = false;
}

void PlayScene::sendMyEndReport()
{
    if (m_myEndSent) return;
    m_myEndSent = true;
    if (matchRoomGone()) return;  // nobody to tell
    const GameData& data = *m_gameData;
    const int slot = match::mapSlot(data.myMapIdx);
    // The red block where it stands: a device that reads no end report takes this as a move
    // that changes nothing.
    const Piece* red = m_solver->pieceCount > 0 ? &m_solver->pieces[0] : nullptr;
    Json::Value message = match::turnEndMessage(0, 0, 0, red ? red->row : 0, red ? red->col : 0, data.myMapIdx,
                                                data.myMoves[slot], "");
    message[match::kFinalMember] = match::finalMember(countsOf(data.myMapIdx, data.myMoves));
    zvPlayGameMessage(match::sendMessageRequest(message));
}

bool PlayScene::awaitingOppEndReport() const
{
    return m_oppSendsEndCounts && m_gameData->ended && !m_verdictSettled;
}

void PlayScene::decideMatchEnd()
{
    GameData& data = *m_gameData;
    sendMyEndReport();
    if (!m_oppSendsEndCounts) {
        applyVerdict(data, match::decideResult(data.myMapIdx, data.oppMapIdx, data.myMoves, data.oppMoves));
        m_verdictSettled = true;
        return;
    }
    if (m_oppEndKnown) {
        settleFromReports();
        return;
    }
    // Until the other report is in, the counts at hand give the verdict the held result
    // would show; the report replaces it.
    applyVerdict(data, match::decideResult(data.myMapIdx, data.oppMapIdx, data.myMoves, data.oppMoves));
}

void PlayScene::settleFromReports()
{
    GameData& data = *m_gameData;
    data.oppMapIdx = m_oppEnd.maps;
    for (int k = 0; k < 3; ++k) data.oppMoves[k] = m_oppEnd.moves[k];
    applyVerdict(data, match::settleVerdict(countsOf(data.myMapIdx, data.myMoves), m_oppEnd));
    releaseHeldResult();
}

void PlayScene::takeOppEndReport(const match::EndCounts& counts)
{
    if (m_oppEndKnown || m_verdictSettled) return;
    m_oppEndKnown = true;
    m_oppEnd = counts;
    if (m_gameData->ended) settleFromReports();
}

void PlayScene::settleWithoutReport(match::MissingReport why)
{
    if (!awaitingOppEndReport()) return;
    applyVerdict(*m_gameData, match::verdictWithoutReport(why));
    releaseHeldResult();
}

void PlayScene::releaseHeldResult()
{
    m_verdictSettled = true;
    if (!m_resultHeld) return;
    m_resultHeld = false;
    if (m_gameData->state == GAME_ST_MATCH_END) m_gameData->requestState(GAME_ST_MATCH_RESULT);
}

bool PlayScene::holdMatchResult()
{
    if (!awaitingOppEndReport()) return false;
    m_resultHeld = true;
    m_waitingLayer->setVisible(true);
    return true;
}

void PlayScene::awaitServiceEndReport()
{
    // The other device settled from what reached it before the room went: the service, which
    // passed both reports on, tells this one the same once it is back.
    scheduleOnce(&PlayScene::endReportWaitTimer, kEndReportWait);
}

void PlayScene::endReportWaitTimer(float)
{
    unschedule(&PlayScene::endReportWaitTimer);
    settleWithoutReport(match::MissingReport::OwnLinkLost);
}

void PlayScene::takeServiceEndReport(const Json::Value& payload)
{
    if (!m_roomLost || !awaitingOppEndReport()) return;
    match::EndCounts counts;
    if (match::readFinalMember(payload, counts)) {
        unschedule(&PlayScene::endReportWaitTimer);
        takeOppEndReport(counts);
    } else if (payloadBool(payload, match::kUnseenMember)) {
        // This side's report never reached the other device, which counted the leave as its win.
        unschedule(&PlayScene::endReportWaitTimer);
        settleWithoutReport(match::MissingReport::OwnLinkLost);
    }
}
