// The committed stage files: record counts and shape, optimal par by the game's own solver,
// minimal stages, unique starts, and the difficulty of each level.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Cluster.h"
#include "SlideBoard.h"
#include "puzzle/StageFile.h"
#include "puzzle/StageSolver.h"
#include "util/zvutils.h"

#ifndef VELMSTONE_STAGE_CHECK_STRIDE
// A stride of 1 checks all stages; a build can define a larger one to sample the slow solver
// tests. With 10, a level of 273 stages has 28 of them checked, and the first of each level is
// always among them.
#define VELMSTONE_STAGE_CHECK_STRIDE 1
#endif

namespace {

// Indexed by level. The whole-level bands in EachLevelStaysInItsBandOfMoveCounts end at these same
// numbers, so change both together.
constexpr int kExpectedCounts[kStageLevelCount] = {273, 822, 822, 607};
constexpr int kStride = VELMSTONE_STAGE_CHECK_STRIDE;

// Keeps the raw record and the reader's verdict beside the parsed data, so a malformed record is
// still loaded and the test can name it instead of the load stopping there.
struct Stage {
  int level = 0;
  int index = 0;
  std::string record;
  StageData data;
  StageReadResult result = StageReadResult::Ok;
};

std::string where(const Stage& s) { return "level " + std::to_string(s.level) + " stage " + std::to_string(s.index); }

// Every record of the four committed files, read through the game's reader.
const std::vector<std::vector<Stage>>& levels() {
  // Built on the first call and never changed afterwards, so the tests share one read of the files
  // and pointers to its stages stay valid.
  static const std::vector<std::vector<Stage>> all = [] {
    DirectoryFileSource source(std::string(VELMSTONE_STAGE_RAW_DIR) + "/..");
    std::vector<std::vector<Stage>> out(kStageLevelCount);
    for (int level = 0; level < kStageLevelCount; ++level) {
      const std::vector<std::string> records = splitStageRecords(source.readAll(stageFilePath(level)));
      for (size_t i = 0; i < records.size(); ++i) {
        Stage s;
        s.level = level;
        s.index = static_cast<int>(i);
        s.record = records[i];
        s.result = parseStageRecord(records[i], s.data);
        out[level].push_back(std::move(s));
      }
    }
    return out;
  }();
  return all;
}

std::array<int, 36> cellsOf(const StageData& data) {
  std::array<int, 36> cells{};
  std::copy(data.cells.begin(), data.cells.end(), cells.begin());
  return cells;
}

// Returns -1 when the solver finds no path. The path includes the starting position, so four
// entries mean three moves. IsSolved is asked before Solve so that it describes the start, and a
// fresh solver for each call keeps the worker threads apart.
int solverMoves(const StageData& data, bool& solvedAtStart) {
  StageSolver solver;
  solver.ReadInput(&data);
  solver.ReadInputInit();
  solvedAtStart = solver.IsSolved();
  solver.Solve();
  return solver.solutionPath.empty() ? -1 : static_cast<int>(solver.solutionPath.size()) - 1;
}

// Runs `check` on every kStride-th stage of every level on all cores and returns the messages of
// the stages that failed, in stage order (assertions stay on the test's own thread).
template <typename Check>
std::vector<std::string> failuresOf(Check&& check) {
  std::vector<const Stage*> stages;
  for (const auto& level : levels())
    for (size_t i = 0; i < level.size(); i += kStride) stages.push_back(&level[i]);
  // One slot for each stage, sized before the threads start: each worker writes only to the slots
  // it drew, so no lock is needed and the messages keep stage order.
  std::vector<std::string> messages(stages.size());
  std::atomic<size_t> next{0};
  auto worker = [&]() {
    // The atomic counter hands each index to just one worker, and a thread that drew quick stages
    // simply takes more. `check` runs on several threads at once, so it must not change shared
    // state.
    for (size_t i = next++; i < stages.size(); i = next++) messages[i] = check(*stages[i]);
  };
  std::vector<std::thread> threads;
  // Starts one thread fewer than there are cores because the calling thread works too.
  // hardware_concurrency may return 0; then no thread is started and the caller does everything.
  for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
  std::vector<std::string> failures;
  for (const std::string& m : messages)
    if (!m.empty()) failures.push_back(m);
  return failures;
}

// The caller must make sure that count is above zero and that from + count stays within the
// vector.
double mean(const std::vector<int>& v, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += v[i];
  return sum / static_cast<double>(count);
}

std::vector<int> pars(int level) {
  std::vector<int> out;
  for (const Stage& s : levels()[level]) out.push_back(s.data.parMoves);
  return out;
}

TEST(StageContent, EachFileHoldsExactlyItsLevelsStageCount) {
  for (int level = 0; level < kStageLevelCount; ++level)
    EXPECT_EQ(levels()[level].size(), static_cast<size_t>(kExpectedCounts[level])) << "level " << level;
}

TEST(StageContent, EveryRecordIsAWellFormedBoardWithTheRedBlockInTheGateRow) {
  for (const auto& level : levels()) {
    for (const Stage& s : level) {
      std::vector<std::string> fields;
      zvutils::parse(fields, s.record, '|');
      ASSERT_EQ(fields.size(), 40u) << where(s);
      // The parsed data is used only after this assertion, which ends the whole test at the first
      // record the reader refuses.
      ASSERT_EQ(s.result, StageReadResult::Ok) << where(s) << ": " << describe(s.result);
      const StageData& d = s.data;
      EXPECT_GE(d.blockCount, 2) << where(s);
      EXPECT_LE(d.blockCount, 16) << where(s);
      // The reader accepts only straight blocks of two or three cells; every number must be used.
      std::map<int, int> cellsPerBlock;
      for (int v : d.cells)
        if (v != 0) ++cellsPerBlock[v];
      // Catches gaps in the numbering: blocks 1, 2 and 4 with a blockCount of 4 give three
      // entries, not four.
      EXPECT_EQ(cellsPerBlock.size(), static_cast<size_t>(d.blockCount)) << where(s);
      std::vector<int> red;
      for (int i = 0; i < 36; ++i)
        if (d.cells[i] == 1) red.push_back(i);
      ASSERT_EQ(red.size(), 2u) << where(s);
      EXPECT_EQ(red[0] / 6, 2) << where(s) << ": the red block lies in row 3";
      EXPECT_EQ(red[1], red[0] + 1) << where(s) << ": the red block is horizontal";
    }
  }
}

TEST(StageContent, ParIsTheGameSolversOptimalMoveCountAndNoStageStartsSolved) {
  const std::vector<std::string> failures = failuresOf([](const Stage& s) -> std::string {
    bool solvedAtStart = true;
    const int moves = solverMoves(s.data, solvedAtStart);
    // An unsolvable stage arrives here as -1 and so differs from any real par.
    if (moves != s.data.parMoves)
      return where(s) + ": par " + std::to_string(s.data.parMoves) + ", solver " + std::to_string(moves);
    if (solvedAtStart || moves < 1) return where(s) + ": solved at the start";
    return {};
  });
  // front() is safe on an empty list here, since gtest evaluates the streamed message only when
  // the expectation fails.
  EXPECT_TRUE(failures.empty()) << failures.size() << " stages, first: " << failures.front();
}

TEST(StageContent, RemovingAnyBlockButTheRedOneShortensTheSolution) {
  const std::vector<std::string> failures = failuresOf([](const Stage& s) -> std::string {
    stagegen::Layout layout;
    stagegen::State state = 0;
    if (!stagegen::layoutFromCells(cellsOf(s.data), layout, state)) return where(s) + ": not a stage board";
    for (int block = 1; block < layout.blockCount(); ++block) {
      // The last argument caps the search at one move below par, and a negative result means
      // nothing was found within it. With a par of 3, the board without the block must be solvable
      // in at most 2 moves, or the block adds nothing.
      const int shorter = stagegen::solveOptimal(layout.without(block), stagegen::Layout::dropBlock(state, block),
                                                 s.data.parMoves - 1);
      if (shorter < 0) return where(s) + ": block " + std::to_string(block + 1) + " does not matter";
    }
    return {};
  });
  EXPECT_TRUE(failures.empty()) << failures.size() << " stages, first: " << failures.front();
}

TEST(StageContent, NoStartingPositionAppearsTwiceInTheGame) {
  std::map<std::string, std::string> seen;
  for (const auto& level : levels()) {
    for (const Stage& s : level) {
      stagegen::Layout layout;
      stagegen::State state = 0;
      ASSERT_TRUE(stagegen::layoutFromCells(cellsOf(s.data), layout, state)) << where(s);
      // The map spans all levels. On a duplicate key emplace keeps the first entry, so the message
      // can name the stage that is repeated.
      const auto [it, fresh] = seen.emplace(layout.canonicalKey(state), where(s));
      EXPECT_TRUE(fresh) << where(s) << " repeats " << it->second;
    }
  }
}

TEST(StageContent, EachLevelStaysInItsBandOfMoveCounts) {
  // Covers stages from `from` up to but not including `to`. Bands may overlap, and a stage must
  // satisfy each one that covers it: stage 0 of level 0 needs 2 to 4 moves as well as 1 to 15.
  struct Band {
    int level, from, to, minPar, maxPar;
  };
  const Band bands[] = {
      {0, 0, 1, 2, 4},        // the tutorial
      {0, 1, 168, 3, 10},     // also the match maps
      {0, 0, 273, 1, 15},  {1, 0, 822, 8, 22}, {2, 0, 822, 16, 32}, {3, 0, 607, 25, 1000},
  };
  for (const Band& b : bands) {
    const std::vector<int> p = pars(b.level);
    ASSERT_GE(p.size(), static_cast<size_t>(b.to));
    for (int i = b.from; i < b.to; ++i) {
      EXPECT_GE(p[i], b.minPar) << "level " << b.level << " stage " << i;
      EXPECT_LE(p[i], b.maxPar) << "level " << b.level << " stage " << i;
    }
  }
}

TEST(StageContent, TheTutorialHasFewBlocksAllInTheRedBlocksWay) {
  const StageData& d = levels()[0].at(0).data;
  EXPECT_LE(d.blockCount, 4);
  // Every other block stands in the gate row right of the red block: each move is plain.
  std::vector<bool> blocking(static_cast<size_t>(d.blockCount) + 1, false);
  bool pastRed = false;
  for (int c = 0; c < 6; ++c) {
    // Cell 12 starts the gate row, the third row of six. The flag is set after the test, so blocks
    // left of the red one stay unmarked and fail below. A row of 0 1 1 2 0 3 marks blocks 2 and 3;
    // the mark on block 1 from its second cell is ignored.
    const int v = d.cells[12 + c];
    if (pastRed && v != 0) blocking[v] = true;
    if (v == 1) pastRed = true;
  }
  for (int b = 2; b <= d.blockCount; ++b) EXPECT_TRUE(blocking[b]) << "block " << b;
}

TEST(StageContent, TheEarlyEasyStagesRiseGently) {
  const std::vector<int> p = pars(0);
  ASSERT_GE(p.size(), 168u);
  EXPECT_LE(p[1], 4);
  EXPECT_GE(p[167], 9);
  // Limits only the rise, to one move from a stage to the next; a fall of any size passes. Stage
  // 0, the tutorial, is left out.
  for (int i = 2; i < 168; ++i) EXPECT_LE(p[i], p[i - 1] + 1) << "stage " << i;
}

TEST(StageContent, TheProLevelReachesTheHardestPositions) {
  std::vector<int> p = pars(3);
  ASSERT_FALSE(p.empty());
  const long deep = std::count_if(p.begin(), p.end(), [](int v) { return v >= 45; });
  EXPECT_GE(deep, 10);
  std::sort(p.begin(), p.end());
  // The upper median: with 607 stages this is index 303, so at least 304 of them need 33 moves or
  // more.
  EXPECT_GE(p[p.size() / 2], 33);
}

TEST(StageContent, NoTwentyStagesAreMuchEasierThanTheTwentyBeforeThem) {
  for (int level = 0; level < kStageLevelCount; ++level) {
    const std::vector<int> p = pars(level);
    // Both windows slide one stage at a time within a level, and the mean may drop by up to 2
    // moves, or 40 over twenty stages. A level with fewer than 40 stages has nothing to compare.
    for (size_t k = 20; k + 20 <= p.size(); ++k)
      EXPECT_GE(mean(p, k, 20), mean(p, k - 20, 20) - 2.0) << "level " << level << " stages " << k << " to " << k + 19;
  }
}

}  // namespace
