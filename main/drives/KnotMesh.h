#pragma once
// The knot's solid band: a cross-section swept along every strand into a
// closed tube, and the dish or dome bend of the whole relief. Cross-section
// points are (0, y, z, 0) in units of the tube width: y across the strand,
// z above the knot plane.
#include <functional>

#include "main/geometry/GLPoint.h"
#include "main/geometry/PolylineList.h"
#include "platform/core/Array.h"

namespace tessarin {

enum KnotShape { kRoundTube = 0, kRibbon = 1, kRecessedRib = 2 };
enum KnotPlanarMode { kPlanarNone = 0, kPlanarDish = 1, kPlanarSphere = 2 };

struct KnotProfiles {
    CArray<GLPoint> round;   // 32 points: the upper half ellipse, m1 high
    CArray<GLPoint> ribbon;  // 4 points: a flat band
    CArray<GLPoint> rib;     // 8 points: sloped flanks, a grooved top
    // From "Mod 1%" and "Mod 2%" as fractions.
    void Build(double mod1, double mod2);
    const CArray<GLPoint>& Of(int shape) const;
};

// The cross-section point turned to the strand's heading in the knot plane;
// its height stays upright however steeply the strand climbs.
GLPoint RotateToDirection(const GLPoint& q, const GLPoint& direction);

// One ring of the section per strand point, each ring joined to the next and
// the last to the first: every strand a closed tube. progress(s, -1) before
// strand s.
void SweepKnotTubes(CPolylineList& strands, const CArray<GLPoint>& section, double width,
                    CArray<GLPoint>& vertices, CArray<int>& indices,
                    const std::function<void(int pos)>& progress = {});

// The grid a relief was swept over, for its bend.
struct KnotExtent {
    double cellWidth = 10, cellHeight = 10;
    int columns = 0, rows = 0;
};
// Dish (z down) or sphere (z up) by 4 H times the magnitude at the centre,
// falling linearly to 0 at half the grid's diagonal.
void ApplyPlanarModifier(CArray<GLPoint>& vertices, int mode, double magnitude,
                         const KnotExtent& grid);

}  // namespace tessarin
