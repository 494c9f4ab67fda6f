/*
 * Solves the equations of two perpendicular bisectors for their crossing by Cramer's rule, using x
 * and y only.
 */
#include "companion/kernel/CircumCentre.h"

#include <cmath>

bool FloatCircumCentre(const GLPoint& p0, const GLPoint& p1, const GLPoint& p2, bool byReciprocal,
                       GLPoint& centre)
{
    const float x0 = static_cast<float>(p0.x), y0 = static_cast<float>(p0.y);
    const float x1 = static_cast<float>(p1.x), y1 = static_cast<float>(p1.y);
    const float x2 = static_cast<float>(p2.x), y2 = static_cast<float>(p2.y);
    const float t = x1 * x1 + y1 * y1;
    // For (2,0), (0,0), (0,2): t = 0, bc = 2, cd = -2, det = -4, and nx = ny = -4, so the centre
    // is (1,1).
    const float bc = (x0 * x0 + y0 * y0 - t) / 2.0f;
    const float cd = (t - x2 * x2 - y2 * y2) / 2.0f;
    const float det = (x0 - x1) * (y1 - y2) - (x1 - x2) * (y0 - y1);
    if (std::fabs(det) < 1e-8f) return false;
    const float nx = bc * (y1 - y2) - cd * (y0 - y1);
    const float ny = (x0 - x1) * cd - (x1 - x2) * bc;
    if (byReciprocal) {
        const float inv = 1.0f / det;
        centre = GLPoint(nx * inv, ny * inv, 0.0, 0.0);
    } else {
        centre = GLPoint(nx / det, ny / det, 0.0, 0.0);
    }
    return true;
}
