// KeyCode: the keys the engine reports. The platform's back key (Android back, Escape on the
// desktop) is key code 6, the value the game's handlers compare against.
#pragma once

namespace ve {

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Menu = 15,
    Enter = 35,
    Space = 40,
    Backspace = 41,
    Tab = 42,
    LeftArrow = 50,
    RightArrow = 51,
    UpArrow = 52,
    DownArrow = 53,
};

}  // namespace ve
