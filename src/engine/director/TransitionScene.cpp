// TransitionScene: progress is driven by the transition's own per-frame update, so it pauses
// with the director like every other timer.
#include "engine/director/TransitionScene.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

namespace ve {

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!scene || !Scene::init()) {
        return false;
    }
    // A negative duration becomes zero, which makes the first update finish the transition.
    m_duration = std::max(0.0f, duration);
    m_inScene = scene;
    return true;
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (m_outScene) {
        m_outScene->onExitTransitionDidStart();
    }
    m_inScene->onEnter();
    m_elapsed = 0.0;
    m_finished = false;
    // The director changes scenes after timers have run, so the first frame is drawn before any
    // update; this call gives it the starting look.
    applyProgress(0.0f);
    scheduleUpdateWithPriority(Scheduler::kPrioritySystem);
}

void TransitionScene::onExit()
{
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (m_outScene) {
        m_outScene->onExit();
    }
    // The director may exit a transition halfway, so the end state is applied here as well as in
    // finish, and the incoming scene is then put back at the origin and made visible.
    applyProgress(1.0f);
    m_inScene->setPosition(Vec2::ZERO);
    m_inScene->setVisible(true);
    m_inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (m_outScene) {
        m_outScene->cleanup();
        // The outgoing scene was kept alive for drawing; this drops the transition's reference
        // once its exit and cleanup hooks have run.
        m_outScene.reset();
    }
}

void TransitionScene::update(float dt)
{
    if (m_finished) {
        return;
    }
    m_elapsed += dt;
    const double t = m_duration > 0.0f ? m_elapsed / m_duration : 1.0;
    // The tolerance absorbs rounding in the summed frame times, which could otherwise leave t just
    // under 1 and cost an extra frame.
    if (t + 1e-5 >= 1.0) {
        finish();
        return;
    }
    applyProgress(static_cast<float>(t));
}

void TransitionScene::finish()
{
    m_finished = true;
    unscheduleUpdate();
    applyProgress(1.0f);
    // This merely queues the incoming scene. Later in the same frame the director calls onExit and
    // cleanup on this transition, and a request already queued takes precedence.
    Director::getInstance()->replaceScene(m_inScene.get());
}

void TransitionScene::visit(DrawList& list, const AffineTransform& parentToFrame)
{
    if (!isVisible()) {
        return;
    }
    // Neither scene is a child of the transition, so both are drawn by hand, back to front; the
    // outgoing one is null when nothing was running before.
    Scene* bottom = isInSceneOnTop() ? m_outScene.get() : m_inScene.get();
    Scene* top = isInSceneOnTop() ? m_inScene.get() : m_outScene.get();
    if (bottom) {
        bottom->visit(list, parentToFrame);
    }
    if (top) {
        top->visit(list, parentToFrame);
    }
    Scene::visit(list, parentToFrame);  // the transition's own overlay children
}

}  // namespace ve
