// The device library's main function. SDL's Android activity calls SDL_main on its own Java
// thread once the drawing surface exists, passing the activity's arguments: the game's
// start-up handler then runs in the desktop program's frame loop on the SDL backend, in the
// window SDL made on the surface. The JNI host was installed when the library was loaded.
//
// An activity can be created again while its process lives, so SDL_main may run any number of
// times in one process: each run starts from the engine state a fresh process has (no search
// directories, no task of an earlier run, the settings store of this run's data directory)
// and leaves the store closed.
//
// Arguments: "--assets" DIR (the unpacked asset tree) and "--data-dir" DIR (the writable
// folder), both required, each also as "--name=DIR"; "--headless", "--frames" N and
// "--verbose" serve runs without a screen.
#include <jni.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "DesktopRunner.h"
#include "app/AppDelegate.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/DiagnosticLog.h"
#include "engine/files/FileUtils.h"
#include "engine/settings/SettingsStore.h"
#include "engine/thread/EngineThreadQueue.h"
#include "host/jni/JniLog.h"

namespace {

bool parseFrames(const std::string& text, long& frames) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || next != end || value <= 0) return false;
  frames = value;
  return true;
}

// False, with the reason, for an argument this function does not take.
bool parseArguments(const std::vector<std::string>& args, DesktopOptions& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasValue = false;
    const size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      hasValue = true;
    }
    const bool takesValue = name == "--assets" || name == "--data-dir" || name == "--frames";
    if (takesValue && !hasValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      value = args[++i];
    } else if (!takesValue && hasValue) {
      error = name + " takes no value";
      return false;
    }
    if (name == "--assets") {
      options.assetsDir = value;
    } else if (name == "--data-dir") {
      options.dataDir = value;
    } else if (name == "--frames") {
      if (!parseFrames(value, options.frames)) {
        error = "--frames needs a whole number above 0";
        return false;
      }
    } else if (name == "--headless") {
      options.headless = true;
    } else if (name == "--verbose") {
      options.verbose = true;
    } else {
      error = "unknown argument " + name;
      return false;
    }
  }
  if (options.assetsDir.empty() || options.dataDir.empty()) {
    error = "--assets and --data-dir are required";
    return false;
  }
  return true;
}

// What an earlier run in this process left behind that a new one must not see.
void startLikeAFreshProcess(const DesktopOptions& options) {
  ve::EngineThreadQueue::instance().clear();
  ve::AutoreleasePool::getInstance().clear();
  ve::FileUtils& files = ve::FileUtils::getInstance();
  files.setSearchPaths({});
  files.setWritablePath(options.dataDir);
  ve::SettingsStore::getInstance().open(files.getWritablePath());
  ve::setDiagnosticLogging(options.verbose);
}

}  // namespace

extern "C" JNIEXPORT int SDL_main(int argc, char* argv[]) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr) args.emplace_back(argv[i]);
  }
  DesktopOptions options;
  std::string error;
  if (!parseArguments(args, options, error)) {
    jniLog("SDL_main: %s", error.c_str());
    return 2;
  }
  startLikeAFreshProcess(options);
  desktopOptions() = options;
  const int code = runDesktop(options, [] { return std::unique_ptr<ve::ApplicationDelegate>(new AppDelegate()); });
  ve::SettingsStore::getInstance().close();
  ve::EngineThreadQueue::instance().clear();
  return code;
}
