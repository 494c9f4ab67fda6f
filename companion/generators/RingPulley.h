#pragma once
// The non-timing pulley: the half cross-section of a pulley for round (O-ring)
// or flat-sided belts with one to ten grooves, and the mesh made by revolving
// it about its axis. x runs along the axis, y is the radius.
#include <vector>

#include "companion/kernel/GLPoint.h"

struct RingPulleyParams {
    double diameter = 50.0;       // D, at the rim
    double shaftDiameter = 6.25;  // S, the bore
    double beltWidth = 3.0;       // W, the cord diameter of a round belt
    int grooves = 1;              // N
    bool roundBelt = true;
    double depth = 1.5;      // d, flat-sided grooves only
    double wallAngle = 0.0;  // radians, flat-sided grooves only
    double separationPercent = 25.0;
};

// The profile's points in order; the bore segment closes it back to the first.
std::vector<GLPoint> RingPulleyProfile(const RingPulleyParams& p);
// The largest wall angle for a depth: the groove's bottom shrinks to a point.
double MaxWallAngle(double beltWidth, double depth);
// The profile turned about the x axis in `rings` steps, two triangles per
// profile point and ring, as a flat triangle list.
std::vector<GLPoint> RevolveProfile(const std::vector<GLPoint>& profile, int rings = 100);
