// AffineTransform: composition, inversion and rectangle mapping.
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace ve {

// Defines the identity from the member defaults and holds the longer matrix work: bounding a
// mapped rectangle, composing two maps and inverting one.
const AffineTransform AffineTransform::IDENTITY{};

Rect AffineTransform::apply(const Rect& r) const
{
    // A turn can make any corner the extreme one, so all four are mapped. A quarter turn (a=0,
    // b=1, c=-1, d=0) takes Rect(0, 0, 2, 1) to Rect(-1, 0, 1, 2).
    const Vec2 p1 = apply(Vec2(r.getMinX(), r.getMinY()));
    const Vec2 p2 = apply(Vec2(r.getMaxX(), r.getMinY()));
    const Vec2 p3 = apply(Vec2(r.getMinX(), r.getMaxY()));
    const Vec2 p4 = apply(Vec2(r.getMaxX(), r.getMaxY()));
    const float minX = std::min({p1.x, p2.x, p3.x, p4.x});
    const float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    const float minY = std::min({p1.y, p2.y, p3.y, p4.y});
    const float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::operator*(const AffineTransform& o) const
{
    // The other map's offset passes through this one's linear part, so order matters: scaling(2,
    // 2) * translation(3, 0) has tx 6, the reverse has tx 3.
    return {a * o.a + c * o.b,          b * o.a + d * o.b,          a * o.c + c * o.d,
            b * o.c + d * o.d,          a * o.tx + c * o.ty + tx,   b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverse() const
{
    const float det = a * d - b * c;
    // A map flattened to a line or point has no inverse, and dividing by a near-zero determinant
    // would overflow or lose all precision.
    if (std::fabs(det) < 1e-12f) {
        return IDENTITY;
    }
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace ve
