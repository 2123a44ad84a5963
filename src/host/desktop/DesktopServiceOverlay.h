// The game service's lists (leaderboard, achievements) over the running scene: lines of white
// text on a dark box in the middle of the screen, gone after a few seconds.
#pragma once

#include <string>

// Replaces the list shown before; does nothing without a running scene.
void showServiceOverlay(const std::string& text);
