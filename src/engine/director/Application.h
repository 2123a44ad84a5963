// Application: the engine's real-time main loop. Asks the delegate for context attributes,
// launches it, then runs the director's mainLoop at the frame interval on the steady clock
// until the director ends. Tests do not use this; they step the director on a manual clock.
#pragma once

namespace ve {

class ApplicationDelegate;

class Application {
public:
    explicit Application(ApplicationDelegate& delegate) : m_delegate(delegate) {}
    // Returns the process exit code: 0 after a normal end, 1 when launching failed.
    int run();

private:
    ApplicationDelegate& m_delegate;
};

}  // namespace ve
