#pragma once
// The second half of the offset stage: the crossings of the offset runs as
// marks, which stretches between them truly lie at the offset distance from
// the input contour, and the valid stretches chained into result contours.

#include "older/pocket/Pocket.h"

namespace tessarina {

// Mark flags; before and after follow the run's travel.
enum : int {
    PocketMarkUndecided = 0x01,
    PocketMarkInvalidBefore = 0x02,
    PocketMarkValidBefore = 0x04,
    PocketMarkInvalidAfter = 0x08,
    PocketMarkValidAfter = 0x10,
    PocketMarkTouchA = 0x20,  // touching, both curves the same way (alternating)
    PocketMarkTouchB = 0x40,
    PocketMarkOpposeA = 0x80,  // overlap or touch, the curves opposite ways
    PocketMarkOpposeB = 0x100,
    PocketMarkDeleted = 0x200,
};

// One end of a crossing, on one edge of a run; partner is the other end.
struct PocketMark {
    PocketPoint point;
    PocketMark* partner;
    PocketEdge* edge;
    PocketParam param;
    int flags;
    int spare;
};

// The stretch of a run between two consecutive marks.
struct PocketPiece {
    PocketEdge* fromEdge;
    PocketParam fromParam;
    PocketEdge* toEdge;
    PocketParam toParam;
    PocketPoint fromPoint;
    PocketPoint toPoint;
};

// P lies at the distance (per edge under spec, else D) to the right of its
// nearest point of C, or at that distance from a vertex of C.
int PocketIsValidOffsetPoint(const PocketContour* c, double d, const PocketOffsetSpec* spec,
                             const PocketPoint* p);

// Every crossing between and within the runs as marks, duplicates removed,
// stretches decided and the run ends marked. 0 on allocation failure.
int PocketMarkRuns(PocketList* runs, const PocketContour* c, double d,
                   const PocketOffsetSpec* spec);
// The valid stretches of the marked runs chained into contours appended to
// results; answers how many were appended.
int PocketAssembleRuns(PocketList* runs, PocketList* results);

// Runs offset by different distances joined at their shared ends: a line
// along the nearer run and an arc over to the other (x the requested
// distance). Runs with parallel end tangents stay as they are.
int PocketBridgeDistances(PocketList* runs, int closed, double x, const PocketOffsetSpec* spec);

// The contours of C at the signed distance x (positive to the right of the
// travel), appended to results (a new list when null). Null on failure; C is
// cleaned and otherwise left as it was.
PocketList* PocketOffsetContour(PocketContour* c, double x, PocketOffsetSpec* spec,
                                PocketList* results);

}  // namespace tessarina
