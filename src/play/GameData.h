// GameData: the record of one game on the play scene (a single-player stage or a match): the
// two players' match records, the numbered game state with its changed flag and the saved
// state of a pause, the outcome flags, and the match-only map bookkeeping.
#pragma once

#include <cstdint>
#include <memory>

#include "multiplayer/PlayerGameInfo.h"

enum GameState : int32_t {
    GAME_ST_INIT = 0,
    GAME_ST_MATCH_READY = 2,
    GAME_ST_OPENING = 3,
    GAME_ST_STARTING = 4,
    GAME_ST_PLAYING = 6,
    GAME_ST_PAUSED = 7,
    GAME_ST_NEXT_MAP = 11,
    GAME_ST_MATCH_END = 12,
    GAME_ST_STAGE_CLEAR = 13,
    GAME_ST_MATCH_RESULT = 14,
    GAME_ST_STAGE_RESULT = 15,
    GAME_ST_OVER = 16,
};

class GameData {
public:
    GameData();
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // A new game: state GAME_ST_INIT, draw/running/ended cleared, stars and everything after
    // it zeroed.
    void initGamedata();
    // The game starts running. Single play always returns true; a match returns whether the
    // sides differ (the match flow decides who leads).
    bool gameStart(bool singlePlay);
    // The game is decided; returns `won`.
    bool gameEnd();
    bool isMyturn() const { return true; }
    bool changeTurn() { return true; }

    // Writes a state and raises the changed flag, so the per-frame check runs its transition.
    void requestState(int32_t newState)
    {
        state = newState;
        stateChanged = true;
    }

    // The two players' identities; in single play the opponent is "Computer" from "com".
    std::unique_ptr<PlayerGameInfo> m_me;
    std::unique_ptr<PlayerGameInfo> m_opp;
    // Match only: the opponent's side, compared with sideValue when a match game starts.
    int32_t m_oppSide = 0;
    bool stateChanged = false;
    int32_t state = GAME_ST_INIT;
    int32_t savedState = GAME_ST_INIT;
    int32_t sideValue = 0;
    bool over = false;
    bool won = false;
    bool draw = false;
    bool running = false;
    bool ended = false;
    bool oppGaveUp = false;
    bool myRetry = false;
    bool oppRetry = false;
    bool invitedDuringPlay = false;
    int32_t stars = 0;
    int32_t mapIndex[3] = {};
    int32_t myMapIdx = 0;
    int32_t oppMapIdx = 0;
    int32_t myMoves[3] = {};
    int32_t oppMoves[3] = {};
};
