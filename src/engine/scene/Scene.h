// Scene: the root of a screen's node tree, sized to the visible area. The director runs one
// scene at a time.
#pragma once

#include "engine/scene/Node.h"

namespace ve {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene();
};

}  // namespace ve
