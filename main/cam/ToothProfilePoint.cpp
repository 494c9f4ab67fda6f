/*
 * Finds the point of a closed tooth profile at a given height by linear interpolation along its
 * first falling segment that spans it.
 */
#include "main/cam/ToothProfilePoint.h"

namespace tessarin {

GLPoint ToothProfilePoint(const CArray<GLPoint>& profile, const CArray<double>& normals, double h,
                          double tipAngle, double& angle)
{
    const int n = profile.GetSize();
    if (n == 0) return GLPoint(0, 0, 0, 0);
    if (h > profile[0].y) {
        angle = tipAngle;
        return profile[0];
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const GLPoint& a = profile[i];
        const GLPoint& b = profile[j];
        if (!(a.y >= h && h >= b.y)) continue;
        // With a.y 10, b.y 6 and h 9, t is 0.25; a level segment takes its start, which avoids
        // dividing by zero.
        const double t = a.y == b.y ? 0.0 : (a.y - h) / (a.y - b.y);
        if (i < normals.GetSize() && j < normals.GetSize())
            angle = normals[i] + t * (normals[j] - normals[i]);
        return GLPoint(a.x + t * (b.x - a.x), h, a.z + t * (b.z - a.z), 0);
    }
    return GLPoint(0, 0, 0, 0);
}

}  // namespace tessarin
