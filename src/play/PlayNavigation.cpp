// Scene factories used to leave the play and stage scenes.
#include "play/PlayNavigation.h"

#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "scenes/TitleScene.h"

namespace play {

ve::Scene* createTitleScene() { return TitleScene::scene(); }

void replaceSceneWithFade(ve::Scene* scene, float seconds)
{
    if (scene == nullptr) return;
    ve::Director::getInstance()->replaceScene(ve::TransitionFade::create(seconds, scene));
}

}  // namespace play
