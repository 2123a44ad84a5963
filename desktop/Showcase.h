// Showcase: the engine's node types on show (`velmstone --showcase`): an application
// delegate that sets up the 480 x 800 stretched view and runs two pages of the engine's node
// types (sprites turned, scaled, tinted, faded and flipped, a nine-patch, colour layers, a
// batch node, system-font and bitmap-font labels, a clipped scroll view, actions). A tap
// outside the list turns the page (a fade one way, a slide-in the other); the back key ends
// the program.
#pragma once

#include <memory>

#include "engine/director/ApplicationDelegate.h"
#include "engine/scene/Scene.h"

// The showcase's delegate; the program runs it through its delegate factory.
std::unique_ptr<ve::ApplicationDelegate> createShowcaseDelegate();

// One page of the showcase (0 or 1) as a scene, for a delegate or a test to run.
ve::Scene* createShowcaseScene(int page);
