// Scene: sized to the director's visible area, placed by its lower left corner.
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace ve {

Scene::Scene()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene* Scene::create()
{
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init()
{
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace ve
