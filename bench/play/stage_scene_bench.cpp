// Building the stage selection of an 822-stage level (normal): the minimap path with its
// miniature blocks, numbers and connectors, read from the level's real stage file.
#include <benchmark/benchmark.h>

#include "app/AppManager.h"
#include "app/VarList.h"
#include "engine/testkit/TestKit.h"
#include "play/StageScene.h"

namespace {

void BM_BuildStageSelection822(benchmark::State& state)
{
    ve::TestKit kit;
    const std::string root = ve::TestKit::builtAssetRoot();
    kit.setSearchPaths({root + "gfx/game/small/", root + "gfx/game/en/", root});
    AppManager::restartSharedAppManager();
    AppManager::sharedAppManager();
    StageScene::m_levelIdx = static_cast<int>(state.range(0));
    size_t minimaps = 0;
    size_t blocks = 0;
    for (auto _ : state) {
        StageScene* scene = StageScene::create();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        minimaps = scene->stageSprites().size();
        blocks = 0;
        for (TouchSprite* minimap : scene->stageSprites()) blocks += minimap->getChildrenCount() - 3;
        state.ResumeTiming();
        state.PauseTiming();
        kit.stepFrames(1);  // drains the autorelease pool: the scene is freed outside the timing
        state.ResumeTiming();
    }
    state.counters["minimaps"] = static_cast<double>(minimaps);
    state.counters["pictures"] = static_cast<double>(blocks);  // miniature blocks and badges
    AppManager::purgeSharedAppManager();
    AppManager::restartSharedAppManager();
    VarList::purgeSharedVarLIst();
}

// The same, then entered as the running scene and drawn once (listeners registered, the
// whole path visited for drawing).
void BM_OpenStageSelection822(benchmark::State& state)
{
    ve::TestKit kit;
    const std::string root = ve::TestKit::builtAssetRoot();
    kit.setSearchPaths({root + "gfx/game/small/", root + "gfx/game/en/", root});
    AppManager::restartSharedAppManager();
    AppManager::sharedAppManager();
    StageScene::m_levelIdx = static_cast<int>(state.range(0));
    for (auto _ : state) {
        kit.runScene(StageScene::scene());
        state.PauseTiming();
        kit.runScene(ve::Scene::create());
        state.ResumeTiming();
    }
    AppManager::purgeSharedAppManager();
    AppManager::restartSharedAppManager();
    VarList::purgeSharedVarLIst();
}

}  // namespace

BENCHMARK(BM_BuildStageSelection822)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStageSelection822)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
