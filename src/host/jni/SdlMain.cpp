// The device library's main function. SDL's Android activity calls SDL_main on its own Java
// thread once the drawing surface exists, passing the activity's arguments (for instance
// "--assets" <unpacked asset tree> "--data-dir" <files folder>): the game's start-up handler
// then runs in the desktop program's frame loop on the SDL backend, in the window SDL made
// on the surface. The JNI host was installed when the library was loaded.
#include <jni.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "DesktopRunner.h"
#include "OptionParser.h"
#include "app/AppDelegate.h"

extern "C" JNIEXPORT int SDL_main(int argc, char* argv[]) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr) args.emplace_back(argv[i]);
  }
#ifdef __ANDROID__
  // Every setting comes from the arguments, and the surface is always there to draw on.
  const EnvironmentLookup environment = [](const std::string&) { return std::string(); };
#else
  const EnvironmentLookup environment = [](const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return std::string(value != nullptr ? value : "");
  };
#endif
  OptionParseResult parsed = parseDesktopOptions(args, environment, "");
  if (!parsed.error.empty() || parsed.help) return 2;
#ifdef __ANDROID__
  parsed.options.headless = false;
#endif
  desktopOptions() = parsed.options;
  return runDesktop(parsed.options, [] { return std::unique_ptr<ve::ApplicationDelegate>(new AppDelegate()); });
}
