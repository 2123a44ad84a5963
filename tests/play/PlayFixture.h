// A headless game for play tests: the engine's test kit over the built asset tree, stage files
// drawn by the test (they come first on the search path), a recording desktop host and a fresh
// application manager. Helpers drag blocks by their sprites, find nodes and run the clock.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppManager.h"
#include "app/VarList.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/director/Director.h"
#include "engine/testkit/TestKit.h"
#include "host/Host.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopHostConfig.h"
#include "play/PauseLayer.h"
#include "play/PlayScene.h"
#include "play/StageScene.h"
#include "puzzle/StageFile.h"
#include "ui/PopLayer.h"

// One stage drawn as six rows ("." empty, "a" the red block, "b".. the others) and its par.
struct DrawnStage {
    std::vector<std::string> rows;
    int par = 0;

    std::string record() const
    {
        int count = 0;
        std::string cells;
        for (const std::string& row : rows) {
            for (char ch : row) {
                const int value = ch == '.' ? 0 : ch - 'a' + 1;
                if (value > count) count = value;
                cells += '|';
                cells += std::to_string(value);
            }
        }
        return "0|" + std::to_string(par) + "|0|" + std::to_string(count) + cells;
    }
};

// Red block two cells from a vertical block b (rows 3-4, column 5); b has two free cells above
// and below. Solved in two moves: b down two, red right four.
inline DrawnStage twoMoveStage(int par = 2)
{
    return {{"......", "......", "aa..b.", "....b.", "......", "cc...."}, par};
}

// The built-in five-move stage.
inline DrawnStage fiveMoveStage(int par = 5)
{
    return {{".eee..", "...ddh", "aa.cgh", ".f.cgh", ".f.c..", "..bbb."}, par};
}

// The yes (PopLayer::kYesZ), no or ok button of a dialog.
inline TouchSprite* dialogButton(PopLayer* dialog, int zOrder)
{
    for (ve::Node* child : dialog->getBackground()->getChildren()) {
        if (child->getLocalZOrder() == zOrder) return dynamic_cast<TouchSprite*>(child);
    }
    return nullptr;
}

class PlayFixture {
public:
    PlayFixture() : m_kit(ve::TestKit::Options{})
    {
        m_resources = m_kit.writablePath() + "resources/";
        std::filesystem::create_directories(m_resources + "raw");
        m_kit.setSearchPaths(searchPaths(m_resources));
        auto host = std::make_unique<DesktopHost>();
        m_host = host.get();
        setHost(std::move(host));
        AppManager::restartSharedAppManager();
        AppManager::sharedAppManager();
        PlayScene::m_gamemode = 0;
    }

    ~PlayFixture()
    {
        // The scenes go first: they deregister from the manager as they are destroyed.
        ve::Director::getInstance()->runWithScene(ve::Scene::create());
        m_kit.stepFrames(2);
        AppManager::purgeSharedAppManager();
        AppManager::restartSharedAppManager();
        VarList::purgeSharedVarLIst();
        setHost(nullptr);
    }

    PlayFixture(const PlayFixture&) = delete;
    PlayFixture& operator=(const PlayFixture&) = delete;

    static std::vector<std::string> searchPaths(const std::string& resources)
    {
        const std::string root = ve::TestKit::builtAssetRoot();
        return {resources, root + "gfx/game/small/", root + "gfx/game/en/", root};
    }

    // Writes the level's stage file from the drawn stages (record i is stage i).
    void writeStages(int level, const std::vector<DrawnStage>& stages)
    {
        std::string text;
        for (const DrawnStage& stage : stages) text += stage.record() + ",";
        const std::vector<uint8_t> bytes = scrambleStageText(text);
        std::ofstream(m_resources + stageFilePath(level), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Opens the play scene on a stage and runs the opening until blocks may move.
    PlayScene* play(int level, int stage)
    {
        PlayScene::m_gamemode = 0;
        PlayScene::m_levelIdx = level;
        PlayScene::m_stageIdx = stage;
        m_kit.runScene(PlayScene::scene());
        m_kit.stepSeconds(0.6f);
        return scene();
    }

    PlayScene* scene() const { return m_kit.findByType<PlayScene>(); }

    // Drags a block's sprite from its centre by (dx, dy) in `moves` steps.
    void dragBlock(int index, float dx, float dy, int moves = 4)
    {
        TouchSprite* sprite = scene()->blockSprite(index);
        ASSERT_NE(sprite, nullptr) << "block " << index;
        const ve::Vec2 from = sprite->getPosition();
        m_kit.drag(from, {from.x + dx, from.y + dy}, moves);
    }
    // Moves a block by whole cells: right/up positive (cells along its axis).
    void moveBlockCells(int index, int cells)
    {
        const Piece* piece = static_cast<Piece*>(scene()->blockSprite(index)->getUserData());
        const float distance = cells * 77.0f;
        if (piece->horizontal) {
            dragBlock(index, distance, 0.0f);
        } else {
            dragBlock(index, 0.0f, distance);
        }
    }

    bool tapNamed(const std::string& name) { return m_kit.tapNode(m_kit.findByName(name)); }

    // Pause, stage selection, yes: the player gives the stage up.
    void leaveThroughThePause(PlayScene* scene)
    {
        if (scene->gameData().state != GAME_ST_PAUSED) tapNamed("pause");
        m_kit.tapNode(scene->pauseLayer()->stageSelectButton());
        m_kit.tapNode(dialogButton(m_kit.findByName<PopLayer>("leaveConfirm"), PopLayer::kYesZ));
    }

    AppManager& app() { return *AppManager::sharedAppManager(); }
    SaveData& save() { return *app().getSaveData(); }
    ve::TestKit& kit() { return m_kit; }
    DesktopHost& host() { return *m_host; }
    int effectsPlayed(const std::string& file)
    {
        int count = 0;
        for (const auto& call : m_kit.audio().callsOf("playEffect")) count += call.path == "mfx/" + file ? 1 : 0;
        return count;
    }

private:
    ve::TestKit m_kit;
    DesktopHost* m_host = nullptr;
    std::string m_resources;
};
