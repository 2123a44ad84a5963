// TestKit: resets the director, files, settings and audio singletons around a test and drives
// the director frame by frame. Input goes through the null backend's queue, so it takes the
// same path as real input (frame pixels converted to design units by the director).
#include "engine/testkit/TestKit.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/backend/InputEvent.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/ApplicationDelegate.h"
#include "engine/director/Director.h"
#include "engine/director/FrameView.h"
#include "engine/director/TransitionScene.h"
#include "engine/files/FileUtils.h"
#include "engine/settings/SettingsStore.h"
#include "engine/thread/EngineThreadQueue.h"

#ifndef VELMSTONE_BUILT_ASSET_ROOT
// Lets the code compile when the build defines no asset path.
#define VELMSTONE_BUILT_ASSET_ROOT ""
#endif

namespace ve {

namespace {

// mkdtemp creates the folder and writes its unique name over the six X characters in place, hence
// the writable string. The result ends in '/', or is empty when the folder could not be made.
std::string makeTemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmstone-test-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
}

}  // namespace

TestKit::TestKit() : TestKit(Options{}) {}

TestKit::TestKit(const Options& options)
    : m_frameSeconds(options.frameSeconds > 0.0f ? options.frameSeconds : 1.0f / 60.0f)
{
    FileUtils& files = FileUtils::getInstance();
    // Saved before anything is changed, so the destructor can put both back.
    m_savedRoot = files.getDefaultResourceRootPath();
    m_savedSearchPaths = files.getSearchPaths();

    // The old director goes first; tasks or autoreleased objects that its teardown leaves behind
    // are then cleared before the new director exists, so they can't reach the test's first frame.
    Director::destroyInstance();
    EngineThreadQueue::instance().clear();
    AutoreleasePool::getInstance().clear();

    Director* director = Director::getInstance();
    auto backend = std::make_unique<NullBackend>();
    // The raw pointer is taken before the move, because the director owns the backend from then
    // on. The audio backend below is handled the same way.
    m_backend = backend.get();
    director->setBackend(std::move(backend));
    director->setAnimationInterval(m_frameSeconds);
    FrameView* view = FrameView::createWithRect(
        "velmstone-test", Rect(0, 0, options.frameSize.width, options.frameSize.height));
    // ExactFit scales each axis on its own: a 960 x 800 frame over a 480 x 800 design doubles x
    // and leaves y as it is.
    view->setDesignResolutionSize(options.designSize.width, options.designSize.height,
                                  ResolutionPolicy::ExactFit);
    director->setFrameView(view);

    m_writablePath = makeTemporaryFolder();
    files.setWritablePath(m_writablePath);
    // An empty root leaves the current one in place, whereas the search paths are passed on even
    // when the list is empty.
    if (!options.resourceRoot.empty()) {
        files.setDefaultResourceRootPath(options.resourceRoot);
    }
    files.setSearchPaths(options.searchPaths);
    // Opened explicitly in the new folder, which also closes any store left open earlier, so
    // values from another run aren't seen.
    SettingsStore::getInstance().open(m_writablePath);

    auto audio = std::make_unique<NullAudioBackend>();
    m_audio = audio.get();
    AudioEngine::getInstance().setBackend(std::move(audio));
}

// The director is destroyed while settings, audio and files are still set up, so scene code that
// runs during teardown can use them. The settings database is closed before its folder is deleted.
TestKit::~TestKit()
{
    Director::destroyInstance();
    EngineThreadQueue::instance().clear();
    AutoreleasePool::getInstance().clear();
    SettingsStore::getInstance().close();
    AudioEngine::getInstance().setBackend(nullptr);

    FileUtils& files = FileUtils::getInstance();
    files.setWritablePath("");
    files.setDefaultResourceRootPath(m_savedRoot);
    files.setSearchPaths(m_savedSearchPaths);
    if (!m_writablePath.empty()) {
        std::error_code error;
        // The error_code form reports a failed removal without throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(m_writablePath, error);
    }
}

std::string TestKit::builtAssetRoot()
{
    return VELMSTONE_BUILT_ASSET_ROOT;
}

Director& TestKit::director()
{
    return *Director::getInstance();
}

NullBackend& TestKit::backend()
{
    return *m_backend;
}

NullAudioBackend& TestKit::audio()
{
    return *m_audio;
}

SettingsStore& TestKit::settings()
{
    return SettingsStore::getInstance();
}

void TestKit::setSearchPaths(const std::vector<std::string>& paths)
{
    FileUtils::getInstance().setSearchPaths(paths);
}

// All stepping goes through here. The time is added before the frame runs, so code called during
// the frame sees an elapsed() that already includes it.
void TestKit::step(float dt)
{
    m_elapsed += dt;
    Director::getInstance()->mainLoop(dt);
}

void TestKit::stepFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        step(m_frameSeconds);
    }
}

void TestKit::stepSeconds(float seconds)
{
    if (seconds <= 0.0f) {
        return;
    }
    // Counted in whole frames first so that float rounding never adds or loses a frame.
    const double ratio = static_cast<double>(seconds) / m_frameSeconds;
    // The small tolerance keeps a ratio that rounding put just under a whole number from losing a
    // frame. With a 0.25 s interval, 0.6 s gives a ratio of 2.4, so two full frames and then one
    // of about 0.1 s.
    const long frames = static_cast<long>(std::floor(ratio + 1e-6));
    for (long i = 0; i < frames; ++i) {
        step(m_frameSeconds);
    }
    const double rest = static_cast<double>(seconds) - frames * static_cast<double>(m_frameSeconds);
    // A remainder of a microsecond or less is taken as rounding noise and gets no frame of its
    // own.
    if (rest > 1e-6) {
        step(static_cast<float>(rest));
    }
}

// The time limit is rounded up to whole frames: 0.6 s at a 0.25 s interval allows 3 frames. With a
// limit of 0 nothing is stepped and done() is asked once.
bool TestKit::stepUntil(const std::function<bool()>& done, float maxSeconds)
{
    const long limit = static_cast<long>(std::ceil(maxSeconds / m_frameSeconds - 1e-6));
    for (long frame = 0; frame < limit; ++frame) {
        if (done()) {
            return true;
        }
        step(m_frameSeconds);
    }
    // The loop checks before each frame, so the effect of the last frame is only seen here.
    return done();
}

void TestKit::runScene(Scene* scene)
{
    Director* director = Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    stepFrames(1);
}

// Uses getInstanceIfCreated so that a mere query never brings a director into being.
Scene* TestKit::runningScene() const
{
    Director* director = Director::getInstanceIfCreated();
    return director ? director->getRunningScene() : nullptr;
}

// During a transition the running scene is the TransitionScene itself, so the search starts at the
// scene coming in. With no running scene the cast yields null and null is returned, which the
// lookup functions accept as a root.
Node* TestKit::lookupRoot() const
{
    Scene* scene = runningScene();
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        return transition->getInScene();
    }
    return scene;
}

// The delegate is installed and asked for context attributes before it launches, and the frame is
// stepped even when launching returns false. The director receives a pointer, so the delegate must
// outlive its use there.
bool TestKit::launch(ApplicationDelegate& delegate)
{
    Director* director = Director::getInstance();
    director->setApplicationDelegate(&delegate);
    delegate.initContextAttributes();
    const bool launched = delegate.applicationDidFinishLaunching();
    stepFrames(1);
    return launched;
}

void TestKit::sendTouch(InputEvent::Type type, float x, float y, int id)
{
    // Queued events carry frame pixels, so the design point is converted here and the director
    // converts it back. With a frame twice as wide as the design, x = 240 is queued as 480.
    const Vec2 frame = Director::getInstance()->convertToFrame(Vec2(x, y));
    InputEvent event;
    event.type = type;
    event.touchId = id;
    event.x = frame.x;
    event.y = frame.y;
    Director::getInstance()->queueInput(event);
    stepFrames(1);
}

void TestKit::touchDown(float x, float y, int id)
{
    sendTouch(InputEvent::Type::TouchDown, x, y, id);
}

void TestKit::touchMove(float x, float y, int id)
{
    sendTouch(InputEvent::Type::TouchMove, x, y, id);
}

void TestKit::touchUp(float x, float y, int id)
{
    sendTouch(InputEvent::Type::TouchUp, x, y, id);
}

void TestKit::touchCancel(float x, float y, int id)
{
    sendTouch(InputEvent::Type::TouchCancel, x, y, id);
}

// Down and up run in separate frames, so a handler sees the press completed one frame before the
// release.
void TestKit::tap(float x, float y, int id)
{
    touchDown(x, y, id);
    touchUp(x, y, id);
}

// The centre is taken in the node's own space and converted to world space, so the placement of
// its parents counts. True means that the tap was sent, not that this node received it: another
// node at that point may take the touch.
bool TestKit::tapNode(const Node* node)
{
    if (!node) {
        return false;
    }
    const Size size = node->getContentSize();
    tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    return true;
}

void TestKit::drag(const Vec2& from, const Vec2& to, int moves, int id)
{
    touchDown(from, id);
    // Starts at 1 because the touch down already covers the start point. From x = 0 to x = 100
    // with 4 moves, the touch goes to 25, 50, 75 and 100. With moves at 0 the loop is skipped, and
    // so is the division.
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        touchMove(from + (to - from) * t, id);
    }
    touchUp(to, id);
}

void TestKit::pressBack()
{
    pressKey(KeyCode::Back);
}

void TestKit::pressKey(KeyCode key)
{
    InputEvent down;
    down.type = InputEvent::Type::KeyDown;
    down.key = key;
    // Copied from the press so that both events carry the same key; both are queued before the
    // single step and arrive in one frame, press first.
    InputEvent up = down;
    up.type = InputEvent::Type::KeyUp;
    Director::getInstance()->queueInput(down);
    Director::getInstance()->queueInput(up);
    stepFrames(1);
}

void TestKit::enterBackground()
{
    InputEvent event;
    event.type = InputEvent::Type::EnterBackground;
    Director::getInstance()->queueInput(event);
    stepFrames(1);
}

void TestKit::enterForeground()
{
    InputEvent event;
    event.type = InputEvent::Type::EnterForeground;
    Director::getInstance()->queueInput(event);
    stepFrames(1);
}

void TestKit::resizeFrame(int width, int height)
{
    InputEvent event;
    event.type = InputEvent::Type::Resize;
    event.width = width;
    event.height = height;
    Director::getInstance()->queueInput(event);
    stepFrames(1);
}

void TestKit::queueInput(const InputEvent& event)
{
    Director::getInstance()->queueInput(event);
}

Node* TestKit::findByTag(int tag) const
{
    // The root is looked up on each call, so the result follows scene changes between calls.
    return findNodeByTag(lookupRoot(), tag);
}

Node* TestKit::findByName(const std::string& name) const
{
    return findNodeByName(lookupRoot(), name);
}

}  // namespace ve
