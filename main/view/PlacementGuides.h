#pragma once
// The circle guides around a placement or move target: which way round the
// object has been turned from the target's x axis (red) and what is left of the
// turn (blue), with the radius lines, as 3D geometry for the overlay to draw.
#include <vector>

#include "main/geometry/GLPoint.h"

class C3DObject;
class C3DDatabase;

namespace tessarin {

struct PlacementGuideSet {
    std::vector<GLPoint> redLines;  // pairs of end points
    std::vector<GLPoint> redPoints;
    std::vector<GLPoint> bluePoints;
    bool Empty() const { return redLines.empty() && redPoints.empty() && bluePoints.empty(); }
};

// The guides of object o circling target t: round gears in their plane, bevel
// gears on the circle through o above or below t's plane; nothing for others.
PlacementGuideSet BuildPlacementGuides(const C3DDatabase& db, const C3DObject& o,
                                       const C3DObject& t);

// Draws a set with the current matrices (lighting off, blending on).
void DrawPlacementGuideSet(const PlacementGuideSet& guides);

}  // namespace tessarin
