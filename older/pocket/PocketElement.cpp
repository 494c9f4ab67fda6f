// Element operations by kind (line, arc, corner point), line geometry and
// corner points.
#include <cmath>
#include <utility>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketPolyline.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// Null for another kind, for a null element and for a missing geometry alike, so callers can test
// the kind and the pointer in one step.
const PocketLineGeom* LineOf(const PocketElement* e)
{
    return e && e->kind == PocketKindLine ? static_cast<const PocketLineGeom*>(e->geometry)
                                          : nullptr;
}

const PocketArcGeom* ArcOf(const PocketElement* e)
{
    return e && e->kind == PocketKindArc ? static_cast<const PocketArcGeom*>(e->geometry) : nullptr;
}

// An ordinary arc ends at t = 1 or before; only a circle's range runs on towards 2. The element
// must not be null.
bool IsFullCircle(const PocketElement* e)
{
    return e->end.t > 1.0 + PocketScale;
}

// The 0 is a placeholder: the knot that belongs to t depends on the kind and is filled in by
// PocketElementNormalizeParam.
PocketParam ParamOf(const PocketElement* e, double t)
{
    PocketParam p = {t, 0};
    PocketElementNormalizeParam(e, &p);
    return p;
}

}  // namespace

// ---- evaluation ---------------------------------------------------------------------

int PocketElementDerivatives(const PocketElement* e, const PocketParam* param, int count,
                             PocketPoint* out)
{
    // out must have room for count + 1 points: out[0] is the point itself and out[i] the i-th
    // derivative. A count of 0 asks for the point only.
    if (!e || !param || !out || !e->geometry || count < 0) return 0;
    switch (e->kind) {
        case PocketKindLine:
            return PocketLineDerivatives(static_cast<const PocketLineGeom*>(e->geometry), param->t,
                                         count, out);
        case PocketKindArc:
            return PocketArcDerivatives(static_cast<const PocketArcGeom*>(e->geometry), param->t,
                                        count, out);
        case PocketKindPolyline:
            return PocketPolylineGeomDerivatives(
                static_cast<const PocketPolylineGeom*>(e->geometry), param->t, count, out);
        case PocketKindCorner:
            return PocketCornerDerivatives(static_cast<const PocketCornerGeom*>(e->geometry),
                                           param->t, count, out);
        default:
            return 0;
    }
}

int PocketElementPointAt(const PocketElement* e, const PocketParam* param, PocketPoint* out)
{
    if (!out) return 0;
    return PocketElementDerivatives(e, param, 0, out);
}

int PocketElementTangentAt(const PocketElement* e, const PocketParam* param, PocketPoint* out)
{
    return PocketElementEvaluate(e, param, nullptr, out);
}

int PocketElementEvaluate(const PocketElement* e, const PocketParam* param, PocketPoint* point,
                          PocketPoint* tangent)
{
    // Evaluating into a local pair lets either output be null and leaves both untouched on
    // failure.
    PocketPoint d[2];
    if (!PocketElementDerivatives(e, param, 1, d)) return 0;
    if (point) *point = d[0];
    if (tangent) *tangent = d[1];
    return 1;
}

// 0.0 is also the answer when no tangent exists, so it cannot be told from a real angle of zero.
// Where that matters, ask for the tangent first.
double PocketElementTangentAngleAt(const PocketElement* e, const PocketParam* param)
{
    PocketPoint t;
    if (!PocketElementTangentAt(e, param, &t)) return 0.0;
    return PocketVectorAngle(&t);
}

int PocketElementStartPoint(const PocketElement* e, PocketPoint* out)
{
    return e ? PocketElementPointAt(e, &e->start, out) : 0;
}

int PocketElementStartTangent(const PocketElement* e, PocketPoint* out)
{
    return e ? PocketElementTangentAt(e, &e->start, out) : 0;
}

int PocketElementStartPointTangent(const PocketElement* e, PocketPoint* point, PocketPoint* tangent)
{
    return e ? PocketElementEvaluate(e, &e->start, point, tangent) : 0;
}

double PocketElementStartTangentAngle(const PocketElement* e)
{
    return e ? PocketElementTangentAngleAt(e, &e->start) : 0.0;
}

int PocketElementEndPoint(const PocketElement* e, PocketPoint* out)
{
    return e ? PocketElementPointAt(e, &e->end, out) : 0;
}

int PocketElementEndTangent(const PocketElement* e, PocketPoint* out)
{
    return e ? PocketElementTangentAt(e, &e->end, out) : 0;
}

int PocketElementEndPointTangent(const PocketElement* e, PocketPoint* point, PocketPoint* tangent)
{
    return e ? PocketElementEvaluate(e, &e->end, point, tangent) : 0;
}

double PocketElementEndTangentAngle(const PocketElement* e)
{
    return e ? PocketElementTangentAngleAt(e, &e->end) : 0.0;
}

int PocketElementMidParam(const PocketElement* e, PocketParam* out)
{
    if (!e || !out) return 0;
    // The middle of the parameter range, which on a polyline need not be the middle of its length.
    // The averaged knot survives only for kinds that normalizing leaves alone, such as corners.
    out->t = (e->start.t + e->end.t) / 2.0;
    out->knot = (e->start.knot + e->end.knot) / 2;
    return PocketElementNormalizeParam(e, out);
}

int PocketElementPointAtMid(const PocketElement* e, PocketPoint* out)
{
    PocketParam mid;
    return PocketElementMidParam(e, &mid) && PocketElementPointAt(e, &mid, out);
}

// A corner running from 0 to 1 fails here, because its tangent is defined only at the two ends;
// PocketElementPointAtMid still works for it.
int PocketElementMidPointTangent(const PocketElement* e, int sense, PocketPoint* point,
                                 PocketPoint* tangent)
{
    PocketParam mid;
    if (!PocketElementMidParam(e, &mid) || !PocketElementEvaluate(e, &mid, point, tangent)) {
        return 0;
    }
    // Only a sense of -1 turns the tangent round; any other value keeps the element's own
    // direction.
    if (tangent && sense == -1) PocketVectorNegate(tangent, tangent);
    return 1;
}

int PocketElementSample(const PocketElement* e, const PocketParam* from, const PocketParam* to,
                        int count, PocketPoint* points, PocketPoint* startTangent,
                        PocketPoint* endTangent)
{
    // Fewer than two points would leave no step to divide by, since the spacing uses count - 1.
    if (!e || !points || count < 2) return 0;
    const PocketParam a = from ? *from : e->start;
    const PocketParam b = to ? *to : e->end;
    for (int i = 0; i < count; ++i) {
        // The last point is the end parameter exactly, not a sum of steps.
        const double t = i == count - 1 ? b.t : a.t + (b.t - a.t) * i / (count - 1);
        // The given ends are used as they stand, knot included; only the inner points get a knot
        // derived from t. Five points over 0 to 1 lie at 0, 0.25, 0.5, 0.75 and 1, evenly spaced
        // in t rather than in length. On failure part of the array may already be written.
        const PocketParam p = i == 0 ? a : i == count - 1 ? b : ParamOf(e, t);
        if (!PocketElementPointAt(e, &p, &points[i])) return 0;
    }
    if (startTangent && !PocketElementTangentAt(e, &a, startTangent)) return 0;
    if (endTangent && !PocketElementTangentAt(e, &b, endTangent)) return 0;
    return 1;
}

// ---- boxes and ranges --------------------------------------------------------------------

int PocketElementUpdateBox(PocketElement* e)
{
    if (!e || !e->geometry) return 0;
    switch (e->kind) {
        case PocketKindLine:
            return PocketLineBox(static_cast<const PocketLineGeom*>(e->geometry), e->start.t,
                                 e->end.t, &e->box);
        case PocketKindArc:
            return PocketArcRangeBox(static_cast<const PocketArcGeom*>(e->geometry), e->start.t,
                                     e->end.t, &e->box);
        case PocketKindPolyline:
            return PocketPolylineGeomBox(static_cast<const PocketPolylineGeom*>(e->geometry),
                                         e->start.t, e->end.t, &e->box);
        case PocketKindCorner:
            PocketBoxFromPoint(&e->box, &static_cast<const PocketCornerGeom*>(e->geometry)->point);
            return 1;
        default:
            return 0;
    }
}

int PocketElementListBox(const PocketList* elements, PocketBox* out)
{
    if (!elements || !out) return 0;
    bool any = false;
    for (PocketNode* n = elements->head; n; n = n->next) {
        const auto* e = static_cast<const PocketElement*>(n->item);
        if (!e) continue;
        if (any) {
            PocketBoxAddBox(out, &e->box);
        } else {
            *out = e->box;
            any = true;
        }
    }
    return any;
}

// Unlike PocketElementListBox, this adds to what box already holds, so box must be valid on entry.
int PocketElementListGrowBox(const PocketList* elements, PocketBox* box)
{
    if (!elements || !box) return 0;
    bool any = false;
    for (PocketNode* n = elements->head; n; n = n->next) {
        const auto* e = static_cast<const PocketElement*>(n->item);
        if (!e) continue;
        PocketBoxAddBox(box, &e->box);
        any = true;
    }
    return any;
}

int PocketElementIsClosed(const PocketElement* e)
{
    if (!e) return 0;
    // A range shrunk to one parameter starts and ends at the same point and counts as closed for
    // every kind.
    if (std::fabs(e->end.t - e->start.t) <= PocketScale) return 1;
    if (e->kind == PocketKindArc) {
        // An arc is closed only as a full circle, with its range covering 0 to 2 within the
        // tolerance.
        return e->start.t <= PocketScale && e->end.t >= 2.0 - PocketScale;
    }
    if (e->kind == PocketKindPolyline) {
        PocketPoint a, b;
        // A polyline's parameters say nothing about closure, so its two end points are compared
        // instead.
        return PocketElementStartPoint(e, &a) && PocketElementEndPoint(e, &b) &&
               PocketPointsEqual(&a, &b);
    }
    return 0;
}

void PocketElementCopyTag(PocketElement* e, const PocketElement* from)
{
    if (e && from) e->tag = from->tag;
}

// Sets the start without comparing it with the end; PocketElementTrimStart is the variant that
// refuses to cross it.
PocketElement* PocketElementSetStart(PocketElement* e, const PocketParam* param)
{
    if (!e || !param) return nullptr;
    e->start = *param;
    PocketElementUpdateBox(e);
    return e;
}

PocketElement* PocketElementSetEnd(PocketElement* e, const PocketParam* param)
{
    if (!e || !param) return nullptr;
    e->end = *param;
    PocketElementUpdateBox(e);
    return e;
}

PocketElement* PocketElementTrimStart(PocketElement* e, const PocketParam* param)
{
    // A start equal to the end is allowed and leaves an empty range. On refusal the element is
    // unchanged.
    if (!e || !param || param->t > e->end.t) return nullptr;
    return PocketElementSetStart(e, param);
}

PocketElement* PocketElementTrimEnd(PocketElement* e, const PocketParam* param)
{
    if (!e || !param || param->t < e->start.t) return nullptr;
    return PocketElementSetEnd(e, param);
}

PocketElement* PocketElementTrim(PocketElement* e, const PocketParam* from, const PocketParam* to)
{
    if (!e) return nullptr;
    // The order is checked only when both ends are given, and before either is written, so a
    // refused call changes nothing. A single new end is not compared with the one that stays.
    if (from && to && from->t > to->t) return nullptr;
    if (from) e->start = *from;
    if (to) e->end = *to;
    PocketElementUpdateBox(e);
    return e;
}

PocketElement* PocketElementSetStartT(PocketElement* e, double t)
{
    if (!e) return nullptr;
    e->start = ParamOf(e, t);
    PocketElementUpdateBox(e);
    return e;
}

PocketElement* PocketElementSetEndT(PocketElement* e, double t)
{
    if (!e) return nullptr;
    e->end = ParamOf(e, t);
    PocketElementUpdateBox(e);
    return e;
}

PocketElement* PocketElementSetRangeT(PocketElement* e, double a, double b)
{
    // Equal limits are allowed. Both ends are written before the box is rebuilt, so it is computed
    // once and for the final range.
    if (!e || a > b) return nullptr;
    e->start = ParamOf(e, a);
    e->end = ParamOf(e, b);
    PocketElementUpdateBox(e);
    return e;
}

int PocketElementNormalizeParam(const PocketElement* e, PocketParam* param)
{
    if (!e || !param) return 0;
    switch (e->kind) {
        case PocketKindLine:
            // A straight line is a single piece, so its knot is 1 whatever t is. Corners fall to
            // the default and keep the knot they came with.
            param->knot = 1;
            break;
        case PocketKindArc:
        case PocketKindPolyline:
            PocketParamKnot(param);
            break;
        default:
            break;
    }
    return 1;
}

// Reverses the geometry in place and remaps the range so that the element still covers the same
// stretch. Kinds other than line and arc come back unchanged, and only a missing element or
// geometry gives null.
PocketElement* PocketElementReverse(PocketElement* e)
{
    if (!e || !e->geometry) return nullptr;
    if (e->kind == PocketKindLine) {
        PocketLineReverse(static_cast<PocketLineGeom*>(e->geometry));
    } else if (e->kind == PocketKindArc) {
        auto* arc = static_cast<PocketArcGeom*>(e->geometry);
        if (IsFullCircle(e)) {
            // The same circle from the same start in the other sense: t on
            // the old circle is 2 - t on the new one.
            PocketArcFlip(arc);
            // The old start is kept because it is overwritten before the new end needs it. A range
            // of 0.5 to 2 becomes 0 to 1.5.
            const double a = e->start.t;
            e->start.t = 2.0 - e->end.t;
            e->end.t = 2.0 - a;
            PocketElementUpdateBox(e);
            return e;
        }
        PocketArcReverseInto(arc, arc);
    } else {
        return e;
    }
    const double a = e->start.t;
    // With the geometry's ends exchanged, t becomes 1 - t, and the range limits change places to
    // stay in rising order: 0.2 to 0.7 becomes 0.3 to 0.8.
    e->start.t = 1.0 - e->end.t;
    e->end.t = 1.0 - a;
    PocketElementUpdateBox(e);
    return e;
}

// Tells whether t lies before (-1), within (0) or after (1) the range. Values less than
// PocketScale outside still count as within. A null element also gives 0, which is why
// PocketElementParamInside tests the pointer itself.
int PocketElementParamSide(const PocketElement* e, double t)
{
    if (!e) return 0;
    if (t <= e->start.t - PocketScale) return -1;
    if (t >= e->end.t + PocketScale) return 1;
    return 0;
}

int PocketElementParamInside(const PocketElement* e, double t)
{
    return e && PocketElementParamSide(e, t) == 0;
}

int PocketElementParamSideOf(const PocketElement* e, const double* t)
{
    // A null t gives 0, which here reads as within the range, whereas PocketElementParamInsideOf
    // answers no for the same input.
    return t ? PocketElementParamSide(e, *t) : 0;
}

int PocketElementParamInsideOf(const PocketElement* e, const double* t)
{
    return t ? PocketElementParamInside(e, *t) : 0;
}

// ---- measures --------------------------------------------------------------------------------

namespace {

// Expects a to be no greater than b, since the line formula turns negative otherwise. Corners have
// no extent and yield 0. The callers check the geometry first, because the polyline branch does
// not.
double LengthOn(const PocketElement* e, double a, double b)
{
    if (const PocketLineGeom* line = LineOf(e)) return PocketLineLength(line, a, b);
    if (const PocketArcGeom* arc = ArcOf(e)) return PocketArcLength(arc, a, b);
    if (e && e->kind == PocketKindPolyline) {
        return PocketPolylineGeomLength(static_cast<const PocketPolylineGeom*>(e->geometry), a, b);
    }
    return 0.0;
}

}  // namespace

double PocketElementLength(const PocketElement* e)
{
    if (!e || !e->geometry) return 0.0;
    return LengthOn(e, e->start.t, e->end.t);
}

double PocketElementLengthBetween(const PocketElement* e, const PocketParam* from,
                                  const PocketParam* to)
{
    if (!e || !e->geometry) return 0.0;
    double a = from ? from->t : e->start.t;
    double b = to ? to->t : e->end.t;
    // The length does not depend on the direction asked for, so limits in the wrong order are
    // exchanged rather than refused.
    if (a > b) std::swap(a, b);
    return LengthOn(e, a, b);
}

// Describes the ranged part as two end points and a bulge. That form exists only for lines and
// arcs; polylines and corners return 0 with the outputs untouched.
int PocketElementSpan(const PocketElement* e, PocketPoint* start, PocketPoint* end, double* bulge)
{
    if (const PocketLineGeom* line = LineOf(e)) {
        return PocketLineSpan(line, e->start.t, e->end.t, start, end, bulge);
    }
    if (const PocketArcGeom* arc = ArcOf(e)) {
        return PocketArcSpanOf(arc, e->start.t, e->end.t, start, end, bulge);
    }
    return 0;
}

// ---- arc element queries ----------------------------------------------------------------------

int PocketArcCenter(const PocketElement* e, PocketPoint* out)
{
    const PocketArcGeom* arc = ArcOf(e);
    return arc && out ? PocketArcCentreOf(arc, out) : 0;
}

int PocketArcRadius(const PocketElement* e, double* out)
{
    const PocketArcGeom* arc = ArcOf(e);
    if (!arc || !out) return 0;
    *out = PocketArcRadiusOf(arc);
    return 1;
}

int PocketArcDirection(const PocketElement* e, int* out)
{
    const PocketArcGeom* arc = ArcOf(e);
    if (!arc || !out) return 0;
    *out = PocketArcDirectionOf(arc);
    return 1;
}

int PocketArcStartAngle(const PocketElement* e, double* out)
{
    const PocketArcGeom* arc = ArcOf(e);
    if (!arc || !out) return 0;
    // An arc collapsed to a point has no direction from its centre, so the angle is fixed at 0
    // before any centre is computed.
    if (arc->point) {
        *out = 0.0;
        return 1;
    }
    PocketPoint c, p, v;
    // The angle is measured at the element's own start parameter, not at the start of the
    // underlying arc, so trimming the start changes the result.
    if (!PocketArcComputeCentre(arc, &c) || !PocketArcEvaluate(arc, e->start.t, &p, nullptr)) {
        return 0;
    }
    PocketVectorSub(&p, &c, &v);
    if (!PocketNormalizeL1(&v, &v)) v = {0.0, 0.0};
    *out = PocketAngleOf(v.y, v.x);
    return 1;
}

int PocketArcSweep(const PocketElement* e, double* out)
{
    const PocketArcGeom* arc = ArcOf(e);
    if (!arc || !out) return 0;
    *out = PocketArcSweepOf(arc, e->start.t, e->end.t);
    return 1;
}

int PocketArcAngleAt(const PocketElement* e, double t, double* out)
{
    const PocketArcGeom* arc = ArcOf(e);
    if (!arc || !out) return 0;
    *out = PocketArcAngleAtOf(arc, t);
    return 1;
}

int PocketArcParamAt(const PocketElement* e, double angle, PocketParam* out)
{
    const PocketArcGeom* arc = ArcOf(e);
    if (!arc || !out) return 0;
    // The arc geometry does not know how far the element runs, so it has to be told whether this
    // element goes round the full circle.
    out->t = PocketArcParamAtOf(arc, angle, IsFullCircle(e));
    PocketParamKnot(out);
    return 1;
}

// Any output may be null and is then skipped. The first query that fails ends the call, so earlier
// outputs can be filled although the result is 0.
int PocketArcInfo(const PocketElement* e, PocketPoint* centre, double* radius, double* startAngle,
                  double* sweep, int* sense)
{
    if (!ArcOf(e)) return 0;
    if (centre && !PocketArcCenter(e, centre)) return 0;
    if (radius && !PocketArcRadius(e, radius)) return 0;
    if (startAngle && !PocketArcStartAngle(e, startAngle)) return 0;
    if (sweep && !PocketArcSweep(e, sweep)) return 0;
    if (sense && !PocketArcDirection(e, sense)) return 0;
    return 1;
}

// ---- corner points -----------------------------------------------------------------------------

int PocketCornerDerivatives(const PocketCornerGeom* corner, double t, int count, PocketPoint* out)
{
    if (!corner || !out || count < 0) return 0;
    // The point is the same for every t, so with a count of 0 any t succeeds.
    out[0] = corner->point;
    if (count == 0) return 1;
    // A corner has two directions at one place: near t = 0 the incoming one applies and near t = 1
    // the outgoing one. At 0.5 neither holds, so a request for the tangent fails although out[0]
    // has been written.
    if (std::fabs(t) <= PocketScale) {
        out[1] = corner->incoming;
    } else if (std::fabs(t - 1.0) <= PocketScale) {
        out[1] = corner->outgoing;
    } else {
        return 0;
    }
    for (int i = 2; i <= count; ++i) out[i] = {0.0, 0.0};
    return 1;
}

int PocketCornerEvaluate(const PocketCornerGeom* corner, double t, PocketPoint* point,
                         PocketPoint* tangent)
{
    PocketPoint d[2];
    // The tangent is requested even if the caller passed null for it, so a t between the two ends
    // fails even when only the point is wanted.
    if (!PocketCornerDerivatives(corner, t, 1, d)) return 0;
    if (point) *point = d[0];
    if (tangent) *tangent = d[1];
    return 1;
}

// ---- line geometry --------------------------------------------------------------------------

PocketLineGeom* PocketNewLineGeom(const PocketPoint* p0, const PocketPoint* p1)
{
    if (!p0 || !p1) return nullptr;
    PocketLineGeom* line = PocketAllocLine();
    // The points were checked above, so PocketLineSet cannot refuse here and the new block cannot
    // be lost.
    return line ? PocketLineSet(line, p0, p1) : nullptr;
}

PocketLineGeom* PocketLineCopyInto(const PocketLineGeom* src, PocketLineGeom* dst)
{
    if (!src || !dst) return nullptr;
    *dst = *src;
    return dst;
}

int PocketLineBox(const PocketLineGeom* line, double a, double b, PocketBox* out)
{
    if (!line || !out) return 0;
    PocketPoint pa, pb;
    PocketLerp(&line->p0, &line->p1, a, &pa);
    PocketLerp(&line->p0, &line->p1, b, &pb);
    // On a straight line the two ends of the range bound everything between them, and a box built
    // by adding points does not need them in any order.
    PocketBoxFromPoint(out, &pa);
    PocketBoxAddPoint(out, &pb);
    return 1;
}

int PocketLineDerivatives(const PocketLineGeom* line, double t, int count, PocketPoint* out)
{
    if (!line || !out || count < 0) return 0;
    PocketLerp(&line->p0, &line->p1, t, &out[0]);
    // The first derivative is the full vector from p0 to p1, not a unit vector, and is the same at
    // every t. Higher derivatives are zero.
    if (count >= 1) PocketVectorSub(&line->p1, &line->p0, &out[1]);
    for (int i = 2; i <= count; ++i) out[i] = {0.0, 0.0};
    return 1;
}

int PocketLineEvaluate(const PocketLineGeom* line, double t, PocketPoint* point,
                       PocketPoint* tangent)
{
    if (!line) return 0;
    if (point) PocketLerp(&line->p0, &line->p1, t, point);
    if (tangent) PocketVectorSub(&line->p1, &line->p0, tangent);
    return 1;
}

double PocketLineLength(const PocketLineGeom* line, double a, double b)
{
    if (!line) return 0.0;
    // t runs evenly along the line, so a range takes its share of the full length: 10 units from
    // 0.2 to 0.7 give 5. The result is negative if b is less than a.
    return PocketDistance(&line->p0, &line->p1) * (b - a);
}

// What was at t is now at 1 - t. An element that uses this geometry must remap its range, as
// PocketElementReverse does.
PocketLineGeom* PocketLineReverse(PocketLineGeom* line)
{
    if (!line) return nullptr;
    std::swap(line->p0, line->p1);
    return line;
}

int PocketLineSpan(const PocketLineGeom* line, double a, double b, PocketPoint* p0, PocketPoint* p1,
                   double* bulge)
{
    if (!line) return 0;
    if (p0) PocketLerp(&line->p0, &line->p1, a, p0);
    if (p1) PocketLerp(&line->p0, &line->p1, b, p1);
    // A bulge of zero marks the span as straight.
    if (bulge) *bulge = 0.0;
    return 1;
}

PocketLineGeom* PocketLineCopy(const PocketLineGeom* line)
{
    return line ? PocketNewLineGeom(&line->p0, &line->p1) : nullptr;
}

// Neither point may be the line's own opposite end: p0 is overwritten before *p1 is read, so
// passing the ends crossed over would make both equal. PocketLineReverse swaps them instead.
PocketLineGeom* PocketLineSet(PocketLineGeom* line, const PocketPoint* p0, const PocketPoint* p1)
{
    if (!line || !p0 || !p1) return nullptr;
    line->p0 = *p0;
    line->p1 = *p1;
    return line;
}

PocketLineGeom* PocketLineTranslate(PocketLineGeom* line, const PocketPoint* v)
{
    if (!line || !v) return nullptr;
    PocketVectorAdd(&line->p0, v, &line->p0);
    PocketVectorAdd(&line->p1, v, &line->p1);
    return line;
}

// Scales about the origin and then shifts by v: with s = 2 and v = (1, 0), the point (3, 4)
// becomes (7, 8). To keep a point q fixed, pass v = (1 - s) q.
PocketLineGeom* PocketLineScale(PocketLineGeom* line, double s, const PocketPoint* v)
{
    if (!line || !v) return nullptr;
    line->p0 = {s * line->p0.x + v->x, s * line->p0.y + v->y};
    line->p1 = {s * line->p1.x + v->x, s * line->p1.y + v->y};
    return line;
}

// The end points keep their roles, so the direction from p0 to p1 is mirrored with them and the
// parameter range of an element stays valid.
PocketLineGeom* PocketLineMirror(PocketLineGeom* line, const PocketPoint* o, const PocketPoint* n)
{
    if (!line || !o || !n) return nullptr;
    PocketMirrorPoint(&line->p0, o, n, &line->p0);
    PocketMirrorPoint(&line->p1, o, n, &line->p1);
    return line;
}

PocketLineGeom* PocketLineRotate(PocketLineGeom* line, const PocketPoint* centre, double c,
                                 double s)
{
    if (!line || !centre) return nullptr;
    PocketRotatePointCS(&line->p0, centre, c, s, &line->p0);
    PocketRotatePointCS(&line->p1, centre, c, s, &line->p1);
    return line;
}

PocketLineGeom* PocketLineTransform(PocketLineGeom* line, const double m[6])
{
    if (!line || !m) return nullptr;
    auto map = [&](PocketPoint& p) {
        // m holds two rows of three, with the shift in m[2] and m[5]. Both coordinates are
        // computed before p is assigned, so the new y still uses the old x. With {0, -1, 5, 1, 0,
        // 0}, the point (2, 3) becomes (2, 2).
        p = {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
    };
    map(line->p0);
    map(line->p1);
    return line;
}

}  // namespace tessarina
