#pragma once
// The companion's axis-aligned box. Only x and y start inverted: the empty
// corners hold z = w = 0, so a box grown over points of one sign in z keeps 0
// as its other z limit.
#include "companion/kernel/GLPoint.h"

class GLBounds {
public:
    GLPoint min{9999.0, 9999.0, 0.0, 0.0};
    GLPoint max{-9999.0, -9999.0, 0.0, 0.0};

    GLBounds() = default;
    GLBounds(const GLBounds&) = default;
    GLBounds& operator=(const GLBounds&) = default;

    void Reset() { *this = GLBounds(); }
    double Width() const { return max.x - min.x; }
    double Height() const { return max.y - min.y; }
    double Depth() const { return max.z - min.z; }
    // w of the centre is min.w: the halved difference drops w, the sum adds it back.
    GLPoint Center() const { return min + (max - min) / 2.0; }
    // Strict in x and y: boxes that only touch do not overlap.
    bool Overlaps(const GLBounds& o) const
    {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    // Borders included; z ignored.
    bool Contains(const GLPoint& p) const
    {
        return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
    }
    bool ContainsBox(const GLBounds& o) const { return Contains(o.min) && Contains(o.max); }
    GLPoint TopLeft() const { return GLPoint(min.x, max.y, 0.0, 0.0); }
};

namespace zarn {
// Grows the box over p in all four components.
inline void Grow(GLBounds& b, const GLPoint& p)
{
    b.min.SetMin(p);
    b.max.SetMax(p);
}
}  // namespace zarn
