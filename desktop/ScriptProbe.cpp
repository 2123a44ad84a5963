// ScriptProbe: the engine-only answers.
#include "ScriptProbe.h"

#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Scene.h"

namespace {

bool shownBelow(const ve::Node* node, const std::string& name)
{
    if (!node->isVisible()) {
        return false;
    }
    if (node->getName() == name) {
        return true;
    }
    for (const ve::Node* child : node->getChildren()) {
        if (shownBelow(child, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool isNodeShown(const std::string& name)
{
    ve::Director* director = ve::Director::getInstanceIfCreated();
    ve::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    if (scene == nullptr || name.empty() || dynamic_cast<ve::TransitionScene*>(scene) != nullptr) {
        return false;
    }
    return shownBelow(scene, name);
}

bool ScriptProbe::isScreenShown(const std::string& name) { return isNodeShown(name); }

bool ScriptProbe::nextSolutionMove(ScriptMove&) { return false; }

bool ScriptProbe::isOnline() { return false; }
