// Watching a match's connection and every way it ends early: the ping exchange with its signal
// icon and the dialog after four unanswered pings, giving up by going to the background (and
// the opponent's give-up), the host's reports of a lost room, a departed opponent or an error,
// the back key in the end states, and the scene destroyed in the middle of a match.
#include <json/value.h>

#include "app/AppManager.h"
#include "engine/files/JsonText.h"
#include "host/HostCalls.h"
#include "multiplayer/MatchMessages.h"
#include "multiplayer/MatchVerdict.h"
#include "multiplayer/PayloadMembers.h"
#include "play/PauseLayer.h"
#include "play/PlayNodes.h"
#include "play/PlayScene.h"
#include "ui/PopLayer.h"
#include "util/zvutils.h"

using namespace play;
using match::MatchCommand;

namespace {

// Without the application object the text is empty, and callers still show their dialog or toast.
std::string localized(const char* key)
{
    AppManager* app = playApp();
    return app != nullptr ? app->getstringDataStr(key) : std::string();
}

}  // namespace

// With yesNo set, the dialog has two buttons, at three quarters and one quarter of its width.
// Otherwise it has a single centred OK button and the no handler is not used, so callers pass
// nullptr. If the dialog cannot be created, neither handler will run.
void PlayScene::showMatchDialog(const std::string& text, bool yesNo, void (PlayScene::*ok)(), void (PlayScene::*no)(),
                                const char* name)
{
    PopLayer* dialog = PopLayer::create();
    if (dialog == nullptr) return;
    dialog->setName(name);
    dialog->hide_Back_Btn();
    dialog->setMessage(text);
    const float width = dialog->getPopSize().width;
    if (yesNo) {
        dialog->addYesBtn("common/yes.png", width * 0.75f, 65.0f, this, popAction(ok));
        dialog->addNoBtn("common/no.png", width * 0.25f, 65.0f, this, popAction(no));
    } else {
        dialog->addOkBtn("common/ok.png", width * 0.5f, 65.0f, this, popAction(ok));
    }
    if (ve::Node* panel = dialog->getBackground()) {
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition(240.0f, 200.0f);
    }
    addLayer(dialog, true, 0);
    playSound("POP_WARN");
}

// --- ping ---------------------------------------------------------------------------------------

void PlayScene::pingTick(float) { sendPingMessage(); }

void PlayScene::sendPingMessage()
{
    // Without a room there is nobody to ask: the check ends, and no message goes unanswered.
    if (matchRoomGone()) {
        unschedule(&PlayScene::pingTick);
        return;
    }
    if (!m_pingAcked && m_pingMissed >= kPingMaxMissed && matchDecided()) {
        // A decided match asks nobody whether to keep waiting: the signal shows the silence.
        m_pingLevel = 0;
    } else if (m_pingAcked || m_pingMissed < kPingMaxMissed) {
        zvPlayGameMessage(match::sendMessageRequest(match::commandMessage(MatchCommand::Ping)));
        m_pingAcked = false;
        m_pingMissed += 1;
        AppManager* app = playApp();
        m_pingSentMs = app != nullptr ? app->getClockMs() : 0;
    } else {
        m_pingAcked = true;
        m_pingLevel = 0;
        m_pingMissed = 0;
        unschedule(&PlayScene::pingTick);
        showMatchDialog(localized("pingerror"), true, &PlayScene::onPingErrorEndYesClicked,
                        &PlayScene::onPingErrorEndNoClicked, "pingError");
    }
    if (m_pingIcon) m_pingIcon->setTileIndex(m_pingLevel);
}

void PlayScene::sendPingAckMessage()
{
    if (matchRoomGone()) return;
    zvPlayGameMessage(match::sendMessageRequest(match::commandMessage(MatchCommand::PingAck)));
}

void PlayScene::onPingErrorEndYesClicked()
{
    if (!matchRoomGone()) schedule(&PlayScene::pingTick, kPingInterval);
}

bool PlayScene::matchRoomGone() const { return m_oppOut || m_myOut || m_roomLost; }

void PlayScene::closePingErrorDialog()
{
    ve::Node* dialog = getChildByName("pingError");
    if (dialog == nullptr) return;
    if (auto* layer = dynamic_cast<ZvLayer*>(dialog)) removeLayer(layer);
    m_pingAcked = true;
    m_pingMissed = 0;
    if (!matchRoomGone()) schedule(&PlayScene::pingTick, kPingInterval);
}

void PlayScene::onPingErrorEndNoClicked()
{
    // Touches are turned off first so that nothing in the scene reacts during the change to the
    // title.
    getTouchListener()->setEnabled(false);
    replaceWithTitle(1.0f);
}

// --- giving up ----------------------------------------------------------------------------------

void PlayScene::sendGiveup()
{
    zvPlayGameMessage(match::sendMessageRequest(match::commandMessage(MatchCommand::GiveUp)));
}

void PlayScene::matchGivesUp()
{
    GameData& data = *m_gameData;
    if (!data.running) return;
    // A paused match given up leaves its pause: the give-up must run its course to the lost
    // result, and the pause would hold the scene's timers and every message.
    if (data.state == GAME_ST_PAUSED) {
        if (m_pauseLayer) m_pauseLayer->unschedule(&PauseLayer::pauseCheckTimer);
        endPause();
    }
    stopHintReplay();
    m_verdictSettled = true;
    data.ended = true;
    data.myRetry = false;
    data.oppRetry = false;
    data.over = true;
    data.won = false;
    data.draw = false;
    data.running = false;
    data.requestState(GAME_ST_MATCH_END);
    sendGiveup();
}

void PlayScene::setGiveup(bool flag)
{
    GameData& data = *m_gameData;
    data.oppGaveUp = flag;
    if (!flag) return;
    if (awaitingOppEndReport()) {
        // It gave up after this side's end but before its report: it counts a loss.
        settleWithoutReport(match::MissingReport::OpponentGaveUp);
        return;
    }
    if (data.ended) {
        if (!m_leaving) replaceWithTitle(0.5f);
        return;
    }
    stopHintReplay();
    m_verdictSettled = true;
    data.won = true;
    data.draw = false;
    data.running = false;
    data.ended = true;
    data.myRetry = false;
    setOppRetry(false);
    data.requestState(GAME_ST_MATCH_END);
    data.over = true;
}

// Returns true if the key was used to leave. During a live match it does nothing, so the back key
// cannot abandon the match by accident.
bool PlayScene::matchKeyReleased()
{
    if (!matchInFinalState()) return false;
    replaceWithTitle(0.5f);
    return true;
}

// The leave message goes out in every case, but in a final state the scene stays, so the player
// can still see the result.
void PlayScene::OnClick_Quit_End()
{
    sendLeaveMatch();
    if (matchInFinalState()) return;
    getTouchListener()->setEnabled(false);
    replaceWithTitle(1.0f);
}

void PlayScene::matchSceneDestroyed()
{
    // Leaving before the verdict is known loses, as leaving a running match does: the opponent
    // is told this side left.
    if (m_gameData->running || awaitingOppEndReport()) countMatchOutcome(2);
    sendLeaveMatch();
}

// --- the host's reports -------------------------------------------------------------------------

void PlayScene::onSetData(const std::string& data)
{
    AppManager* app = playApp();
    if (app == nullptr || !app->m_playShown || m_gamemode != 1) return;
    Json::Value payload;
    if (!ve::parseJsonObject(data, payload)) return;
    const std::string kind = payloadText(payload, "setdatacom");
    GameData& game = *m_gameData;
    if (kind == "disconroom") {
        m_roomLost = true;
        // A result still waiting for the other report waits for the service's copy of it.
        if (awaitingOppEndReport()) awaitServiceEndReport();
        stopHintReplay();
        if (!game.running || m_myOut || m_oppOut) {
            toast(localized("roomdisconnected"));
        } else {
            showMatchDialog(localized("roomdisconnected"), false, &PlayScene::OnClick_Quit_End, nullptr,
                            "roomLost");
        }
    } else if (kind == "oppout") {
        m_oppOut = true;
        stopHintReplay();
        // One notice: that the opponent left and, for a match still running, that it counts as a win.
        const bool decidesTheMatch = game.running || awaitingOppEndReport();
        showMatchDialog(localized(decidesTheMatch ? "oppoutwin" : "oppout"), false, &PlayScene::OnClick_Quit_End,
                        nullptr, "oppGone");
        if (game.running) {
            m_verdictSettled = true;
            showMatchWin();
            game.running = false;
            game.ended = true;
        } else {
            settleWithoutReport(match::MissingReport::OpponentLeft);
        }
    } else if (kind == "myoutend") {
        m_myOut = true;
    } else if (kind == match::kEndReportData) {
        takeServiceEndReport(payload);
    }
    if (matchRoomGone()) unschedule(&PlayScene::pingTick);
}

void PlayScene::onError(const std::string& message)
{
    AppManager* app = playApp();
    if (app == nullptr || !app->m_playShown || m_gamemode != 1) return;
    // Once the room is gone the errors are those of messages it can no longer carry; the
    // player has had the one notice that the match is over.
    if (matchRoomGone()) return;
    showMatchDialog(localized("playgameerror") + "|[" + message + "]", false, &PlayScene::onErrorEndClicked,
                    nullptr, "matchError");
}

// Unlike OnClick_Quit_End, this sends no leave message before going to the title.
void PlayScene::onErrorEndClicked()
{
    if (matchInFinalState()) return;
    getTouchListener()->setEnabled(false);
    replaceWithTitle(1.0f);
}
