// Geometry: constants and the rectangle set operations.
#include "engine/base/Geometry.h"

#include <algorithm>

namespace ve {

// Defines the zero constants and combines rectangles by comparing their edges.
const Vec2 Vec2::ZERO{0.0f, 0.0f};
const Size Size::ZERO{0.0f, 0.0f};
const Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

Rect Rect::intersection(const Rect& r) const
{
    const float minX = std::max(getMinX(), r.getMinX());
    const float minY = std::max(getMinY(), r.getMinY());
    const float maxX = std::min(getMaxX(), r.getMaxX());
    const float maxY = std::min(getMaxY(), r.getMaxY());
    // Rectangles that merely touch end here: x ranges 0 to 10 and 10 to 20 give width 0, although
    // intersectsRect returns true for them.
    if (maxX <= minX || maxY <= minY) {
        return Rect(minX, minY, 0.0f, 0.0f);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect Rect::unionWithRect(const Rect& r) const
{
    // Empty rectangles are not skipped: joining Rect(5, 5, 1, 1) with Rect::ZERO gives Rect(0, 0,
    // 6, 6).
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace ve
