#pragma once
// Point location on whole contours: the nearest point, the signed area, the
// inside test, and the intersections of line elements with collinear
// overlaps as the offset stage needs them.

#include "older/pocket/PocketIntersect.h"

namespace tessarina {

struct PocketNearest {
    PocketEdge* edge;
    PocketParam param;
    PocketPoint point;
};

// withEnds also weighs each edge's travel start and end.
int PocketNearestOnContour(const PocketContour* contour, const PocketPoint* p, int withEnds,
                           PocketNearest* result, PocketPoint* point);
// Positive counter-clockwise.
double PocketContourArea(const PocketContour* contour);
double PocketElementArea(const PocketElement* e, double a, double b, const PocketPoint* reference);

enum : int {
    PocketInsideLeft = 0,
    PocketInsideRight = 1,
    PocketInsideOnBoundary = 2,
    PocketInsideUndecided = 3,
};
// Left of the travel direction is inside a counter-clockwise contour.
// PocketSampledInsideTest picks the ray that turns until its direction is
// clear (on) or the plain crossing count (off).
int PocketInsideTest(const PocketContour* contour, const PocketPoint* p);

// Lines a over [a0, a1] and b over [b0, b1]: 0..2 hits with codes 1 (a
// crossing), -1 (collinear ends touching) and -2 (an end of an overlap).
// concave skips the parallel tests, for the two edges of a concave corner.
int PocketLineHits(const PocketLineGeom* a, double a0, double a1, const PocketLineGeom* b,
                   double b0, double b1, int concave, double t1[2], double t2[2],
                   PocketPoint points[2], int codes[2]);
// Appends PocketHit records of two elements; answers their number.
int PocketEdgeHits(const PocketElement* a, const PocketElement* b, int adjacent, int concave,
                   PocketList* hits);
int PocketEdgeCurvature(const PocketEdge* edge, const PocketParam* param, double* out);

}  // namespace tessarina
