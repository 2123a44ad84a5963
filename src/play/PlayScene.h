// PlayScene: the screen on which a stage is played. It shows the board with one touch sprite
// per block, lets the player drag blocks along their axis and snaps them to whole cells, runs
// the game-state machine (opening, play, stage clear with the red block's exit, result), scores
// the stage, and offers hints (solved on a worker thread), undo, reset, the first stage's
// tutorial and the pause layer. The stage is chosen before the scene is created through the
// class-wide m_gamemode, m_levelIdx and m_stageIdx. Match play (m_gamemode 1) keeps its hooks
// here; its flow lives with the match code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "multiplayer/MatchVerdict.h"
#include "multiplayer/ZvPlayGameListener.h"
#include "play/GameData.h"
#include "puzzle/SolveThread.h"
#include "puzzle/StageSolver.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"
#include "ui/ZvLayer.h"

class PauseLayer;

class PlayScene : public ZvLayer, public ZvPlayGameListener {
public:
    // Which game the next play scene runs: 0 single play, 1 match; level 0..3; stage from 0.
    static int32_t m_gamemode;
    static int32_t m_levelIdx;
    static int32_t m_stageIdx;

    static constexpr float kFrameInterval = 1.0f / 60.0f;
    static constexpr float kOpeningDelay = 0.5f;
    static constexpr float kExitDelay = 0.5f;
    static constexpr float kExitTargetX = 960.0f;
    static constexpr float kSolvePollInterval = 0.1f;
    static constexpr float kHintStepInterval = 1.0f;
    static constexpr float kTutorRepeat = 2.0f;
    static constexpr float kFullAdDelay = 0.5f;

    // A scene holding a new play scene, registered with the application manager.
    static ve::Scene* scene();
    static PlayScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onPause() override;
    void onResume() override;
    void onKeyPressed(ve::KeyCode key, ve::Event* event) override;
    void onKeyReleased(ve::KeyCode key, ve::Event* event) override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event* event) override;
    void onTouchesCancelled(const std::vector<ve::Touch*>& touches, ve::Event* event) override;

    // --- board and drag ---------------------------------------------------------------------
    // Reads the stage record into the board; false (board unchanged) when it cannot be read.
    bool loadStageData(int level, int stage);
    void initBoard();
    void removeAllBlock();
    void reFreshBoard();
    bool OnClick_Block(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    void moveBlockEnd(TouchSprite* sprite);
    void player_data_refresh();
    void tick(float dt);
    void removeObject(ve::Node* node);
    void hideObject(ve::Node* node);

    // --- state machine ----------------------------------------------------------------------
    void checkGameStateChangeTimer(float dt);
    void checkGameSt();
    void changeGameSt(float dt);
    void showEffectLayer(int kind, int sub);
    void hideEffectLayer(float dt);
    void initGame();
    void resetGame();

    // --- result -----------------------------------------------------------------------------
    static void sendSingleAchievement();
    // Reports the saved match wins to the leaderboard.
    static void sendLeaderBoardScore();
    bool OnClick_playerresult_menu(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    bool OnClick_playerresult_retry(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    bool OnClick_playerresult_next(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    bool onClick_GoShare(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    void OnClick_playerresult_retry_fullad_timer(float dt);
    void OnClick_playerresult_next_fullad_timer(float dt);
    void onClick_GameReviewEnd();

    // --- hints, undo, reset, tutorial ---------------------------------------------------------
    bool OnClick_Hint(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    bool OnClick_Undo(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    bool OnClick_Reset(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    void readSolveThread(float dt);
    void stageHintTimer(float dt);
    void tutorTimer(float dt);

    // --- pause --------------------------------------------------------------------------------
    void setPaues(bool pause);
    bool OnClick_Pause(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    void OnClick_Stage_End();
    // The four steps that end a pause: the pause layer leaves the stack, actions and timers
    // resume, the saved state returns and host messages flow again. Nothing when not paused.
    void endPause();
    // Leaves for the title through a fade, once: later calls find m_leaving set.
    void replaceWithTitle(float seconds);
    // Match play: tells the host the local player leaves the match.
    static void sendLeaveMatch();

    // --- match: flow ------------------------------------------------------------------------
    static constexpr float kMatchTimeLimit = 80.0f;
    static constexpr float kTimeWarnFraction = 0.15f;
    static constexpr float kGaugeWidth = 300.0f;
    static constexpr float kOppWaitTime = 5.0f;
    static constexpr float kMatchOpeningDelay = 1.5f;
    static constexpr float kRetryPollInterval = 0.1f;
    static constexpr float kPingInterval = 5.0f;
    static constexpr int kPingMaxMissed = 4;
    // How long a result that waits for the other report waits, once the room is lost, for the
    // link to come back and the game service's copy of that report (reconnections come after
    // 1, 3, 7, 15 and 31 seconds).
    static constexpr float kEndReportWait = 45.0f;

    void sendMsg_initGame();
    void sendMsg_initGameEnd();
    void sendMsg_TurnEnd(bool reliable, int ti, int ki, int i, int r, int c, int orr, int cn);
    void sendMsg_TurnEnd_ACk();
    void sendMsg_GameEnd(int result);
    void checkTimer();
    void timewarnMyCB(float dt);
    // Ends the time warning: its repeat, the gauge's pulsing icon and every warning sound still
    // playing.
    void stopTimeWarning();
    void hideOppWaitEffect(float dt);
    void onMessage(const std::string& message) override;
    void onInvited() override;
    void onSetData(const std::string& data) override;
    void onError(const std::string& message) override;

    // --- match: opponent board and stage panel --------------------------------------------------
    void initOppBoard(const std::string& mapData);
    void removeOppAllBlock();
    void moveOppBoard(int index, int row, int col);
    void initOppMiniBoard();
    void showMultiStageClrEffect(int who);
    // The match's opening over the board: what the race is, then 3, 2, 1, GO within the opening.
    void showMatchCountdown();

    // --- match: result and rematch -----------------------------------------------------------
    bool OnClick_multiresult_menu(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    bool OnClick_multiresult_retry(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside);
    void sendRetry();
    // Tells the other player that this side paused (true) or goes on (false).
    void sendPauseNotice(bool paused);
    // Shows or hides the notice over the opponent's board that the other side is paused.
    void showOppPaused(bool paused);
    void setOppRetry(bool flag);
    void setOppRetryCheckTimer(float dt);
    void sendMultiAchievement();

    // --- match: connection check and leaving ----------------------------------------------------
    void pingTick(float dt);
    void sendPingMessage();
    void sendPingAckMessage();
    void onPingErrorEndYesClicked();
    void onPingErrorEndNoClicked();
    void sendGiveup();
    void setGiveup(bool flag);
    void onErrorEndClicked();
    // The maps of the other device's start message: true when they lie in the match's range;
    // otherwise the match is refused (the room left, the player told) and false returned.
    bool acceptMatchMaps(const int32_t maps[3]);
    void onMatchRefusedEndClicked();
    void OnClick_Quit_End();

    // --- views for tests and the pause layer ---------------------------------------------------
    StageSolver& solver() { return *m_solver; }
    SolveThread& solveThread() { return *m_solveThread; }
    GameData& gameData() { return *m_gameData; }
    const std::vector<TouchSprite*>& blockSprites() const { return m_blockSprites; }
    PauseLayer* pauseLayer() const { return m_pauseLayer.get(); }
    int parMoves() const { return m_parMoves; }
    int64_t playClockMs() const { return m_playClockMs; }
    bool isTutorialActive() const { return m_tutorialActive; }
    bool isTutorWaiting() const { return m_tutorWaiting; }
    int tutorStep() const { return m_tutorStep; }
    int tutorBlock() const { return m_tutorBlock; }
    bool isLeaving() const { return m_leaving; }
    bool isPerfectNow() const { return m_perfectNow; }
    // The sprite of block `index`; null when the block has no sprite (the red block after the exit).
    TouchSprite* blockSprite(int index) const;
    ve::Node* dimLayer() const { return m_dimLayer; }
    ve::Node* waitingLayer() const { return m_waitingLayer; }
    ve::Node* overlayLayer() const { return m_overlayLayer; }
    ve::Node* resultLayer() const { return m_resultLayer; }
    ve::Node* tutorialLayer() const { return m_tutorialLayer; }
    ve::Node* blockLayer() const { return m_blockLayer; }
    const std::vector<ve::Sprite*>& tutorGhosts() const { return m_tutorGhosts; }
    ve::Node* matchResultLayer() const { return m_matchResultLayer; }
    ve::Node* warningFrame() const { return m_warningFrame; }
    ve::Sprite* gaugeBar() const { return m_gaugeBar; }
    ve::Node* oppBoard() const { return m_oppBoard; }
    const std::vector<ve::Sprite*>& oppBlockSprites() const { return m_oppBlockSprites; }
    ve::Node* miniBoard(int map) const { return map >= 0 && map < 3 ? m_miniBoards[map] : nullptr; }
    ve::Node* myMarker() const { return m_myMarker; }
    ve::Node* oppMarker() const { return m_oppMarker; }
    ve::Label* moveLabel(int slot) const { return slot >= 0 && slot < 6 ? m_moveLabels[slot] : nullptr; }
    TiledSprite* pingIcon() const { return m_pingIcon; }
    int pingLevel() const { return m_pingLevel; }
    bool isTimeWarning() const { return m_timeWarn; }

protected:
    PlayScene();
    ~PlayScene() override;

private:
    void buildBoardLayer();
    void buildHeader();
    void buildEffectLayers();
    void buildResultLayer();
    void buildBottomButtons();
    TouchSprite* makeButton(const char* image, const char* disabledImage, ClickHandler handler,
                            const ve::Vec2& position, ve::Node* parent, const char* name);
    void hideEffectLayers();
    void updateHeaderForStage();
    int movesMade() const;
    // Result steps of a solved single-player stage.
    void runStageResult();
    void showResultLayer();
    void showReviewPrompt();
    void addFullAdPointsForStart();
    // Runs the retry or next action now, or after a full-screen advertisement.
    bool runAfterFullAd(void (PlayScene::*timer)(float));
    void doRetry();
    void doNext();
    void stopHintReplay();
    void startHint();
    void hintReminder();
    void startTutorial();
    void judgeTutorialMove(TouchSprite* sprite);
    void clearTutorGhosts();
    // Handler preamble shared by the bottom buttons: input on, no replay, playing, no tutorial.
    bool boardButtonsUsable() const;

    // Match hooks of the skeleton and the state machine.
    void buildMatchHeader();
    void buildOppPanel();
    void buildMatchResultLayer();
    void initMatchGame();
    void resetMatchGame();
    void startMatchHandshake();
    void loadNextMatchMap();
    void updateMatch(float dt);
    void reportMatchMove(int index);
    void matchMoveEnded(int index);
    void refreshMatchPanel();
    bool loadMatchMap(int slot);
    // Ends the match for the local player: game over, result rule, state GAME_ST_MATCH_END.
    void endMatchByRule();
    // The match has come to its end, result board or final state.
    bool matchInFinalState() const;
    bool matchDecided() const;
    void runMatchResult();
    void showMatchResultLayer(int verdict);
    // Counts the outcome (a win also earns a hint) and saves the record once.
    void countMatchOutcome(int verdict);
    // A won match, however decided: the won board, the count, the leaderboard and achievements.
    void showMatchWin();
    void startRematch();
    void matchGivesUp();
    void matchSceneDestroyed();
    bool matchKeyReleased();
    void showMatchDialog(const std::string& text, bool yesNo, void (PlayScene::*ok)(), void (PlayScene::*no)(),
                         const char* name);

    // Match: the one verdict from both devices' end reports.
    void resetEndReports();
    void sendMyEndReport();
    // Sends the local end report and sets the verdict: from both reports once the other is in,
    // else from the counts at hand (final when the opponent sends no reports).
    void decideMatchEnd();
    void takeOppEndReport(const match::EndCounts& counts);
    void settleFromReports();
    // A match waiting for the other report that ends without it (the room went, the opponent
    // gave up or left).
    void settleWithoutReport(match::MissingReport why);
    void releaseHeldResult();
    // The room went while the result waited for the other report: it waits on, at most
    // kEndReportWait, for the service's "endreport" once the link is back.
    void awaitServiceEndReport();
    void endReportWaitTimer(float dt);
    void takeServiceEndReport(const Json::Value& payload);
    bool awaitingOppEndReport() const;
    // The end state's delay is over: true (and the result waits) while the other report is out.
    bool holdMatchResult();
    // The opponent left, this device left, or the room was lost: nothing more goes to the opponent.
    bool matchRoomGone() const;
    // A decided match shows no "keep waiting?" question: it goes, and the check runs on.
    void closePingErrorDialog();

    // Match: time gauge and warning.
    bool m_timeWarn = false;
    unsigned m_timeWarnSound = static_cast<unsigned>(-1);
    // The repeats of the warning sound played since the warning began (the first is
    // m_timeWarnSound): a repeat may outlast the second to the next.
    std::vector<unsigned> m_timeWarnRepeats;
    ve::Sprite* m_gaugeBg = nullptr;
    ve::Sprite* m_gaugeBar = nullptr;
    ve::Sprite* m_gaugeIcon = nullptr;
    ve::Sprite* m_gaugeIconWarn = nullptr;
    ve::Node* m_warningFrame = nullptr;
    // Match: opponent board and stage panel.
    ve::Sprite* m_oppBoard = nullptr;
    ve::Node* m_oppClearFrame = nullptr;
    ve::Node* m_oppPausedBanner = nullptr;
    ve::Node* m_myClearFrame = nullptr;
    ve::Label* m_resultDeparture = nullptr;
    bool m_timeRanOut = false;  // this player's match clock ran out (the gauge shows it empty)
    ve::Sprite* m_stageInfo = nullptr;
    ve::Sprite* m_miniBoards[3] = {};
    ve::Sprite* m_myMarker = nullptr;
    ve::Sprite* m_oppMarker = nullptr;
    ve::Label* m_moveLabels[6] = {};
    std::vector<ve::Sprite*> m_oppBlockSprites;         // children of m_oppBoard
    std::vector<std::unique_ptr<Piece>> m_oppBlockRecords;  // their user data, same order
    // Match: result board.
    TiledSprite* m_matchTitle = nullptr;
    ve::Sprite* m_rewardBadge = nullptr;
    ve::Label* m_resultMaps[2] = {};
    ve::Label* m_resultTotals[2] = {};
    TiledSprite* m_mapsVerdicts[2] = {};
    TiledSprite* m_movesVerdicts[2] = {};
    ve::Label* m_resultNames[2] = {};
    ve::Node* m_resultColumns[2] = {};
    TouchSprite* m_matchRetryBtn = nullptr;
    bool m_myOut = false;
    bool m_oppOut = false;
    // Match: end reports and the verdict.
    bool m_oppSendsEndCounts = false;  // the opponent's start message announced end reports
    bool m_oppEndKnown = false;
    match::EndCounts m_oppEnd;
    bool m_myEndSent = false;
    bool m_verdictSettled = false;
    bool m_resultHeld = false;
    bool m_roomLost = false;  // the host reported this device's link to the room lost
    // Match: connection check.
    TiledSprite* m_pingIcon = nullptr;
    int32_t m_pingLevel = 4;
    int32_t m_pingMissed = 0;
    bool m_pingAcked = true;
    int64_t m_pingSentMs = 0;

    std::unique_ptr<StageSolver> m_solver;
    std::unique_ptr<GameData> m_gameData;
    std::unique_ptr<SolveThread> m_solveThread;
    std::vector<TouchSprite*> m_blockSprites;  // children of the block layer
    std::vector<ve::Sprite*> m_tutorGhosts;    // children of the tutorial layer
    ve::RefPtr<PauseLayer> m_pauseLayer;

    // Drag state.
    int32_t m_activeTouchId = -1;
    ve::Vec2 m_dragStartPos;
    int32_t m_dragDir = -1;
    int32_t m_dragCells = 0;
    ve::Vec2 m_touchStart;
    ve::Vec2 m_touchCurrent;
    ve::Vec2 m_touchEnd;
    ve::Vec2 m_multiTouchLocation;

    int32_t m_parMoves = 0;
    int64_t m_playClockMs = 0;
    bool m_leaving = false;
    bool m_perfectNow = false;

    // Hint search.
    int32_t m_solvePolls = 0;
    bool m_solveAbandoned = false;  // a worker given up on may still be running

    // Tutorial.
    bool m_tutorialActive = false;
    int32_t m_tutorStep = 0;
    bool m_tutorWaiting = false;
    int32_t m_tutorBlock = 0;
    int32_t m_tutorFromRow = 0;
    int32_t m_tutorToRow = 0;
    int32_t m_tutorFromCol = 0;
    int32_t m_tutorToCol = 0;

    // Layers (children of the scene layer, in drawing order).
    ve::Layer* m_boardLayer = nullptr;
    ve::Layer* m_controlLayer = nullptr;
    ve::Layer* m_buttonLayer = nullptr;
    ve::Layer* m_blockLayer = nullptr;
    ve::Layer* m_tutorialLayer = nullptr;
    ve::Layer* m_dimLayer = nullptr;
    ve::Layer* m_waitingLayer = nullptr;
    ve::Layer* m_overlayLayer = nullptr;
    ve::Layer* m_resultLayer = nullptr;       // single play, in the overlay layer
    ve::Layer* m_matchResultLayer = nullptr;  // filled by the match code

    // Header.
    ve::Sprite* m_header = nullptr;
    ve::Sprite* m_levelImage = nullptr;
    ve::Sprite* m_bar = nullptr;
    ve::Label* m_stageNumberLabel = nullptr;
    ve::Label* m_tutorialTitle = nullptr;
    ve::Label* m_bestLabel = nullptr;
    ve::Label* m_movesLabel = nullptr;
    TiledSprite* m_headerStars[3] = {};
    ve::Sprite* m_headerPerfect = nullptr;

    // Bottom buttons.
    TouchSprite* m_resetBtn = nullptr;
    TouchSprite* m_hintBtn = nullptr;
    TouchSprite* m_undoBtn = nullptr;
    ve::Label* m_hintCountLabel = nullptr;
    ve::Sprite* m_hintPlayingMark = nullptr;
    TouchSprite* m_pauseBtn = nullptr;

    // Result layer.
    ve::Sprite* m_resultPanel = nullptr;
    ve::Sprite* m_resultPerfect = nullptr;
    ve::Label* m_resultMoves = nullptr;
    ve::Label* m_resultBest = nullptr;
    ve::Label* m_resultLimits[3] = {};
    ve::Sprite* m_resultStarFills[3] = {};
    TouchSprite* m_retryBtn = nullptr;
    TouchSprite* m_nextBtn = nullptr;
};
