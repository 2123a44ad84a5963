// OptionParser: the `velmstone` command line. Options take their value as the next argument
// or after '=' (--frames=600). Environment variables are read through a lookup function so
// that defaults can be tested.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DesktopOptions.h"

// Returns the variable's value, empty when unset.
using EnvironmentLookup = std::function<std::string(const std::string&)>;

struct OptionParseResult {
    DesktopOptions options;
    bool help = false;   // --help: print the usage and stop
    std::string error;   // empty when the arguments were good
};

// args: the arguments after the program name. defaultAssetsDir: the build's asset tree.
// Headless is set by --headless and also when there is no display to open a window on.
OptionParseResult parseDesktopOptions(const std::vector<std::string>& args, const EnvironmentLookup& environment,
                                      const std::string& defaultAssetsDir);

// $XDG_DATA_HOME/velmstone when that is an absolute path, else $HOME/.local/share/velmstone.
std::string defaultDataDir(const EnvironmentLookup& environment);
// True when a window can be opened: an X11 or Wayland display is named and SDL is not told to
// use a driver without one.
bool displayAvailable(const EnvironmentLookup& environment);

const char* desktopUsage();
