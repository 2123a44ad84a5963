// The generator is deterministic: the same seed gives the same stage files whatever the number
// of threads, and another seed gives other stages. Runs on a tiny budget.
#include <gtest/gtest.h>

#include <string>

#include "Generator.h"
#include "StageRecord.h"

namespace {

std::string generatedText(uint64_t seed, int threads) {
  stagegen::GeneratorOptions options;
  options.seed = seed;
  options.threads = threads;
  options.progress = false;
  options.budgetScale = 0.01;
  options.effort = 0.0;
  options.batchSize = 2;
  std::string text;
  for (const auto& level : stagegen::generateStages(options)) text += stagegen::stageFileText(level.stages) + "\n";
  return text;
}

TEST(Generator, SameSeedGivesTheSameStagesOnAnyNumberOfThreads) {
  const std::string one = generatedText(7, 1);
  EXPECT_GT(one.size(), 1000u);
  EXPECT_EQ(generatedText(7, 3), one);
  EXPECT_NE(generatedText(8, 3), one);
}

}  // namespace
