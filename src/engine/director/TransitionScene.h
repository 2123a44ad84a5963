// TransitionScene: a scene that shows the change from the running scene to a new one over a
// duration. The director makes it the running scene; it enters the new scene at once, keeps
// input switched off while it runs, and hands over to the new scene when it ends.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace ve {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }
    // Set by the director just before the transition enters: the scene being replaced.
    void setOutScene(Scene* scene) { m_outScene = scene; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(DrawList& list, const AffineTransform& parentToFrame) override;

protected:
    TransitionScene() = default;
    bool initWithDuration(float duration, Scene* scene);
    // Shows progress t in 0..1.
    virtual void applyProgress(float t) = 0;
    // Which scene is drawn on top while the transition runs.
    virtual bool isInSceneOnTop() const { return true; }

private:
    void finish();

    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration = 0.0f;
    double m_elapsed = 0.0;
    bool m_finished = false;
};

}  // namespace ve
