// Settings store speed: reading the 2,524 per-stage star keys the title scene sums (goal under
// 2 ms) and one setter followed by a flush, as every game setter does (goal under 0.5 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings/SettingsStore.h"

namespace {

constexpr int kStageCount[4] = {273, 822, 822, 607};

std::string stageKey(int level, int stage) {
    char key[32];
    std::snprintf(key, sizeof(key), "SVDT_SSSPL%dS%d", level, stage);
    return key;
}

// A store in a fresh temporary folder holding a star count for every stage.
class FilledStore {
public:
    FilledStore() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ve-settings-bench-XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
        ve::SettingsStore& store = ve::SettingsStore::getInstance();
        store.open(m_dir);
        for (int level = 0; level < 4; ++level) {
            for (int stage = 0; stage < kStageCount[level]; ++stage) {
                store.setIntegerForKey(stageKey(level, stage), stage % 4);
            }
        }
        // Reopen so reads come from what open loads, as at a real start.
        store.close();
        store.open(m_dir);
    }
    ~FilledStore() {
        ve::SettingsStore::getInstance().close();
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }

private:
    std::string m_dir;
};

void BM_ReadAllStageStars(benchmark::State& state) {
    FilledStore filled;
    ve::SettingsStore& store = ve::SettingsStore::getInstance();
    for (auto _ : state) {
        // As the game does it: format each key, then read it.
        int total = 0;
        for (int level = 0; level < 4; ++level) {
            for (int stage = 0; stage < kStageCount[level]; ++stage) {
                total += store.getIntegerForKey(stageKey(level, stage), 0);
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 2524);
}
BENCHMARK(BM_ReadAllStageStars)->Unit(benchmark::kMicrosecond);

// The store's own share: the same reads with the keys formatted beforehand.
void BM_ReadAllStageStarsPreformattedKeys(benchmark::State& state) {
    FilledStore filled;
    ve::SettingsStore& store = ve::SettingsStore::getInstance();
    std::vector<std::string> keys;
    for (int level = 0; level < 4; ++level) {
        for (int stage = 0; stage < kStageCount[level]; ++stage) {
            keys.push_back(stageKey(level, stage));
        }
    }
    for (auto _ : state) {
        int total = 0;
        for (const std::string& key : keys) {
            total += store.getIntegerForKey(key, 0);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 2524);
}
BENCHMARK(BM_ReadAllStageStarsPreformattedKeys)->Unit(benchmark::kMicrosecond);

void BM_WriteOneKeyAndFlush(benchmark::State& state) {
    FilledStore filled;
    ve::SettingsStore& store = ve::SettingsStore::getInstance();
    int value = 0;
    for (auto _ : state) {
        store.setIntegerForKey("SVDT_SSSPL2S400", ++value);  // a new value every time
        benchmark::DoNotOptimize(store.flush());
    }
}
BENCHMARK(BM_WriteOneKeyAndFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
