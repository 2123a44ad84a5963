// bench_solver: times StageSolver::Solve and the breadth-first reference on the same fixed hard
// positions (the hardest records of the committed stage files, 25 to 50 moves), then prints
// both per position, their ratio, the median and worst ratio, and checks that both agree on the
// optimal move count. Google Benchmark runs the two per position as well.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ReferenceSolver.h"
#include "puzzle/StageFile.h"
#include "puzzle/StageSolver.h"

namespace {
struct HardPosition {
  std::string name;
  StageData data;
};

// Up to `count` records with par 25..50, hardest first, from the committed stage files;
// ties keep file order, so the set is fixed for fixed content.
std::vector<HardPosition> hardPositions(size_t count) {
  const char* override = std::getenv("VELMSTONE_BENCH_STAGES");  // another asset root
  DirectoryFileSource source(override != nullptr ? override : VELMSTONE_STAGE_DIR);
  std::vector<HardPosition> all;
  for (int level = 0; level < kStageLevelCount; ++level) {
    const std::vector<std::string> records = splitStageRecords(source.readAll(stageFilePath(level)));
    for (size_t i = 0; i < records.size(); ++i) {
      StageData data;
      if (parseStageRecord(records[i], data) != StageReadResult::Ok) continue;
      if (data.parMoves < 25 || data.parMoves > 50) continue;
      char name[48];
      std::snprintf(name, sizeof name, "L%dS%zu_par%d", level, i, data.parMoves);
      all.push_back({name, data});
    }
  }
  std::stable_sort(all.begin(), all.end(), [](const HardPosition& a, const HardPosition& b) {
    return a.data.parMoves > b.data.parMoves;
  });
  // Take every other one of the hardest to spread the set over more move counts.
  std::vector<HardPosition> chosen;
  for (size_t i = 0; i < all.size() && chosen.size() < count; i += (all.size() > 2 * count ? 2 : 1)) chosen.push_back(all[i]);
  return chosen;
}

int solveMoves(const StageData& data) {
  StageSolver solver;
  solver.ReadInput(&data);
  solver.ReadInputInit();
  solver.Solve();
  return solver.solutionPath.empty() ? -1 : static_cast<int>(solver.solutionPath.size()) - 1;
}

template <typename F>
double bestMicros(F&& run, int repeats) {
  double best = 1e300;
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, us);
  }
  return best;
}

int printComparison(const std::vector<HardPosition>& positions) {
  std::printf("%-22s %5s %12s %12s %8s\n", "position", "moves", "solve_us", "bfs_us", "ratio");
  std::vector<double> ratios;
  double worstSolve = 0;
  int mismatches = 0;
  for (const HardPosition& p : positions) {
    int moves = 0, reference = 0;
    const double solveUs = bestMicros([&] { moves = solveMoves(p.data); }, 5);
    const double bfsUs = bestMicros([&] { reference = referenceSolve(p.data).moves; }, 5);
    if (moves != reference || moves != p.data.parMoves) ++mismatches;
    ratios.push_back(solveUs / bfsUs);
    worstSolve = std::max(worstSolve, solveUs);
    std::printf("%-22s %5d %12.0f %12.0f %8.2f%s\n", p.name.c_str(), moves, solveUs, bfsUs, solveUs / bfsUs,
                moves == reference ? "" : "  MISMATCH");
  }
  if (ratios.empty()) {
    std::printf("no positions of 25 to 50 moves in %s\n", VELMSTONE_STAGE_DIR);
    return 1;
  }
  std::vector<double> sorted = ratios;
  std::sort(sorted.begin(), sorted.end());
  std::printf("positions %zu  median ratio %.2f  worst ratio %.2f  slowest solve %.1f ms  mismatches %d\n",
              sorted.size(), sorted[sorted.size() / 2], sorted.back(), worstSolve / 1000.0, mismatches);
  return mismatches == 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<HardPosition> positions = hardPositions(24);
  const int status = printComparison(positions);
  for (const HardPosition& p : positions) {
    benchmark::RegisterBenchmark(std::string("Solve/").append(p.name).c_str(), [&p](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(solveMoves(p.data));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(std::string("Reference/").append(p.name).c_str(), [&p](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(referenceSolve(p.data).moves);
    })->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return status;
}
