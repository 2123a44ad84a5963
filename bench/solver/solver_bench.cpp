// bench_solver: times StageSolver::Solve against the tuned breadth-first solver (TunedBfs) on
// every committed stage, one after the other on the calling thread, and prints the median, 90th
// percentile and worst time ratio, both for the whole solve (loading the record, the level pass,
// the depth-first pass and the result) and for the breadth-first level pass alone, the time per position the tuned solver visits, the slowest solve and the
// ratio against the plain breadth-first reference; it checks that all three agree on the
// optimal move count. Each stage is timed on its own, repeated until the figure is steady; with
// --cold every stage is instead solved once per round over the whole set (five rounds, the
// best kept), so that no caches or branch history stay warm from the same stage, as in a game
// that solves one stage for a hint. With --list it prints every stage's figures; --no-compare
// skips the comparison; --stage NAME (repeatable) adds that stage to the timed ones. Google
// Benchmark then times the solve, the level pass and the tuned solver on the hardest stages
// (par 25 to 50) and on a few of the quickest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ReferenceSolver.h"
#include "TunedBfs.h"
#include "puzzle/PositionLevels.h"
#include "puzzle/StageFile.h"
#include "puzzle/StageSolver.h"

namespace {
struct Stage {
  std::string name;
  StageData data;
};

std::vector<Stage> committedStages() {
  const char* override = std::getenv("VELMSTONE_BENCH_STAGES");  // another asset root
  DirectoryFileSource source(override != nullptr ? override : VELMSTONE_STAGE_DIR);
  std::vector<Stage> all;
  for (int level = 0; level < kStageLevelCount; ++level) {
    const std::vector<std::string> records = splitStageRecords(source.readAll(stageFilePath(level)));
    for (size_t i = 0; i < records.size(); ++i) {
      StageData data;
      if (parseStageRecord(records[i], data) != StageReadResult::Ok) continue;
      char name[48];
      std::snprintf(name, sizeof name, "L%dS%zu_par%d", level, i, data.parMoves);
      all.push_back({name, data});
    }
  }
  return all;
}

// What the game does for a hint: load the record into a board and solve it.
int solveMoves(StageSolver& solver, const StageData& data) {
  solver.ReadInput(&data);
  solver.ReadInputInit();
  solver.Solve();
  return solver.solutionPath.empty() ? -1 : static_cast<int>(solver.solutionPath.size()) - 1;
}

// The breadth-first level pass alone, on the board the solver loaded from the record.
struct LevelPass {
  StageSolver solver;
  PositionLevels levels;
  uint64_t start = 0;

  void load(const StageData& data) {
    solver.ReadInput(&data);
    solver.ReadInputInit();
    start = 0;
    for (int i = 0; i < solver.pieceCount; ++i) {
      const Piece& p = solver.pieces[i];
      start |= static_cast<uint64_t>((p.horizontal ? p.col : p.row) & 7) << (3 * i);
    }
  }
  int run() {
    const int best = levels.build(solver.pieces, solver.pieceCount, solver.rows, solver.cols, solver.redRow, start,
                                  kSearchStep * kSearchTries - 1);
    levels.clear();
    return best;
  }
};

// Best of five batches, each repeated until it lasts at least 200 microseconds; per call.
template <typename F>
double microsPerCall(F&& run) {
  int calls = 1;
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) run();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (us >= 200 || calls >= (1 << 16)) break;
    calls *= 2;
  }
  double best = 1e300;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) run();
    best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  return best / calls;
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

double microsSince(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Best of five rounds over all stages, one solve per stage and round; per stage, in microseconds.
void coldTimes(const std::vector<Stage>& stages, std::vector<double>& solveUs, std::vector<double>& tunedUs,
               std::vector<double>& levelUs) {
  StageSolver solver;
  LevelPass pass;
  solveUs.assign(stages.size(), 1e300);
  tunedUs.assign(stages.size(), 1e300);
  levelUs.assign(stages.size(), 1e300);
  for (int round = 0; round < 5; ++round) {
    for (size_t i = 0; i < stages.size(); ++i) {
      auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(solveMoves(solver, stages[i].data));
      solveUs[i] = std::min(solveUs[i], microsSince(start));
      start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(tunedBfsSolve(stages[i].data).moves);
      tunedUs[i] = std::min(tunedUs[i], microsSince(start));
      pass.load(stages[i].data);
      start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(pass.run());
      levelUs[i] = std::min(levelUs[i], microsSince(start));
    }
  }
}

int compareAll(const std::vector<Stage>& stages, bool list, bool withPlain, bool cold) {
  StageSolver solver;
  LevelPass pass;
  std::vector<double> coldSolve, coldTuned, coldLevel;
  if (cold) coldTimes(stages, coldSolve, coldTuned, coldLevel);
  size_t index = 0;
  std::vector<double> ratios, levelRatios, plainRatios;
  double solveTotal = 0, tunedTotal = 0, visitedTotal = 0, slowest = 0;
  std::string slowestName, worstName;
  std::string worstLevelName;
  double worst = 0, worstLevel = 0;
  int mismatches = 0;
  if (list)
    std::printf("%-22s %5s %9s %11s %11s %11s %7s %7s\n", "stage", "moves", "visited", "solve_us", "level_us",
                "tuned_us", "ratio", "lratio");
  for (const Stage& stage : stages) {
    const int moves = solveMoves(solver, stage.data);
    const TunedBfsResult tuned = tunedBfsSolve(stage.data);
    const double solveUs = cold ? coldSolve[index] : microsPerCall([&] { solveMoves(solver, stage.data); });
    const double tunedUs = cold ? coldTuned[index] : microsPerCall([&] { tunedBfsSolve(stage.data); });
    pass.load(stage.data);
    const int levelMoves = pass.run();
    const double levelUs = cold ? coldLevel[index] : microsPerCall([&] { pass.run(); });
    ++index;
    if (moves != tuned.moves || moves != stage.data.parMoves || levelMoves != moves) {
      ++mismatches;
      std::printf("MISMATCH %s: solve %d, tuned %d, par %d\n", stage.name.c_str(), moves, tuned.moves,
                  stage.data.parMoves);
    }
    const double ratio = solveUs / tunedUs;
    ratios.push_back(ratio);
    if (ratio > worst) {
      worst = ratio;
      worstName = stage.name;
    }
    const double levelRatio = levelUs / tunedUs;
    levelRatios.push_back(levelRatio);
    if (levelRatio > worstLevel) {
      worstLevel = levelRatio;
      worstLevelName = stage.name;
    }
    if (solveUs > slowest) {
      slowest = solveUs;
      slowestName = stage.name;
    }
    solveTotal += solveUs;
    tunedTotal += tunedUs;
    visitedTotal += static_cast<double>(tuned.positionsVisited);
    if (withPlain) {
      ReferenceResult plain;
      const double plainUs = microsPerCall([&] { plain = referenceSolve(stage.data); });
      if (plain.moves != moves) ++mismatches;
      plainRatios.push_back(solveUs / plainUs);
    }
    if (list)
      std::printf("%-22s %5d %9zu %11.2f %11.2f %11.2f %7.2f %7.2f\n", stage.name.c_str(), moves,
                  tuned.positionsVisited, solveUs, levelUs, tunedUs, ratio, levelRatio);
  }
  if (stages.empty()) {
    std::printf("no stages in %s\n", VELMSTONE_STAGE_DIR);
    return 1;
  }
  std::printf("stages %zu  solve/tuned ratio: median %.3f  p90 %.3f  worst %.3f (%s)\n", stages.size(),
              quantile(ratios, 0.5), quantile(ratios, 0.9), worst, worstName.c_str());
  std::printf("stages %zu  level/tuned ratio: median %.3f  p90 %.3f  worst %.3f (%s)\n", stages.size(),
              quantile(levelRatios, 0.5), quantile(levelRatios, 0.9), worstLevel, worstLevelName.c_str());
  std::printf("per visited position: solve %.1f ns  tuned %.1f ns  (total %.1f ms against %.1f ms)\n",
              1000.0 * solveTotal / visitedTotal, 1000.0 * tunedTotal / visitedTotal, solveTotal / 1000.0,
              tunedTotal / 1000.0);
  std::printf("slowest solve %.2f ms (%s)\n", slowest / 1000.0, slowestName.c_str());
  if (withPlain)
    std::printf("solve/plain breadth-first ratio: median %.3f  worst %.3f\n", quantile(plainRatios, 0.5),
                quantile(plainRatios, 1.0));
  std::printf("mismatches %d\n", mismatches);
  return mismatches == 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  bool list = false, plain = false, cold = false, compare = true;
  std::vector<std::string> named;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stage") == 0 && i + 1 < argc) {
      named.emplace_back(argv[++i]);
    } else if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else if (std::strcmp(argv[i], "--plain") == 0) {
      plain = true;
    } else if (std::strcmp(argv[i], "--no-compare") == 0) {
      compare = false;
    } else if (std::strcmp(argv[i], "--cold") == 0) {
      cold = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  const std::vector<Stage> stages = committedStages();
  const int status = compare ? compareAll(stages, list, plain, cold) : 0;

  std::vector<const Stage*> hard;
  for (const Stage& s : stages)
    if (s.data.parMoves >= 25 && s.data.parMoves <= 50) hard.push_back(&s);
  std::stable_sort(hard.begin(), hard.end(), [](const Stage* a, const Stage* b) { return a->data.parMoves > b->data.parMoves; });
  if (hard.size() > 12) hard.resize(12);
  // And the quickest ones, where the fixed cost of a solve shows most.
  std::vector<const Stage*> quick;
  for (const Stage& s : stages)
    if (s.data.parMoves <= 3) quick.push_back(&s);
  if (quick.size() > 4) quick.resize(4);
  hard.insert(hard.end(), quick.begin(), quick.end());
  for (const Stage& s : stages)
    if (std::find(named.begin(), named.end(), s.name) != named.end()) hard.push_back(&s);
  for (const Stage* s : hard) {
    benchmark::RegisterBenchmark(std::string("Solve/").append(s->name).c_str(), [s](benchmark::State& state) {
      StageSolver solver;
      for (auto _ : state) benchmark::DoNotOptimize(solveMoves(solver, s->data));
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(std::string("LevelPass/").append(s->name).c_str(), [s](benchmark::State& state) {
      LevelPass pass;
      pass.load(s->data);
      for (auto _ : state) benchmark::DoNotOptimize(pass.run());
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(std::string("TunedBfs/").append(s->name).c_str(), [s](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(tunedBfsSolve(s->data).moves);
    })->Unit(benchmark::kMicrosecond);
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return status;
}
