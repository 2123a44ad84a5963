// Candidate harvesting from one cluster.
#include "Harvest.h"

#include <algorithm>
#include <map>
#include <set>

#include "Minimize.h"

namespace stagegen {

// Groups a cluster's positions by optimal move count, walks each group in hash order and emits
// those that are minimal or can be made so, up to a quota per move count. Reduction works on
// copies of layout and state, so the cluster itself stays as it was.
std::vector<StageCandidate> harvestCluster(const Cluster& cluster, const HarvestSettings& settings) {
  std::vector<StageCandidate> out;
  const Layout& layout = cluster.layout();
  if (cluster.size() == 0 || cluster.maxDistance() < settings.minPar) return out;
  // When the reduced clusters are too large to explore, every position goes through removal.
  std::vector<bool> minimal;
  if (!cluster.computeMinimal(settings.maxStates, minimal)) minimal.assign(cluster.size(), false);

  // The cluster's identity is the smallest position hash it contains, whichever position the
  // search happened to reach it from.
  std::vector<uint64_t> hashes(cluster.size());
  uint64_t identity = ~uint64_t{0};
  for (size_t i = 0; i < cluster.size(); ++i) {
    hashes[i] = hashText(layout.canonicalKey(cluster.state(i)));
    identity = std::min(identity, hashes[i]);
  }

  std::map<int, std::vector<size_t>> byPar;
  for (size_t i = 0; i < cluster.size(); ++i) {
    const int d = cluster.distance(i);
    // The d >= 1 test keeps solved positions out even when minPar is 0.
    if (d >= settings.minPar && d <= settings.maxPar && d >= 1) byPar[d].push_back(i);
  }
  std::set<std::string> keys;
  for (auto& [par, states] : byPar) {
    std::sort(states.begin(), states.end(), [&](size_t a, size_t b) { return hashes[a] < hashes[b]; });
    const int keep = par >= settings.tailFrom ? settings.perParTail : settings.perPar;
    int kept = 0, tries = 0;
    for (size_t k = 0; k < states.size() && kept < keep; ++k) {
      Layout l = layout;
      State s = cluster.state(states[k]);
      if (!minimal[states[k]]) {
        // Skipping instead of stopping lets minimal positions later in the group still be taken
        // once the removal tries are used up.
        if (tries >= settings.reduceTries) continue;
        ++tries;
        if (reduceToMinimal(l, s) != par) continue;
      }
      if (l.blockCount() > settings.maxBlocks) continue;
      std::string key = l.canonicalKey(s);
      // Different positions can reduce to the same one, so the key is tested after removal.
      if (!keys.insert(key).second) continue;
      StageCandidate c;
      c.cells = recordCells(l, s);
      c.par = par;
      c.blockCount = l.blockCount();
      c.cluster = identity;
      // The hash has to be taken before the key is moved away on the next line.
      c.order = hashText(key);
      c.key = std::move(key);
      out.push_back(std::move(c));
      ++kept;
    }
  }
  return out;
}

}  // namespace stagegen
