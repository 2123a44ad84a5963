// SdlInputTranslator: turns SDL events into the engine's input. The left mouse button is the
// one touch (id 0); Escape, Backspace and the platform back key are the back key (code 6);
// a window size change is a resize; minimising or hiding the window enters the background
// and restoring or showing it returns to the foreground (each reported once per change).
// Also builds the SDL events that stand for simulated input.
#pragma once

#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/backend/InputEvent.h"

namespace ve {

class SdlInputTranslator {
public:
    // Window coordinates are scaled by these factors into frame pixels.
    void setWindowToFrameScale(float x, float y)
    {
        m_scaleX = x;
        m_scaleY = y;
    }

    // Appends what the event means to the engine (nothing for events it does not use).
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);
    // The SDL event that carries a simulated touch or key; nothing for other kinds.
    std::optional<SDL_Event> toSdlEvent(const InputEvent& event, Uint32 windowId) const;

    static KeyCode keyCodeFor(SDL_Keycode key);

private:
    InputEvent touch(InputEvent::Type type, int x, int y) const;

    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    bool m_touchDown = false;
    InputEvent m_lastTouch;  // where the finger was last seen (a cancel reports it there)
    bool m_inBackground = false;
};

}  // namespace ve
