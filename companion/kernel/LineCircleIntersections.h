#pragma once
// Where a line segment meets a circle, in the plane. Arcs are the callers'
// business: they test the points against their sweep.
#include "companion/kernel/GLPoint.h"
#include "platform/core/Array.h"

// Empties out, then adds 0, 1 or 2 points (z = w = 0). A tangent point is
// returned even when it lies outside the segment; two points come in the
// order foot + half chord, foot - half chord. The half chord is worked in
// single precision, so points differ from a double computation by about
// 1e-7 relative.
void LineCircleIntersections(CArray<GLPoint>& out, GLPoint p1, GLPoint p2, GLPoint c, double r);
