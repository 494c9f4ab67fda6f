#pragma once
// The bridge between the program's point lists and Clipper's integer paths.
// Drawing coordinates map to integers with the fixed scale 16384.
#include <polyclipping/clipper.hpp>

#include "main/geometry/GLPoint.h"
#include "main/geometry/PolylineList.h"
#include "platform/core/Array.h"
#include "platform/core/Types.h"

// Adds the closed outline to clipper as a subject or clip polygon, counter-
// clockwise when ccw is set, clockwise otherwise. Near-duplicate neighbours are
// removed from outline first. False for an empty or degenerate outline, one
// whose scaled coordinates are not finite or outside Clipper's range, or one
// the clipper refuses.
bool ClipperFromPoints(ClipperLib::Clipper& clipper, CArray<GLPoint>& outline,
                       ClipperLib::PolyType type, bool ccw);
// Empties out and fills it with the path's points (z = w = 0).
void PointsFromClipper(const ClipperLib::Path& path, CArray<GLPoint>& out);
// Packs the outer polygons above the minimum area (1.0 in millimetres, 0.05 in
// inches) into polylines 0, 1, ...; the rest of the first n polylines are
// emptied. Returns n, the number of paths in the set.
int PolylinesFromClipper(const ClipperLib::Paths& paths, CPolylineList& list);

namespace tessarin {
// Where the bridge reads the program's metric flag (1 millimetres, 0 inches);
// the main program points it at g_bMetric. Without one the bridge works in inches.
void SetBridgeMetricFlag(const BYTE* flag);
// True when the even-odd union of the closed path with itself surely has a
// polygon, decided without running it; false when that is not sure.
bool SelfUnionHasArea(const ClipperLib::Path& path);
}  // namespace tessarin
