#pragma once
// The elliptical designer's geometry engine. Here: its work area for equal
// arc-length resampling of closed outlines, which the part bodies use too;
// the pitch curves and tooth generation build on the same object.
#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"

class EllipticalPair {
public:
    // Replaces the outline by points at equal fractions of its closed length,
    // 0 to 1 inclusive in steps of 1 / count (count or count + 1 points; the
    // last lies on or just before the start). Between two corners the points
    // follow a circle where the outline turns gently clockwise, else the
    // chord; w marks each point: -1 / +1 on a circle of radius up to 500, 0
    // otherwise. An empty outline, or a count that is not positive, is left
    // as it is.
    void MeasureOutline(double count, CArray<GLPoint>& outline);
    // The point at fraction t of the closed length; arcTable must be that of
    // the outline (MeasureOutline builds it).
    void PointAtFraction(GLPoint& result, const CArray<GLPoint>& outline, double t);
    // Unit normal at corner i, to the right of the direction of travel.
    GLPoint NormalAt(int i, const CArray<GLPoint>& outline) const;

    CArray<double> arcTable;
    CArray<GLPoint> scratchOutline;
    double perimeter = 0.0;
    double xMin = 9999.0;
    double xMax = -9999.0;
    double yMin = 9999.0;
    double yMax = -9999.0;
};

namespace tessarina {
// The pair the engine resamples part outlines with.
EllipticalPair& ResamplingPair();
}  // namespace tessarina
