// What each level should contain and how stages are picked for it: a target move count per
// stage (rising through the level), the move-count range a stage may fall back to, and how
// many stages one cluster may give a level. Picking is deterministic: it depends only on the
// candidate pool and on the positions earlier levels already took.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "StageRecord.h"

namespace stagegen {

constexpr int kLevelCount = 4;
constexpr int kLevelStageCounts[kLevelCount] = {273, 822, 822, 607};
constexpr int kHardTailPar = 45;    // the pro level needs at least kHardTailCount stages from here
constexpr int kHardTailCount = 10;

struct LevelPlan {
  int level = 0;
  std::vector<int> targets;     // target par per stage
  std::vector<int> slotMin;     // smallest par a stage may take
  std::vector<int> slotMax;     // largest par a stage may take
  bool tutorialFirst = false;   // stage 0 is the tutorial: few blocks, 2 to 4 moves
  bool fewBlocksFirst = false;  // among equal pars prefer fewer blocks
  int perCluster = 20;          // stages one cluster may give this level
};

LevelPlan levelPlan(int level);

// The number of blocks standing in the red block's row between it and the gate.
int blockersOfRed(const StageCandidate& stage);

struct Selection {
  std::vector<StageCandidate> stages;  // in stage order
  int onTarget = 0;                    // stages whose par equals their slot's target
  int missing = 0;                     // slots no candidate could fill
  int hardTail = 0;                    // stages with par >= kHardTailPar
};

Selection selectStages(const LevelPlan& plan, const std::vector<StageCandidate>& pool,
                       const std::set<std::string>& takenKeys);

}  // namespace stagegen
