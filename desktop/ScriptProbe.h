// ScriptProbe: what a script may ask the running program about the game: whether a named
// screen is shown, the next move of the current board's shortest solution as a drag, and
// whether the game is online (a headless run then keeps real time). The engine-only probe
// knows node names alone; the game's probe (in the program) adds the scenes and the board.
#pragma once

#include <string>

struct ScriptMove {
    float x1 = 0, y1 = 0;  // where the finger goes down, design units
    float x2 = 0, y2 = 0;  // where it lifts
};

class ScriptProbe {
public:
    virtual ~ScriptProbe() = default;
    virtual bool isScreenShown(const std::string& name);
    // True, with the drag, when a board takes moves now and is not solved; false otherwise.
    virtual bool nextSolutionMove(ScriptMove& move);
    virtual bool isOnline();
    // The text of the first shown label of that name; false when there is none.
    virtual bool labelText(const std::string& name, std::string& text);
};

// True when the running scene (not a transition between two) has a node of that name that is
// visible together with all its parents.
bool isNodeShown(const std::string& name);
