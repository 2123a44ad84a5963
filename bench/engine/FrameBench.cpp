// Frame costs of a stage grid of touchable minimaps (each a sprite with a label and its own
// touch listener, inside a scroll view) the size of the smallest (273) and the largest (822)
// level: one whole frame (timers, actions, drawing into the draw list), and one touch pressed
// and lifted, which asks every listener in drawing order. At 60 frames per second a frame has
// 16.7 ms in all.
#include <benchmark/benchmark.h>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/testkit/TestKit.h"
#include "engine/widgets/ScrollView.h"

namespace {

// Builds the grid and runs it; returns the scroll view.
ve::ScrollView* buildGrid(ve::TestKit& kit, int minimaps = 822) {
    ve::Scene* scene = ve::Scene::create();
    ve::ScrollView* view = ve::ScrollView::create();
    view->setContentSize(ve::Size(480, 620));
    view->setInnerContainerSize(ve::Size(480, 170.0f * (minimaps / 3 + 1)));
    for (int i = 0; i < minimaps; ++i) {
        ve::Sprite* minimap = ve::Sprite::create();
        minimap->setTextureRect(ve::Rect(0, 0, 120, 150));
        minimap->setPosition(80.0f + 160.0f * (i % 3), 85.0f + 170.0f * (i / 3));
        minimap->addChild(ve::Label::createWithSystemFont(std::to_string(i + 1), "", 20));
        auto* listener = ve::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [minimap](ve::Touch* touch, ve::Event*) {
            const ve::Vec2 local = minimap->convertTouchToNodeSpace(touch);
            const ve::Size size = minimap->getContentSize();
            return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
        };
        kit.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, minimap);
        view->addChild(minimap);
    }
    scene->addChild(view);
    kit.runScene(scene);
    return view;
}

void BM_FrameOfTheStageGrid(benchmark::State& state) {
    ve::TestKit kit;
    buildGrid(kit, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kit.step(1.0f / 60.0f);
        benchmark::DoNotOptimize(kit.director().getLastDrawList().size());
    }
}
BENCHMARK(BM_FrameOfTheStageGrid)->Arg(273)->Arg(822)->Unit(benchmark::kMicrosecond);

void BM_TouchDispatchThroughTheLargestStageGrid(benchmark::State& state) {
    ve::TestKit kit;
    buildGrid(kit);
    kit.director().stopAnimation();  // measure input only: stopped frames still poll input
    for (auto _ : state) {
        kit.touchDown(240, 300);
        kit.touchUp(240, 300);
    }
}
BENCHMARK(BM_TouchDispatchThroughTheLargestStageGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
