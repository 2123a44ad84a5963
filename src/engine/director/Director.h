// Director: runs the game. Owns the scheduler, action manager, event dispatcher, texture
// cache and backend; holds the frame view; runs one scene at a time and replaces it directly
// or through a transition; pauses and resumes timers and actions; and performs one frame per
// mainLoop step: input, timers and actions, engine-thread tasks, scene change, drawing,
// autorelease drain.
#pragma once

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace ve {

class ActionManager;
class ApplicationDelegate;
class Backend;
class EventDispatcher;
class FrameView;
class Scene;
class Scheduler;
class TextureCache;
class Touch;
struct InputEvent;

class Director {
public:
    static Director* getInstance();
    // Null when no director exists (after destroyInstance or before the first use).
    static Director* getInstanceIfCreated();
    // Ends the director at once and deletes it (tests, shutdown).
    static void destroyInstance();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }
    TextureCache* getTextureCache() const { return m_textureCache.get(); }

    // The null backend until another is installed. Installing one drops every cached texture,
    // sprite frame and bitmap font, so it belongs before any node is built.
    Backend* getBackend() const { return m_backend.get(); }
    void setBackend(std::unique_ptr<Backend> backend);
    // Changes whenever the backend does (a new director, another backend installed), so that
    // a texture handle made by an earlier backend is never handed to the current one.
    unsigned getBackendGeneration() const { return m_backendGeneration; }

    // Null until installed. Installing a view opens the backend's frame.
    FrameView* getFrameView() const { return m_view.get(); }
    void setFrameView(FrameView* view);
    // Receives background, foreground and resize notices from the backend (not owned).
    void setApplicationDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }

    // Design-space sizes; zero while no view is installed.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return m_contentScaleFactor; }

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool show) { m_displayStats = show; }
    bool isDisplayStats() const { return m_displayStats; }
    enum class Projection { TwoD, ThreeD };
    void setProjection(Projection projection) { m_projection = projection; }
    Projection getProjection() const { return m_projection; }

    // The scene becomes the running one at the start of the next frame.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // The running scene, a transition scene while one runs.
    Scene* getRunningScene() const { return m_runningScene.get(); }
    bool isSendCleanupToScene() const { return true; }

    // Freezes timers and actions; input and drawing continue.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // Stops the frame: mainLoop only polls input while animation is stopped.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    // Ends the game at the end of the current frame: the scene exits and is released.
    void end();
    bool hasEnded() const { return m_ended; }

    // Input handed in by the program itself (tests, tools) rather than read from the
    // backend; it is heard at the start of the next frame, after the backend's own input.
    void queueInput(const InputEvent& event);

    // One frame of dt seconds.
    void mainLoop(float dt);
    // One frame on the steady clock.
    void mainLoop();

    float getDeltaTime() const { return m_deltaTime; }
    unsigned getTotalFrames() const { return m_totalFrames; }
    // Seconds of frame time since the director started (the sum of every drawn frame's dt,
    // also while paused): the clock of touch timing and fades that run outside the scheduler.
    double getTotalTime() const { return m_totalTime; }
    // The commands of the last drawn frame (what the backend was given).
    const DrawList& getLastDrawList() const { return m_drawList; }

    // Frame pixels (top left origin) <-> design units.
    Vec2 convertToDesign(const Vec2& framePixel) const;
    Vec2 convertToFrame(const Vec2& designPoint) const;

private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void processInput();
    void handleTouch(const InputEvent& event);
    void setNextScene();
    void drawScene();
    void purge();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    std::unique_ptr<Backend> m_backend;
    unsigned m_backendGeneration = 0;
    std::unique_ptr<TextureCache> m_textureCache;
    RefPtr<FrameView> m_view;
    ApplicationDelegate* m_delegate = nullptr;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    std::unordered_map<int, RefPtr<Touch>> m_touches;
    std::vector<InputEvent> m_queuedInput;

    float m_contentScaleFactor = 1.0f;
    double m_animationInterval = 1.0 / 60.0;
    bool m_displayStats = false;
    Projection m_projection = Projection::TwoD;
    bool m_paused = false;
    bool m_animating = true;
    bool m_endRequested = false;
    bool m_ended = false;
    bool m_inMainLoop = false;
    bool m_nextDeltaZero = true;
    float m_deltaTime = 0.0f;
    unsigned m_totalFrames = 0;
    double m_totalTime = 0.0;
    std::chrono::steady_clock::time_point m_lastFrameTime;
    DrawList m_drawList;
};

}  // namespace ve
