// Frame costs of the running stage selection on the headless engine: an idle frame for the
// 273-stage level (0) and an 822-stage level (1), and a frame while a finger drags the grid
// (one touch move per frame, up and down by turns so the view never runs into an end). The
// counter "quads" is the number of draw-list commands a frame produces.
#include <benchmark/benchmark.h>

#include "app/AppManager.h"
#include "app/VarList.h"
#include "engine/director/Director.h"
#include "engine/testkit/TestKit.h"
#include "play/StageScene.h"

namespace {

struct Selection {
    explicit Selection(int level)
    {
        const std::string root = ve::TestKit::builtAssetRoot();
        kit.setSearchPaths({root + "gfx/game/small/", root + "gfx/game/en/", root});
        AppManager::restartSharedAppManager();
        AppManager::sharedAppManager();
        StageScene::m_levelIdx = level;
        kit.runScene(StageScene::scene());
        kit.stepSeconds(1.0f);  // let the opening motion settle
    }
    ~Selection()
    {
        kit.runScene(ve::Scene::create());
        AppManager::purgeSharedAppManager();
        AppManager::restartSharedAppManager();
        VarList::purgeSharedVarLIst();
    }
    ve::TestKit kit;
};

void BM_IdleSelectionFrame(benchmark::State& state)
{
    Selection selection(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        selection.kit.step(1.0f / 60.0f);
    }
    state.counters["quads"] = static_cast<double>(selection.kit.director().getLastDrawList().size());
}
BENCHMARK(BM_IdleSelectionFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DragSelectionFrame(benchmark::State& state)
{
    Selection selection(static_cast<int>(state.range(0)));
    const float x = 240.0f, y = 330.0f;
    selection.kit.touchDown(x, y);
    int frame = 0;
    for (auto _ : state) {
        // One frame: the move is handled, then the frame is updated and drawn.
        selection.kit.touchMove(x, y + ((frame++ & 1) ? 0.0f : 12.0f));
    }
    selection.kit.touchUp(x, y);
    state.counters["quads"] = static_cast<double>(selection.kit.director().getLastDrawList().size());
}
BENCHMARK(BM_DragSelectionFrame)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
