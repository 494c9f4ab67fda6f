#pragma once
// Bulge polylines: vertices joined by straight or circular spans, each
// stored by the bulge at its first vertex. A global parameter runs from 0 at
// the first vertex to n - 1 at the last; span k covers [k, k + 1].

#include "older/pocket/PocketArc.h"

namespace tessarina {

// x, y, bulge per vertex; the last vertex's bulge is not used.
struct PocketPolylinePiece {
    double* vertices;
    int count;
    int capacity;
};

// The main record, then continuation pieces whose first vertex repeats the
// previous record's last.
struct PocketPolylineGeom {
    PocketPolylinePiece main;
    PocketList* pieces;
};

struct PocketPolylineExtreme {
    double t;
    int span;
    double value;
    int flag;
};

PocketPolylineGeom* PocketPolylineGeomNew(int capacity, int count);
PocketPolylineGeom* PocketPolylineGeomFromPoints(const PocketPoint* points, int n);
PocketPolylineGeom* PocketPolylineGeomCopy(const PocketPolylineGeom* polyline);
void PocketPolylineGeomFree(PocketPolylineGeom* polyline);

PocketPolylinePiece* PocketPieceNew(PocketPolylinePiece* piece, int capacity);
PocketPolylinePiece* PocketPieceInit(PocketPolylinePiece* piece, int capacity, int count);
void PocketPieceFreeArray(PocketPolylinePiece* piece);
void PocketPieceFree(PocketPolylinePiece* piece);
int PocketPieceCopyInto(const PocketPolylinePiece* from, PocketPolylinePiece* to);
// Room for extra more vertices; a failed growth answers null and keeps the
// vertices as they were.
PocketPolylinePiece* PocketPieceGrow(PocketPolylinePiece* piece, int extra);
PocketPolylinePiece* PocketPieceAppendVertex(PocketPolylinePiece* piece, const PocketPoint* p,
                                             double bulge);
PocketPolylinePiece* PocketPieceAppendArc(PocketPolylinePiece* piece, const PocketArcGeom* arc);
// With a flag other than 1 the previous last vertex is appended again with
// bulge 0: a zero-length span, so no vertex is left unset.
PocketPolylinePiece* PocketPieceAppendArcIf(PocketPolylinePiece* piece, const PocketArcGeom* arc,
                                            int flag);
PocketPolylinePiece* PocketPieceRange(const PocketPolylinePiece* piece, double a, double b,
                                      double offset, PocketPolylinePiece* into);

int PocketPolylineGeomCount(const PocketPolylineGeom* polyline);
int PocketPolylineGeomCapacity(const PocketPolylineGeom* polyline);
// A count beyond the capacity, or negative, is refused (0): no vertex is
// ever read past the array.
int PocketPieceSetCount(PocketPolylinePiece* piece, int count);
// Resizes the array to room for capacity vertices; the count shrinks with it.
// A failed resize answers 0 and keeps the piece as it was.
int PocketPieceSetCapacity(PocketPolylinePiece* piece, int capacity);
int PocketPolylineGeomVertexTotal(const PocketPolylineGeom* polyline);
int PocketPolylineGeomFirstPoint(const PocketPolylineGeom* polyline, PocketPoint* out);
int PocketPolylineGeomLastPoint(const PocketPolylineGeom* polyline, PocketPoint* out);
int PocketPolylineGeomSetFirstPoint(PocketPolylineGeom* polyline, const PocketPoint* p);
int PocketPolylineGeomIsClosed(const PocketPolylineGeom* polyline);
int PocketPointsClosed(const PocketPoint* points, int n);
int PocketPolylineGeomSpan(const PocketPolylineGeom* polyline, int span, PocketPoint* start,
                           PocketPoint* end, double* bulge);
int PocketPolylineGeomSpanInfo(const PocketPolylineGeom* polyline, int span, PocketPoint* centre,
                               double* radius, double* startAngle, double* sweep, int* sense);
int PocketPolylineGeomLastSpan(const PocketPolylineGeom* polyline, PocketArcGeom* out);

int PocketPolylineGeomEvaluate(const PocketPolylineGeom* polyline, double t, PocketPoint* point,
                               PocketPoint* tangent);
int PocketPolylineGeomDerivatives(const PocketPolylineGeom* polyline, double t, int order,
                                  PocketPoint* out);
double PocketPolylineGeomCurvature(const PocketPolylineGeom* polyline, double t);
double PocketPolylineGeomLength(const PocketPolylineGeom* polyline, double a, double b);
int PocketPolylineGeomBox(const PocketPolylineGeom* polyline, double a, double b, PocketBox* out);
int PocketPolylineGeomAxisExtremes(const PocketPolylineGeom* polyline, double a, double b, int axis,
                                   PocketList* list);
int PocketPolylineGeomNearest(const PocketPolylineGeom* polyline, double a, double b,
                              const PocketPoint* p, double tolerance, double* t, double* distance);
int PocketPolylineGeomProject(const PocketPolylineGeom* polyline, double a, double b,
                              const PocketPoint* p, double* t, PocketPoint* foot);

// Each answers the polyline, or null when nothing was appended.
PocketPolylineGeom* PocketPolylineGeomConnect(PocketPolylineGeom* polyline, const PocketPoint* p,
                                              const PocketPoint* q, double bulge, double tolerance);
PocketPolylineGeom* PocketPolylineGeomLineTo(PocketPolylineGeom* polyline, const PocketPoint* p);
PocketPolylineGeom* PocketPolylineGeomArcThrough(PocketPolylineGeom* polyline,
                                                 const PocketPoint* through,
                                                 const PocketPoint* end);
PocketPolylineGeom* PocketPolylineGeomArcAround(PocketPolylineGeom* polyline,
                                                const PocketPoint* centre, const PocketPoint* end);
PocketPolylineGeom* PocketPolylineGeomTangentArcTo(PocketPolylineGeom* polyline,
                                                   const PocketPoint* end);
PocketPolylineGeom* PocketPolylineGeomArcWithTangent(PocketPolylineGeom* polyline,
                                                     const PocketPoint* end,
                                                     const PocketPoint* direction);
PocketPolylineGeom* PocketPolylineGeomExtendTo(PocketPolylineGeom* polyline, const PocketPoint* p);
PocketPolylineGeom* PocketPolylineGeomRemoveLast(PocketPolylineGeom* polyline);
PocketPolylineGeom* PocketPolylineGeomCloseWithLine(PocketPolylineGeom* polyline);
PocketPolylineGeom* PocketPolylineGeomRange(const PocketPolylineGeom* polyline, double a, double b);

// Intersections, appended to a list of PocketHit with t1 on the polyline:
// each answers the number of hits added.
int PocketPolylineGeomHits(const PocketPolylineGeom* a, const PocketPolylineGeom* b,
                           PocketList* hits);
// Crossings of a polyline with itself, less those at the vertex that two
// neighbouring spans share.
int PocketPolylineGeomSelfHits(const PocketPolylineGeom* a, PocketList* hits);
int PocketPolylineGeomLineHits(const PocketPolylineGeom* a, const PocketLineGeom* line,
                               PocketList* hits);
int PocketPolylineGeomArcHits(const PocketPolylineGeom* a, const PocketArcGeom* arc, int fullCircle,
                              PocketList* hits);
// The parallel polylines at distance d (positive to the right of travel):
// each record breaks into runs where offsets overlap beyond repair. A list
// of new polylines, empty when nothing could be made; null when the list
// itself cannot be.
PocketList* PocketPolylineGeomOffset(const PocketPolylineGeom* polyline, double d);
int PocketSpanOffsetStart(const PocketArcGeom* span, double d, PocketPoint* out);
// Cuts two offset spans back to their crossing: 1 done; 0 no usable
// crossing; -1 A would vanish; -2 B would vanish; -3 they do not cross.
int PocketTrimSpans(PocketArcGeom* a, PocketArcGeom* b);

// Derivative series at one parameter, index j holding the j-th derivative.
// Of (x / w, y / w) from the homogeneous (x, y, w)_0..k.
int PocketRationalDerivatives(const double (*homogeneous)[3], int k, PocketPoint* out);
// Value, first and second derivative of three quadratics c0 + c1 t + c2 t^2.
void PocketQuadraticDerivatives(const double (*coefficients)[3], double t, int k, double (*out)[3]);
// Of the speed |D| from the derivatives D_0..k of a curve's first
// derivative; binomial holds rows of (k + 1) values (PocketBinomialRows).
int PocketSpeedDerivatives(const PocketPoint* d, const double* binomial, int k, double* out);
// Of the right-hand unit normal from the curve's derivatives P_0..k+1.
int PocketNormalDerivatives(const PocketPoint* p, int k, PocketPoint* out);
// Of the offset curve at distance d to the right.
int PocketOffsetDerivatives(const PocketPoint* p, double d, int k, PocketPoint* out);
// Grows the box by the last span (its end point and axis extremes).
int PocketPolylineGeomLastSpanBox(const PocketPolylineGeom* polyline, PocketBox* box);

// Adds a hit unless one of the last count hits shares t1 or t2 with it
// (within PocketEpsilon); an overlap end then passes its type on. 1 when added.
int PocketAddHitUnique(PocketList* hits, int count, const PocketParam* t1, const PocketParam* t2,
                       const PocketPoint* point, int type);

}  // namespace tessarina
