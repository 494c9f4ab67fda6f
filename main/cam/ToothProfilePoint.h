#pragma once
// One tooth's profile read at a height, as the rotary-axis pass generators of
// the 4th-axis bench and of the gear-cutting module both walk it.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

namespace tessarin {

// The profile runs from its tip (point 0, the highest) down and round; normals[i]
// is the normal angle of the segment leaving point i. The point of the first
// segment that spans height h, its normal interpolated along it into angle.
// Above the tip: the tip, with angle set to tipAngle (the callers stop there).
// A height no segment spans gives the origin and leaves angle as it was.
GLPoint ToothProfilePoint(const CArray<GLPoint>& profile, const CArray<double>& normals, double h,
                          double tipAngle, double& angle);

}  // namespace tessarin
