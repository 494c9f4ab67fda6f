#pragma once
// Making arcs: from angles, three points, tangents, a centre, a corner; the
// parallel offset of an arc with its collapse to a point; the arc pool; and
// the small polynomial root finders under arc extremes and intersections.
// Builders into a given record answer it, or null with the bulge set to 0
// when the geometry is degenerate.

#include "older/pocket/PocketArc.h"

namespace tessarina {

// ---- root finders ---------------------------------------------------------------
// Answer -1 (every t), 0 (none) or the number of roots, ascending; mult, when
// given, is cleared first and gets 2 for a double root.

int PocketSolveLinear(double a, double b, double* root, int* mult);
int PocketSolveQuadratic(double a, double b, double c, double roots[2], int mult[2]);
int PocketSolveQuadraticClamped(double a, double b, double c, double roots[2]);
int PocketBernsteinRoots(double a, double b, double c, double roots[2], int mult[2]);
int PocketRationalStationary(double a, double b, double c, double d, double e, double f,
                             double roots[2], int mult[2]);
int PocketRationalMin(double a, double b, double c, double d, double e, double f, double* t);
void PocketMinMax(double a, double b, double* lower, double* upper);
void PocketSwapDoubles(double* a, double* b, int n);
double PocketHalfAngleTan(double x, double y);

// ---- arc queries ------------------------------------------------------------------

double PocketArcSagitta(const PocketArcGeom* arc);
int PocketArcBulgeVector(const PocketArcGeom* arc, PocketPoint* out);
int PocketArcGetSpan(const PocketArcGeom* arc, PocketPoint* start, PocketPoint* end, double* bulge);
double PocketArcBulgeOf(const PocketArcGeom* arc);
int PocketArcIsPoint(const PocketArcGeom* arc);
int PocketArcGeomCurvature(const PocketArcGeom* arc, double* out);

// ---- builders into a given record -------------------------------------------------

PocketArcGeom* PocketArcGeomFromAngles(const PocketPoint* centre, double r, double a, double s,
                                       int sense, PocketArcGeom* out);
PocketArcGeom* PocketArcGeomThrough(const PocketPoint* start, const PocketPoint* through,
                                    const PocketPoint* end, PocketArcGeom* out);
PocketArcGeom* PocketArcGeomStartTangent(const PocketPoint* start, const PocketPoint* tangent,
                                         const PocketPoint* end, PocketArcGeom* out);
PocketArcGeom* PocketArcGeomTwoTangents(const PocketPoint* start, const PocketPoint* startTangent,
                                        const PocketPoint* end, const PocketPoint* endTangent,
                                        PocketArcGeom* out);
PocketArcGeom* PocketArcGeomAroundCentre(const PocketPoint* start, const PocketPoint* end,
                                         const PocketPoint* centre, int sense, PocketArcGeom* out);
PocketArcGeom* PocketCornerArc(const PocketPoint* corner, double r, const PocketPoint* incoming,
                               const PocketPoint* outgoing, PocketArcGeom* out);
PocketArcGeom* PocketTangentPointsArc(const PocketPoint* start, const PocketPoint* end,
                                      const PocketPoint* startDirection,
                                      const PocketPoint* endDirection, double r,
                                      PocketArcGeom* out);
PocketArcGeom* PocketHalfCircle(const PocketPoint* centre, double r, PocketArcGeom* out);
PocketArcGeom* PocketHalfCircleThrough(const PocketPoint* centre, const PocketPoint* p,
                                       PocketArcGeom* out);
PocketArcGeom* PocketStraightArc(const PocketPoint* start, const PocketPoint* end,
                                 PocketArcGeom* out);
PocketArcGeom* PocketArcSet(const PocketPoint* start, const PocketPoint* end, double bulge,
                            PocketArcGeom* out);
PocketArcGeom* PocketArcSetUnflagged(const PocketPoint* start, const PocketPoint* end, double bulge,
                                     PocketArcGeom* out);
PocketArcGeom* PocketArcCopyInto(const PocketArcGeom* arc, PocketArcGeom* out);
PocketArcGeom* PocketArcCopyWithFlag(const PocketArcGeom* arc, PocketArcGeom* out);
PocketArcGeom* PocketArcGeomConcentric(const PocketArcGeom* arc, double x, PocketArcGeom* out);

// ---- builders with point handling ---------------------------------------------------
// A zero radius gives a flagged arc: a small half circle round the point.

// Answers the parameter length: 1 for an arc, 2 for a full circle (the first
// half stored), 0 for null arguments.
double PocketArcFromCentre(const PocketPoint* centre, double r, double startAngle, double sweep,
                           int sense, PocketArcGeom* out);
PocketArcGeom* PocketNewArcFromCentre(const PocketPoint* centre, double r, double startAngle,
                                      double sweep, int sense, double* paramLength);
PocketArcGeom* PocketCircleHalf(const PocketPoint* centre, double r, PocketArcGeom* out);
PocketArcGeom* PocketNewCircleHalf(const PocketPoint* centre, double r);
PocketArcGeom* PocketCircleThroughHalf(const PocketPoint* centre, const PocketPoint* p,
                                       PocketArcGeom* out);
PocketArcGeom* PocketNewCircleThroughHalf(const PocketPoint* centre, const PocketPoint* p);
PocketArcGeom* PocketNewArcGeomThrough(const PocketPoint* start, const PocketPoint* through,
                                       const PocketPoint* end);
PocketArcGeom* PocketNewArcGeomAroundCentre(const PocketPoint* centre, const PocketPoint* start,
                                            const PocketPoint* end, int sense);
PocketArcGeom* PocketNewCornerArcGeom(const PocketPoint* corner, double r,
                                      const PocketPoint* incoming, const PocketPoint* outgoing);
PocketArcGeom* PocketNewTangentPointsArc(const PocketPoint* start, const PocketPoint* end,
                                         const PocketPoint* startDirection,
                                         const PocketPoint* endDirection, double r);
PocketArcGeom* PocketNewArcGeomStartTangent(const PocketPoint* start, const PocketPoint* tangent,
                                            const PocketPoint* end);
PocketArcGeom* PocketNewArcGeomEndTangent(const PocketPoint* start, const PocketPoint* end,
                                          const PocketPoint* endTangent);
PocketArcGeom* PocketNewArcGeomTwoTangents(const PocketPoint* start,
                                           const PocketPoint* startTangent, const PocketPoint* end,
                                           const PocketPoint* endTangent);
PocketArcGeom* PocketArcCopy(const PocketArcGeom* arc);

// ---- arc pool ------------------------------------------------------------------------

void PocketSetArcPoolSlots(int count);
PocketArcGeom* PocketAllocArc();
void PocketFreeArc(PocketArcGeom* arc);

// ---- corner points --------------------------------------------------------------------

PocketCornerGeom* PocketNewCornerGeom(const PocketPoint* point, const PocketPoint* incoming,
                                      const PocketPoint* outgoing);
PocketCornerGeom* PocketNewCornerGeomFrom(const PocketPoint vectors[3]);
// The round join an offset by r puts at the corner.
int PocketCornerGeomToArc(const PocketCornerGeom* corner, double r, PocketArcGeom* out);

// ---- arc offset -------------------------------------------------------------------------
// d > 0 lies to the right of the direction of travel.

int PocketArcOffsetInto(const PocketArcGeom* arc, double d, PocketArcGeom* out);
int PocketArcOffsetPointArc(const PocketArcGeom* arc, double d, PocketArcGeom* out);
int PocketArcOffsetSafe(const PocketArcGeom* arc, double d, PocketArcGeom* out);

}  // namespace tessarina
