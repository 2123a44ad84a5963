// Scene changes out of the play and stage selection scenes: the title scene's factory and the
// fade every change goes through.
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
