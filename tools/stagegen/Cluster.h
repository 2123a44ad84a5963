// A cluster is the connected component of one position in the state graph of its layout (moves
// are reversible, so the graph is undirected). Exploring it enumerates every position, and a
// breadth-first search from all solved positions at once gives each one its exact optimal move
// count. Minimality ("every block matters") is judged against the clusters of the layout with
// one block removed.
#pragma once

#include <cstdint>
#include <vector>

#include "SlideBoard.h"
#include "StateIndex.h"

namespace stagegen {

class Cluster {
 public:
  // Enumerates the cluster of `start`. Returns false (and leaves the cluster partial) when it
  // holds more than `maxStates` positions.
  bool explore(const Layout& layout, State start, size_t maxStates);

  const Layout& layout() const { return m_layout; }
  size_t size() const { return m_states.size(); }
  State state(size_t i) const { return m_states[i]; }
  // Optimal move count of position i, or -1 when the cluster holds no solved position.
  int distance(size_t i) const { return m_distance[i]; }
  int maxDistance() const { return m_maxDistance; }
  uint32_t find(State s) const { return m_index.find(s); }

  // For every position: true when removing any block but the red one makes its optimal
  // solution shorter. Returns false when a reduced cluster exceeded `maxStates`.
  bool computeMinimal(size_t maxStates, std::vector<bool>& minimal) const;

 private:
  void computeDistances();

  Layout m_layout;
  std::vector<State> m_states;
  std::vector<uint32_t> m_edgeStart;  // CSR adjacency: edges of i are m_edges[start[i]..start[i+1])
  std::vector<uint32_t> m_edges;
  std::vector<int16_t> m_distance;
  StateIndex m_index;
  int m_maxDistance = -1;
};

// Optimal move count of one position by a plain breadth-first search (no cluster kept), or -1
// when no solution exists within `maxMoves`. Used to check stages one by one.
int solveOptimal(const Layout& layout, State start, int maxMoves = 1000);

// Number of positions reachable from `start` (the start included).
size_t reachableCount(const Layout& layout, State start);

}  // namespace stagegen
