#pragma once
// The 2D curves of a DXF drawing for the older program's imports: each
// polyline (LWPOLYLINE or POLYLINE, bulges followed along their arcs) as a
// run of points in file order, and points at fractions of a curve's length.
#include <vector>

#include "platform/core/String.h"
#include "platform/solid/SolidKernel.h"

namespace platform {

struct DxfCurve {
    std::vector<SG_POINT> points;
    bool closed = false;
};

// False, with the list empty, when the file cannot be read, is damaged or
// holds no curve.
bool ReadDxfCurves(const CString& path, std::vector<DxfCurve>& curves);

// The point at fraction t (0 to 1) of the curve's length, the closing
// segment counted for a closed curve. An empty curve gives the origin.
SG_POINT PointFromCoefficient(const DxfCurve& curve, double t);

}  // namespace platform
