// ScriptPlayer: the per-frame state machine behind the script commands.
#include "ScriptPlayer.h"

namespace {

// Frame times are sums of the frame interval; a wait that ends "at" a frame must not slip to
// the next one through rounding.
constexpr double kTimeTolerance = 1e-6;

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

ScriptFrame ScriptPlayer::beforeFrame(double now)
{
    using Type = ve::InputEvent::Type;
    ScriptFrame frame;
    for (;;) {
        switch (m_pending) {
        case Pending::TapUp:
            frame.input.push_back(touch(Type::TouchUp, m_current.x1, m_current.y1));
            m_pending = Pending::None;
            continue;
        case Pending::BackUp:
            frame.input.push_back(backKey(Type::KeyUp));
            m_pending = Pending::None;
            continue;
        case Pending::Drag: {
            const double elapsed = now - m_startedAt;
            if (elapsed + kTimeTolerance >= m_current.seconds) {
                frame.input.push_back(touch(Type::TouchMove, m_current.x2, m_current.y2));
                frame.input.push_back(touch(Type::TouchUp, m_current.x2, m_current.y2));
                m_pending = Pending::None;
                continue;
            }
            const auto f = static_cast<float>(elapsed / m_current.seconds);
            frame.input.push_back(touch(Type::TouchMove, m_current.x1 + (m_current.x2 - m_current.x1) * f,
                                        m_current.y1 + (m_current.y2 - m_current.y1) * f));
            return frame;
        }
        case Pending::None:
            break;
        }
        if (m_index >= m_commands.size() || now + kTimeTolerance < m_readyAt) {
            return frame;
        }
        m_current = m_commands[m_index++];
        switch (m_current.kind) {
        case ScriptCommand::Kind::Wait:
            m_readyAt = now + m_current.seconds;
            break;
        case ScriptCommand::Kind::Tap:
            frame.input.push_back(touch(Type::TouchDown, m_current.x1, m_current.y1));
            m_pending = Pending::TapUp;
            return frame;
        case ScriptCommand::Kind::Drag:
            frame.input.push_back(touch(Type::TouchDown, m_current.x1, m_current.y1));
            m_startedAt = now;
            m_pending = Pending::Drag;
            return frame;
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
            m_index = m_commands.size();
            return frame;
        }
    }
}
