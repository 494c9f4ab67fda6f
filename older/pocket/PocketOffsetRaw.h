#pragma once
// The first half of the offset stage: raw edges with turnaround caps, corner
// classification, runs cut at concave corners with join points at convex
// ones, offset runs and the closing of their tiny gaps.

#include <cstdio>

#include "older/pocket/Pocket.h"

namespace tessarina {

enum : int {
    PocketCornerConvex = 1,
    PocketCornerTangent = 2,
    PocketCornerConcave = 3,
};
constexpr unsigned int kPocketEdgeCap = 0x400;
// 0.01 degree: below it two tangents count as parallel.
constexpr double kPocketTangentZero = 0.000174532925199433;

// Where the corner classification writes its trace; none by default.
void PocketSetDebugStream(std::FILE* stream);
std::FILE* PocketGetDebugStream();
// The reason number of the last classification (1..11).
int PocketLastCornerReason();
const char* PocketCornerReasonText(int reason);

// Stores the type on E1's state; t1, t2 get the unit tangents (may be null).
int PocketClassifyCorner(PocketEdge* e1, PocketEdge* e2, PocketPoint* t1, PocketPoint* t2);

// The distance of an edge under a spec: an entry's magnitude with the sign
// of x (its own value when x is 0), else x.
double PocketEdgeOffsetDistance(const PocketOffsetSpec* spec, const PocketEdge* edge, double x);

// Raw edges of C (caps on an open C) cut into runs, join points inserted at
// convex corners. A list of PocketContour runs; null on failure.
PocketList* PocketOffsetBuildRuns(PocketContour* c, double x, const PocketOffsetSpec* spec);
// Offsets every run by d in place (a broken run is rebuilt from its pieces)
// and closes the gaps; answers the output runs, null on failure.
PocketList* PocketOffsetRuns(PocketList* runs, double d, const PocketOffsetSpec* spec);
// Closes a gap below g between E1's end and E2's start; 1 when it did.
int PocketCloseGap(PocketEdge* e1, PocketEdge* e2, double g);
void PocketFreeRuns(PocketList* runs);

}  // namespace tessarina
