// SdlInputTranslator: the mouse as one finger, the key table, and window state changes.
#include "engine/backend/sdl/SdlInputTranslator.h"

#include <cmath>

namespace ve {

// Maps SDL events to engine events in translate and builds the reverse in toSdlEvent, with
// keyCodeFor as the key table for the inward path. Two flags carry state between calls:
// m_touchDown pairs each touch start with one end, and m_inBackground turns overlapping window and
// application notices into one change each. Touch positions are multiplied by the window-to-frame
// scale on the way in and divided by it on the way out, so a simulated event passed to translate
// lands about where it was asked for. Order matters, since what an event yields depends on the
// flags left by earlier ones.
KeyCode SdlInputTranslator::keyCodeFor(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return KeyCode::Menu;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    default:
        return KeyCode::None;
    }
}

// Builds the event without changing any state; translate decides whether to remember it in
// m_lastTouch. With scales of 2, a click at window (100, 50) becomes frame position (200, 100).
InputEvent SdlInputTranslator::touch(InputEvent::Type type, int x, int y) const
{
    InputEvent event;
    event.type = type;
    event.touchId = 0;
    event.x = static_cast<float>(x) * m_scaleX;
    event.y = static_cast<float>(y) * m_scaleY;
    return event;
}

void SdlInputTranslator::translate(const SDL_Event& event, std::vector<InputEvent>& out)
{
    auto notice = [&out](InputEvent::Type type) {
        InputEvent e;
        e.type = type;
        out.push_back(e);
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // A second press while the touch is held is dropped, so the engine sees no two TouchDown
        // events without an end between them.
        if (event.button.button == SDL_BUTTON_LEFT && !m_touchDown) {
            m_touchDown = true;
            m_lastTouch = touch(InputEvent::Type::TouchDown, event.button.x, event.button.y);
            out.push_back(m_lastTouch);
        }
        break;
    case SDL_MOUSEMOTION:
        // Motion with no button held is plain hovering, which a finger cannot do, so it yields
        // nothing.
        if (m_touchDown) {
            m_lastTouch = touch(InputEvent::Type::TouchMove, event.motion.x, event.motion.y);
            out.push_back(m_lastTouch);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // If going to the background has already cancelled the touch, m_touchDown is false and the
        // late button release is swallowed. The touch therefore ends once, by TouchUp or by
        // TouchCancel.
        if (event.button.button == SDL_BUTTON_LEFT && m_touchDown) {
            m_touchDown = false;
            out.push_back(touch(InputEvent::Type::TouchUp, event.button.x, event.button.y));
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const KeyCode key = keyCodeFor(event.key.keysym.sym);
        // A held key makes SDL send further key-down events with repeat set; dropping them leaves
        // one KeyDown per press. Keys outside the table stop here too.
        if (key != KeyCode::None && !event.key.repeat) {
            InputEvent e;
            e.type = event.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            e.key = key;
            out.push_back(e);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        // SDL sends this for resizes made by the program as well as by the user, and
        // SDL_WINDOWEVENT_RESIZED may follow it for the same change. Handling just this one avoids
        // reporting a resize twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            InputEvent e;
            e.type = InputEvent::Type::Resize;
            e.width = event.window.data1;
            e.height = event.window.data2;
            out.push_back(e);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising and hiding can both arrive for one change, so the flag lets the first
            // through and ignores the next.
            if (!m_inBackground) {
                m_inBackground = true;
                if (m_touchDown) {
                    // The finger cannot stay down while the game is away.
                    m_touchDown = false;
                    // A window event has no pointer position, so the cancel reuses the last touch
                    // with its id and coordinates. It is queued before EnterBackground, so the
                    // touch is over by the time the engine hears of the change.
                    InputEvent cancel = m_lastTouch;
                    cancel.type = InputEvent::Type::TouchCancel;
                    out.push_back(cancel);
                }
                notice(InputEvent::Type::EnterBackground);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            // Exposed events also come from ordinary redraws in the foreground; the flag keeps
            // those from producing EnterForeground.
            if (m_inBackground) {
                m_inBackground = false;
                notice(InputEvent::Type::EnterForeground);
            }
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        if (!m_inBackground) {
            m_inBackground = true;
            notice(InputEvent::Type::EnterBackground);
        }
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        if (m_inBackground) {
            m_inBackground = false;
            notice(InputEvent::Type::EnterForeground);
        }
        break;
    case SDL_QUIT:
        notice(InputEvent::Type::Quit);
        break;
    default:
        break;
    }
}

// Dividing by the scale requires both factors to be non-zero. SDL mouse positions are whole
// numbers, so rounding can shift the point slightly: with a scale of 2, frame x 201 becomes 100.5,
// rounds to 101 and translates back to 202.
std::optional<SDL_Event> SdlInputTranslator::toSdlEvent(const InputEvent& input, Uint32 windowId) const
{
    SDL_Event event;
    // SDL_Event is a union with no initial values. Zeroing it leaves the fields not set below at
    // 0, including key.repeat, which translate tests before it accepts a key.
    SDL_zero(event);
    const int x = static_cast<int>(std::lround(input.x / m_scaleX));
    const int y = static_cast<int>(std::lround(input.y / m_scaleY));
    switch (input.type) {
    case InputEvent::Type::TouchDown:
    case InputEvent::Type::TouchUp:
        event.type = input.type == InputEvent::Type::TouchDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = input.type == InputEvent::Type::TouchDown ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        return event;
    case InputEvent::Type::TouchMove:
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    case InputEvent::Type::KeyDown:
    case InputEvent::Type::KeyUp: {
        SDL_Keycode key = SDLK_UNKNOWN;
        switch (input.key) {
        // Several SDL keys mean Back, so one has to stand for them. Each key chosen in this table
        // maps back to the same KeyCode through keyCodeFor.
        case KeyCode::Back: key = SDLK_ESCAPE; break;
        case KeyCode::Menu: key = SDLK_MENU; break;
        case KeyCode::Enter: key = SDLK_RETURN; break;
        case KeyCode::Space: key = SDLK_SPACE; break;
        case KeyCode::Tab: key = SDLK_TAB; break;
        case KeyCode::LeftArrow: key = SDLK_LEFT; break;
        case KeyCode::RightArrow: key = SDLK_RIGHT; break;
        case KeyCode::UpArrow: key = SDLK_UP; break;
        case KeyCode::DownArrow: key = SDLK_DOWN; break;
        // A key code without an SDL key, such as None, gives no event at all, not one carrying
        // SDLK_UNKNOWN.
        default: return std::nullopt;
        }
        event.type = input.type == InputEvent::Type::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId;
        event.key.state = input.type == InputEvent::Type::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        return event;
    }
    default:
        return std::nullopt;
    }
}

}  // namespace ve
