#pragma once
// Plane helpers the pulley and sprocket outlines share.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

namespace tessarin {

// Turned about the origin in the plane; z and w ride along.
GLPoint TurnedXY(const GLPoint& p, double radians);
// Appends from's points to `to`, leaving out each closer than tolerance to the
// last one kept.
void AppendWithoutNearDuplicates(const CArray<GLPoint>& from, double tolerance,
                                 CArray<GLPoint>& to);
void ExtendBoxXY(GLPoint& boxMin, GLPoint& boxMax, const GLPoint& p);

}  // namespace tessarin
