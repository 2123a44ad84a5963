// TransitionFade: the old scene fades out to a colour (black by default) during the first
// half, and the new scene fades in from it during the second half.
#pragma once

#include "engine/base/Color.h"
#include "engine/director/TransitionScene.h"

namespace ve {

class LayerColor;

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool init(float duration, Scene* scene, const Color3B& color);
    using TransitionScene::init;  // keeps the plain scene init visible beside this one

protected:
    void applyProgress(float t) override;

private:
    TransitionFade() = default;
    LayerColor* m_overlay = nullptr;  // child of this scene
};

}  // namespace ve
