// The number of stages offered in each of the four levels (easy, normal, hard, pro). The
// per-stage progress keys and the stage selection are indexed by these counts.
#pragma once

#include "puzzle/StageFile.h"

inline constexpr int kStageCount[kStageLevelCount] = {273, 822, 822, 607};
