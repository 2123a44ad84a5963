// ScriptPlayer: plays parsed script commands frame by frame. Before each frame the runner asks
// what the script does in it, giving the time that frame runs at (seconds since the script
// started); the answer is input in design coordinates, screenshots to take once the frame is
// drawn, and whether to stop. A tap and the back key take two frames (down, then up); a drag
// puts the finger down in one frame, moves it every frame and lifts it at the end point once
// its time is over. The next command starts in the frame where the previous one finished,
// except after a screenshot, which ends its frame's commands. `waitfor` and `solve` ask the
// probe each frame; when one of them runs out of time the frame carries the failure and the
// run ends with it.
#pragma once

#include <string>
#include <vector>

#include "Script.h"
#include "ScriptProbe.h"
#include "engine/backend/InputEvent.h"

struct ScriptFrame {
    std::vector<ve::InputEvent> input;     // x and y in design units
    std::vector<std::string> screenshots;  // after this frame is drawn
    std::vector<std::string> output;       // `echo` lines for standard output
    int background = 0;                    // 1: the program goes to the background, -1: back
    bool quit = false;                     // `quit`: stop after this frame
    std::string failure;                   // non-empty: the run fails with this message
};

class ScriptPlayer {
public:
    // The probe answers `waitfor` and `solve`; without one only node names are known.
    explicit ScriptPlayer(std::vector<ScriptCommand> commands, ScriptProbe* probe = nullptr)
        : m_commands(std::move(commands)), m_probe(probe != nullptr ? probe : &m_engineProbe)
    {
    }

    // The drag time of one solution move at a pace: a quick swipe, never longer than the pace.
    static double solveDragSeconds(double pace);

    ScriptFrame beforeFrame(double now);
    // Every command has been played (the run ends after the frame that played the last).
    bool finished() const { return m_index >= m_commands.size() && m_pending == Pending::None; }

private:
    enum class Pending { None, TapUp, BackUp, Drag, WaitFor, SolveSeek, SolveRest, Background };

    std::string failure(const std::string& what) const;

    std::vector<ScriptCommand> m_commands;
    ScriptProbe m_engineProbe;
    ScriptProbe* m_probe;
    std::size_t m_index = 0;
    double m_readyAt = 0.0;  // a wait holds the next command until then
    Pending m_pending = Pending::None;
    ScriptCommand m_current;
    double m_startedAt = 0.0;
    // The drag being played: the command's own, or a solution move.
    ScriptMove m_drag;
    double m_dragSeconds = 0.0;
    bool m_dragSolves = false;
    double m_deadline = 0.0;  // WaitFor, SolveSeek
    int m_solveMoves = 0;     // moves played by the running `solve`
};
