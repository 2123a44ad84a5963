// Block removal for minimal stages. Taking a block away never lengthens the optimal solution
// (every move stays possible), so a block matters exactly when the reduced position can be
// solved in fewer than `par` moves: the check searches no deeper than par - 1.
#include "Minimize.h"

#include "Cluster.h"

namespace stagegen {

namespace {
bool blockMatters(const Layout& layout, State state, int block, int par) {
  return solveOptimal(layout.without(block), Layout::dropBlock(state, block), par - 1) >= 0;
}
}  // namespace

bool isMinimal(const Layout& layout, State state, int par) {
  for (int j = 1; j < layout.blockCount(); ++j)
    if (!blockMatters(layout, state, j, par)) return false;
  return true;
}

int reduceToMinimal(Layout& layout, State& state) {
  const int par = solveOptimal(layout, state);
  if (par < 0) return -1;
  // One pass is enough: a block that matters keeps mattering when further blocks go, since
  // removing blocks never lengthens a solution. Going from the last block down keeps the lower
  // indices valid.
  for (int j = layout.blockCount() - 1; j >= 1; --j) {
    if (blockMatters(layout, state, j, par)) continue;
    state = Layout::dropBlock(state, j);
    layout = layout.without(j);
  }
  return par;
}

}  // namespace stagegen
