// Turns one cluster into stage candidates: unsolved positions with an optimal move count in the
// wanted range, at most a few per move count, picked in a fixed pseudo-random order so that a
// cluster gives varied starts rather than neighbouring ones. Positions that are already minimal
// are taken as they are; a few others per move count are made minimal by removing the blocks
// that do not matter, which keeps their move count.
#pragma once

#include <vector>

#include "Cluster.h"
#include "StageRecord.h"

namespace stagegen {

struct HarvestSettings {
  int minPar = 1;
  int maxPar = 99;
  int perPar = 3;         // candidates kept per move count
  int tailFrom = 99;      // from this move count on ...
  int perParTail = 3;     // ... keep this many
  int maxBlocks = kMaxBlocks;
  int reduceTries = 2;    // non-minimal positions per move count made minimal by removal
  size_t maxStates = 2000000;  // largest reduced cluster explored for the minimality test
};

std::vector<StageCandidate> harvestCluster(const Cluster& cluster, const HarvestSettings& settings);

}  // namespace stagegen
