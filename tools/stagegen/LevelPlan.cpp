// Level targets and the stage picker.
#include "LevelPlan.h"

#include <algorithm>
#include <map>

namespace stagegen {

// Describes a level as slots, each with a target par and an allowed range, and fills them from the
// candidate pool. levelPlan builds the slots from spans, and selectStages then lets the tutorial
// and after it the highest targets choose first. Taken keys and the count per cluster are shared
// by all slots, so an early pick narrows the later ones. blockersOfRed helps to rank tutorial
// candidates, counting a block once however many cells of the row it covers.
int blockersOfRed(const StageCandidate& stage) {
  const int row = kGateRow * kBoardSize;
  int redEnd = -1;
  for (int c = 0; c < kBoardSize; ++c)
    if (stage.cells[row + c] == 1) redEnd = c;
  std::set<int> blockers;
  for (int c = redEnd + 1; c < kBoardSize; ++c)
    if (stage.cells[row + c] != 0) blockers.insert(stage.cells[row + c]);
  return static_cast<int>(blockers.size());
}

namespace {
void addSpan(LevelPlan& plan, int count, int fromPar, int toPar, int slotMin, int slotMax) {
  const int values = toPar - fromPar + 1;
  for (int k = 0; k < count; ++k) {
    // Integer division spreads the pars evenly over the span: with 105 slots from 10 to 15, slots
    // 0 to 17 get 10, slot 18 gets 11 and slot 104 gets 15.
    plan.targets.push_back(fromPar + (values * k) / count);
    plan.slotMin.push_back(slotMin);
    plan.slotMax.push_back(slotMax);
  }
}
}  // namespace

LevelPlan levelPlan(int level) {
  LevelPlan plan;
  plan.level = level;
  switch (level) {
    case 0:
      plan.tutorialFirst = true;
      plan.fewBlocksFirst = true;
      plan.perCluster = 4;
      addSpan(plan, 1, 3, 3, 2, 4);          // the tutorial
      addSpan(plan, 167, 3, 10, 3, 10);      // also the match maps
      addSpan(plan, 105, 10, 15, 10, 15);
      break;
    case 1:
      plan.perCluster = 8;
      addSpan(plan, 822, 8, 22, 8, 22);
      break;
    case 2:
      plan.perCluster = 10;
      addSpan(plan, 822, 16, 32, 16, 32);
      break;
    default:
      plan.perCluster = 16;
      addSpan(plan, 232, 25, 32, 25, 99);
      // The spans also have to suit planSatisfied, which wants par 33 or more at the middle stage.
      // Of 607 slots that is index 303, or 71 within this span, with target 33 + 12 * 71 / 345 =
      // 35.
      addSpan(plan, 345, 33, 44, 25, 99);
      addSpan(plan, 30, 45, 51, 25, 99);
      break;
  }
  return plan;
}

Selection selectStages(const LevelPlan& plan, const std::vector<StageCandidate>& pool,
                       const std::set<std::string>& takenKeys) {
  Selection sel;
  const size_t count = plan.targets.size();
  std::map<int, std::vector<size_t>> byPar;
  for (size_t i = 0; i < pool.size(); ++i) byPar[pool[i].par].push_back(i);
  for (auto& [par, list] : byPar) {
    std::sort(list.begin(), list.end(), [&](size_t a, size_t b) {
      if (plan.fewBlocksFirst && pool[a].blockCount != pool[b].blockCount)
        return pool[a].blockCount < pool[b].blockCount;
      if (pool[a].order != pool[b].order) return pool[a].order < pool[b].order;
      // The index as last tie-break makes the order total, so std::sort gives one fixed result for
      // a given pool.
      return a < b;
    });
  }
  std::set<std::string> taken = takenKeys;
  std::map<uint64_t, int> perCluster;
  std::vector<int> chosen(count, -1);

  // Returns the pool index of the first usable candidate with this par and books its key and
  // cluster at once, or -1. A full cluster stays full, since the counts only grow.
  auto takeFrom = [&](int par) -> int {
    auto it = byPar.find(par);
    if (it == byPar.end()) return -1;
    for (size_t idx : it->second) {
      const StageCandidate& c = pool[idx];
      if (taken.count(c.key) || perCluster[c.cluster] >= plan.perCluster) continue;
      taken.insert(c.key);
      ++perCluster[c.cluster];
      return static_cast<int>(idx);
    }
    return -1;
  };

  size_t first = 0;
  if (plan.tutorialFirst) {
    // The tutorial: preferably 3 moves (else 2 or 4), as few blocks as possible, and blocks that
    // all stand in the red block's way, so that every move of the solution is plain to see.
    int best = -1;
    auto better = [&](const StageCandidate& a, const StageCandidate& b) {
      const int da = a.par == 3 ? 0 : 1, db = b.par == 3 ? 0 : 1;
      if (da != db) return da < db;
      if (a.blockCount != b.blockCount) return a.blockCount < b.blockCount;
      // Counts the blocks besides the red one that are not in its way: 4 blocks with 2 blockers
      // give 4 - 1 - 2 = 1, and fewer is better.
      const int ia = a.blockCount - 1 - blockersOfRed(a), ib = b.blockCount - 1 - blockersOfRed(b);
      if (ia != ib) return ia < ib;
      return a.order < b.order;
    };
    for (size_t i = 0; i < pool.size(); ++i) {
      const StageCandidate& c = pool[i];
      if (c.par < plan.slotMin[0] || c.par > plan.slotMax[0] || taken.count(c.key)) continue;
      if (best < 0 || better(c, pool[best])) best = static_cast<int>(i);
    }
    if (best >= 0) {
      taken.insert(pool[best].key);
      ++perCluster[pool[best].cluster];
    }
    chosen[0] = best;
    // Slot 0 leaves the general picking even when no tutorial was found; it then counts as
    // missing.
    first = 1;
  }

  // The scarce, hard end of a level picks first.
  std::vector<size_t> slots;
  for (size_t k = first; k < count; ++k) slots.push_back(k);
  std::stable_sort(slots.begin(), slots.end(), [&](size_t a, size_t b) { return plan.targets[a] > plan.targets[b]; });
  for (size_t k : slots) {
    const int t = plan.targets[k];
    // Searches outwards from the target, the easier side first. For target 20 in the range 8 to 22
    // the order is 20, 19, 21, 18, 22, 17 and on down to 8; the loop ends only when both sides are
    // out of range.
    for (int delta = 0; chosen[k] < 0; ++delta) {
      const int lo = t - delta, hi = t + delta;
      if (lo < plan.slotMin[k] && hi > plan.slotMax[k]) break;
      if (lo >= plan.slotMin[k]) chosen[k] = takeFrom(lo);
      if (chosen[k] < 0 && delta > 0 && hi <= plan.slotMax[k]) chosen[k] = takeFrom(hi);
    }
  }

  for (size_t k = 0; k < count; ++k) {
    if (chosen[k] < 0) {
      ++sel.missing;
      continue;
    }
    // This must be counted before the sort below, which breaks the link between stages and slots.
    if (pool[chosen[k]].par == plan.targets[k]) ++sel.onTarget;
  }
  std::vector<StageCandidate> rest;
  for (size_t k = first; k < count; ++k)
    if (chosen[k] >= 0) rest.push_back(pool[chosen[k]]);
  // Fallback picks can leave pars out of order along the slots, so the stages are sorted again;
  // the tutorial stays outside and goes first.
  std::stable_sort(rest.begin(), rest.end(), [](const StageCandidate& a, const StageCandidate& b) {
    if (a.par != b.par) return a.par < b.par;
    return a.order < b.order;
  });
  if (first == 1 && chosen[0] >= 0) sel.stages.push_back(pool[chosen[0]]);
  for (auto& c : rest) sel.stages.push_back(std::move(c));
  for (const auto& c : sel.stages)
    if (c.par >= kHardTailPar) ++sel.hardTail;
  return sel;
}

}  // namespace stagegen
