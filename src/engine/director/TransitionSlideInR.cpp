// TransitionSlideInR: both scenes move by one visible width, eased out so the new scene
// settles gently.
#include "engine/director/TransitionSlideInR.h"

#include "engine/director/Director.h"

namespace ve {

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene)
{
    auto* transition = new TransitionSlideInR();
    if (!transition->init(duration, scene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

void TransitionSlideInR::applyProgress(float t)
{
    const float width = Director::getInstance()->getVisibleSize().width;
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const float offset = t >= 1.0f ? 0.0f : width * (1.0f - eased);
    getInScene()->setPosition(Vec2(offset, 0.0f));
    if (getOutScene()) {
        getOutScene()->setPosition(Vec2(t >= 1.0f ? 0.0f : offset - width, 0.0f));
    }
}

}  // namespace ve
