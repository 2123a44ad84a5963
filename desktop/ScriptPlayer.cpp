// ScriptPlayer: the per-frame state machine behind the script commands.
#include "ScriptPlayer.h"

#include <filesystem>
#include <system_error>

namespace {

// Frame times are sums of the frame interval; a wait that ends "at" a frame must not slip to
// the next one through rounding.
constexpr double kTimeTolerance = 1e-6;

// Every touch uses id 0, so the down, move and up events of a tap or drag belong to one finger.
ve::InputEvent touch(ve::InputEvent::Type type, float x, float y)
{
    ve::InputEvent event;
    event.type = type;
    event.touchId = 0;
    event.x = x;
    event.y = y;
    return event;
}

ve::InputEvent backKey(ve::InputEvent::Type type)
{
    ve::InputEvent event;
    event.type = type;
    event.key = ve::KeyCode::Back;
    return event;
}

}  // namespace

// A pace of 0.2 gives 0.1 s and a pace of 1 gives 0.25 s; the two branches meet at 0.5. For a
// positive pace the drag ends before the next move is due.
double ScriptPlayer::solveDragSeconds(double pace) { return pace < 0.5 ? pace / 2.0 : 0.25; }

// The line number comes from m_current, so this must be called while the failing command is still
// the current one.
std::string ScriptPlayer::failure(const std::string& what) const
{
    return "script line " + std::to_string(m_current.line) + ": " + what;
}

// Each pass first serves the pending action, then starts the next command. Inside the switches
// "continue" means more can happen in this frame, while "return frame" means the rest must wait
// for the next. Call it once per frame with a time that does not go backwards.
ScriptFrame ScriptPlayer::beforeFrame(double now)
{
    using Type = ve::InputEvent::Type;
    ScriptFrame frame;
    for (;;) {
        switch (m_pending) {
        case Pending::TapUp:
            // The lift is sent one frame after the touch down, and the loop then goes on so that
            // the next command can start in this same frame.
            frame.input.push_back(touch(Type::TouchUp, m_current.x1, m_current.y1));
            m_pending = Pending::None;
            continue;
        case Pending::BackUp:
            frame.input.push_back(backKey(Type::KeyUp));
            m_pending = Pending::None;
            continue;
        case Pending::Drag: {
            const double elapsed = now - m_startedAt;
            // A drag of 0 seconds ends here on the frame after its touch down, so the division by
            // m_dragSeconds below never sees zero.
            if (elapsed + kTimeTolerance >= m_dragSeconds) {
                // A last move to the exact end point comes before the lift, since the previous
                // frame's move stopped short of it.
                frame.input.push_back(touch(Type::TouchMove, m_drag.x2, m_drag.y2));
                frame.input.push_back(touch(Type::TouchUp, m_drag.x2, m_drag.y2));
                if (m_dragSolves) {
                    // The next move waits for the pace, counted from this move's start.
                    m_pending = Pending::SolveRest;
                    // With a pace of 1, a move started at 10 lifts at about 10.25 and the next is
                    // sought at 11.
                    m_readyAt = m_startedAt + m_current.seconds;
                    return frame;
                }
                m_pending = Pending::None;
                continue;
            }
            // The fraction of the drag time gone by, below 1 here, places the finger on the
            // straight line between the two points.
            const auto f = static_cast<float>(elapsed / m_dragSeconds);
            frame.input.push_back(
                touch(Type::TouchMove, m_drag.x1 + (m_drag.x2 - m_drag.x1) * f, m_drag.y1 + (m_drag.y2 - m_drag.y1) * f));
            return frame;
        }
        case Pending::WaitFor: {
            const bool file = m_current.kind == ScriptCommand::Kind::WaitFile;
            std::error_code error;
            // The condition is tested before the deadline, so a timeout of 0 still gets one look.
            // With the error_code overload a file system error does not throw; it reads as "not
            // there yet".
            if (file ? std::filesystem::exists(m_current.file, error) : m_probe->isScreenShown(m_current.file)) {
                m_pending = Pending::None;
                continue;
            }
            if (now + kTimeTolerance >= m_deadline) {
                frame.failure = failure("\"" + m_current.file + (file ? "\" did not appear within " : "\" was not shown within ") +
                                        std::to_string(m_current.timeout) + " s");
                m_pending = Pending::None;
                // Moving the index to the end drops the remaining commands, and with nothing
                // pending finished() becomes true.
                m_index = m_commands.size();
            }
            return frame;
        }
        case Pending::Background:
            if (now + kTimeTolerance < m_readyAt) {
                return frame;
            }
            // The return ends the frame, so the command after background starts one frame after
            // the program is told to come back.
            frame.background = -1;
            m_pending = Pending::None;
            return frame;
        case Pending::SolveRest:
            if (now + kTimeTolerance < m_readyAt) {
                return frame;
            }
            m_pending = Pending::SolveSeek;
            continue;
        case Pending::SolveSeek: {
            ScriptMove move;
            // The probe is asked anew for each move rather than once for a whole solution, so the
            // drags follow the board's real state.
            if (m_probe->nextSolutionMove(move)) {
                m_drag = move;
                m_dragSeconds = solveDragSeconds(m_current.seconds);
                m_dragSolves = true;
                m_startedAt = now;
                ++m_solveMoves;
                frame.input.push_back(touch(Type::TouchDown, m_drag.x1, m_drag.y1));
                m_pending = Pending::Drag;
                return frame;
            }
            // Once a move has been played, the first "no" ends the solve without error. The
            // deadline therefore covers just the wait for the first move.
            if (m_solveMoves > 0) {
                // The board was solved, or the game took it out of play.
                m_pending = Pending::None;
                continue;
            }
            if (now + kTimeTolerance >= m_deadline) {
                frame.failure = failure("no board to solve within " + std::to_string(m_current.timeout) + " s");
                m_pending = Pending::None;
                m_index = m_commands.size();
            }
            return frame;
        }
        case Pending::None:
            break;
        }
        // This holds back the command after a wait, and also gives a plain empty frame once the
        // script has run out.
        if (m_index >= m_commands.size() || now + kTimeTolerance < m_readyAt) {
            return frame;
        }
        // The index already points past the command being played, which is why finished() looks at
        // m_pending as well.
        m_current = m_commands[m_index++];
        switch (m_current.kind) {
        case ScriptCommand::Kind::Wait:
            // The loop comes round to the m_readyAt test above, so "wait 0" lets the next command
            // start in this very frame.
            m_readyAt = now + m_current.seconds;
            break;
        case ScriptCommand::Kind::Tap:
            frame.input.push_back(touch(Type::TouchDown, m_current.x1, m_current.y1));
            m_pending = Pending::TapUp;
            return frame;
        case ScriptCommand::Kind::Drag:
            m_drag = {m_current.x1, m_current.y1, m_current.x2, m_current.y2};
            m_dragSeconds = m_current.seconds;
            m_dragSolves = false;
            frame.input.push_back(touch(Type::TouchDown, m_current.x1, m_current.y1));
            m_startedAt = now;
            m_pending = Pending::Drag;
            return frame;
        case ScriptCommand::Kind::WaitFor:
        case ScriptCommand::Kind::WaitFile:
            // The time limit runs from the frame in which the command starts, and the first check
            // is made in that frame.
            m_deadline = now + m_current.timeout;
            m_pending = Pending::WaitFor;
            continue;
        case ScriptCommand::Kind::Solve:
            m_deadline = now + m_current.timeout;
            // The count is reset for each solve; a leftover count would make a second solve end at
            // once instead of waiting for its board.
            m_solveMoves = 0;
            m_pending = Pending::SolveSeek;
            continue;
        case ScriptCommand::Kind::Background:
            frame.background = 1;
            m_readyAt = now + m_current.seconds;
            m_pending = Pending::Background;
            return frame;
        case ScriptCommand::Kind::Label: {
            std::string text;
            // The return value is not needed: text stays empty when no such label is shown, which
            // gives the line "NAME=".
            m_probe->labelText(m_current.file, text);
            frame.output.push_back(m_current.file + "=" + text);
            break;
        }
        case ScriptCommand::Kind::Echo:
            frame.output.push_back(m_current.file);
            break;
        case ScriptCommand::Kind::Back:
            frame.input.push_back(backKey(Type::KeyDown));
            m_pending = Pending::BackUp;
            return frame;
        case ScriptCommand::Kind::Screenshot:
            // Taken once this frame is drawn: later commands wait for the next frame, so the
            // picture shows only what came before.
            frame.screenshots.push_back(m_current.file);
            return frame;
        case ScriptCommand::Kind::Quit:
            frame.quit = true;
            // Commands after quit are skipped.
            m_index = m_commands.size();
            return frame;
        }
    }
}
