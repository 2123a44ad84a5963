// GameDelegate: the game's own start-up handler for the desktop program, with the
// development host installed in front of it (device language and country, verbosity from
// the command line) and told when launching has finished.
#pragma once

#include <memory>

#include "engine/director/ApplicationDelegate.h"

std::unique_ptr<ve::ApplicationDelegate> createGameDelegate();
