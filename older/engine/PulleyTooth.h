#pragma once
// One tooth space of a timing pulley (trapezoidal, curvilinear GT2 and HTD
// grooves) or of a roller-chain sprocket, centred on +X and symmetric about
// it, in the profile's outline; the dispatcher repeats it round the part.
#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"

class GearProfile;

namespace tessarina {

// One arc of a tabulated groove half, in inches: from start to the next
// row's start about centre, clockwise when set. x runs across the groove,
// y is its depth below the pitch line.
struct GrooveSegment {
    double startX, startY;
    double centreX, centreY;
    bool clockwise;
};

// The two curvilinear shapes: row 15 has 7 segments, row 16 has 10; the last
// entry of each holds only the end point (the groove bottom).
constexpr int kGroove15Segments = 7;
constexpr int kGroove16Segments = 10;
extern const GrooveSegment kGroove15[kGroove15Segments + 1];
extern const GrooveSegment kGroove16[kGroove16Segments + 1];

struct FilletArc {
    double startAngle = 0.0;
    double sweep = 0.0;  // negative when the arc turns clockwise
    GLPoint centre;
};

}  // namespace tessarina

void BuildPulleyTooth(GearProfile& profile);
void BuildTrapezoidGroove(GearProfile& profile);
// The arc of that radius tangent to the line a1-a2 and to the line b1-b2,
// inside the corner they make; from a1-a2's tangent point to b1-b2's.
tessarina::FilletArc FilletCorner(const GLPoint& a1, const GLPoint& a2, const GLPoint& b1,
                                  const GLPoint& b2, double radius);
void AddFilletArc(GearProfile& profile, double radius, const GLPoint& centre, double startAngle,
                  double sweep);
// Appends the points of one table segment to points, from its end towards
// its start (from the groove bottom outwards), its start point left out.
void AddTableSegment(const tessarina::GrooveSegment* table, int segment, CArray<GLPoint>& points,
                     const GearProfile& profile);
void BuildSprocketTooth(GearProfile& profile);
