// TransitionFade: one colour layer over both scenes; its opacity rises to full at the half
// and falls again, and the scene shown underneath switches at the half.
#include "engine/director/TransitionFade.h"

#include <cmath>

#include "engine/scene/Layer.h"

namespace ve {

TransitionFade* TransitionFade::create(float duration, Scene* scene)
{
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    auto* transition = new TransitionFade();
    if (!transition->init(duration, scene, color)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color)
{
    if (!initWithDuration(duration, scene)) {
        return false;
    }
    m_overlay = LayerColor::create(Color4B(color, 0));
    if (!m_overlay) {
        return false;
    }
    addChild(m_overlay, 100);
    return true;
}

void TransitionFade::applyProgress(float t)
{
    const bool firstHalf = t < 0.5f;
    const float level = firstHalf ? t * 2.0f : (1.0f - t) * 2.0f;
    m_overlay->setOpacity(static_cast<uint8_t>(std::lround(255.0f * level)));
    if (getOutScene()) {
        getOutScene()->setVisible(firstHalf);
    }
    getInScene()->setVisible(!firstHalf);
}

}  // namespace ve
