// Every committed stage: the game's search picks exactly the solution the literal rendering of
// the described search order picks, because that choice drives the hint replay and the
// tutorial. The stages are dealt round-robin into shards that run as separate tests; the
// sanitizer build checks an evenly spread sample only.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "LiteralSearch.h"
#include "puzzle/LevelTable.h"
#include "puzzle/StageFile.h"
#include "puzzle/StageSolver.h"

namespace {
constexpr int kShards = 24;
#ifdef VELMSTONE_SANITIZED_TESTS
constexpr size_t kEvery = 5;  // one stage in 120
#else
constexpr size_t kEvery = 1;
#endif

struct CommittedStage {
  int level = 0;
  size_t index = 0;
  StageData data;
};

const std::vector<CommittedStage>& committedStages() {
  static const std::vector<CommittedStage> stages = [] {
    std::vector<CommittedStage> all;
    DirectoryFileSource source(VELMSTONE_STAGE_DIR);
    for (int level = 0; level < kStageLevelCount; ++level) {
      const std::vector<std::string> records = splitStageRecords(source.readAll(stageFilePath(level)));
      for (size_t i = 0; i < records.size(); ++i) {
        CommittedStage stage{level, i, {}};
        if (parseStageRecord(records[i], stage.data) != StageReadResult::Ok) stage.data.blockCount = -1;
        all.push_back(stage);
      }
    }
    return all;
  }();
  return stages;
}
}  // namespace

class CommittedStages : public ::testing::TestWithParam<int> {};

TEST_P(CommittedStages, SolverPicksTheLiteralSearchSolution) {
  const std::vector<CommittedStage>& stages = committedStages();
  ASSERT_GT(stages.size(), 1000u) << "stage files in " << VELMSTONE_STAGE_DIR;
  StageSolver solver;
  for (size_t n = static_cast<size_t>(GetParam()); n < stages.size(); n += kShards * kEvery) {
    const CommittedStage& stage = stages[n];
    SCOPED_TRACE("level " + std::to_string(stage.level) + " stage " + std::to_string(stage.index));
    ASSERT_GE(stage.data.blockCount, 0) << "unreadable record";
    solver.ReadInput(&stage.data);
    solver.ReadInputInit();
    solver.Solve();
    ASSERT_EQ(static_cast<int>(solver.solutionPath.size()) - 1, stage.data.parMoves);
    EXPECT_EQ(solver.solutionPath, literalSearch(stage.data));
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, CommittedStages, ::testing::Range(0, kShards));

// A search bigger than a new thread's level table: the table grows while the levels are being
// explored, which moves every entry, and the search must still pick the same solution.
TEST(CommittedStages, ASearchThatOutgrowsTheLevelTableKeepsItsChoice) {
  const std::vector<CommittedStage>& stages = committedStages();
  const CommittedStage* source = nullptr;
  for (const CommittedStage& stage : stages) {
    if (stage.level == 1 && stage.index == 226) source = &stage;
  }
  ASSERT_NE(source, nullptr);
  // Without block i the stage reaches about 73,000 positions within its ten moves.
  StageData record = source->data;
  constexpr int kRemoved = 9;
  for (int32_t& cell : record.cells) {
    if (cell == kRemoved) cell = 0;
    else if (cell > kRemoved) --cell;
  }
  --record.blockCount;
  const std::map<int, BoardProfile> expected = literalSearch(record);
  ASSERT_EQ(expected.size(), 11u);

  std::map<int, BoardProfile> onNewThread;
  size_t growths = 0;
  std::thread worker([&] {
    StageSolver solver;
    solver.ReadInput(&record);
    solver.ReadInputInit();
    solver.Solve();
    onNewThread = solver.solutionPath;
    growths = LevelTable::forThisThread().growths();
  });
  worker.join();
  EXPECT_GT(growths, 0u) << "the search did not outgrow the table";
  EXPECT_EQ(onNewThread, expected);
}
