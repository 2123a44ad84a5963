// AffineTransform: a 2D affine map, x' = a*x + c*y + tx, y' = b*x + d*y + ty. Node-to-parent
// and node-to-world transforms, and the design-to-frame map handed to the backend.
#pragma once

#include "engine/base/Geometry.h"

namespace ve {

struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float aa, float bb, float cc, float dd, float x, float y)
        : a(aa), b(bb), c(cc), d(dd), tx(x), ty(y)
    {
    }

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;
    // this applied after other: result(p) = this(other(p)).
    AffineTransform operator*(const AffineTransform& other) const;
    // The inverse map; the identity when this transform is not invertible.
    AffineTransform inverse() const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static const AffineTransform IDENTITY;
};

}  // namespace ve
