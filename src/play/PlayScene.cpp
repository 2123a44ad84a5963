// The play scene's skeleton: construction and teardown, the layers and the header, loading a
// stage into the board, one touch sprite per block and the drag that slides a block along its
// axis and snaps it to whole cells.
#include "play/PlayScene.h"

#include <cstdio>
#include <thread>

#include "app/AppManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/DiagnosticLog.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "host/HostCalls.h"
#include "play/PauseLayer.h"
#include "play/PlayNodes.h"
#include "play/PlayRules.h"
#include "play/StageRecordSource.h"
#include "util/zvutils.h"

using namespace play;

// Sets up the play scene, loads stages into the solver's board and turns finger drags into moves
// on it. The mode, level and stage are static because the constructor and init() already read
// them, so they must be set before scene() is called. The solver's pieces are the truth about the
// board: each block sprite points at its piece and is placed from it. A touch enters through
// OnClick_Block, which slides only the sprite; on release moveBlockEnd asks the solver for the
// move, then checks for a solved stage in single play or reports the move in a match.
// player_data_refresh then redraws counters and buttons.
int32_t PlayScene::m_gamemode = 0;
int32_t PlayScene::m_levelIdx = 0;
int32_t PlayScene::m_stageIdx = 0;

namespace {

// Indexed by level, one image for each of the kLevelCount levels; look-ups go through clampLevel
// so that an odd level index cannot read past the end.
const char* const kLevelImages[kLevelCount] = {
    "stage/level_easy.png", "stage/level_normal.png", "stage/level_hard.png", "stage/level_pro.png"};

// Stage indices count from 0 but are shown from 1, padded to at least three digits: index 0 gives
// "001", index 41 gives "042" and index 999 gives "1000".
std::string stageNumberText(int stage)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d", stage + 1);
    return text;
}

}  // namespace

ve::Scene* PlayScene::scene()
{
    ve::Scene* scene = ve::Scene::create();
    PlayScene* layer = PlayScene::create();
    // The caller gets a scene even when the layer cannot be built; it is then empty and nothing is
    // registered with the manager.
    if (layer == nullptr) return scene;
    scene->addChild(layer);
    if (AppManager* app = playApp()) {
        app->addZvPlayGameListener(layer);
        app->m_playShown = true;
    }
    return scene;
}

PlayScene* PlayScene::create()
{
    auto* layer = new PlayScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PlayScene::PlayScene()
    : m_solver(std::make_unique<StageSolver>()),
      m_gameData(std::make_unique<GameData>()),
      m_solveThread(std::make_unique<SolveThread>())
{
    if (AppManager* app = playApp()) {
        if (app->m_myInfo) m_gameData->m_me->setUserInfo(app->m_myInfo.get());
        if (app->m_oppInfo) m_gameData->m_opp->setUserInfo(app->m_oppInfo.get());
    }
    // Follows the setUserInfo calls, so in single play these values replace whatever they may have
    // put into the opponent's name and country.
    if (m_gamemode == 0) {
        m_gameData->m_opp->m_name = "Computer";
        m_gameData->m_opp->m_country = "com";
    }
    schedule(&PlayScene::tick, kFrameInterval);
    schedule(&PlayScene::checkGameStateChangeTimer, kFrameInterval);
    if (m_gamemode == 0) showAd(0);
}

PlayScene::~PlayScene()
{
    // Runs first, while the timers, the board and the worker still exist.
    if (m_gamemode == 1) matchSceneDestroyed();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    if (AppManager* app = playApp()) {
        app->m_stopMessages = false;
        // A scene torn down without its exit transition still must not stay registered.
        app->removeZvPlayGameListener(this);
        // By the time this scene is destroyed another layer may have become the main layer, so it
        // is cleared only if it is still this one.
        if (app->getMainLayer() == this) app->setMainLayer(nullptr);
    }
    // The pause layer holds a plain pointer back to this scene. Clearing it makes its late
    // callbacks return early instead of reaching a destroyed scene, should something else still
    // retain the layer.
    if (m_pauseLayer) m_pauseLayer->setPlayScene(nullptr);
    m_pauseLayer = nullptr;
    m_blockSprites.clear();
    m_tutorGhosts.clear();
    // A worker still searching (one given up on after the time-out, or the player left
    // mid-search) is waited for off the engine thread: it only touches its own board copy, so
    // leaving the scene never freezes on it.
    bool solved = false;
    if (m_solveThread->m_bStarted && !m_solveThread->isFinished(solved)) {
        // The lambda takes over the worker and is mutable because reset() changes the captured
        // pointer; the worker's destructor then runs on the detached thread.
        std::thread([worker = std::move(m_solveThread)]() mutable { worker.reset(); }).detach();
    }
    // After a hand-over the pointer is already null and this does nothing; an idle or finished
    // worker is destroyed here.
    m_solveThread.reset();
}

bool PlayScene::init()
{
    if (!ZvLayer::init()) return false;
    setInputEnabled(true);
    m_gameData->initGamedata();

    m_boardLayer = ve::Layer::create();
    m_controlLayer = ve::Layer::create();
    m_buttonLayer = ve::Layer::create();
    m_blockLayer = ve::Layer::create();
    m_tutorialLayer = ve::Layer::create();
    m_dimLayer = ve::Layer::create();
    m_waitingLayer = ve::Layer::create();
    m_overlayLayer = ve::Layer::create();
    m_resultLayer = ve::Layer::create();
    m_matchResultLayer = ve::Layer::create();
    // The dark sheet goes in before the two result layers so that it lies behind them. They are
    // children of the overlay, which is why the list below leaves them out.
    m_overlayLayer->addChild(makeSolidSprite({480.0f, 800.0f}, ve::Color3B::BLACK, 128, {240.0f, 400.0f}));
    m_overlayLayer->addChild(m_resultLayer);
    m_overlayLayer->addChild(m_matchResultLayer);
    // The order is back to front: blocks lie over the board and its buttons, and the overlay
    // covers everything added before it.
    ve::Layer* layers[] = {m_boardLayer, m_controlLayer, m_buttonLayer, m_blockLayer,
                           m_tutorialLayer, m_dimLayer, m_waitingLayer, m_overlayLayer};
    for (ve::Layer* layer : layers) addChild(layer);

    buildBoardLayer();
    // Only one of the two headers is built, so the members of the other have no nodes behind them.
    // Code shared by both modes has to check the mode or the pointer first.
    if (m_gamemode == 0) {
        buildHeader();
    } else {
        buildMatchHeader();
        buildOppPanel();
    }
    m_pauseBtn = makeButton("game/pause.png", nullptr, clickHandler(&PlayScene::OnClick_Pause),
                            {440.0f, 685.0f}, m_controlLayer, "pause");
    buildEffectLayers();
    buildResultLayer();
    if (m_gamemode == 1) buildMatchResultLayer();
    buildBottomButtons();

    // The RefPtr keeps the autoreleased layer alive between pauses, since it is not added to the
    // node tree here.
    m_pauseLayer = ve::RefPtr<PauseLayer>(PauseLayer::create());
    if (m_pauseLayer) m_pauseLayer->setPlayScene(this);

    hideEffectLayers();
    unschedule(&PlayScene::hideEffectLayer);
    scheduleUpdate();
    if (m_gamemode == 1) schedule(&PlayScene::pingTick, kPingInterval);

    sendTrackerScreenInfo("PLAY");
    // Comes after the builders because starting a stage needs their layers and labels; initBoard,
    // for one, adds its sprites to m_blockLayer.
    initGame();
    player_data_refresh();
    return true;
}

TouchSprite* PlayScene::makeButton(const char* image, const char* disabledImage, ClickHandler handler,
                                   const ve::Vec2& position, ve::Node* parent, const char* name)
{
    TouchSprite* button = TouchSprite::create(image, nullptr, disabledImage, this, handler);
    button->setSelectedImageAutoCreate();
    button->setPosition(position);
    button->setName(name);
    parent->addChild(button);
    return button;
}

void PlayScene::buildBoardLayer()
{
    m_boardLayer->addChild(makeSprite("bg/bg.png", {0.5f, 0.0f}, {240.0f, 0.0f}));
    // An invisible container for the header items. With its top edge at 800 and a height of 234
    // its bottom lies at 566, so a child at y 113 appears at 679 on the screen.
    m_header = ve::Sprite::create();
    m_header->setTextureRect(ve::Rect(0.0f, 0.0f, 480.0f, 234.0f));
    m_header->setOpacity(0);
    m_header->setAnchorPoint({0.5f, 1.0f});
    m_header->setPosition(240.0f, 800.0f);
    m_boardLayer->addChild(m_header);

    ve::Sprite* board = makeSprite("game/movezone.png", {0.5f, 0.5f}, {240.0f, 329.0f});
    board->setName("board");
    m_boardLayer->addChild(board);
    board->addChild(makeSprite("game/gate.png", {1.0f, 0.5f}, {480.0f, 277.0f}));
    ve::Sprite* light = makeSprite("game/gate_light.png", {1.0f, 0.5f}, {480.0f, 277.0f});
    board->addChild(light);
    // Lies over the gate picture at the same spot and glows in a two-second cycle, one second up
    // to full opacity and one second down to about half.
    light->runAction(ve::RepeatForever::create(
        ve::Sequence::create(ve::FadeTo::create(1.0f, 255), ve::FadeTo::create(1.0f, 128))));
}

void PlayScene::buildHeader()
{
    // Anchored by its right edge at 230 while the number label is anchored by its left edge at
    // 260, so the gap of 30 stays the same whatever the width of the level image or number.
    m_levelImage = makeSprite(kLevelImages[clampLevel(m_levelIdx)], {1.0f, 0.5f}, {230.0f, 113.0f});
    m_header->addChild(m_levelImage);
    m_bar = makeSprite("game/bar.png", {0.5f, 0.5f}, {240.0f, 113.0f});
    m_header->addChild(m_bar);
    m_stageNumberLabel = makeNumberLabel("fonts/num0.fnt", stageNumberText(m_stageIdx));
    m_stageNumberLabel->setAnchorPoint({0.0f, 0.5f});
    m_stageNumberLabel->setPosition(260.0f, 113.0f);
    m_stageNumberLabel->setName("stageNumber");
    m_header->addChild(m_stageNumberLabel);
    // Shares the header's middle with the level image, bar and number; updateHeaderForStage shows
    // either this title or those three.
    m_tutorialTitle = makeHeadingLabel("TUTORIAL", 34.0f, ve::Color4B(255, 255, 255, 255), ve::Color4B(27, 42, 71, 255));
    m_tutorialTitle->setAnchorPoint({0.5f, 0.5f});
    m_tutorialTitle->setPosition(240.0f, 113.0f);
    m_tutorialTitle->setName("tutorialTitle");
    m_header->addChild(m_tutorialTitle);

    ve::Sprite* bestBox = makeSprite("game/best.png", {0.5f, 0.5f}, {60.0f, 32.0f});
    m_header->addChild(bestBox);
    m_bestLabel = makeNumberLabel("fonts/num2.fnt", "0");
    m_bestLabel->setAnchorPoint({0.5f, 0.5f});
    m_bestLabel->setPosition(85.0f, 17.0f);
    m_bestLabel->setName("best");
    bestBox->addChild(m_bestLabel);
    ve::Sprite* movesBox = makeSprite("game/move.png", {0.5f, 0.5f}, {410.0f, 32.0f});
    m_header->addChild(movesBox);
    m_movesLabel = makeNumberLabel("fonts/num2.fnt", "0");
    m_movesLabel->setAnchorPoint({0.5f, 0.5f});
    m_movesLabel->setPosition(94.0f, 17.0f);
    m_movesLabel->setName("moves");
    movesBox->addChild(m_movesLabel);

    const float starX[3] = {158.0f, 235.0f, 312.0f};
    for (int i = 0; i < 3; ++i) {
        TiledSprite* star = TiledSprite::create("game/star00.png", "game/star01.png", nullptr);
        // A star that cannot be created is skipped, and updateHeaderForStage tests each slot
        // before using it.
        if (star == nullptr) continue;
        star->setAnchorPoint({0.5f, 0.5f});
        star->setPosition(starX[i], 44.0f);
        star->setName("headerStar" + std::to_string(i + 1));
        m_header->addChild(star);
        m_headerStars[i] = star;
    }
    m_headerPerfect = makeSprite("game/ingame_perfect.png", {0.5f, 0.5f}, {235.0f, 20.0f});
    m_headerPerfect->setVisible(false);
    m_headerPerfect->setName("headerPerfect");
    m_header->addChild(m_headerPerfect);
    // Has to come last, as it sets the visibility and star images of the nodes made above.
    updateHeaderForStage();
}

void PlayScene::buildEffectLayers()
{
    m_dimLayer->addChild(makeSolidSprite({480.0f, 800.0f}, ve::Color3B::BLACK, 128, {240.0f, 400.0f}));
    m_waitingLayer->addChild(makeSolidSprite({480.0f, 800.0f}, ve::Color3B::BLACK, 8, {240.0f, 400.0f}));
    ve::Sprite* loading = makeSprite("game/loading.png", {0.5f, 0.5f}, {240.0f, 400.0f});
    loading->setOpacity(128);
    m_waitingLayer->addChild(loading);
    loading->runAction(ve::RepeatForever::create(ve::RotateBy::create(1.0f, -360.0f)));
}

void PlayScene::updateHeaderForStage()
{
    // The nodes handled here are made by buildHeader, which a match does not call.
    if (m_gamemode != 0) return;
    const bool tutorial = isTutorialStage(m_levelIdx, m_stageIdx);
    if (m_stageNumberLabel) m_stageNumberLabel->setString(stageNumberText(m_stageIdx));
    if (m_levelImage) m_levelImage->setVisible(!tutorial);
    if (m_bar) m_bar->setVisible(!tutorial);
    if (m_stageNumberLabel) m_stageNumberLabel->setVisible(!tutorial);
    if (m_tutorialTitle) m_tutorialTitle->setVisible(tutorial);
    int stars = 0;
    if (AppManager* app = playApp()) stars = app->getSaveData()->getSingleStageStarPoint(m_levelIdx, m_stageIdx);
    // The saved value is forced into 0 to 3 before it is compared with the three star slots; a
    // negative one lights no star.
    if (stars < 0) stars = 0;
    if (stars > 3) stars = 3;
    for (int i = 0; i < 3; ++i) {
        // With 2 stars the tests are 2 >= 1, 2 >= 2 and 2 >= 3, so the first two show tile 1 and
        // the last shows tile 0.
        if (m_headerStars[i]) m_headerStars[i]->setTileIndex(stars >= i + 1 ? 1 : 0);
    }
}

// --- lifecycle ------------------------------------------------------------------------------

void PlayScene::onEnter()
{
    ZvLayer::onEnter();
    // An id left from an interrupted drag would make OnClick_Block refuse every new touch, because
    // it accepts one only while this is negative.
    m_activeTouchId = -1;
}

void PlayScene::onExit() { ZvLayer::onExit(); }

void PlayScene::onEnterTransitionDidFinish()
{
    ZvLayer::onEnterTransitionDidFinish();
    if (m_gamemode == 1) hideAd();
    hideMidAd();
    if (AppManager* app = playApp()) app->setMainLayer(this);
}

void PlayScene::onExitTransitionDidStart()
{
    if (m_gamemode == 1) stopTimeWarning();
    if (AppManager* app = playApp()) {
        app->stopBackgroundTrack();
        // The destructor repeats this removal for a scene that is destroyed without passing
        // through here.
        app->removeZvPlayGameListener(this);
        app->m_playShown = false;
        app->setMainLayer(nullptr);
        hideAd();
        hideMidAd();
        // Leaving the scene may show the full-screen advertisement the stages have earned,
        // unless an invitation is what takes the player away.
        if (!m_gameData->invitedDuringPlay && !app->m_invitedAtLogin && !app->m_invited &&
            app->getFullAdPoint() > 5) {
            // Reached with 6 or more points. They are used up even when the play count below is
            // too low for the advertisement to show.
            app->setFullAdPoint(0);
            if (app->getReviewPlayCnt() > 5) showFullAd();
        }
    }
    ZvLayer::onExitTransitionDidStart();
}

void PlayScene::onResume() {}

void PlayScene::onKeyPressed(ve::KeyCode key, ve::Event* event) { ZvLayer::onKeyPressed(key, event); }

void PlayScene::update(float dt)
{
    ZvLayer::update(dt);
    if (m_gamemode == 1) updateMatch(dt);
}

// The four handlers from here on only remember where the first touch of the group is. Dragging a
// block does not depend on them; it gets its positions through OnClick_Block.
void PlayScene::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*)
{
    if (!touches.empty()) m_multiTouchLocation = touches.front()->getLocation();
}

void PlayScene::onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event*)
{
    if (!touches.empty()) m_multiTouchLocation = touches.front()->getLocation();
}

void PlayScene::onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event*)
{
    if (!touches.empty()) m_multiTouchLocation = touches.front()->getLocation();
}

void PlayScene::onTouchesCancelled(const std::vector<ve::Touch*>& touches, ve::Event*)
{
    if (!touches.empty()) m_multiTouchLocation = touches.front()->getLocation();
}

// Turns seconds into whole milliseconds and cuts off the fraction, so a frame of 0.0167 s adds 16.
void PlayScene::tick(float dt) { m_playClockMs += static_cast<int64_t>(dt * 1000.0f); }

// Takes the node out of the tree, which may free it if the parent held the last reference, so
// callers should not use the pointer afterwards. hideObject is the choice for a node that is
// needed again.
void PlayScene::removeObject(ve::Node* node)
{
    if (node == nullptr) return;
    node->stopAllActions();
    node->removeFromParent();
}

void PlayScene::hideObject(ve::Node* node)
{
    if (node == nullptr) return;
    node->stopAllActions();
    node->setVisible(false);
}

// --- stage and board ------------------------------------------------------------------------

bool PlayScene::loadStageData(int level, int stage)
{
    AssetStageFileSource source;
    StageData record;
    // Only a record that passes the reader's checks reaches the board. Anything else gives an
    // empty board: keeping the previous one would let the player "solve" this stage with a
    // board already solved, and store stars and progress never earned.
    const StageReadResult result = readStageRecord(source, level, stage, record);
    if (result != StageReadResult::Ok) {
        ve::logDiagnostic("level %d stage index %d cannot be read (%s): the board stays empty", level, stage,
                          describe(result));
        // The empty record takes the same two solver calls as a good one, so the board ends up in
        // a regular state without pieces, and par goes to 0 with it.
        const StageData empty;
        m_solver->ReadInput(&empty);
        m_solver->ReadInputInit();
        m_parMoves = 0;
        player_data_refresh();
        return false;
    }
    // Changes the solver's board only. The block sprites on show still belong to the earlier stage
    // until initBoard builds new ones.
    m_solver->ReadInput(&record);
    m_solver->ReadInputInit();
    m_parMoves = record.parMoves;
    player_data_refresh();
    return true;
}

void PlayScene::initBoard()
{
    m_activeTouchId = -1;
    removeAllBlock();
    // Stops at kMaxBlocks as well, so a larger piece count cannot run past the limit.
    for (int i = 0; i < m_solver->pieceCount && i < kMaxBlocks; ++i) {
        Piece& piece = m_solver->pieces[i];
        TouchSprite* sprite = TouchSprite::create(blockImage(piece), nullptr, nullptr, this,
                                                  clickHandler(&PlayScene::OnClick_Block));
        sprite->setPosition(blockPosition(piece));
        // The sprite refers to the piece inside the solver, not to a copy, so a successful
        // moveBlock is visible through it at once. The solver object must therefore outlive the
        // sprites' use of it.
        sprite->setUserData(&piece);
        sprite->setName("block" + std::to_string(i));
        m_blockSprites.push_back(sprite);
        m_blockLayer->addChild(sprite);
    }
}

void PlayScene::removeAllBlock()
{
    for (TouchSprite* sprite : m_blockSprites) sprite->removeFromParentAndCleanup(true);
    // Emptied together with the removal, so that blockSprite and reFreshBoard never meet a sprite
    // that has left the layer.
    m_blockSprites.clear();
}

void PlayScene::reFreshBoard()
{
    for (TouchSprite* sprite : m_blockSprites) {
        // Any offset left by a drag is dropped here, since the position is worked out from the
        // piece's cell alone.
        if (auto* piece = static_cast<Piece*>(sprite->getUserData())) sprite->setPosition(blockPosition(*piece));
    }
    m_activeTouchId = -1;
}

TouchSprite* PlayScene::blockSprite(int index) const
{
    for (TouchSprite* sprite : m_blockSprites) {
        auto* piece = static_cast<Piece*>(sprite->getUserData());
        // Compares the piece's own index, not the sprite's place in the list; the result is null
        // when no sprite carries it.
        if (piece != nullptr && piece->index == index) return sprite;
    }
    return nullptr;
}

// The key is 1 before the first move, so a key of 4 means three moves.
int PlayScene::movesMade() const { return m_solver->nextHistoryKey - 1; }

bool PlayScene::OnClick_Block(ve::Ref* sender, ve::Touch* touch, tagCLICK_EVENT_ID event, int, bool)
{
    if (!isTouchInputEnabled() || m_solver->hintPlaying || m_gameData->state != GAME_ST_PLAYING) return false;
    auto* sprite = static_cast<TouchSprite*>(sender);
    auto* piece = static_cast<Piece*>(sprite->getUserData());
    if (piece == nullptr || touch == nullptr) return false;
    if (m_tutorialActive) {
        // In the tutorial only the block of the current step reacts, and only while the tutorial
        // is waiting for the player.
        if (!m_tutorWaiting || piece->index != m_tutorBlock) return false;
        unschedule(&PlayScene::tutorTimer);
    }
    const ve::Vec2 location = touch->getLocation();

    switch (event) {
    case CLICK_EVENT_BEGAN:
        // One finger drags at a time: a second touch is refused until the first has ended and set
        // the id back to -1.
        if (m_activeTouchId >= 0) return false;
        m_activeTouchId = touch->getId();
        m_touchStart = location;
        m_dragStartPos = sprite->getPosition();
        m_dragDir = -1;
        m_dragCells = 0;
        return true;
    case CLICK_EVENT_MOVED: {
        if (touch->getId() != m_activeTouchId) return false;
        m_touchCurrent = location;
        // Only travel along the block's axis counts. A finger going from x 200 to 123 on a
        // horizontal block gives -77, whatever it did in y.
        const float displacement = piece->horizontal ? location.x - m_touchStart.x : location.y - m_touchStart.y;
        const DragResult drag = dragAlongAxis(*m_solver, *piece, displacement);
        m_dragDir = drag.direction;
        m_dragCells = drag.cells;
        // Measured from where the drag began, not from the sprite's present place, so repeated
        // move events do not add up. The solver's board stays unchanged until release.
        sprite->setPosition(m_dragStartPos + dragOffset(drag));
        return true;
    }
    case CLICK_EVENT_ENDED: {
        if (touch->getId() != m_activeTouchId) return false;
        m_activeTouchId = -1;
        m_touchEnd = location;
        moveBlockEnd(sprite);
        // Judged after moveBlockEnd, when the move has already reached the board.
        if (m_tutorialActive) judgeTutorialMove(sprite);
        return true;
    }
    }
    return false;
}

void PlayScene::moveBlockEnd(TouchSprite* sprite)
{
    auto* piece = static_cast<Piece*>(sprite->getUserData());
    int moved = -1;
    // The direction is still -1 when the finger was lifted without any move event; then there is
    // no move to try and no sound.
    if (m_dragDir != -1 && piece != nullptr) {
        if (m_solver->moveBlock(piece->index, m_dragDir, m_dragCells)) {
            sprite->setPosition(blockPosition(*piece));
            moved = piece->index;
            if (m_gamemode == 0) hintReminder();
        } else {
            // The solver refused the move, so the sprite goes back to where the drag began and
            // moved stays -1, which keeps a match from reporting it.
            sprite->setPosition(m_dragStartPos);
        }
        playSound("BLOCKMOVE");
    }
    // Cleared so that this drag's direction and cells cannot be applied again by a later release.
    m_dragDir = -1;
    m_dragCells = 0;
    reFreshBoard();
    if (m_gamemode == 1) {
        if (moved >= 0) matchMoveEnded(moved);
    } else if (m_solver->IsSolved()) {
        // Set before the state is requested, so whatever handles the stage clear already finds the
        // result in place.
        m_gameData->won = true;
        m_gameData->requestState(GAME_ST_STAGE_CLEAR);
    }
    player_data_refresh();
}

void PlayScene::player_data_refresh()
{
    // The history key is above 1 once a move has been made; without one there is nothing to undo
    // or reset.
    const bool hasMoves = m_solver->nextHistoryKey > 1;
    if (m_gamemode == 0) {
        AppManager* app = playApp();
        SaveData* save = app != nullptr ? app->getSaveData() : nullptr;
        // Without a manager or save data the best score, perfect mark and hint count are all
        // treated as 0, which also disables the hint button.
        const int best = save != nullptr ? save->getSingleStageMovePoint(m_levelIdx, m_stageIdx) : 0;
        const int perfect = save != nullptr ? save->getSingleStagePerfectPoint(m_levelIdx, m_stageIdx) : 0;
        const int hints = save != nullptr ? save->getHintCnt() : 0;
        if (m_bestLabel) m_bestLabel->setString(zvutils::clarify_number(best));
        if (m_headerPerfect) m_headerPerfect->setVisible(perfect > 0);
        if (m_movesLabel) m_movesLabel->setString(zvutils::clarify_number(movesMade()));
        if (m_hintBtn) m_hintBtn->setEnabled(hints > 0);
        if (m_resetBtn) m_resetBtn->setEnabled(hasMoves);
        if (m_hintPlayingMark) m_hintPlayingMark->setVisible(m_solver->hintPlaying);
        if (m_hintCountLabel) m_hintCountLabel->setString(std::to_string(hints));
    } else {
        refreshMatchPanel();
    }
    // The undo button is used in both modes, so it is updated outside the branches.
    if (m_undoBtn) m_undoBtn->setEnabled(hasMoves);
}
