// The play scene's game record.
#include "play/GameData.h"

GameData::GameData()
    : m_me(ve::RefPtr<PlayerDataInfo>::adopt(new PlayerDataInfo())),
      m_opp(ve::RefPtr<PlayerDataInfo>::adopt(new PlayerDataInfo()))
{
}

GameData::~GameData() = default;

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
    return won;
}
