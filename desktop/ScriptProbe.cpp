// ScriptProbe: the engine-only answers.
#include "ScriptProbe.h"

#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace {

// Searches depth first, a node before its children, and returns the first match. An invisible node
// hides everything below it, but its siblings are still searched.
const ve::Node* shownBelow(const ve::Node* node, const std::string& name)
{
    if (!node->isVisible()) {
        return nullptr;
    }
    if (node->getName() == name) {
        return node;
    }
    for (const ve::Node* child : node->getChildren()) {
        if (const ve::Node* found = shownBelow(child, name)) {
            return found;
        }
    }
    return nullptr;
}

const ve::Node* shownNode(const std::string& name)
{
    ve::Director* director = ve::Director::getInstanceIfCreated();
    ve::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    // An empty name is refused because it would match a visible node that has no name.
    if (scene == nullptr || name.empty() || dynamic_cast<ve::TransitionScene*>(scene) != nullptr) {
        return nullptr;
    }
    return shownBelow(scene, name);
}

}  // namespace

bool isNodeShown(const std::string& name) { return shownNode(name) != nullptr; }

// A missing node and a node that is not a label both give a null cast; text is then left as it
// was.
bool ScriptProbe::labelText(const std::string& name, std::string& text)
{
    const auto* label = dynamic_cast<const ve::Label*>(shownNode(name));
    if (label == nullptr) {
        return false;
    }
    text = label->getString();
    return true;
}

bool ScriptProbe::isScreenShown(const std::string& name) { return isNodeShown(name); }

// With this answer a solve waits until its deadline and then fails the run.
bool ScriptProbe::nextSolutionMove(ScriptMove&) { return false; }

bool ScriptProbe::isOnline() { return false; }
