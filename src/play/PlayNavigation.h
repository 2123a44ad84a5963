// Scene changes out of the play and stage selection scenes: the title scene, the stage
// selection of the current level and the play scene, each through a fade.
#pragma once

namespace ve {
class Scene;
}

namespace play {

// The title scene.
ve::Scene* createTitleScene();
// Replaces the running scene through a fade of the given length; a null scene does nothing.
void replaceSceneWithFade(ve::Scene* scene, float seconds);

}  // namespace play
