#pragma once
// Intersections of line and arc elements as typed, merged and ordered hits,
// overlaps of collinear lines and co-circular arcs, and projection of points
// onto elements.

#include <cstdint>

#include "older/pocket/PocketArc.h"

namespace tessarina {

enum : std::int32_t {
    PocketHitCrossing = 1,
    PocketHitTangent = 2,
    PocketHitOverlapEnd = -2,   // an end of a stretch both elements share
    PocketHitOverlapMeet = -1,  // an end point of each piece meets there
};

struct PocketHit {
    PocketPoint int_pt;
    double dist;
    PocketParam t1;
    PocketParam t2;
    std::int32_t type;
    unsigned char near_tan;
};

PocketHit* PocketNewHit();
void PocketFreeHit(void* hit);

// The raw routines fill these arrays and answer the count, or -1 when both
// pieces lie on one line or one circle. A pair of single pieces has at most
// 4 hits (an overlap); flagged arcs on 0..2 combine four half-pairs of up to
// two each.
constexpr int kPocketMaxRawHits = 8;

struct PocketRawHits {
    double t1[kPocketMaxRawHits];
    double t2[kPocketMaxRawHits];
    PocketPoint pt[kPocketMaxRawHits];
    int type[kPocketMaxRawHits];
    unsigned char near_tan[kPocketMaxRawHits];
    int count;
};

// ---- element level ------------------------------------------------------------

int PocketElementIntersect(const PocketElement* a, const PocketElement* b, PocketList* hits);
int PocketElementHits(const PocketElement* a, const PocketElement* b, PocketList* hits);
int PocketFilterHits(const PocketElement* a, const PocketElement* b, int count, PocketList* hits);
int PocketAddHit(PocketList* hits, const PocketParam* a, const PocketParam* b,
                 const PocketPoint* point, double dist, int type, int nearTan);
void PocketSwapHitParams(PocketList* hits, int count);
int PocketDropSeamHits(const PocketParam* end, int which, PocketList* hits, int count);
int PocketElementSelfIntersect(const PocketElement* e, PocketList* hits);
int PocketOverlapHits(const PocketElement* a, const PocketElement* b, PocketList* hits);
int PocketLineLineOverlapHits(const PocketElement* a, const PocketElement* b, PocketList* hits);
int PocketArcArcOverlapHits(const PocketElement* a, const PocketElement* b, PocketList* hits);
int PocketElementProject(const PocketElement* e, const PocketPoint* p, PocketParam* param,
                         PocketPoint* foot);
int PocketElementProjectInRange(const PocketElement* e, const PocketPoint* p, PocketParam* param,
                                PocketPoint* foot);

// ---- geometry level ---------------------------------------------------------------

int PocketLineLineHits(const PocketLineGeom* a, const PocketLineGeom* b, PocketRawHits* out);
int PocketLineLineHitsInRange(const PocketLineGeom* a, double wa, double wb,
                              const PocketLineGeom* b, double wc, double wd, PocketRawHits* out);
// t1 on the line, t2 on the arc over 0..2.
int PocketLineArcHits(const PocketLineGeom* line, const PocketArcGeom* arc, PocketRawHits* out);
int PocketLineArcHitsInRange(const PocketLineGeom* line, double wa, double wb,
                             const PocketArcGeom* arc, double wc, double wd, PocketRawHits* out);
int PocketArcArcHits(const PocketArcGeom* a, const PocketArcGeom* b, int wantNearTan,
                     PocketRawHits* out);
int PocketArcArcHitsInRange(const PocketArcGeom* a, double wa, double wb, const PocketArcGeom* b,
                            double wc, double wd, PocketRawHits* out);
// Single arcs on 0..1; t1 on the arc, t2 on the line.
int PocketArcLineHitsBulge(const PocketArcGeom* arc, const PocketLineGeom* line,
                           PocketRawHits* out);
int PocketArcArcHitsBulge(const PocketArcGeom* a, const PocketArcGeom* b, PocketRawHits* out);
int PocketArcArcHitsQuadratic(const PocketArcGeom* a, const PocketArcGeom* b, PocketRawHits* out);
int PocketLineOverlapHits(const PocketLineGeom* a, double wa, double wb, const PocketLineGeom* b,
                          double wc, double wd, PocketRawHits* out);
int PocketArcOverlapHits(const PocketArcGeom* a, double wa, double wb, const PocketArcGeom* b,
                         double wc, double wd, PocketRawHits* out);
int PocketSingleArcOverlapHits(const PocketArcGeom* a, const PocketArcGeom* b, PocketRawHits* out);
int PocketOverlapIsNew(const PocketRawHits* hits, double t1, double t2);
// Also by point: a hit at the same place as an earlier one is not new, as at
// the parameters 0 and 2 of a full circle.
int PocketOverlapIsNew2(const PocketRawHits* hits, double t1, double t2, const PocketPoint* p);
void PocketSortHits(PocketRawHits* hits);

double PocketLineProject(const PocketLineGeom* line, const PocketPoint* p, PocketPoint* foot);
int PocketArcClosestParam01(const PocketArcGeom* arc, const PocketPoint* p, double* t,
                            PocketPoint* foot);
int PocketArcClosestParam(const PocketArcGeom* arc, double wa, double wb, const PocketPoint* p,
                          double* t, PocketPoint* foot);
int PocketArcNearPoint(const PocketArcGeom* arc, const PocketPoint* p, double limit, double* t,
                       PocketPoint* foot, double* distance);
int PocketArcNearPointInRange(const PocketArcGeom* arc, double wa, double wb, const PocketPoint* p,
                              double limit, double* t, PocketPoint* foot, double* distance);

}  // namespace tessarina
