// The flag shown for a player of a match on the stage panel and the result board.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"

namespace play {

// "country/<code>.png" for the code in lower case; "country/none.png" at half size when that
// image does not exist or the code is not a plain run of letters.
ve::Sprite* makeFlagSprite(const std::string& country);

}  // namespace play
