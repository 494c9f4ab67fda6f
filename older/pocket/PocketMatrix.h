/*
 * Matrix functions write into storage the caller supplies and, where they answer a pointer, give
 * it back so calls can be chained; null marks a missing argument or a degenerate case. Element
 * transforms work in place and refresh the element's box, on which PocketElementHitsInRange relies
 * to drop distant pairs early. The CopyWith functions leave their source alone and return a new
 * element for the caller to own. Intersection has two stages: raw hits on the whole geometries,
 * then a filter by each element's start and end.
 */
#pragma once
// 2D affine matrices, element transforms, near-point tests, copies with a
// range, and the raw element/element intersection dispatch.

#include "older/pocket/PocketIntersect.h"

namespace tessarina {

// x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5.
struct PocketMatrix {
    // The third row is implied as 0, 0, 1, so m[2] and m[5] are the translation.
    double m[6];
};

PocketMatrix* PocketNewMatrix();
void PocketFreeMatrix(PocketMatrix* matrix);
PocketMatrix* PocketMatrixIdentity(PocketMatrix* matrix);
PocketMatrix* PocketMatrixCopy(const PocketMatrix* from, PocketMatrix* to);
PocketPoint* PocketMatrixApply(const PocketPoint* p, const PocketMatrix* matrix, PocketPoint* out);
PocketPoint* PocketMatrixApplyLinear(const PocketPoint* v, const PocketMatrix* matrix,
                                     PocketPoint* out);
PocketPoint* PocketMatrixTranslation(const PocketMatrix* matrix, PocketPoint* out);
double PocketMatrixDeterminant(const PocketMatrix* matrix);
// Holds for rotations, even scalings, mirrors and their products, within a relative tolerance.
int PocketMatrixIsSimilarity(const PocketMatrix* matrix);
int PocketMatrixPreservesOrientation(const PocketMatrix* matrix);
// out = b after a; out may be a or b.
PocketMatrix* PocketMatrixMultiply(const PocketMatrix* a, const PocketMatrix* b, PocketMatrix* out);
PocketMatrix* PocketMatrixTranslate(const PocketPoint* v, PocketMatrix* out);
PocketMatrix* PocketMatrixRotation(const PocketPoint* centre, double angle, PocketMatrix* out);
PocketMatrix* PocketMatrixRotationCS(const PocketPoint* centre, double c, double s,
                                     PocketMatrix* out);
PocketMatrix* PocketMatrixScaling(const PocketPoint* centre, double sx, double sy,
                                  PocketMatrix* out);
PocketMatrix* PocketMatrixMirrorLine(const double line[4], PocketMatrix* out);
// n must be a unit vector; PocketMatrixMirrorLine normalises its own.
PocketMatrix* PocketMatrixMirror(const PocketPoint* p, const PocketPoint* n, PocketMatrix* out);
PocketMatrix* PocketMatrixToFrame(const PocketPoint* origin, const PocketPoint* u,
                                  const PocketPoint* v, PocketMatrix* out);
// out may be the input matrix; it is unchanged when null is returned.
PocketMatrix* PocketMatrixInverse(const PocketMatrix* matrix, PocketMatrix* out);
// b is cyclic: shift moves the partner of a[0] and may be negative.
int PocketMatrixFit(const PocketPoint* a, const PocketPoint* b, int n, int shift,
                    PocketMatrix* out);
// The system's nine values by columns.
int PocketSolve3x3(const double system[9], const double rhs[3], double out[3]);

// ---- elements -------------------------------------------------------------------

PocketElement* PocketElementTranslate(PocketElement* e, const PocketPoint* v);
PocketElement* PocketElementRotate(PocketElement* e, const PocketPoint* centre, double angle);
// c and s are the cosine and sine of one angle.
PocketElement* PocketElementRotateCS(PocketElement* e, const PocketPoint* centre, double c,
                                     double s);
PocketElement* PocketElementScale(PocketElement* e, const PocketPoint* centre, double s);
PocketElement* PocketElementMirrorLine(PocketElement* e, const double line[4]);
PocketElement* PocketElementMirror(PocketElement* e, const PocketPoint* p, const PocketPoint* n);
PocketElement* PocketElementTransform(PocketElement* e, const PocketMatrix* matrix);
// param and distance may be null.
int PocketElementNearest(const PocketElement* e, const PocketPoint* p, double tolerance,
                         PocketParam* param, double* distance);
// Answers 1 on success; out must be a different element that owns no geometry yet.
int PocketElementCopyInto(const PocketElement* e, PocketElement* out);
PocketElement* PocketElementCopyWithStart(const PocketElement* e, const PocketParam* start);
PocketElement* PocketElementCopyWithEnd(const PocketElement* e, const PocketParam* end);
PocketElement* PocketElementCopyWithRange(const PocketElement* e, const PocketParam* start,
                                          const PocketParam* end);
PocketElement* PocketElementCopyWithStartT(const PocketElement* e, double t);
PocketElement* PocketElementCopyWithEndT(const PocketElement* e, double t);
PocketElement* PocketElementCopyWithRangeT(const PocketElement* e, double a, double b);

// Answered instead of a count when both arguments are the same element.
constexpr int kPocketSameElement = -25;
// Answered when either element is neither a line nor an arc, as with a polyline.
constexpr int kPocketUnsupportedKinds = -4;
// Params 1 always belong to a.
int PocketElementRawHits(const PocketElement* a, const PocketElement* b, PocketRawHits* out);
// The raw hits inside both ranges, each kept with its params, point, type
// and near-tangent flag.
int PocketElementHitsInRange(const PocketElement* a, const PocketElement* b, PocketRawHits* out);

}  // namespace tessarina
