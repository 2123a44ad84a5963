// DesktopRunner: set-up, the frame loop with the script, and the teardown order.
#include "DesktopRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "ScriptPlayer.h"
#include "WindowFit.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/director/ApplicationDelegate.h"
#include "engine/director/Director.h"
#include "engine/director/FrameView.h"
#include "engine/files/FileUtils.h"

namespace {

// A real-time frame never advances the game by more than this, however late it comes.
constexpr double kLongestRealStep = 0.25;

bool saveScreenshot(ve::SdlBackend& backend, const std::string& path, bool verbose)
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    if (!backend.readPixels(width, height, rgba) || !ve::writePng(path, width, height, rgba)) {
        std::fprintf(stderr, "velmstone: cannot save screenshot %s\n", path.c_str());
        return false;
    }
    if (verbose) {
        std::fprintf(stderr, "velmstone: saved screenshot %s (%dx%d)\n", path.c_str(), width, height);
    }
    return true;
}

void feedScriptInput(ve::SdlBackend& backend, const ScriptFrame& frame)
{
    ve::Director* director = ve::Director::getInstance();
    for (ve::InputEvent event : frame.input) {
        const ve::Vec2 pixel = director->convertToFrame(ve::Vec2(event.x, event.y));
        event.x = pixel.x;
        event.y = pixel.y;
        backend.simulateInput(event);
    }
}

constexpr WindowSize kDesignSize{480, 800};
// The frame a window manager usually puts around a window (a title bar), assumed while it has
// not reported the real one: the window is sized before it is first shown.
constexpr WindowSize kAssumedDecoration{0, 40};

// On a real display the program makes the view itself, as a phone's host does, at the largest
// size in the design's proportions that the display has room for; the game's start-up then
// keeps it. Offscreen runs keep the start-up's own 480 x 800 frame.
void installViewFittedToDisplay(ve::SdlBackend& backend)
{
    WindowSize usable;
    if (!backend.usableDisplaySize(usable.width, usable.height)) {
        return;
    }
    WindowSize decoration = kAssumedDecoration;
    WindowSize reported;
    if (backend.windowDecorationSize(reported.width, reported.height) && (reported.width > 0 || reported.height > 0)) {
        decoration = reported;
    }
    const WindowSize size = fitWindowToDisplay(kDesignSize, usable, decoration);
    ve::FrameView* view = ve::FrameView::create("Velmstone");
    view->setFrameSize(static_cast<float>(size.width), static_cast<float>(size.height));
    ve::Director::getInstance()->setFrameView(view);
}

}  // namespace

int runDesktop(const DesktopOptions& options, const DelegateFactory& makeDelegate, ScriptProbe* probe)
{
    ScriptProbe engineProbe;
    if (probe == nullptr) {
        probe = &engineProbe;
    }
    std::optional<ScriptPlayer> script;
    if (!options.script.empty()) {
        ScriptParseResult parsed = loadScript(options.script);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "velmstone: %s\n", parsed.error.c_str());
            return 2;
        }
        script.emplace(std::move(parsed.commands), probe);
    }

    ve::FileUtils& files = ve::FileUtils::getInstance();
    files.setDefaultResourceRootPath(options.assetsDir);
    if (options.verbose && !files.isDirectoryExist(options.assetsDir)) {
        std::fprintf(stderr, "velmstone: no asset tree at %s\n", options.assetsDir.c_str());
    }
    files.createDirectory(options.dataDir);
    files.setWritablePath(options.dataDir);

    auto backendOwner = std::make_unique<ve::SdlBackend>(ve::SdlBackendOptions{options.headless, options.verbose});
    if (!backendOwner->isAvailable()) {
        std::fprintf(stderr, "velmstone: cannot open a window or an offscreen frame\n");
        return 1;
    }
    ve::SdlBackend& backend = *backendOwner;
    const bool headless = options.headless || backend.isHeadless();
    ve::Director* director = ve::Director::getInstance();
    director->setBackend(std::move(backendOwner));
    ve::AudioEngine::getInstance().setBackend(std::make_unique<ve::SdlAudioBackend>(options.verbose, headless));
    if (!headless) {
        installViewFittedToDisplay(backend);
    }

    int exitCode = 0;
    {
        std::unique_ptr<ve::ApplicationDelegate> delegate = makeDelegate();
        director->setApplicationDelegate(delegate.get());
        delegate->initContextAttributes();
        if (!delegate->applicationDidFinishLaunching()) {
            exitCode = 1;
        }
        using Clock = std::chrono::steady_clock;
        auto nextFrame = Clock::now();
        auto lastFrame = nextFrame;
        long frames = 0;
        double scriptTime = 0.0;
        while (exitCode == 0 && !director->hasEnded()) {
            ScriptFrame scripted;
            // The script starts once the first scene is running (after the launch frame), so
            // that its first input has someone to hear it.
            if (script && frames > 0) {
                scripted = script->beforeFrame(scriptTime);
                if (scripted.background > 0) {
                    delegate->applicationDidEnterBackground();
                } else if (scripted.background < 0) {
                    delegate->applicationWillEnterForeground();
                }
                feedScriptInput(backend, scripted);
                for (const std::string& line : scripted.output) {
                    std::fprintf(stdout, "%s\n", line.c_str());
                }
                std::fflush(stdout);
            }
            const double interval = director->getAnimationInterval();
            // Headless frames follow one another with a fixed step, unless the game is online
            // (the other player, the service and the connection check run on the real clock)
            // or real time was asked for.
            const bool realTime = !headless || options.realtime || probe->isOnline();
            double step = interval;
            if (realTime) {
                const auto now = Clock::now();
                step = std::min(std::chrono::duration<double>(now - lastFrame).count(), kLongestRealStep);
                lastFrame = now;
            }
            director->mainLoop(static_cast<float>(step));
            ++frames;
            for (const std::string& file : scripted.screenshots) {
                saveScreenshot(backend, file, options.verbose);
            }
            if (!scripted.failure.empty()) {
                std::fprintf(stderr, "velmstone: %s\n", scripted.failure.c_str());
                exitCode = 3;
                break;
            }
            if (scripted.quit || (script && script->finished()) || (options.frames > 0 && frames >= options.frames)) {
                break;
            }
            if (frames > 1) {
                scriptTime += step;
            }
            if (realTime) {
                nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
                const auto now = Clock::now();
                if (nextFrame < now) {
                    nextFrame = now;  // late: no burst of frames to catch up
                }
                std::this_thread::sleep_until(nextFrame);
            } else {
                nextFrame = Clock::now();
                lastFrame = nextFrame - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
            }
        }
        if (!options.screenshot.empty() && !saveScreenshot(backend, options.screenshot, options.verbose)) {
            exitCode = 1;
        }
        if (options.verbose) {
            std::fprintf(stderr, "velmstone: ran %ld frames\n", frames);
        }
        director->setApplicationDelegate(nullptr);
        // The delegate's teardown may still use the director and the audio engine.
    }
    ve::Director::destroyInstance();
    ve::AudioEngine::getInstance().setBackend(nullptr);
    return exitCode;
}
