// zvutils::gettime for a time of today, one far in the future and the largest int64 time:
// the breakdown costs the same few steps whatever the value.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>

#include "util/zvutils.h"

namespace {

void BM_GetTime(benchmark::State& state) {
  const int64_t milliseconds = state.range(0);
  _timeData out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zvutils::gettime(out, milliseconds));
  }
}

BENCHMARK(BM_GetTime)
    ->Arg(1766534400000LL)                       // 2025-12-24
    ->Arg(253402300799999LL)                     // 9999-12-31
    ->Arg(std::numeric_limits<int64_t>::max());  // year 292278994

}  // namespace
