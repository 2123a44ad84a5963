// The opponent's side of the match header: a reduced live copy of the opponent's board, kept
// current from the reported moves, and the stage panel with the three maps as miniatures, a
// marker per player at the map they are on, the move counts, flags and names.
#include <algorithm>
#include <cctype>

#include "app/AppManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "multiplayer/MatchMessages.h"
#include "play/MatchFlag.h"
#include "play/PlayNodes.h"
#include "play/PlayScene.h"
#include "play/StageRecordSource.h"
#include "util/zvutils.h"

using namespace play;

namespace {

// The opponent's board: small enough to leave room for the pause button at its right.
constexpr float kOppBoardScale = 0.42f;
// The board sprite, the clear frame and the pause banner are separate children of the board layer
// and all take their place from this point, so the reduced board can be moved by this one value.
const ve::Vec2 kOppBoardCentre(338.0f, 683.0f);
// Heights of the three map rows in the stage panel, first map on top. Miniatures, markers and move
// counts share them, which keeps each row in line.
constexpr float kMarkerHeights[3] = {130.0f, 80.0f, 30.0f};

// The edge of one cell, the left edge of the first column and the top edge of the first row, in
// the coordinates of the sprite the blocks are added to.
struct CellGeometry {
    float size;
    float left;
    float top;
};
// Measured on the unscaled board image: the blocks are children of the board sprite and shrink
// with it, so a cell of 77 shows as about 32 on the screen.
constexpr CellGeometry kOppCells = {77.0f, 9.0f, 470.0f};
constexpr CellGeometry kMiniCells = {7.0f, 1.0f, 43.0f};

// Centre of a block by its top left cell. Computed in floating point: the cells come from the
// other device and may be any 32-bit numbers.
ve::Vec2 cellPosition(const Piece& piece, const CellGeometry& cells)
{
    // Rows and columns count from 1. The 1 is taken off after the conversion, because the lowest
    // integer minus 1 would overflow.
    const float row = static_cast<float>(piece.row) - 1.0f;
    const float col = static_cast<float>(piece.col) - 1.0f;
    const float length = static_cast<float>(piece.length);
    // The length stretches the centre along the block's own direction only, and rows grow
    // downwards while y grows upwards. On the large board a block of length 2 at row 3, column 1
    // has its centre at (86, 277.5) when horizontal: 1 * 77 + 9 and 470 - 2.5 * 77. The same block
    // standing upright is centred at (47.5, 239).
    if (piece.horizontal) {
        return {(col + length / 2.0f) * cells.size + cells.left, cells.top - (row + 0.5f) * cells.size};
    }
    return {(col + 0.5f) * cells.size + cells.left, cells.top - (row + length / 2.0f) * cells.size};
}

// Picks the image by index, then direction, then length. Index 0 is the red block whatever its
// other values are, so it has to be tested first. Any length other than 2 gets the long image, so
// a reported block with an odd length still has a picture.
const char* oppBlockImage(const Piece& piece, bool mini)
{
    if (piece.index == 0) return mini ? "multi/mini_blockred.png" : "game/block_red.png";
    if (piece.horizontal) {
        if (piece.length == 2) return mini ? "multi/mini_block01.png" : "game/block01.png";
        return mini ? "multi/mini_block00.png" : "game/block00.png";
    }
    if (piece.length == 2) return mini ? "multi/mini_block03.png" : "game/block03.png";
    return mini ? "multi/mini_block02.png" : "game/block02.png";
}

std::string lowerCase(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

ve::Label* systemLabel(const std::string& text, float size, const ve::Vec2& position)
{
    ve::Label* label = ve::Label::createWithSystemFont(text, "", size);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(position);
    return label;
}

}  // namespace

namespace play {

// Returns the flag for a country code, or the neutral flag at half size when the code is unusable
// or has no image. The lookup ignores case: "KR" and "kr" both lead to country/kr.png.
ve::Sprite* makeFlagSprite(const std::string& country)
{
    const std::string code = lowerCase(country);
    // The code becomes part of a file path, so only one to eight letters from a to z are accepted.
    // With a digit, dot or slash in it the test fails and the file lookup is not even tried.
    bool letters = !code.empty() && code.size() <= 8;
    for (char ch : code) letters = letters && ch >= 'a' && ch <= 'z';
    const std::string path = "country/" + code + ".png";
    if (letters && ve::FileUtils::getInstance().isFileExist(path)) return makeSprite(path);
    ve::Sprite* flag = makeSprite("country/none.png");
    flag->setScale(0.5f);
    return flag;
}

}  // namespace play

// Builds the fixed nodes of the opponent's side and keeps pointers to those that change during
// play. Both player records must be set before, since names and flags are read from them here. The
// blocks come later: initOppBoard does nothing visible without the board sprite, and
// initOppMiniBoard skips a miniature that does not exist.
void PlayScene::buildOppPanel()
{
    m_oppBoard = makeSprite("game/movezone.png", {0.5f, 0.5f}, kOppBoardCentre);
    m_oppBoard->setScale(kOppBoardScale);
    m_oppBoard->setName("oppBoard");
    m_boardLayer->addChild(m_oppBoard);
    m_oppBoard->addChild(makeSprite("game/gate.png", {1.0f, 0.5f}, {478.0f, 277.0f}));
    ve::Sprite* light = makeSprite("game/gate_light.png", {1.0f, 0.5f}, {478.0f, 277.0f});
    m_oppBoard->addChild(light);
    // The gate light fades up for one second and down to half for another, for as long as the
    // sprite lives.
    light->runAction(ve::RepeatForever::create(
        ve::Sequence::create(ve::FadeTo::create(1.0f, 255), ve::FadeTo::create(1.0f, 128))));
    // White letters in a dark outline: readable over the board and over a block of any colour.
    ve::Label* oppName = makeHeadingLabel(m_gameData->m_opp->m_name, 44.0f, ve::Color4B(255, 255, 255, 255),
                                          ve::Color4B(30, 34, 48, 255));
    if (oppName != nullptr) {
        // The label is a child of the scaled board, so its sizes are in unscaled units: the width
        // limit leaves 20 free at each side, and the font size of 44 shows as about 18. The order
        // of 1000 keeps the name above blocks, which are added after it.
        const float width = m_oppBoard->getContentSize().width;
        setTextWithin(oppName, m_gameData->m_opp->m_name, width - 40.0f);
        oppName->setAnchorPoint({0.5f, 0.0f});
        oppName->setPosition(width / 2.0f, 14.0f);
        oppName->setName("oppBoardName");
        m_oppBoard->addChild(oppName, 1000);
    }

    // The frame belongs to the board layer and not to the scaled board, so its size is multiplied
    // by the scale here. Only the 30 by 30 middle of the image stretches; the border keeps its
    // thickness. The member is set only on success, and showMultiStageClrEffect tests it.
    ve::Scale9Sprite* clear = ve::Scale9Sprite::create("multi/warning.png", ve::Rect(60.0f, 60.0f, 30.0f, 30.0f));
    if (clear != nullptr) {
        const ve::Size board = m_oppBoard->getContentSize();
        clear->setPreferredSize({board.width * kOppBoardScale, board.height * kOppBoardScale});
        clear->setColor(ve::Color3B(0, 128, 0));
        clear->setPosition(kOppBoardCentre);
        clear->setVisible(false);
        clear->setName("oppClearFrame");
        m_boardLayer->addChild(clear);
        m_oppClearFrame = clear;
    }

    // The same image in another shade of green, laid round this player's own board. It stays
    // hidden until showMultiStageClrEffect lets it blink.
    ve::Scale9Sprite* mine = ve::Scale9Sprite::create("multi/warning.png", ve::Rect(60.0f, 60.0f, 30.0f, 30.0f));
    if (mine != nullptr) {
        mine->setPreferredSize({480.0f, 478.0f});
        mine->setColor(ve::Color3B(0, 170, 40));
        mine->setPosition(240.0f, 329.0f);
        mine->setVisible(false);
        mine->setName("myClearFrame");
        m_boardLayer->addChild(mine, 5);
        m_myClearFrame = mine;
    }

    // The other side's pause, told over its board.
    const ve::Size shown(m_oppBoard->getContentSize().width * kOppBoardScale,
                         m_oppBoard->getContentSize().height * kOppBoardScale);
    // A colour layer is placed by its lower left corner, hence the half width and the 32, half its
    // height of 64, taken off the board's centre.
    if (ve::LayerColor* banner = ve::LayerColor::create(ve::Color4B(20, 24, 36, 200), shown.width, 64.0f)) {
        banner->setPosition(kOppBoardCentre.x - shown.width / 2.0f, kOppBoardCentre.y - 32.0f);
        banner->setName("oppPaused");
        banner->setVisible(false);
        AppManager* texts = playApp();
        const std::string text = texts != nullptr ? texts->getstringDataStr("opppaused") : std::string();
        ve::Label* label = ve::Label::createWithSystemFont(text, "", 17.0f, ve::Size(shown.width - 12.0f, 0.0f),
                                                           ve::TextHAlignment::Center, ve::TextVAlignment::Center);
        if (label != nullptr) {
            label->setPosition(shown.width / 2.0f, 32.0f);
            banner->addChild(label);
        }
        m_boardLayer->addChild(banner, 10);
        m_oppPausedBanner = banner;
    }

    // From here on the positions are in the panel's own coordinates, with this player at the left
    // and the opponent at the right. refreshMatchPanel repeats the marker columns 45 and 175, so a
    // change here must be made there too.
    m_stageInfo = makeSprite("multi/stage_info.png", {0.5f, 0.5f}, {122.0f, 683.0f});
    m_stageInfo->setName("stageInfo");
    m_boardLayer->addChild(m_stageInfo);
    ve::Sprite* myFlag = makeFlagSprite(m_gameData->m_me->m_country);
    myFlag->setPosition(45.0f, 194.0f);
    myFlag->setName("myFlag");
    m_stageInfo->addChild(myFlag);
    ve::Sprite* oppFlag = makeFlagSprite(m_gameData->m_opp->m_country);
    oppFlag->setPosition(176.0f, 194.0f);
    oppFlag->setName("oppFlag");
    m_stageInfo->addChild(oppFlag);
    AppManager* app = playApp();
    ve::Label* myName = systemLabel(app ? app->getstringDataStr("playerme") : std::string(), 12.0f, {45.0f, 173.0f});
    myName->setName("myName");
    m_stageInfo->addChild(myName);
    ve::Label* theirName = systemLabel(m_gameData->m_opp->m_name, 12.0f, {176.0f, 173.0f});
    theirName->setName("oppName");
    m_stageInfo->addChild(theirName);

    for (int m = 0; m < 3; ++m) {
        m_miniBoards[m] = makeSprite("multi/multi_stage_blockboard.png", {0.5f, 0.5f}, {110.0f, kMarkerHeights[m]});
        m_miniBoards[m]->setName("miniBoard" + std::to_string(m));
        m_stageInfo->addChild(m_miniBoards[m]);
    }
    m_myMarker = makeSprite("multi/arrowL.png", {0.5f, 0.5f}, {45.0f, kMarkerHeights[0]});
    m_myMarker->setName("myMarker");
    m_stageInfo->addChild(m_myMarker);
    m_oppMarker = makeSprite("multi/arrowR.png", {0.5f, 0.5f}, {175.0f, kMarkerHeights[0]});
    m_oppMarker->setName("oppMarker");
    m_stageInfo->addChild(m_oppMarker);
    // Slots 0 to 2 are this player's counts and 3 to 5 the opponent's, each in map order. Slot 4
    // is thus the opponent's second map: x 182, height 80, name "oppMoves1". refreshMatchPanel
    // writes by the same layout.
    for (int slot = 0; slot < 6; ++slot) {
        const float x = slot < 3 ? 38.0f : 182.0f;
        m_moveLabels[slot] = makeNumberLabel("fonts/num2.fnt", "0");
        m_moveLabels[slot]->setAnchorPoint({0.5f, 0.5f});
        m_moveLabels[slot]->setPosition(x, kMarkerHeights[slot % 3]);
        m_moveLabels[slot]->setName((slot < 3 ? "myMoves" : "oppMoves") + std::to_string(slot % 3));
        m_stageInfo->addChild(m_moveLabels[slot]);
    }
}

// Empties the opponent's board. Each sprite carries a plain pointer to a record owned by
// m_oppBlockRecords, so the pointers are cleared and the sprites detached before the records are
// freed.
void PlayScene::removeOppAllBlock()
{
    const std::vector<ve::Sprite*> sprites = m_oppBlockSprites;
    for (ve::Sprite* sprite : sprites) {
        sprite->setUserData(nullptr);
        sprite->removeFromParentAndCleanup(true);
    }
    m_oppBlockSprites.clear();
    m_oppBlockRecords.clear();
}

// Replaces the blocks with those of the given map. The old ones go first, even when there is no
// board to draw on, so nothing of an earlier map remains for moveOppBoard to find.
void PlayScene::initOppBoard(const std::string& mapData)
{
    removeOppAllBlock();
    if (m_oppBoard == nullptr) return;
    for (const Piece& block : match::decodeMapData(mapData)) {
        // The sprite points at this copy, through which moveOppBoard later updates the block. It
        // lives on the heap, so its address holds when the vector of records grows.
        auto record = std::make_unique<Piece>(block);
        ve::Sprite* sprite = makeSprite(oppBlockImage(block, false));
        sprite->setPosition(cellPosition(block, kOppCells));
        sprite->setUserData(record.get());
        // The number is the count of sprites before this one is added, so names start at
        // "oppBlock0".
        sprite->setName("oppBlock" + std::to_string(m_oppBlockSprites.size()));
        m_oppBlockSprites.push_back(sprite);
        m_oppBlockRecords.push_back(std::move(record));
        m_oppBoard->addChild(sprite);
    }
}

// Applies a reported move: finds the block by its index, stores the new cell and puts the sprite
// there at once, without animation. Row and column count from 1 as in the map data. An index that
// no block has changes nothing.
void PlayScene::moveOppBoard(int index, int row, int col)
{
    for (ve::Sprite* sprite : m_oppBlockSprites) {
        auto* record = static_cast<Piece*>(sprite->getUserData());
        if (record == nullptr || record->index != index) continue;
        record->row = row;
        record->col = col;
        sprite->setPosition(cellPosition(*record, kOppCells));
        return;
    }
}

// Draws the starting position of the match's three maps into the miniatures. All are emptied
// first, so a map that cannot be read leaves a blank miniature and not one from the match before.
void PlayScene::initOppMiniBoard()
{
    for (ve::Sprite* mini : m_miniBoards) {
        if (mini != nullptr) mini->removeAllChildrenWithCleanup(true);
    }
    // The maps are read from one reading of the level's file.
    AssetStageFileSource source;
    const std::vector<std::string> records = splitStageRecords(source.readAll(stageFilePath(0)));
    for (int m = 0; m < 3; ++m) {
        if (m_miniBoards[m] == nullptr) continue;
        const int index = m_gameData->mapIndex[m];
        StageData record;
        // The sign is tested before the cast, which would turn a negative index into a huge one. A
        // bad index or record skips this map only; the others are still drawn.
        if (index < 0 || static_cast<size_t>(index) >= records.size() ||
            parseStageRecord(records[static_cast<size_t>(index)], record) != StageReadResult::Ok) {
            continue;
        }
        // The solver serves only as a reader here: ReadInput and then ReadInputInit are called
        // before its pieces are used, and no solving is started.
        StageSolver board;
        board.ReadInput(&record);
        board.ReadInputInit();
        for (int k = 0; k < board.pieceCount && k < kMaxBlocks; ++k) {
            const Piece& piece = board.pieces[k];
            ve::Sprite* sprite = makeSprite(oppBlockImage(piece, true));
            sprite->setPosition(cellPosition(piece, kMiniCells));
            m_miniBoards[m]->addChild(sprite);
        }
    }
}

// Shows that a map was solved: who is 1 for the opponent, and any other value means this player.
void PlayScene::showMultiStageClrEffect(int who)
{
    if (who == 1) {
        if (m_oppMarker) {
            // A blink cut short can leave the marker hidden. Stopping it and showing the marker
            // again gives the new blink a visible start.
            m_oppMarker->stopAllActions();
            m_oppMarker->setVisible(true);
            m_oppMarker->runAction(ve::Blink::create(2.0f, 4));
        }
        if (m_oppClearFrame) {
            m_oppClearFrame->setVisible(true);
            m_oppClearFrame->stopAllActions();
            // The closing Hide puts the frame away again after the blinks, since it was made
            // visible just above.
            m_oppClearFrame->runAction(ve::Sequence::create(ve::Blink::create(2.0f, 6), ve::Hide::create()));
        }
        // A chime of its own, so that the opponent's progress is heard as well as seen.
        playSound("HINT_GET");
        return;
    }
    // This player's board: a green frame pulses round it and the maps solved rise over it.
    if (m_myClearFrame) {
        m_myClearFrame->setVisible(true);
        m_myClearFrame->stopAllActions();
        m_myClearFrame->runAction(ve::Sequence::create(ve::Blink::create(1.0f, 3), ve::Hide::create()));
    }
    // The counter is shown as it stands, so it must already include the map just solved: after the
    // second map it reads "2 / 3".
    const std::string solved = std::to_string(m_gameData->myMapIdx) + " / 3";
    if (ve::Label* count = makeHeadingLabel(solved, 64.0f, ve::Color4B(255, 255, 255, 255), ve::Color4B(30, 120, 40, 255))) {
        count->setPosition(240.0f, 329.0f);
        count->setName("myClearCount");
        count->setScale(0.6f);
        m_controlLayer->addChild(count, 20);
        // Growing, resting and fading take 0.2 + 0.5 + 0.3 seconds, as long as the frame's
        // blinking. The label then removes itself, so no pointer to it is kept.
        count->runAction(ve::Sequence::create(ve::ScaleTo::create(0.2f, 1.1f), ve::DelayTime::create(0.5f),
                                              ve::FadeOut::create(0.3f), ve::RemoveSelf::create()));
    }
    if (m_myMarker) {
        m_myMarker->stopAllActions();
        m_myMarker->setVisible(true);
        m_myMarker->runAction(ve::Blink::create(2.0f, 4));
    }
}

// Brings markers and move counts in line with the game data. It only reads the data, and may be
// called as often as the numbers change.
void PlayScene::refreshMatchPanel()
{
    const GameData& data = *m_gameData;
    // The table has three heights, so the map counter goes through mapSlot and is not used as an
    // index itself.
    if (m_myMarker) m_myMarker->setPosition(45.0f, kMarkerHeights[match::mapSlot(data.myMapIdx)]);
    if (m_oppMarker) m_oppMarker->setPosition(175.0f, kMarkerHeights[match::mapSlot(data.oppMapIdx)]);
    for (int m = 0; m < 3; ++m) {
        if (m_moveLabels[m]) m_moveLabels[m]->setString(zvutils::clarify_number(data.myMoves[m]));
        if (m_moveLabels[m + 3]) m_moveLabels[m + 3]->setString(zvutils::clarify_number(data.oppMoves[m]));
    }
}
