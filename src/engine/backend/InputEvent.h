// InputEvent: what a backend reports when polled: touches at frame pixel coordinates (origin
// top left, y downwards; the director converts them to design coordinates), keys, window size
// changes, going to the background and back, and a request to quit.
#pragma once

#include "engine/events/KeyCode.h"

namespace ve {

struct InputEvent {
    enum class Type {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        KeyDown,
        KeyUp,
        Resize,
        EnterBackground,
        EnterForeground,
        Quit,
    };

    Type type = Type::TouchDown;
    int touchId = 0;
    float x = 0.0f;  // frame pixels
    float y = 0.0f;
    KeyCode key = KeyCode::None;
    int width = 0;  // Resize: new frame size in pixels
    int height = 0;
};

}  // namespace ve
