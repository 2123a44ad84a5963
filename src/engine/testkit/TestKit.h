// TestKit: a headless engine for tests. Built into velmstone_engine (nothing to link beyond
// the engine or velmstone_game). Constructing one resets the engine's singletons into a known
// state:
//   - a fresh director on the null backend, with a 480 x 800 frame and the 480 x 800 design
//     resolution (stretch to fill), run by a manual clock: nothing moves until the test steps;
//   - a new temporary folder as FileUtils' writable directory, with the settings store
//     ("settings.sqlite") opened in it;
//   - the recording audio backend installed in AudioEngine;
//   - the search paths and resource root the options name (e.g. the built asset tree).
// Destroying it ends the director, closes the settings store, restores FileUtils and audio,
// and removes the temporary folder. One TestKit at a time, created before any engine object
// of the test (construction drains the autorelease pool of whatever came before).
//
// Input is given in design coordinates (origin bottom left) and, like real input, is heard
// at the start of the next frame: every input call below runs that one frame (of the frame
// interval) before it returns, so the handlers have run by then.
//
// Example:
//     ve::TestKit kit({.searchPaths = {ve::TestKit::builtAssetRoot()}});
//     kit.runScene(MyScene::scene());      // entered and drawn once
//     kit.tap(240, 400);                   // down and up at the centre
//     kit.stepSeconds(0.5f);               // 30 frames of 1/60 s
//     kit.pressBack();                     // key code 6, pressed and released
//     auto* title = kit.findByName<ve::Label>("title");
//     EXPECT_EQ(kit.settings().getIntegerForKey("stage"), 3);
//     EXPECT_EQ(kit.audio().callsOf("playEffect").size(), 1u);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/InputEvent.h"
#include "engine/base/Geometry.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Scene.h"
#include "engine/testkit/NodeLookup.h"

namespace ve {

class ApplicationDelegate;
class Director;
class NullAudioBackend;
class NullBackend;
class SettingsStore;

class TestKit {
public:
    struct Options {
        // Frame pixels; the design area is always stretched over the whole frame.
        Size frameSize{480.0f, 800.0f};
        Size designSize{480.0f, 800.0f};
        // Length of one stepped frame in seconds.
        float frameSeconds = 1.0f / 60.0f;
        // FileUtils' search paths, in order, and its resource root ("" keeps the current one).
        std::vector<std::string> searchPaths = {};
        std::string resourceRoot = {};
    };

    TestKit();
    explicit TestKit(const Options& options);
    ~TestKit();
    TestKit(const TestKit&) = delete;
    TestKit& operator=(const TestKit&) = delete;

    // The asset tree the build assembles (the folder the game's resource names start in).
    static std::string builtAssetRoot();

    Director& director();
    // The null backend the kit installed (valid until a test installs another backend;
    // the kit's input and clock work with any backend).
    NullBackend& backend();
    NullAudioBackend& audio();
    SettingsStore& settings();
    // The temporary writable directory, ending in '/'.
    const std::string& writablePath() const { return m_writablePath; }
    void setSearchPaths(const std::vector<std::string>& paths);
    float frameSeconds() const { return m_frameSeconds; }

    // --- clock --------------------------------------------------------------------------
    // One director frame of dt seconds (input, timers, actions, tasks, scene change, drawing,
    // autorelease drain).
    void step(float dt);
    void stepFrames(int frames = 1);
    // Advances by exactly `seconds`: whole frames, then one shorter frame for the remainder.
    void stepSeconds(float seconds);
    // Steps frames until done() holds (checked before each frame) or maxSeconds have passed;
    // returns whether it held. E.g. stepUntil([&] { return kit.findByType<TitleScene>(); }).
    bool stepUntil(const std::function<bool()>& done, float maxSeconds = 10.0f);
    // Total seconds stepped since construction.
    double elapsed() const { return m_elapsed; }

    // --- scenes -------------------------------------------------------------------------
    // Runs (or replaces with) the scene and steps one frame, so it is running on return.
    void runScene(Scene* scene);
    Scene* runningScene() const;
    // Installs the delegate on the director, asks it for context attributes and launches it,
    // then steps one frame. Returns what applicationDidFinishLaunching returned.
    bool launch(ApplicationDelegate& delegate);

    // --- input (design coordinates; each call runs one frame) ----------------------------
    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    void touchCancel(float x, float y, int id = 0);
    void touchDown(const Vec2& at, int id = 0) { touchDown(at.x, at.y, id); }
    void touchMove(const Vec2& at, int id = 0) { touchMove(at.x, at.y, id); }
    void touchUp(const Vec2& at, int id = 0) { touchUp(at.x, at.y, id); }
    // Down then up at one place (two frames).
    void tap(float x, float y, int id = 0);
    void tap(const Vec2& at, int id = 0) { tap(at.x, at.y, id); }
    // Taps the centre of the node's content box (world position); false for a null node.
    bool tapNode(const Node* node);
    // Down at from, `moves` evenly spaced moves ending at to, then up (moves + 2 frames).
    void drag(const Vec2& from, const Vec2& to, int moves = 4, int id = 0);
    // Key code 6, pressed and released in one frame.
    void pressBack();
    void pressKey(KeyCode key);
    void enterBackground();
    void enterForeground();
    // A frame size change as the platform reports it (frame pixels).
    void resizeFrame(int width, int height);
    // Raw input: queued for the next frame without stepping (x and y in frame pixels).
    void queueInput(const InputEvent& event);

    // --- lookup in the running scene (the incoming scene while a transition runs) --------
    Node* lookupRoot() const;
    Node* findByTag(int tag) const;
    Node* findByName(const std::string& name) const;
    template <class T>
    T* findByName(const std::string& name) const
    {
        return dynamic_cast<T*>(findByName(name));
    }
    template <class T>
    T* findByType() const
    {
        return findNodeByType<T>(lookupRoot());
    }
    template <class T>
    std::vector<T*> findAllByType() const
    {
        return findAllNodesByType<T>(lookupRoot());
    }

private:
    void sendTouch(InputEvent::Type type, float x, float y, int id);

    float m_frameSeconds = 1.0f / 60.0f;
    double m_elapsed = 0.0;
    std::string m_writablePath;
    NullBackend* m_backend = nullptr;
    NullAudioBackend* m_audio = nullptr;
    std::string m_savedRoot;
    std::vector<std::string> m_savedSearchPaths;
};

}  // namespace ve
