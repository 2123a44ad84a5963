// Director: the frame loop and scene switching. The hook order follows what scene-graph
// engines do: a direct replacement exits the old scene (exit-transition-started, exit) before
// the new one enters (enter, enter-transition-finished); a transition starts the old scene's
// exit transition and enters the new scene when it begins, and exits the old scene and
// finishes the new scene's enter transition when it ends.
#include "engine/director/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/backend/Backend.h"
#include "engine/backend/InputEvent.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/ApplicationDelegate.h"
#include "engine/director/FrameView.h"
#include "engine/director/TransitionScene.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/thread/EngineThreadQueue.h"

namespace ve {

namespace {
Director* g_director = nullptr;
// Counts backends across directors: handles of different backends may coincide.
unsigned g_nextBackendGeneration = 1;
}

Director* Director::getInstance()
{
    if (!g_director) {
        g_director = new Director();
    }
    return g_director;
}

Director* Director::getInstanceIfCreated()
{
    return g_director;
}

void Director::destroyInstance()
{
    if (!g_director) {
        return;
    }
    g_director->purge();
    delete g_director;
    g_director = nullptr;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()),
      m_backend(std::make_unique<NullBackend>()),
      m_textureCache(std::make_unique<TextureCache>())
{
    m_backendGeneration = g_nextBackendGeneration++;
}

Director::~Director()
{
    // Children of the caches may still call back into the director while being destroyed.
    m_textureCache->removeAllTextures();
    m_eventDispatcher->removeAllEventListeners();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
}

void Director::setBackend(std::unique_ptr<Backend> backend)
{
    if (!backend) {
        return;
    }
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    BitmapFont::clearCache();
    m_textureCache->removeAllTextures();
    m_backend = std::move(backend);
    m_backendGeneration = g_nextBackendGeneration++;
    if (m_view) {
        const Size frame = m_view->getFrameSize();
        m_backend->openFrame(m_view->getTitle(), static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
}

void Director::setFrameView(FrameView* view)
{
    if (view == m_view.get()) {
        return;
    }
    m_view = view;
    if (m_view) {
        const Size frame = m_view->getFrameSize();
        m_backend->openFrame(m_view->getTitle(), static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
}

Size Director::getWinSize() const
{
    return m_view ? m_view->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getVisibleSize() const
{
    return m_view ? m_view->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return m_view ? m_view->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setContentScaleFactor(float factor)
{
    if (factor > 0.0f) {
        m_contentScaleFactor = factor;
    }
}

void Director::setAnimationInterval(double seconds)
{
    if (seconds > 0.0) {
        m_animationInterval = seconds;
    }
}

void Director::runWithScene(Scene* scene)
{
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (!scene || m_ended) {
        return;
    }
    // A transition hands over to its incoming scene by asking for it here. When the game has
    // already asked for another scene in the same frame, that newer request wins; the change
    // completes the transition's hooks first.
    if (m_nextScene) {
        auto* transition = dynamic_cast<TransitionScene*>(m_runningScene.get());
        if (transition && scene == transition->getInScene()) {
            return;
        }
    }
    m_nextScene = scene;
}

void Director::pause()
{
    m_paused = true;
}

void Director::resume()
{
    if (m_paused) {
        m_paused = false;
        m_nextDeltaZero = true;
    }
}

void Director::stopAnimation()
{
    m_animating = false;
}

void Director::startAnimation()
{
    if (!m_animating) {
        m_animating = true;
        m_nextDeltaZero = true;
    }
}

void Director::end()
{
    if (m_inMainLoop) {
        m_endRequested = true;
    } else {
        purge();
    }
}

Vec2 Director::convertToDesign(const Vec2& framePixel) const
{
    return m_view ? m_view->frameToDesign(framePixel) : framePixel;
}

Vec2 Director::convertToFrame(const Vec2& designPoint) const
{
    return m_view ? m_view->designToFrame(designPoint) : designPoint;
}

void Director::queueInput(const InputEvent& event)
{
    m_queuedInput.push_back(event);
}

void Director::mainLoop()
{
    const auto now = std::chrono::steady_clock::now();
    float dt = static_cast<float>(m_animationInterval);
    if (!m_nextDeltaZero) {
        dt = std::chrono::duration<float>(now - m_lastFrameTime).count();
        if (dt < 0.0f) {
            dt = 0.0f;
        }
    }
    m_nextDeltaZero = false;
    m_lastFrameTime = now;
    mainLoop(dt);
}

void Director::mainLoop(float dt)
{
    if (m_ended) {
        return;
    }
    m_inMainLoop = true;
    processInput();
    if (m_animating && !m_endRequested) {
        m_deltaTime = dt;
        m_totalTime += dt;
        if (!m_paused) {
            m_actionManager->update(dt);
            m_scheduler->update(dt);
        }
        EngineThreadQueue::instance().drain();
        if (m_nextScene) {
            setNextScene();
        }
        drawScene();
        ++m_totalFrames;
    }
    AutoreleasePool::getInstance().clear();
    m_inMainLoop = false;
    if (m_endRequested) {
        purge();
    }
}

void Director::processInput()
{
    std::vector<InputEvent> events;
    m_backend->pollEvents(events);
    events.insert(events.end(), m_queuedInput.begin(), m_queuedInput.end());
    m_queuedInput.clear();
    for (const InputEvent& event : events) {
        switch (event.type) {
        case InputEvent::Type::TouchDown:
        case InputEvent::Type::TouchMove:
        case InputEvent::Type::TouchUp:
        case InputEvent::Type::TouchCancel:
            handleTouch(event);
            break;
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp: {
            EventKeyboard keyEvent(event.key, event.type == InputEvent::Type::KeyDown);
            m_eventDispatcher->dispatchEvent(&keyEvent);
            break;
        }
        case InputEvent::Type::Resize:
            // A delegate decides what a new frame size means for the view (it may keep it);
            // without one the view simply follows the frame.
            if (m_delegate) {
                m_delegate->applicationScreenSizeChanged(event.width, event.height);
            } else if (m_view) {
                m_view->setFrameSize(static_cast<float>(event.width), static_cast<float>(event.height));
            }
            break;
        case InputEvent::Type::EnterBackground:
            if (m_delegate) {
                m_delegate->applicationDidEnterBackground();
            }
            break;
        case InputEvent::Type::EnterForeground:
            if (m_delegate) {
                m_delegate->applicationWillEnterForeground();
            }
            break;
        case InputEvent::Type::Quit:
            m_endRequested = true;
            break;
        }
        if (m_endRequested) {
            break;
        }
    }
}

void Director::handleTouch(const InputEvent& event)
{
    const Vec2 location = convertToDesign(Vec2(event.x, event.y));
    RefPtr<Touch> touch;
    EventTouch::EventCode code = EventTouch::EventCode::Began;
    auto it = m_touches.find(event.touchId);
    switch (event.type) {
    case InputEvent::Type::TouchDown:
        if (it != m_touches.end()) {
            return;  // the same finger cannot go down twice
        }
        touch = Touch::create(event.touchId, location);
        m_touches[event.touchId] = touch;
        break;
    case InputEvent::Type::TouchMove:
        if (it == m_touches.end()) {
            return;
        }
        touch = it->second;
        touch->moveTo(location);
        code = EventTouch::EventCode::Moved;
        break;
    default:
        if (it == m_touches.end()) {
            return;
        }
        touch = it->second;
        touch->moveTo(location);
        touch->markEnded();
        m_touches.erase(it);
        code = event.type == InputEvent::Type::TouchUp ? EventTouch::EventCode::Ended
                                                        : EventTouch::EventCode::Cancelled;
        break;
    }
    EventTouch touchEvent(code, {touch.get()});
    m_eventDispatcher->dispatchEvent(&touchEvent);
}

void Director::setNextScene()
{
    RefPtr<Scene> next = std::move(m_nextScene);
    m_nextScene.reset();
    if (auto* transition = dynamic_cast<TransitionScene*>(m_runningScene.get())) {
        // The transition ended (next is its incoming scene) or is cut short by another change:
        // either way it completes its hooks first, leaving the incoming scene running.
        RefPtr<TransitionScene> keep(transition);
        RefPtr<Scene> in(transition->getInScene());
        transition->onExitTransitionDidStart();
        transition->onExit();
        transition->cleanup();
        m_runningScene = in;
        if (next == in) {
            return;
        }
    }
    auto* nextTransition = dynamic_cast<TransitionScene*>(next.get());
    RefPtr<Scene> previous = m_runningScene;
    if (previous && !nextTransition) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        previous->cleanup();
    }
    if (nextTransition) {
        nextTransition->setOutScene(previous.get());
    }
    // The old scene goes before the new one enters, so that what its destructor undoes
    // (registrations with game singletons, say) never undoes what the new scene sets up.
    m_runningScene = next;
    previous.reset();
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::drawScene()
{
    m_drawList.clear();
    if (m_runningScene && m_view) {
        m_runningScene->visit(m_drawList, m_view->getDesignToFrameTransform());
    }
    m_backend->drawFrame(m_drawList);
    m_backend->present();
}

void Director::purge()
{
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_endRequested = false;
    m_nextScene.reset();
    if (RefPtr<Scene> running = std::move(m_runningScene)) {
        m_runningScene.reset();
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
    }
    m_touches.clear();
    m_queuedInput.clear();
    AutoreleasePool::getInstance().clear();
    SpriteFrameCache::destroyInstance();
    BitmapFont::clearCache();
    m_textureCache->removeAllTextures();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    AutoreleasePool::getInstance().clear();
}

}  // namespace ve
