// ScriptGame: the game's answers to a script: the scenes by name ("title", "stage", "play",
// "match", and "matchplay" while a match takes moves), the next move of the play scene's shortest solution as a drag over its block, and
// whether the game is online (signed in to the game service or in a match).
#pragma once

#include "ScriptProbe.h"

ScriptProbe* gameScriptProbe();
