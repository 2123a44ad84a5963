// ScriptPlayer: plays parsed script commands frame by frame. Before each frame the runner asks
// what the script does in it, giving the time that frame runs at (seconds since the script
// started); the answer is input in design coordinates, screenshots to take once the frame is
// drawn, and whether to stop. A tap and the back key take two frames (down, then up); a drag
// puts the finger down in one frame, moves it every frame and lifts it at the end point once
// its time is over. The next command starts in the frame where the previous one finished,
// except after a screenshot, which ends its frame's commands.
#pragma once

#include <string>
#include <vector>

#include "Script.h"
#include "engine/backend/InputEvent.h"

struct ScriptFrame {
    std::vector<ve::InputEvent> input;     // x and y in design units
    std::vector<std::string> screenshots;  // after this frame is drawn
    bool quit = false;                     // `quit`: stop after this frame
};

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptCommand> commands) : m_commands(std::move(commands)) {}

    ScriptFrame beforeFrame(double now);
    // Every command has been played (the run ends after the frame that played the last).
    bool finished() const { return m_index >= m_commands.size() && m_pending == Pending::None; }

private:
    enum class Pending { None, TapUp, BackUp, Drag };

    std::vector<ScriptCommand> m_commands;
    std::size_t m_index = 0;
    double m_readyAt = 0.0;  // a wait holds the next command until then
    Pending m_pending = Pending::None;
    ScriptCommand m_current;
    double m_startedAt = 0.0;
};
