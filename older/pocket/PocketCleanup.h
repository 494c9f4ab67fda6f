#pragma once
// Repairs of contours: consecutive edges made to meet, mergeable neighbours
// merged, splinters dropped, loose edges chained, almost-closed contours
// closed, and arcs replaced by lines through their control points.

#include "older/pocket/Pocket.h"

namespace tessarina {

constexpr unsigned int kPocketContourCleaned = 0x2000;

// Answers the gap between E1's end and E2's start before the repair.
double PocketMeetEdges(PocketEdge* e1, PocketEdge* e2);
void PocketMeetElements(PocketElement* a, int dirA, PocketElement* b, int dirB);
int PocketCanMerge(const PocketEdge* e1, const PocketEdge* e2, double tol);
// Replaces E1's element by the merged one; the caller removes E2.
int PocketMergeEdges(PocketEdge* e1, const PocketEdge* e2);
// A nearly straight short arc is made straight and counts as not short.
int PocketIsShort(PocketElement* e, double tol);
void PocketCleanEdgeList(PocketList* edges, double tol);
// Once per contour; answers the largest gap met.
double PocketCleanContour(PocketContour* contour, double tol);
int PocketChainEdges(PocketList* loose, PocketList* out, double tol);
int PocketCloseContour(PocketContour* contour, double tol);
// 3 or 4 points; 3 becomes 4 for a half circle or more. 0 for a non-arc.
int PocketArcControlPoints(const PocketElement* arc, int n, PocketPoint* out);
// The two-circle blend: a x y + b x + c y + d = 0 and e x + f y + g = 0 with
// x, y not negative; answers the number of solutions (0..2).
int PocketBlendRadii(double a, double b, double c, double d, double e, double f, double g,
                     double xs[2], double ys[2]);

}  // namespace tessarina
