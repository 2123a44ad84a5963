// Cluster enumeration with a compact adjacency list, retrograde distances and minimality.
#include "Cluster.h"

#include <algorithm>

namespace stagegen {

// Numbers every position reachable from the start and records the moves between them, then derives
// optimal move counts from that graph. The list of positions doubles as the search queue, and its
// order must match the numbers handed out by the index, because edges, distances and lookups all
// use them. Distances are computed only after a complete enumeration, so results may be used only
// when this returned true. The two free functions at the end search without storing edges.
bool Cluster::explore(const Layout& layout, State start, size_t maxStates) {
  m_layout = layout;
  m_states.clear();
  m_edgeStart.clear();
  m_edges.clear();
  m_distance.clear();
  m_index = StateIndex(1024);
  m_maxDistance = -1;

  bool inserted = false;
  m_index.insert(start, inserted);
  m_states.push_back(start);
  for (size_t i = 0; i < m_states.size(); ++i) {
    m_edgeStart.push_back(static_cast<uint32_t>(m_edges.size()));
    bool tooBig = false;
    m_layout.forEachMove(m_states[i], [&](State next) {
      const uint32_t k = m_index.insert(next, inserted);
      if (inserted) {
        m_states.push_back(next);
        if (m_states.size() > maxStates) tooBig = true;
      }
      m_edges.push_back(k);
    });
    if (tooBig) return false;
  }
  // A closing offset lets the last position find the end of its edges like the others: with 2 and
  // 3 edges the offsets are 0, 2, 5.
  m_edgeStart.push_back(static_cast<uint32_t>(m_edges.size()));
  computeDistances();
  return true;
}

void Cluster::computeDistances() {
  const size_t n = m_states.size();
  m_distance.assign(n, -1);
  std::vector<uint32_t> queue;
  queue.reserve(n);
  // All solved positions start at distance 0. Since moves are reversible, following edges outward
  // from them gives the count towards the nearest one; with none solved, everything stays -1.
  for (size_t i = 0; i < n; ++i) {
    if (m_layout.isSolved(m_states[i])) {
      m_distance[i] = 0;
      queue.push_back(static_cast<uint32_t>(i));
    }
  }
  for (size_t head = 0; head < queue.size(); ++head) {
    const uint32_t i = queue[head];
    const int16_t next = static_cast<int16_t>(m_distance[i] + 1);
    for (uint32_t e = m_edgeStart[i]; e < m_edgeStart[i + 1]; ++e) {
      const uint32_t k = m_edges[e];
      if (m_distance[k] < 0) {
        m_distance[k] = next;
        queue.push_back(k);
      }
    }
    m_maxDistance = std::max<int>(m_maxDistance, m_distance[i]);
  }
}

bool Cluster::computeMinimal(size_t maxStates, std::vector<bool>& minimal) const {
  const size_t n = m_states.size();
  minimal.assign(n, true);
  // Block 0 is never removed. One reduced cluster per other block serves all positions.
  for (int j = 1; j < m_layout.blockCount(); ++j) {
    const Layout reduced = m_layout.without(j);
    Cluster rc;
    if (!rc.explore(reduced, Layout::dropBlock(m_states[0], j), maxStates)) return false;
    for (size_t i = 0; i < n; ++i) {
      if (!minimal[i]) continue;
      // A position stays minimal only if the reduced puzzle is strictly shorter: 11 against 12
      // keeps it, 12 against 12 rules it out.
      const uint32_t k = rc.find(Layout::dropBlock(m_states[i], j));
      // Every position of this cluster maps into the one reduced cluster: a move here is a
      // move there too (or nothing, when it moved the removed block).
      minimal[i] = k != StateIndex::kMissing && rc.distance(k) < m_distance[i];
    }
  }
  return true;
}

int solveOptimal(const Layout& layout, State start, int maxMoves) {
  if (layout.isSolved(start)) return 0;
  StateIndex seen(4096);
  bool inserted = false;
  seen.insert(start, inserted);
  std::vector<State> frontier{start}, next;
  for (int depth = 1; !frontier.empty() && depth <= maxMoves; ++depth) {
    next.clear();
    bool solved = false;
    for (State s : frontier) {
      layout.forEachMove(s, [&](State t) {
        // The move enumeration is not interrupted, so the remaining moves are merely ignored once
        // a solution is found.
        if (solved) return;
        seen.insert(t, inserted);
        if (!inserted) return;
        if (layout.isSolved(t)) solved = true;
        next.push_back(t);
      });
      if (solved) return depth;
    }
    frontier.swap(next);
  }
  return -1;
}

// Each position enters the frontier only on its first insertion, so the loop ends when a level
// adds nothing new.
size_t reachableCount(const Layout& layout, State start) {
  StateIndex seen(4096);
  bool inserted = false;
  seen.insert(start, inserted);
  std::vector<State> frontier{start}, next;
  while (!frontier.empty()) {
    next.clear();
    for (State s : frontier) {
      layout.forEachMove(s, [&](State t) {
        seen.insert(t, inserted);
        if (inserted) next.push_back(t);
      });
    }
    frontier.swap(next);
  }
  return seen.size();
}

}  // namespace stagegen
