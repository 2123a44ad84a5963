// TransitionSlideInR: the new scene slides in from the right edge while the old one is
// pushed out to the left.
#pragma once

#include "engine/director/TransitionScene.h"

namespace ve {

class TransitionSlideInR : public TransitionScene {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);
    bool init(float duration, Scene* scene) { return initWithDuration(duration, scene); }
    using TransitionScene::init;  // keeps the plain scene init visible beside this one

protected:
    void applyProgress(float t) override;

private:
    TransitionSlideInR() = default;
};

}  // namespace ve
