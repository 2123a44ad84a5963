// Level-by-level generation: fixed-size batches of seeded jobs shared by a pool of threads.
#include "Generator.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "ClusterSearch.h"
#include "Harvest.h"
#include "LevelPlan.h"

namespace stagegen {

namespace {

struct LevelJobs {
  SearchSettings search;
  HarvestSettings harvest;
  int maxJobs = 0;
  int minJobs = 0;      // jobs always run, whether or not the plan is met earlier
  int refineAfter = 0;  // jobs from this index on continue from the best earlier clusters
  int refineFrom = 0;   // how many of the best earlier clusters each batch continues from
  SearchSettings refine;
};

LevelJobs levelJobs(int level) {
  LevelJobs j;
  switch (level) {
    case 0:
      j.search = {3, 8, 40, 15, 1.0, 40000};
      j.harvest = {2, 15, 2, 99, 2, 9, 3, 2000000};
      j.maxJobs = 1280;
      break;
    case 1:
      j.search = {5, 11, 300, 23, 1.0, 40000};
      j.harvest = {8, 22, 2, 99, 2, kMaxBlocks, 2, 2000000};
      j.maxJobs = 1280;
      break;
    case 2:
      j.search = {8, 13, 900, 33, 1.5, 40000};
      j.harvest = {16, 32, 2, 99, 2, kMaxBlocks, 2, 2000000};
      j.maxJobs = 640;
      break;
    default:
      // Fresh searches first; the last jobs continue from the deepest clusters found, to reach
      // the hardest positions the board holds.
      j.search = {9, 14, 2000, 99, 2.0, 40000};
      j.harvest = {25, 99, 3, kHardTailPar, 8, kMaxBlocks, 2, 2000000};
      j.maxJobs = 800;
      j.minJobs = 800;
      j.refineAfter = 704;
      j.refineFrom = 8;
      j.refine = {9, 16, 3000, 99, 1.0, 40000};
      break;
  }
  return j;
}

struct JobResult {
  SearchResult search;
  std::vector<StageCandidate> candidates;
};

uint64_t jobSeed(uint64_t seed, int level, int job) {
  uint64_t x = seed * 0x100000001B3ull + static_cast<uint64_t>(level) * 0x9E3779B9ull + static_cast<uint64_t>(job);
  return splitMix64(x);
}

// Runs body(0..count-1) on `threads` threads; indices are handed out in order.
void parallelFor(int count, int threads, const std::function<void(int)>& body) {
  std::atomic<int> next{0};
  auto worker = [&]() {
    for (int i = next++; i < count; i = next++) body(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::min(threads, count); ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
}

// Block set of a layout, the same for any numbering of its blocks.
std::vector<int> blockSet(const Layout& layout) {
  std::vector<int> set;
  for (int i = 0; i < layout.blockCount(); ++i) {
    const Block& b = layout.block(i);
    set.push_back(b.lane * 8 + (b.horizontal ? 4 : 0) + b.length);
  }
  std::sort(set.begin() + 1, set.end());
  return set;
}

// The `count` deepest clusters among the results, deepest first and earlier jobs first among
// equals; a cluster met again (same depth, same blocks) counts once.
std::vector<SearchResult> deepestClusters(const std::vector<JobResult>& results, int count) {
  std::vector<size_t> order;
  for (size_t i = 0; i < results.size(); ++i)
    if (results[i].search.maxDistance >= 0) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return results[a].search.maxDistance > results[b].search.maxDistance;
  });
  std::vector<SearchResult> out;
  std::set<std::pair<int, std::vector<int>>> seen;
  for (size_t i : order) {
    if (static_cast<int>(out.size()) >= count) break;
    const SearchResult& r = results[i].search;
    if (seen.emplace(r.maxDistance, blockSet(r.layout)).second) out.push_back(r);
  }
  return out;
}

// The hard rules every level must meet.
bool planSatisfied(const LevelPlan& plan, const Selection& sel) {
  const size_t count = plan.targets.size();
  if (sel.missing > 0 || sel.stages.size() != count) return false;
  if (plan.level == 3) {
    if (sel.hardTail < kHardTailCount + 2) return false;
    if (sel.stages[count / 2].par < 33) return false;
  }
  return true;
}

// The rules and the wanted shape: nearly every stage at its planned move count.
bool planMet(const LevelPlan& plan, const Selection& sel) {
  return planSatisfied(plan, sel) && sel.onTarget * 100 >= static_cast<int>(plan.targets.size()) * 95;
}

}  // namespace

std::array<GeneratedLevel, 4> generateStages(const GeneratorOptions& options) {
  std::array<GeneratedLevel, 4> out;
  std::set<std::string> takenKeys;
  std::mutex printLock;

  // The hard levels pick first: their positions are the scarce ones.
  for (int level = kLevelCount - 1; level >= 0; --level) {
    const LevelPlan plan = levelPlan(level);
    LevelJobs jobs = levelJobs(level);
    if (options.effort != 1.0) {
      jobs.search.iterations = static_cast<int>(jobs.search.iterations * options.effort);
      jobs.refine.iterations = static_cast<int>(jobs.refine.iterations * options.effort);
    }
    const int batchSize = std::max(1, options.batchSize);
    auto scaled = [&](int n) {
      return std::max(batchSize, static_cast<int>(n * options.budgetScale) / batchSize * batchSize);
    };
    const int maxJobs = scaled(jobs.maxJobs);
    const int minJobs = jobs.minJobs > 0 ? scaled(jobs.minJobs) : 0;
    const int refineAfter = jobs.refineFrom > 0 ? scaled(jobs.refineAfter) : maxJobs;
    std::vector<JobResult> results;
    std::vector<StageCandidate> pool;
    std::vector<SearchResult> refineStarts;
    Selection sel;
    std::atomic<int> filled{0}, done{0};

    for (int batch = 0; batch < maxJobs; batch += batchSize) {
      if (jobs.refineFrom > 0 && batch >= refineAfter) refineStarts = deepestClusters(results, jobs.refineFrom);
      results.resize(batch + batchSize);
      parallelFor(batchSize, options.threads, [&](int k) {
        const int job = batch + k;
        Random rng(jobSeed(options.seed, level, job));
        JobResult r;
        if (!refineStarts.empty() && job >= refineAfter) {
          const SearchResult& from = refineStarts[static_cast<size_t>(k) % refineStarts.size()];
          r.search = searchCluster(rng, jobs.refine, from);
        } else {
          r.search = searchCluster(rng, jobs.search);
        }
        if (r.search.maxDistance >= 0) {
          Cluster cluster;
          if (cluster.explore(r.search.layout, r.search.state, jobs.harvest.maxStates))
            r.candidates = harvestCluster(cluster, jobs.harvest);
        }
        if (options.progress) {
          std::lock_guard<std::mutex> lock(printLock);
          std::fprintf(stderr, "level %d: stage %d of %zu, current difficulty %d (search %d of at most %d)\n", level,
                       filled.load(), plan.targets.size(), r.search.maxDistance, ++done, maxJobs);
        }
        results[job] = std::move(r);
      });

      for (int job = batch; job < batch + batchSize; ++job)
        for (const StageCandidate& c : results[job].candidates) pool.push_back(c);
      sel = selectStages(plan, pool, takenKeys);
      filled = static_cast<int>(sel.stages.size());
      out[level].jobsRun = batch + batchSize;
      if (batch + batchSize >= minJobs && planMet(plan, sel)) break;
    }
    out[level].complete = planSatisfied(plan, sel);
    out[level].stages = sel.stages;
    for (const StageCandidate& c : sel.stages) takenKeys.insert(c.key);

    // header2: how many positions can be reached from each start.
    parallelFor(static_cast<int>(out[level].stages.size()), options.threads, [&](int i) {
      StageCandidate& c = out[level].stages[static_cast<size_t>(i)];
      Layout layout;
      State state;
      if (layoutFromCells(c.cells, layout, state)) c.reachable = static_cast<int>(reachableCount(layout, state));
    });
    if (options.progress) {
      std::lock_guard<std::mutex> lock(printLock);
      std::set<uint64_t> clusters;
      for (const StageCandidate& c : sel.stages) clusters.insert(c.cluster);
      std::fprintf(stderr, "level %d: %zu of %zu stages from %zu clusters, %d on target, %d searches%s\n", level,
                   sel.stages.size(), plan.targets.size(), clusters.size(), sel.onTarget, out[level].jobsRun,
                   out[level].complete ? "" : " (plan not met)");
    }
  }
  return out;
}

}  // namespace stagegen
