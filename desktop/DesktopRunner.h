// DesktopRunner: the program's main loop. Prepares the files (asset tree, writable
// directory), installs the SDL backends, launches the application delegate on the director
// and runs frames until the game ends, the script is over or the frame limit is reached,
// then saves the final screenshot. In a window frames are paced by the director's frame
// interval on the real clock; headless they run back to back with a fixed step of that
// interval, so a run gives the same frames every time, except while the game is online (the
// probe says so) or `--realtime` was given: then headless frames keep real time as well.
#pragma once

#include <functional>
#include <memory>

#include "DesktopOptions.h"
#include "ScriptProbe.h"

namespace ve {
class ApplicationDelegate;
}

using DelegateFactory = std::function<std::unique_ptr<ve::ApplicationDelegate>()>;

// Returns the process exit code: 0 after a normal end, 1 when the program could not run,
// 2 when the script cannot be read, 3 when a script command failed (a `waitfor` or `solve`
// that ran out of time). The probe answers the script's questions about the game; null
// gives the engine-only probe.
int runDesktop(const DesktopOptions& options, const DelegateFactory& makeDelegate, ScriptProbe* probe = nullptr);
