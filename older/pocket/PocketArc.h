/*
 * Declares operations on pocket outline geometry in two layers: calls that take a PocketElement
 * with a PocketParam, and calls that take a bare arc, corner or line record with plain doubles.
 * Results travel through pointers supplied by the caller, while an int or pointer return tells
 * whether they can be used. The arc builders lean on the bare layer: they ask it for centre,
 * radius and straightness, and use its reversal to turn an end-tangent problem into a
 * start-tangent one. Ends and bulge fix the whole arc, so centre and radius are derived when
 * needed and cannot drift from the stored data.
 */
#pragma once
// Line and arc elements: arcs in bulge form (tan of a quarter of the included
// angle, positive counter-clockwise), evaluation, measures, boxes, trimming,
// reversal and rigid transforms. An arc element whose end parameter passes 1
// is a full circle: 1..2 runs over the stored arc's complement.

#include "older/pocket/Pocket.h"

namespace tessarina {

// Two ends and a bulge describe a straight piece and a curved one alike, with no centre at
// infinity to handle. A quarter turn has bulge tan(22.5 degrees), about 0.4142, and a half circle
// has 1. A whole turn would need tan(90 degrees), which is not finite, so one record cannot hold
// it and a circle is kept as a half circle plus a wider parameter range.
struct PocketArcGeom {
    PocketPoint p0;
    // Zero means the straight chord from p0 to p1. The sign belongs to the travel direction, so
    // exchanging the ends without negating the bulge describes a different arc.
    double bulge;
    PocketPoint p1;
    unsigned char point;  // the arc stands for its centre alone
};

// PocketCornerArc normalises both directions before using them, so their lengths carry no meaning
// there, but neither may be a zero vector. The radius is not part of the record; it is supplied
// when the corner is turned into an arc.
struct PocketCornerGeom {
    PocketPoint point;
    PocketPoint incoming;
    PocketPoint outgoing;
};

// ---- element operations ------------------------------------------------------

int PocketElementDerivatives(const PocketElement* e, const PocketParam* param, int count,
                             PocketPoint* out);
int PocketElementPointAt(const PocketElement* e, const PocketParam* param, PocketPoint* out);
int PocketElementTangentAt(const PocketElement* e, const PocketParam* param, PocketPoint* out);
int PocketElementEvaluate(const PocketElement* e, const PocketParam* param, PocketPoint* point,
                          PocketPoint* tangent);
double PocketElementTangentAngleAt(const PocketElement* e, const PocketParam* param);
int PocketElementStartPoint(const PocketElement* e, PocketPoint* out);
int PocketElementStartTangent(const PocketElement* e, PocketPoint* out);
int PocketElementStartPointTangent(const PocketElement* e, PocketPoint* point,
                                   PocketPoint* tangent);
double PocketElementStartTangentAngle(const PocketElement* e);
int PocketElementEndPoint(const PocketElement* e, PocketPoint* out);
int PocketElementEndTangent(const PocketElement* e, PocketPoint* out);
int PocketElementEndPointTangent(const PocketElement* e, PocketPoint* point, PocketPoint* tangent);
double PocketElementEndTangentAngle(const PocketElement* e);
int PocketElementMidParam(const PocketElement* e, PocketParam* out);
int PocketElementPointAtMid(const PocketElement* e, PocketPoint* out);
int PocketElementMidPointTangent(const PocketElement* e, int sense, PocketPoint* point,
                                 PocketPoint* tangent);
int PocketElementSample(const PocketElement* e, const PocketParam* from, const PocketParam* to,
                        int count, PocketPoint* points, PocketPoint* startTangent,
                        PocketPoint* endTangent);
int PocketElementUpdateBox(PocketElement* e);
int PocketElementListBox(const PocketList* elements, PocketBox* out);
int PocketElementListGrowBox(const PocketList* elements, PocketBox* box);
int PocketElementIsClosed(const PocketElement* e);
void PocketElementCopyTag(PocketElement* e, const PocketElement* from);
PocketElement* PocketElementSetStart(PocketElement* e, const PocketParam* param);
PocketElement* PocketElementSetEnd(PocketElement* e, const PocketParam* param);
PocketElement* PocketElementTrimStart(PocketElement* e, const PocketParam* param);
PocketElement* PocketElementTrimEnd(PocketElement* e, const PocketParam* param);
PocketElement* PocketElementTrim(PocketElement* e, const PocketParam* from, const PocketParam* to);
PocketElement* PocketElementSetStartT(PocketElement* e, double t);
PocketElement* PocketElementSetEndT(PocketElement* e, double t);
PocketElement* PocketElementSetRangeT(PocketElement* e, double a, double b);
int PocketElementNormalizeParam(const PocketElement* e, PocketParam* param);
PocketElement* PocketElementReverse(PocketElement* e);
int PocketElementParamSide(const PocketElement* e, double t);
int PocketElementParamInside(const PocketElement* e, double t);
int PocketElementParamSideOf(const PocketElement* e, const double* t);
int PocketElementParamInsideOf(const PocketElement* e, const double* t);
double PocketElementLength(const PocketElement* e);
double PocketElementLengthBetween(const PocketElement* e, const PocketParam* from,
                                  const PocketParam* to);
int PocketElementSpan(const PocketElement* e, PocketPoint* start, PocketPoint* end, double* bulge);

int PocketArcInfo(const PocketElement* e, PocketPoint* centre, double* radius, double* startAngle,
                  double* sweep, int* sense);
int PocketArcCenter(const PocketElement* e, PocketPoint* out);
int PocketArcRadius(const PocketElement* e, double* out);
int PocketArcDirection(const PocketElement* e, int* out);
int PocketArcStartAngle(const PocketElement* e, double* out);
int PocketArcSweep(const PocketElement* e, double* out);
int PocketArcAngleAt(const PocketElement* e, double t, double* out);
int PocketArcParamAt(const PocketElement* e, double angle, PocketParam* out);

// ---- arc geometry --------------------------------------------------------------
// t in 0..2 where the name does not say 01; 1..2 is the complement.

int PocketArcEvaluate(const PocketArcGeom* arc, double t, PocketPoint* point, PocketPoint* d1);
int PocketArcDerivatives(const PocketArcGeom* arc, double t, int count, PocketPoint* out);
int PocketArcDerivatives01(const PocketArcGeom* arc, double t, int count, PocketPoint* out);
int PocketArcCentreOf(const PocketArcGeom* arc, PocketPoint* out);
double PocketArcRadiusOf(const PocketArcGeom* arc);
double PocketArcEffectiveBulge(const PocketArcGeom* arc);
double PocketArcGeomStartAngle(const PocketArcGeom* arc);
int PocketArcDirectionOf(const PocketArcGeom* arc);
double PocketArcSweepOf(const PocketArcGeom* arc, double a, double b);
// fullCircle: the arc is the first half of a circle on 0..2.
double PocketArcAngleAtOf(const PocketArcGeom* arc, double t);
double PocketArcParamAtOf(const PocketArcGeom* arc, double angle, int fullCircle);
double PocketArcLength01(const PocketArcGeom* arc);
double PocketArcLength(const PocketArcGeom* arc, double a, double b);
// The result is a bare number with no way to report a refusal. PocketArcGeomCurvature wraps this
// call and turns away null and point-flagged arcs before it gets here.
double PocketArcCurvature(const PocketArcGeom* arc);
PocketPoint* PocketArcStartDirection(const PocketArcGeom* arc, PocketPoint* out);
PocketPoint* PocketArcEndDirection(const PocketArcGeom* arc, PocketPoint* out);
PocketArcGeom* PocketArcSub(const PocketArcGeom* arc, double a, double b, PocketArcGeom* out);
int PocketArcSubSpan(const PocketArcGeom* arc, double a, double b, PocketPoint* p0, PocketPoint* p1,
                     double* bulge);
int PocketArcSpanOf(const PocketArcGeom* arc, double a, double b, PocketPoint* p0, PocketPoint* p1,
                    double* bulge);
PocketArcGeom* PocketArcExtend(const PocketArcGeom* arc, double a, double b, PocketArcGeom* out);
int PocketArcSplitHalves(const PocketArcGeom* arc, PocketArcGeom* first, PocketArcGeom* second);
// PocketNewArcGeomEndTangent passes the same record as source and target, so the body has to read
// both ends before it writes either one.
PocketArcGeom* PocketArcReverseInto(const PocketArcGeom* arc, PocketArcGeom* out);
// The rest of a circle turns by 360 degrees less the arc's own angle, so its bulge has the
// reciprocal magnitude: 0.5 pairs with 2, and a half circle pairs with another half circle. A zero
// bulge has no finite partner.
PocketArcGeom* PocketArcComplement(const PocketArcGeom* arc, PocketArcGeom* out);
PocketArcGeom* PocketArcFlip(PocketArcGeom* arc);
PocketArcGeom* PocketArcFlipSense(PocketArcGeom* arc);
PocketArcGeom* PocketArcReverseCopy(const PocketArcGeom* arc, PocketArcGeom* out);
PocketArcGeom* PocketArcComplementCopy(const PocketArcGeom* arc, PocketArcGeom* out);
PocketArcGeom* PocketArcTranslate(PocketArcGeom* arc, const PocketPoint* v);
PocketArcGeom* PocketArcScale(PocketArcGeom* arc, double s, const PocketPoint* v);
PocketArcGeom* PocketArcRotate(PocketArcGeom* arc, const PocketPoint* centre, double c, double s);
// A reflection turns counter-clockwise travel into clockwise, so the sign of the bulge has to
// change along with the ends. Translation, rotation and uniform scaling leave the bulge alone,
// because it encodes only an angle.
PocketArcGeom* PocketArcMirror(PocketArcGeom* arc, const PocketPoint* o, const PocketPoint* n);
// Refuses a matrix that is not a similarity: the arc would not stay circular.
PocketArcGeom* PocketArcTransform(PocketArcGeom* arc, const double m[6]);

double PocketBulgeAngle(double w);
// Cutting the included angle in two maps w to w / (1 + sqrt(1 + w * w)), not to w / 2: a half
// circle with bulge 1 splits into quarter turns of about 0.4142.
double PocketHalfBulge(double w);
double PocketSubArcBulge(double w, double a, double b);
double PocketSubArcParam(double w, double c, double d, double u);
// Parameter and angle are not proportional on a rational quadratic. With equal end weights, t =
// 0.25 on a quarter turn lies near 21.6 degrees rather than 22.5, so angles must not be
// interpolated linearly in t.
double PocketBulgeAngleAtParam(double w, double t);
double PocketBulgeParamAtAngle(double w, double angle);
void PocketParamKnot(PocketParam* param);

// One arc, t in 0..1, point flag not looked at.
int PocketArcPointAt01(const PocketArcGeom* arc, double t, PocketPoint* point, PocketPoint* d1);
// The return value must be tested before the point is read; PocketArcGeomConcentric gives up when
// it is zero.
int PocketArcComputeCentre(const PocketArcGeom* arc, PocketPoint* out);
// A straight arc has no radius and yields a negative value, so callers test for a result above
// zero before dividing by it.
double PocketArcComputeRadius(const PocketArcGeom* arc);
int PocketArcComputeSense(const PocketArcGeom* arc);
double PocketArcComputeSweep(const PocketArcGeom* arc, double a, double b);
double PocketArcComputeAngleAt(const PocketArcGeom* arc, double t);
double PocketArcComputeParamAt(const PocketArcGeom* arc, double angle, int fullCircle);
int PocketArcRangeBox(const PocketArcGeom* arc, double a, double b, PocketBox* out);
int PocketArcBoxOfRange(const PocketArcGeom* arc, double a, double b, PocketBox* out);
void PocketArcGrowBoxByExtremes(const PocketArcGeom* arc, double a, double b, PocketBox* box);
// Parameters in 0..1 where the x (axis 0) or y (axis 1) derivative vanishes.
int PocketArcAxisRoots(const PocketArcGeom* arc, int axis, double roots[2]);
int PocketArcGeomInfo(const PocketArcGeom* arc, PocketPoint* end, PocketPoint* centre,
                      double* radius, double* startAngle, double* sweep, int* sense);
// PocketArcOffsetSafe needs this to tell a straight arc, whose radius is not positive either, from
// an arc that has shrunk to nothing.
int PocketArcIsStraight(const PocketArcGeom* arc);

// Homogeneous form: control points (x w, y w, w) of the rational quadratic.
void PocketArcMiddleControl(const PocketArcGeom* arc, double out[3]);
// With equal end weights the middle weight, relative to them, is (1 - w * w) / (1 + w * w) for
// bulge w. It falls to 0 at a half circle, where the middle control point runs off to infinity;
// keeping x and y multiplied by the weight leaves all three entries finite.
void PocketArcHomogeneous(const PocketArcGeom* arc, double control[3][3]);
int PocketArcHigherDerivatives(const PocketArcGeom* arc, double t, int count, PocketPoint* out);

// ---- corner points -------------------------------------------------------------

int PocketCornerDerivatives(const PocketCornerGeom* corner, double t, int count, PocketPoint* out);
int PocketCornerEvaluate(const PocketCornerGeom* corner, double t, PocketPoint* point,
                         PocketPoint* tangent);

// ---- line geometry -------------------------------------------------------------

PocketLineGeom* PocketNewLineGeom(const PocketPoint* p0, const PocketPoint* p1);
PocketLineGeom* PocketLineCopyInto(const PocketLineGeom* src, PocketLineGeom* dst);
int PocketLineBox(const PocketLineGeom* line, double a, double b, PocketBox* out);
int PocketLineDerivatives(const PocketLineGeom* line, double t, int count, PocketPoint* out);
int PocketLineEvaluate(const PocketLineGeom* line, double t, PocketPoint* point,
                       PocketPoint* tangent);
double PocketLineLength(const PocketLineGeom* line, double a, double b);
PocketLineGeom* PocketLineReverse(PocketLineGeom* line);
int PocketLineSpan(const PocketLineGeom* line, double a, double b, PocketPoint* p0, PocketPoint* p1,
                   double* bulge);
PocketLineGeom* PocketLineCopy(const PocketLineGeom* line);
PocketLineGeom* PocketLineSet(PocketLineGeom* line, const PocketPoint* p0, const PocketPoint* p1);
PocketLineGeom* PocketLineTranslate(PocketLineGeom* line, const PocketPoint* v);
PocketLineGeom* PocketLineScale(PocketLineGeom* line, double s, const PocketPoint* v);
PocketLineGeom* PocketLineMirror(PocketLineGeom* line, const PocketPoint* o, const PocketPoint* n);
PocketLineGeom* PocketLineRotate(PocketLineGeom* line, const PocketPoint* centre, double c,
                                 double s);
PocketLineGeom* PocketLineTransform(PocketLineGeom* line, const double m[6]);

}  // namespace tessarina
