// The play scene's game record.
#include "play/GameData.h"

// Both records live as long as this object, which is why gameEnd uses them without a null check.
GameData::GameData()
    : m_me(std::make_unique<PlayerGameInfo>()), m_opp(std::make_unique<PlayerGameInfo>())
{
}

GameData::~GameData() = default;

// Writes the state directly instead of through requestState, so the changed flag keeps its value.
void GameData::initGamedata()
{
    state = GAME_ST_INIT;
    draw = false;
    running = false;
    ended = false;
    stars = 0;
    for (int i = 0; i < 3; ++i) {
        mapIndex[i] = 0;
        myMoves[i] = 0;
        oppMoves[i] = 0;
    }
    myMapIdx = 0;
    oppMapIdx = 0;
}

bool GameData::gameStart(bool singlePlay)
{
    oppGaveUp = false;
    myRetry = false;
    oppRetry = false;
    ended = false;
    running = true;
    return singlePlay ? true : sideValue != m_oppSide;
}

bool GameData::gameEnd()
{
    over = true;
    ended = true;
    running = false;
    oppGaveUp = false;
    myRetry = false;
    oppRetry = false;
    m_me->m_clockRunning = false;
    m_opp->m_clockRunning = false;
    // Only reported here: the caller has to set won before calling.
    return won;
}
