// Finds hard clusters: a random position is built block by block, then improved by simulated
// annealing on the cluster's largest optimal move count, mutating one of the cluster's
// positions by adding, removing or relocating a block. Everything is driven by one seeded
// generator, so a seed always yields the same cluster.
#pragma once

#include <vector>

#include "Cluster.h"
#include "Random.h"
#include "SlideBoard.h"

namespace stagegen {

struct PlacedBlock {
  Block block;
  int offset = 0;
};

struct SearchSettings {
  int minBlocks = 8;          // blocks of the random start, red included
  int maxBlocks = 13;
  int iterations = 0;         // annealing steps; 0 keeps the random start
  int targetDistance = 1000;  // stop early once the cluster reaches this
  double startTemperature = 1.5;
  size_t maxStates = 40000;   // clusters larger than this are rejected
};

struct SearchResult {
  Layout layout;
  State state = 0;       // a position of the cluster
  int maxDistance = -1;  // -1: no solvable cluster found
};

// A random position of `blockCount` blocks (red first, not solved), placed without overlap.
std::vector<PlacedBlock> randomPosition(Random& rng, int blockCount);

void toLayout(const std::vector<PlacedBlock>& placed, Layout& layout, State& state);
std::vector<PlacedBlock> toPlaced(const Layout& layout, State state);

// Anneals from a random position, or from `start` when it holds a cluster (maxDistance >= 0);
// in the second case the result is a cluster other than the start's.
SearchResult searchCluster(Random& rng, const SearchSettings& settings,
                           const SearchResult& start = SearchResult{});

}  // namespace stagegen
