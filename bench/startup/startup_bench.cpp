// Times a first launch: the start-up handler creates the application manager (sound table,
// string table, save file), picks its directories, decides the first scene and the engine
// draws the logo's first frame. Each iteration starts from an empty writable directory, a
// fresh director and a cold texture cache; setting that up is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/AppDelegate.h"
#include "app/AppManager.h"
#include "app/Logo.h"
#include "engine/director/Director.h"
#include "engine/testkit/TestKit.h"
#include "host/Host.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopHostConfig.h"

namespace {

void BM_LaunchToFirstLogoFrame(benchmark::State& state) {
  const DesktopHostConfig config{.lang = "en_US", .country = "US", .playerName = "Bench"};
  setDesktopHostConfig(config);
  for (auto _ : state) {
    ve::TestKit::Options options;
    options.resourceRoot = ve::TestKit::builtAssetRoot();
    ve::TestKit kit(options);
    setHost(std::make_unique<DesktopHost>());
    AppManager::restartSharedAppManager();

    const auto start = std::chrono::steady_clock::now();
    auto delegate = std::make_unique<AppDelegate>();
    kit.launch(*delegate);  // the launch call, then one frame: the logo is running and drawn
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());

    if (!ve::findNodeByType<Logo>(kit.runningScene())) {
      state.SkipWithError("the first scene is not the logo");
      break;
    }
    ve::Director::getInstance()->setApplicationDelegate(nullptr);
    delegate.reset();
    AppManager::restartSharedAppManager();
    setHost(nullptr);
  }
}

}  // namespace

BENCHMARK(BM_LaunchToFirstLogoFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
