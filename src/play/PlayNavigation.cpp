// Scene factories used to leave the play and stage scenes.
#include "play/PlayNavigation.h"

#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "play/StageScene.h"

#if __has_include("scenes/TitleScene.h")
#include "scenes/TitleScene.h"
#define VELMSTONE_HAS_TITLE_SCENE 1
#endif

ve::Scene* createTitleScene()
{
#ifdef VELMSTONE_HAS_TITLE_SCENE
    return TitleScene::scene();
#else
    return StageScene::scene();
#endif
}

void replaceSceneWithFade(ve::Scene* scene, float seconds)
{
    if (scene == nullptr) return;
    ve::Director::getInstance()->replaceScene(ve::TransitionFade::create(seconds, scene));
}
