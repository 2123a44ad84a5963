// A word-for-word rendering of the game's search rules with plain ordered maps and full
// profiles, used only to check that the game's optimised search picks the very same solution.
#pragma once

#include <map>

#include "puzzle/BoardProfile.h"
#include "puzzle/StageData.h"

// The solution path the described search order picks (empty when none within 300 moves).
std::map<int, BoardProfile> literalSearch(const StageData& record);
