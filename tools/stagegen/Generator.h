// Generates the four levels: for each level it runs batches of cluster searches on all
// threads, harvests candidates and re-picks the level after every batch until the level's
// plan is met or its search budget is spent; the pro level ends with rounds that continue from
// its deepest clusters. Work is split by job index with one seed per
// job and merged in index order, so results never depend on the number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "StageRecord.h"

namespace stagegen {

struct GeneratorOptions {
  uint64_t seed = 1;
  int threads = 1;
  bool progress = true;  // progress lines on stderr
  double budgetScale = 1.0;  // scales every level's job budget (tests use small values)
  // Jobs per batch. Fixed for a run (never derived from the thread count), so the jobs run and
  // their order never depend on how many threads share them; the default keeps 15 cores busy.
  int batchSize = 32;
  double effort = 1.0;       // scales the annealing steps of every search (tests use small values)
};

struct GeneratedLevel {
  std::vector<StageCandidate> stages;
  int jobsRun = 0;
  bool complete = false;  // every stage filled and the level's rules met (bands, pro-level tail and median)
};

std::array<GeneratedLevel, 4> generateStages(const GeneratorOptions& options);

}  // namespace stagegen
