// Window fitting: whole steps of the reduced design proportions, so the frame keeps the design
// aspect exactly and the stretched design area is not distorted.
#include "WindowFit.h"

#include <algorithm>
#include <numeric>

WindowSize fitWindowToDisplay(WindowSize design, WindowSize usable, WindowSize decoration)
{
    if (design.width <= 0 || design.height <= 0) {
        return design;
    }
    const int divisor = std::gcd(design.width, design.height);
    const int stepWidth = design.width / divisor;
    const int stepHeight = design.height / divisor;
    const long long roomWidth = static_cast<long long>(usable.width) - std::max(0, decoration.width);
    const long long roomHeight = static_cast<long long>(usable.height) - std::max(0, decoration.height);
    const long long steps = std::min(roomWidth / stepWidth, roomHeight / stepHeight);
    if (steps < 1) {
        return design;
    }
    // Steps fit in an int: the room they come from did.
    return WindowSize{static_cast<int>(steps * stepWidth), static_cast<int>(steps * stepHeight)};
}
