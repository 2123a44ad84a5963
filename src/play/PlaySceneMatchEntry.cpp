// The play scene's refusal of a match the other device starts on maps outside the match's
// range: nothing is played or counted, the room is left and the player is told why.
#include "app/AppManager.h"
#include "multiplayer/MatchEntry.h"
#include "play/PlayNodes.h"
#include "play/PlayScene.h"

using namespace play;

bool PlayScene::acceptMatchMaps(const int32_t maps[3])
{
    if (match::mapsInMatchRange(maps)) return true;
    GameData& data = *m_gameData;
    // Decided without a verdict: the end messages, a give-up and the clock find the match over
    // and count nothing, and the scene left later counts no loss.
    data.state = GAME_ST_OVER;
    data.ended = true;
    data.running = false;
    unschedule(&PlayScene::pingTick);
    m_waitingLayer->setVisible(false);
    sendLeaveMatch();
    AppManager* app = playApp();
    showMatchDialog(app != nullptr ? app->getstringDataStr("matchrefused") : std::string(), false,
                    &PlayScene::onMatchRefusedEndClicked, nullptr, "matchRefused");
    return false;
}

void PlayScene::onMatchRefusedEndClicked()
{
    getTouchListener()->setEnabled(false);
    replaceWithTitle(1.0f);
}
