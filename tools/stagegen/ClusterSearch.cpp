// Random construction and simulated annealing over clusters.
#include "ClusterSearch.h"

#include <cmath>

namespace stagegen {

namespace {

// Anneals over lists of placed blocks to find a cluster whose deepest position needs many moves.
// Each step takes one position of the current cluster, unpacks it with toPlaced, mutates the list,
// packs it again with toLayout and lets evaluate explore the cluster it belongs to. The best
// result is kept apart from the walk, so downhill steps cannot lose it. Index 0 is the red block
// throughout, and adding or reordering rng draws changes what a seed yields.
uint64_t maskOf(const PlacedBlock& p) {
  uint64_t m = 0;
  for (int k = 0; k < p.block.length; ++k) {
    const int cell = p.block.horizontal ? cellIndex(p.block.lane, p.offset + k)
                                        : cellIndex(p.offset + k, p.block.lane);
    m |= uint64_t{1} << cell;
  }
  return m;
}

uint64_t occupancyOf(const std::vector<PlacedBlock>& placed) {
  uint64_t occ = 0;
  for (const PlacedBlock& p : placed) occ |= maskOf(p);
  return occ;
}

// Adds one random block on free cells. A horizontal block in the gate row right of the red
// block would make every position unsolvable, so it is never placed there.
bool addRandomBlock(Random& rng, std::vector<PlacedBlock>& placed) {
  if (placed.size() >= static_cast<size_t>(kMaxBlocks)) return false;
  const uint64_t occ = occupancyOf(placed);
  // The bound keeps a crowded board from looping for long; false means that no draw fitted, not
  // that no free place exists.
  for (int attempt = 0; attempt < 60; ++attempt) {
    PlacedBlock p;
    p.block.horizontal = rng.below(2) == 0;
    p.block.length = rng.below(4) == 0 ? 3 : 2;
    p.block.lane = rng.below(kBoardSize);
    p.offset = rng.below(kBoardSize - p.block.length + 1);
    // Comparing start offsets is enough: a block starting left of the red one either ends before
    // it or overlaps it and fails the mask test.
    if (p.block.horizontal && p.block.lane == kGateRow && p.offset > placed[0].offset) continue;
    if (maskOf(p) & occ) continue;
    placed.push_back(p);
    return true;
  }
  return false;
}

// Kind 0 adds a block, 1 removes one and 2 relocates one by removing it and adding another. On
// false the list may already be a block short, so the caller must discard it.
bool mutate(Random& rng, std::vector<PlacedBlock>& placed, int minBlocks) {
  const int n = static_cast<int>(placed.size());
  const int kind = rng.below(3);
  if (kind == 0) return addRandomBlock(rng, placed);
  if (n <= 1) return false;
  if (kind == 1 && n <= minBlocks) return addRandomBlock(rng, placed);
  // The + 1 protects the red block: with n = 5, below(4) gives 0 to 3, so indices 1 to 4 can go.
  placed.erase(placed.begin() + 1 + rng.below(n - 1));
  if (kind == 1) return true;
  return addRandomBlock(rng, placed);
}

struct Candidate {
  Cluster cluster;
  int score = -1;
};

void evaluate(const Layout& layout, State state, size_t maxStates, Candidate& c) {
  if (!c.cluster.explore(layout, state, maxStates)) {
    c.score = -1;
    return;
  }
  c.score = c.cluster.maxDistance();
}

}  // namespace

// Keeping the red offset below kSolvedRedColumn leaves the start unsolved. The result can have
// fewer than blockCount blocks, as the loop also ends when no further block finds a place.
std::vector<PlacedBlock> randomPosition(Random& rng, int blockCount) {
  std::vector<PlacedBlock> placed;
  PlacedBlock red;
  red.offset = rng.below(kSolvedRedColumn);
  placed.push_back(red);
  while (static_cast<int>(placed.size()) < blockCount && addRandomBlock(rng, placed)) {
  }
  return placed;
}

void toLayout(const std::vector<PlacedBlock>& placed, Layout& layout, State& state) {
  std::vector<Block> blocks;
  state = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    blocks.push_back(placed[i].block);
    state = withOffset(state, static_cast<int>(i), placed[i].offset);
  }
  layout = Layout(blocks);
}

std::vector<PlacedBlock> toPlaced(const Layout& layout, State state) {
  std::vector<PlacedBlock> placed;
  for (int i = 0; i < layout.blockCount(); ++i) placed.push_back({layout.block(i), blockOffset(state, i)});
  return placed;
}

SearchResult searchCluster(Random& rng, const SearchSettings& settings, const SearchResult& start) {
  SearchResult best;
  Candidate current, trial;
  if (start.maxDistance >= 0) {
    // Continuing from a known cluster: the result is the best cluster met on the walk, never
    // the start itself, so that every job yields a cluster of its own.
    evaluate(start.layout, start.state, settings.maxStates * 4, current);
  } else {
    const int n = settings.minBlocks + rng.below(settings.maxBlocks - settings.minBlocks + 1);
    Layout layout;
    State state;
    toLayout(randomPosition(rng, n), layout, state);
    evaluate(layout, state, settings.maxStates, current);
    if (current.score >= 0) best = {layout, state, current.score};
  }
  // When continuing from a start, best is still -1 here, so the first accepted cluster with a
  // score of 0 or more becomes the result even if it is shallower than the start.
  for (int it = 0; it < settings.iterations && best.maxDistance < settings.targetDistance; ++it) {
    // Mutate a deepest position half of the time, a random one of the cluster otherwise.
    State base;
    const Cluster& cc = current.cluster;
    if (current.score >= 0 && cc.size() > 0) {
      size_t pick = static_cast<size_t>(rng.below(static_cast<int>(cc.size())));
      if (rng.below(2) == 0) {
        // Scanning onwards from the random pick, with wrap-around, varies which of several deepest
        // positions is used.
        for (size_t k = 0; k < cc.size(); ++k) {
          const size_t i = (pick + k) % cc.size();
          if (cc.distance(i) == current.score) {
            pick = i;
            break;
          }
        }
      }
      base = cc.state(pick);
    } else {
      base = cc.size() > 0 ? cc.state(0) : 0;
    }
    std::vector<PlacedBlock> placed = toPlaced(cc.layout(), base);
    if (current.score < 0 && rng.below(4) == 0) {
      const int n = settings.minBlocks + rng.below(settings.maxBlocks - settings.minBlocks + 1);
      placed = randomPosition(rng, n);
    } else if (!mutate(rng, placed, 2)) {
      // A failed mutation still uses up its step, so the temperature keeps falling.
      continue;
    }
    Layout layout;
    State state;
    toLayout(placed, layout, state);
    evaluate(layout, state, settings.maxStates, trial);
    // The temperature falls linearly, and 1e-3 keeps the divisor below above zero. Halfway from
    // 2.0 it is 1.001, where a trial 2 moves shallower passes with a chance of about exp(-2), or
    // 14%.
    const double t = settings.startTemperature * (1.0 - static_cast<double>(it) / settings.iterations) + 1e-3;
    const bool accept = trial.score >= current.score ||
                        (trial.score >= 0 && rng.unit() < std::exp((trial.score - current.score) / t));
    if (accept) {
      // After the swap the old current cluster is only scratch space for the next evaluate, while
      // layout and state still describe the accepted one.
      std::swap(current, trial);
      if (current.score > best.maxDistance) best = {layout, state, current.score};
    }
  }
  return best;
}

}  // namespace stagegen
