/*
 * Works on points by x and y alone: turning them, thinning a run of them and growing a box.
 */
#include "main/drives/DriveOutline.h"

#include <cmath>

namespace tessarin {

GLPoint TurnedXY(const GLPoint& p, double radians)
{
    const double c = std::cos(radians), s = std::sin(radians);
    return GLPoint(p.x * c - p.y * s, p.x * s + p.y * c, p.z, p.w);
}

void AppendWithoutNearDuplicates(const CArray<GLPoint>& from, double tolerance, CArray<GLPoint>& to)
{
    if (from.GetSize() == 0) return;
    GLPoint kept = from[0];
    to.Add(kept);
    // Distance counts from the last kept point, so small steps add up: at tolerance 1, x values 0,
    // 0.6 and 1.2 keep 0 and 1.2.
    for (int i = 1; i < from.GetSize(); ++i) {
        if (std::hypot(from[i].x - kept.x, from[i].y - kept.y) < tolerance) continue;
        kept = from[i];
        to.Add(kept);
    }
}

void ExtendBoxXY(GLPoint& boxMin, GLPoint& boxMax, const GLPoint& p)
{
    boxMin.x = std::fmin(boxMin.x, p.x);
    boxMin.y = std::fmin(boxMin.y, p.y);
    boxMax.x = std::fmax(boxMax.x, p.x);
    boxMax.y = std::fmax(boxMax.y, p.y);
}

}  // namespace tessarin
