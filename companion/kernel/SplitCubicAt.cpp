/*
 * Splits the segment by three rounds of interpolation, from four points to three, two and one.
 */
#include "companion/kernel/SplitCubicAt.h"

std::array<GLPoint, 8> SplitCubicAt(std::span<const GLPoint, 4> c, double t)
{
    auto lerp = [t](const GLPoint& a, const GLPoint& b) {
        return GLPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    };
    const GLPoint p0(c[0].x, c[0].y), p3(c[3].x, c[3].y);
    const GLPoint p01 = lerp(c[0], c[1]), p12 = lerp(c[1], c[2]), p23 = lerp(c[2], c[3]);
    const GLPoint p012 = lerp(p01, p12), p123 = lerp(p12, p23);
    const GLPoint mid = lerp(p012, p123);
    // mid goes in twice, so both halves meet in exactly the same point.
    return {p0, p01, p012, mid, mid, p123, p23, p3};
}
