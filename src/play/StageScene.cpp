// The stage selection: the minimap path, its scroll view, taps that start a stage and the way
// back to the title.
#include "play/StageScene.h"

#include <cmath>
#include <cstdio>

#include "app/AppManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"
#include "host/HostCalls.h"
#include "play/MinimapBlocks.h"
#include "play/PlayNavigation.h"
#include "play/PlayNodes.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"
#include "play/StageGridLayout.h"
#include "play/StageRecordSource.h"

using namespace play;

// Shows one level's stages as a scrolling path of minimaps and starts the one that is tapped. The
// level is a static member, read when the layer is built, so it has to be set before scene() is
// called. init has addStage fill the container and work out its height, then sizes and scrolls the
// view from that height. A tap hands mode, stage and level to PlayScene's static members before
// its scene is created; the back button and the back key both lead to the title.
int StageScene::m_levelIdx = 0;

namespace {

const char* const kLevelTitles[kLevelCount] = {
    "stage/level_easy.png", "stage/level_normal.png", "stage/level_hard.png", "stage/level_pro.png"};

// Colours the minimap frame darker, so the variants of a minimap need no pictures of their own.
ve::Sprite* tintedFrame(const char* frame, const ve::Color3B& tint)
{
    ve::Sprite* sprite = makeFrameSprite(frame);
    sprite->setColor(tint);
    return sprite;
}

}  // namespace

// If the layer cannot be created, the scene is still returned, but empty.
ve::Scene* StageScene::scene()
{
    ve::Scene* scene = ve::Scene::create();
    if (StageScene* layer = StageScene::create()) scene->addChild(layer);
    return scene;
}

// A layer whose init fails is deleted here; otherwise it is autoreleased, and the caller must add
// it to a parent to keep it.
StageScene* StageScene::create()
{
    auto* layer = new StageScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

StageScene::~StageScene()
{
    unschedule(&StageScene::timer);
    unschedule(&StageScene::onKeyBackTimer);
    m_stageSprites.clear();
}

bool StageScene::init()
{
    if (!ZvLayer::init()) return false;
    setInputEnabled(true);
    // The level indexes the stage counts and title pictures, so it is clamped before use.
    const int level = clampLevel(m_levelIdx);
    const int count = kStageCount[level];

    ve::Sprite* background = makeSprite("bg/bg.png", {0.0f, 0.0f}, {0.0f, 0.0f});
    addChild(background);
    background->addChild(makeSprite("stage/board.png", {0.5f, 0.5f}, {240.0f, 330.0f}));

    m_container = ve::LayerColor::create(ve::Color4B(0, 0, 0, 0));
    m_contentHeight = 0.0f;
    // Must run before the sizes below are set, because addStage is what computes m_contentHeight.
    addStage(m_container);
    m_container->setContentSize({kStageViewWidth, m_contentHeight});

    m_scrollView = ZVZoomScrollView::create();
    m_scrollView->setContentSize({kStageViewWidth, kStageViewHeight});
    m_scrollView->addChild(m_container);
    m_scrollView->setInnerContainerSize({kStageViewWidth, m_contentHeight});
    m_scrollView->setAnchorPoint({0.0f, 0.0f});
    m_scrollView->setPosition(9.0f, 19.0f);
    m_scrollView->setDirection(ZVZoomScrollView::Direction::Vertical);
    background->addChild(m_scrollView);

    int quest = 0;
    if (AppManager* app = playApp()) quest = app->getSaveData()->getQuestIndex(level);
    // The offset is applied once the inner size is known. Without the app object the progress
    // stays 0 and the path opens at its bottom.
    m_scrollView->setInnerContainerPosition({0.0f, initialStageScrollY(quest, count, m_contentHeight)});

    addChild(makeSprite(kLevelTitles[level], {0.0f, 0.5f}, {100.0f, 687.0f}));
    ve::Sprite* starBox = makeSprite("stage/total_star.png", {0.5f, 0.5f}, {370.0f, 687.0f});
    addChild(starBox);
    int stars = 0;
    if (AppManager* app = playApp()) stars = app->getSaveData()->getSingleStageStarLevelTotalPoint(level);
    char text[32];
    // A stage is worth up to three stars, so a level of 30 stages shows its total out of 90.
    std::snprintf(text, sizeof text, "%d/%d", stars, count * 3);
    ve::Label* total = makeNumberLabel("fonts/num2.fnt", text);
    total->setColor(ve::Color3B::WHITE);
    total->setAnchorPoint({1.0f, 0.5f});
    total->setPosition(140.0f, 22.0f);
    total->setName("starTotal");
    starBox->addChild(total);

    TouchSprite* back = TouchSprite::create("common/back.png", nullptr, nullptr, this,
                                            clickHandler(&StageScene::onClick_Menu));
    back->setSelectedImageAutoCreate();
    back->setPosition(40.0f, 687.0f);
    back->setName("back");
    addChild(back);

    schedule(&StageScene::timer, 1.0f);
    sendTrackerScreenInfo("STAGE");
    return true;
}

// Builds the path in a single pass over the stages: connector, minimap, number, badge and finally
// the blocks. The steps that need a readable record come last, so a stage without one still keeps
// its place, number and badge.
void StageScene::addStage(ve::Node* container)
{
    const int level = clampLevel(m_levelIdx);
    const int count = kStageCount[level];
    // The sheet is loaded before the first sprite is made from one of its frames.
    ve::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kMinimapSheet);
    ve::SpriteBatchNode* batch = ve::SpriteBatchNode::create(kMinimapTexture, kBatchCapacity);
    // Falls back to a plain node when no batch can be made, so the rest of the code can add
    // children the same way.
    m_batchNode = batch != nullptr ? static_cast<ve::Node*>(batch) : ve::Node::create();
    m_batchNode->setName("minimapBatch");
    container->addChild(m_batchNode);

    // The level's file is read and split once; each stage then parses only its own record.
    AssetStageFileSource source;
    const std::vector<std::string> records = splitStageRecords(source.readAll(stageFilePath(level)));
    // The solver and the record are reused from stage to stage; each readable record is loaded
    // into them afresh.
    StageSolver board;
    StageData record;

    m_stageSprites.clear();
    m_stageSprites.reserve(count);
    AppManager* app = playApp();
    for (int i = 0; i < count; ++i) {
        const ve::Vec2 centre = minimapCentre(i);
        TouchSprite* minimap = TouchSprite::createWithNodes(
            makeFrameSprite("stage.png"), tintedFrame("stage.png", {128, 128, 128}),
            tintedFrame("stage.png", {32, 32, 32}), this, clickHandler(&StageScene::onClick_Stage));
        // The tag carries the zero-based stage index, which onClick_Stage receives and passes to
        // PlayScene.
        minimap->setTag(i);
        minimap->setPosition(centre);
        const float width = minimap->getContentSize().width;

        // The last stage has no successor, so it gets no connector.
        if (i < count - 1) {
            const bool vertical = connectorIsVertical(i);
            ve::Sprite* connector = makeFrameSprite(vertical ? "bar_v.png" : "bar_h.png");
            if (vertical) {
                connector->setAnchorPoint({0.5f, 0.0f});
                // Anchored at its bottom edge, the bar rises from this minimap's centre towards
                // the next row, where the path continues in the same column.
                connector->setPosition(centre);
            } else if (stageGridRow(i) % 2 == 0) {
                connector->setAnchorPoint({0.0f, 0.5f});
                // Even rows run to the right, so the bar starts at the minimap's left edge and
                // extends rightwards.
                connector->setPosition(centre.x - width * 0.5f, centre.y);
            } else {
                // Odd rows run to the left: the bar is mirrored and extends leftwards from the
                // minimap's right edge.
                connector->setFlippedX(true);
                connector->setAnchorPoint({1.0f, 0.5f});
                connector->setPosition(centre.x + width * 0.5f, centre.y);
            }
            m_batchNode->addChild(connector, 0);
        }
        // Added after its connector at the same depth, so the minimap is drawn over the bar.
        m_batchNode->addChild(minimap, 0);
        m_stageSprites.push_back(minimap);

        char number[16];
        // Players see numbers from 001, while the code counts from 0.
        std::snprintf(number, sizeof number, "%03d", i + 1);
        ve::Label* label = makeNumberLabel("fonts/num2.fnt", number);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(centre.x, centre.y + 49.0f);
        // The number goes into the container rather than the batch, because a batch node draws
        // from a single texture and the font has its own.
        container->addChild(label);

        const int perfect = app != nullptr ? app->getSaveData()->getSingleStagePerfectPoint(level, i) : 0;
        const int stars = app != nullptr ? app->getSaveData()->getSingleStageStarPoint(level, i) : 0;
        // With neither a perfect mark nor stars the frame is null and no badge is added.
        if (const char* badge = minimapResultFrame(perfect, stars)) {
            ve::Sprite* result = makeFrameSprite(badge);
            if (perfect > 0) {
                result->setAnchorPoint({0.5f, 0.5f});
                result->setPosition(49.0f, 14.0f);
            } else {
                // The star strip is anchored on its left, so it starts at the same x whatever its
                // width; the perfect badge is placed by its centre instead.
                result->setAnchorPoint({0.0f, 0.5f});
                result->setPosition(10.0f, 17.0f);
            }
            result->setName("result");
            minimap->addChild(result);
        }

        // A stage whose record is missing or unreadable shows a blank, disabled minimap.
        if (i >= static_cast<int>(records.size()) || parseStageRecord(records[i], record) != StageReadResult::Ok) {
            minimap->setEnabled(false);
            continue;
        }
        board.ReadInput(&record);
        board.ReadInputInit();
        MinimapBlocks* blocks = MinimapBlocks::create();
        // Bounded by kMaxBlocks as well as the piece count, so a larger count cannot run past that
        // limit.
        for (int b = 0; b < board.pieceCount && b < kMaxBlocks; ++b) {
            const Piece& piece = board.pieces[b];
            blocks->addBlock(minimapBlockFrame(piece), minimapBlockPosition(piece));
        }
        blocks->setName("blocks");
        minimap->addChild(blocks);
    }
    m_contentHeight = stageContentHeight(count);
}

// Follows one press from start to end and tells a tap from a scroll by how far the point moved.
// The comparison uses the scroll view's own space, so movement of the content underneath does not
// count as travel.
bool StageScene::onClick_Stage(ve::Ref*, ve::Touch* touch, tagCLICK_EVENT_ID event, int tag, bool inside)
{
    if (!isTouchInputEnabled() || touch == nullptr || !inside) return false;
    const ve::Vec2 point = m_scrollView->convertToNodeSpace(touch->getLocation());
    // A minimap can lie partly or wholly outside the scroll window, so touches beyond the 480 by
    // 620 view are refused.
    if (point.x < 0.0f || point.y < 0.0f || point.x > kStageViewWidth || point.y > kStageViewHeight) return false;
    switch (event) {
    case CLICK_EVENT_BEGAN:
        // Both points are reset, so a tap without any movement measures zero rather than the
        // distance of an earlier press.
        m_tapStart = m_tapLast = point;
        return true;
    case CLICK_EVENT_MOVED:
        m_tapLast = point;
        // Either axis alone is enough to give up the tap: 50 across and 100 up fails on the 93
        // limit for height.
        return std::fabs(m_tapLast.x - m_tapStart.x) <= kTapSlopX && std::fabs(m_tapLast.y - m_tapStart.y) <= kTapSlopY;
    case CLICK_EVENT_ENDED:
        // A press that travelled is a scroll; it never starts a stage.
        if (std::fabs(m_tapLast.x - m_tapStart.x) > kTapSlopX || std::fabs(m_tapLast.y - m_tapStart.y) > kTapSlopY) {
            return true;
        }
        playSound("BTN_CLICK");
        if (isTouchInputEnabled()) {
            getTouchListener()->setEnabled(false);
            if (AppManager* app = playApp()) app->setStartFlag(true);
            // PlayScene reads these static members while setting up its game, so they are written
            // before scene() builds it.
            PlayScene::m_gamemode = 0;
            PlayScene::m_stageIdx = tag;
            PlayScene::m_levelIdx = m_levelIdx;
            replaceSceneWithFade(PlayScene::scene(), kFadeSeconds);
        }
        return true;
    }
    return false;
}

// Acts when the press is released inside the button, and disables the listener before the fade so
// that another press cannot start a second scene change.
bool StageScene::onClick_Menu(ve::Ref*, ve::Touch*, tagCLICK_EVENT_ID event, int, bool inside)
{
    if (!isTouchInputEnabled() || !inside) return false;
    if (event != CLICK_EVENT_ENDED) return true;
    playSound("BTN_CLICK");
    showAd(0);
    if (isTouchInputEnabled()) {
        getTouchListener()->setEnabled(false);
        replaceSceneWithFade(createTitleScene(), kFadeSeconds);
    }
    return true;
}

void StageScene::onKeyReleased(ve::KeyCode key, ve::Event* event)
{
    // The key is ignored until onEnter has run. Leaving is put on a short timer instead of being
    // done inside the key event, and the base class still receives the key.
    if (isKeyInputActive() && m_entered && key == ve::KeyCode::Back) {
        scheduleOnce(&StageScene::onKeyBackTimer, kBackKeyDelay);
    }
    ZvLayer::onKeyReleased(key, event);
}

// Takes the same way out as onClick_Menu, with the same input test before the scene is replaced.
void StageScene::onKeyBackTimer(float)
{
    unschedule(&StageScene::onKeyBackTimer);
    showAd(0);
    if (isTouchInputEnabled()) {
        getTouchListener()->setEnabled(false);
        replaceSceneWithFade(createTitleScene(), kFadeSeconds);
    }
}

void StageScene::timer(float) {}

void StageScene::onEnter()
{
    ZvLayer::onEnter();
    m_entered = true;
    showAd(0);
    hideMidAd();
}

void StageScene::onExit() { ZvLayer::onExit(); }

void StageScene::onEnterTransitionDidFinish() { ZvLayer::onEnterTransitionDidFinish(); }

// The music stops as the fade out begins, not when the layer is finally removed.
void StageScene::onExitTransitionDidStart()
{
    if (AppManager* app = playApp()) app->stopBackgroundTrack();
    hideMidAd();
    ZvLayer::onExitTransitionDidStart();
}

void StageScene::onPause() { ZvLayer::onPause(); }

void StageScene::onResume() { ZvLayer::onResume(); }

void StageScene::update(float dt) { ZvLayer::update(dt); }

void StageScene::onKeyPressed(ve::KeyCode key, ve::Event* event) { ZvLayer::onKeyPressed(key, event); }
