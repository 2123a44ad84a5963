// velmstone: the desktop program. Parses the command line, makes the options available to the
// development host, and runs the game's application delegate (or the engine showcase) in a
// window or offscreen.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "DesktopRunner.h"
#include "GameDelegate.h"
#include "OptionParser.h"
#include "ScriptGame.h"
#include "Showcase.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const EnvironmentLookup environment = [](const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return std::string(value ? value : "");
    };
    const OptionParseResult parsed = parseDesktopOptions(args, environment, VELMSTONE_BUILD_ASSETS);
    if (parsed.help) {
        std::fputs(desktopUsage(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velmstone: %s\n%s", parsed.error.c_str(), desktopUsage());
        return 2;
    }
    desktopOptions() = parsed.options;
    if (parsed.options.showcase) {
        return runDesktop(parsed.options, createShowcaseDelegate);
    }
    return runDesktop(parsed.options, createGameDelegate, gameScriptProbe());
}
