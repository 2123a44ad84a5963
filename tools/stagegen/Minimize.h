// Minimal stages: a stage is minimal when removing any block but the red one makes its optimal
// solution shorter. `reduceToMinimal` removes blocks that do not matter, one at a time, until
// every remaining block does; the optimal move count never changes on the way.
#pragma once

#include "SlideBoard.h"

namespace stagegen {

// True when every block other than the red one shortens the optimal solution `par` of
// (layout, state) when it is taken away.
bool isMinimal(const Layout& layout, State state, int par);

// Strips blocks from (layout, state) until it is minimal; returns the optimal move count, or -1
// when the position has no solution (then nothing changes).
int reduceToMinimal(Layout& layout, State& state);

}  // namespace stagegen
