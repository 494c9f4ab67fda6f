/*
 * Keeps a drawing element's defining points and derives the rest from them: solved arc data, box,
 * key-point nodes and a Bezier's segment boxes. Clicks arrive through AddPoint, which finishes a
 * line or arc by itself, while the setters take known geometry. Solved arcs and circles hold
 * start, centre, end in points and repeat the centre in arc.centre. Rebuild makes box and nodes
 * and files the element in the drawing's intersection database. Only finishing a line or arc calls
 * it here, so after other changes the caller has to.
 */
#include "companion/document/CadObject.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/kernel/BezierNearest.h"
#include "companion/kernel/CircumCentre.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// The result lies between -pi and pi, so code comparing two of these angles has to allow for the
// jump at half a turn.
double Angle(const GLPoint& p, const GLPoint& c)
{
    return std::atan2(p.y - c.y, p.x - c.x);
}

// zarn::Grow over the point in the plane, its z and w taken as 0.
void GrowPlane(GLBounds& b, const GLPoint& p)
{
    zarn::Grow(b, GLPoint(p.x, p.y, 0.0, 0.0));
}

}  // namespace

double VectorAngle(double x, double y)
{
    // acos only covers 0 to pi, so the sign of y picks the half: (0, -1) gives -pi/2, which the
    // added turn makes 3 pi/2. The fmod brings a full turn back to 0. A zero vector divides 0 by 0
    // and yields NaN.
    const double s = y > 0.0 ? 1.0 : -1.0;
    return std::fmod(std::acos(x / std::sqrt(x * x + y * y)) * s + kTwoPi, kTwoPi);
}

int ElementIds::at(size_t i) const
{
    if (i >= m_Size) throw std::out_of_range("ElementIds::at");
    return data()[i];
}

void ElementIds::Assign(const int* ids, size_t count)
{
    if (count > m_Capacity) {
        // Emptied first so that Grow does not copy ids about to be overwritten. The source must
        // not lie in this list's own block, which Grow frees.
        m_Size = 0;
        Grow(count);
    }
    std::copy(ids, ids + count, data());
    m_Size = static_cast<std::uint32_t>(count);
}

// The inline ids and the heap pointer share storage, so the ids are copied out before m_Heap is
// written. m_Capacity changes last because OnHeap reads it to tell which of the two is live; the
// new capacity must therefore exceed kInline. From push_back the first growth is 2 to 4.
void ElementIds::Grow(size_t capacity)
{
    int* grown = new int[capacity];
    std::copy(begin(), end(), grown);
    if (OnHeap()) delete[] m_Heap;
    m_Heap = grown;
    m_Capacity = static_cast<std::uint32_t>(capacity);
}

VCadObject::VCadObject() : layer(DocumentCurrentLayer()) {}

// The copy goes on the current layer, not on other's. CopyPointsFrom takes the arc data for
// circles and arcs only, so the last assignment covers the remaining kinds.
VCadObject::VCadObject(const VCadObject& other) : layer(DocumentCurrentLayer())
{
    kind = other.kind;
    CopyPointsFrom(other);
    arc = other.arc;
}

VCadObject::~VCadObject()
{
    if (g_bBulkEdit) {
        owner = nullptr;
        dbIds.clear();
        nodes.clear();
    } else {
        // An element without an owner is looked for in the document's drawing. The handle is
        // released on both paths.
        CDrawing* d = owner ? owner->drawing : DocumentDrawing();
        if (d) d->m_Intersector.RemoveObject(this);
    }
    zarn::ElementTable::Release(handle);
}

void VCadObject::Reset(int newKind)
{
    keep = false;
    points.clear();
    kind = newKind;
}

void VCadObject::Clear()
{
    kind = none;
    points.clear();
    keep = false;
}

// Unlike Clear this keeps the kind, so the same tool can collect its points afresh.
void VCadObject::ResetPoints()
{
    points.clear();
    keep = false;
    ClearViewToolStep();
}

void VCadObject::CopyPointsFrom(const VCadObject& other)
{
    points = other.points;
    if (other.kind == circle || other.kind == arcKind) arc = other.arc;
}

// Owner, layer, nodes and database ids stay this element's own. A Bezier's spline is brought up to
// date from the copied points, after arc is in place because its changedIndex takes part in the
// hand-over.
void VCadObject::CopyFrom(const VCadObject& other)
{
    points = other.points;
    kind = other.kind;
    keep = other.keep;
    arc = other.arc;
    box = other.box;
    if (kind == bezier) SyncSpline();
}

void VCadObject::AddPoint(const GLPoint& p)
{
    points.push_back({p, false});
    keep = true;
    // The size tests are for equality, so completion runs once, on the point that makes the count.
    // An arc's clicks arrive as start, end, point on the arc.
    if (kind == line && points.size() == 2) FinishLine();
    if (kind == arcKind && points.size() == 3) FinishArc();
}

// The index may run from 0 to the point count, the latter appending. No completion step runs.
void VCadObject::InsertPoint(int index, const GLPoint& p)
{
    points.insert(points.begin() + index, {p, false});
}

void VCadObject::FinishLine()
{
    const GLPoint s = points[0].point, e = points[1].point;
    lineLength = s.Distance(e);
    lineAngle = std::atan2(e.y - s.y, e.x - s.x);
    Rebuild();
}

// The outcome is left in arc.valid, and callers must test it before using the returned point.
GLPoint VCadObject::CircumCentre(const GLPoint& p0, const GLPoint& p1, const GLPoint& p2)
{
    GLPoint c;
    arc.valid = FloatCircumCentre(p0, p1, p2, false, c) ? 1 : 0;
    return c;
}

void VCadObject::SolveArcThrough(const GLPoint& t)
{
    if (points.size() < 2) {
        arc.valid = 0;
        return;
    }
    arc.centre = CircumCentre(points[0].point, points[1].point, t);
}

// Unwraps the angles so that t is within half a turn of s, and e within half a turn of t, then
// reads the direction from the sign of t minus s. With s at 170, t at -170 and e at -150 degrees,
// t becomes 190 and e 210: counter-clockwise, sweep 40.
void SweepThrough(const GLPoint& s, const GLPoint& e, const GLPoint& t, const GLPoint& c, bool& ccw,
                  double& sweep)
{
    const double as = Angle(s, c);
    double ae = Angle(e, c), at = Angle(t, c);
    if (at - as > kPi)
        at -= kTwoPi;
    else if (as - at > kPi)
        at += kTwoPi;
    if (ae - at > kPi)
        ae -= kTwoPi;
    else if (at - ae > kPi)
        ae += kTwoPi;
    if (at - as >= 0.0) {
        ccw = true;
        sweep = ae - as;
    } else {
        ccw = false;
        sweep = as - ae;
    }
    // Negative when e lies behind s in the chosen direction: s at 0, t at 10 and e at -20 degrees
    // give -20, hence 340.
    if (sweep < 0.0) sweep += kTwoPi;
}

void VCadObject::FinishArc()
{
    if (points.size() != 3) return;
    // Copied out because the slots are reordered below. Clicks (1, 0), (-1, 0), (0, 1) give centre
    // (0, 0), radius 1 and a counter-clockwise half turn, stored as (1, 0), (0, 0), (-1, 0).
    // Collinear clicks return early, still in click order.
    const GLPoint s = points[0].point, e = points[1].point, t = points[2].point;
    SolveArcThrough(t);
    if (!arc.valid) return;
    const GLPoint c = arc.centre;
    SweepThrough(s, e, t, c, arc.ccw, arc.sweep);
    arc.radius = s.Distance2D(c);
    points[2].point = e;
    points[1].point = c;
    Rebuild();
}

void VCadObject::UpdateArcFromPoints()
{
    if (kind != circle3Point || points.size() != 3) return;
    const GLPoint c = CircumCentre(points[0].point, points[1].point, points[2].point);
    if (!arc.valid) return;
    // SetCircle changes the kind to circle and replaces the three points, so a second call does
    // nothing.
    SetCircle(c, c.Distance2D(points[0].point));
}

// Needed after control points change: RebuildBezier takes its markers from the spline, not from
// points.
void VCadObject::SyncSpline()
{
    std::vector<GLPoint> controls;
    controls.reserve(points.size());
    for (const ElementPoint& p : points) controls.push_back(p.point);
    spline.FindChangedPoint(controls, arc.changedIndex);
}

void VCadObject::SetLine(GLPoint a, GLPoint b)
{
    kind = line;
    // Room for both ends at once: results of thousands of lines were paying
    // a second allocation and copy per line.
    points.reserve(points.size() + 2);
    if (!points.empty()) {
        // Appended to what is there, finished only if the first end makes two.
        AddPoint(a);
        AddPoint(b);
        return;
    }
    // A new line: AddPoint's steps for both ends, taken once.
    points.push_back({a, false});
    points.push_back({b, false});
    keep = true;
    FinishLine();
}

void VCadObject::SetArc(const GLPoint& start, const GLPoint& centre, const GLPoint& end,
                        double sweep, bool ccw)
{
    points = {{start, false}, {centre, false}, {end, false}};
    kind = arcKind;
    arc.centre = centre;
    keep = true;
    arc.radius = start.Distance2D(centre);
    arc.ccw = ccw;
    arc.sweep = sweep;
    arc.valid = 1;
}

// The circle starts and ends at its rightmost point: centre (10, 20) with radius 5 stores (15,
// 20), (10, 20), (15, 20).
void VCadObject::SetCircle(const GLPoint& centre, double radius)
{
    arc.radius = radius;
    arc.valid = 1;
    kind = circle;
    arc.ccw = true;
    arc.centre = centre;
    arc.sweep = kTwoPi;
    keep = true;
    const GLPoint on = centre + GLPoint(radius, 0.0, 0.0, 0.0);
    points = {{on, false}, {centre, false}, {on, false}};
}

void VCadObject::SetBezier(const std::vector<GLPoint>& controls)
{
    kind = bezier;
    points.clear();
    points.reserve(controls.size());
    for (const GLPoint& p : controls) points.push_back({p, false});
    SyncSpline();
    keep = true;
}

void VCadObject::SetPolyline(std::vector<GLPoint> run)
{
    kind = polyline;
    // Appended to the points already there, whereas SetBezier clears them first.
    for (const GLPoint& p : run) points.push_back({p, false});
    keep = true;
}

// Needs at least one point, as front() on an empty list is undefined.
void VCadObject::SetStartPoint(const GLPoint& p)
{
    points.front().point = p;
    RecentreArc();
}

void VCadObject::SetEndPoint(const GLPoint& p)
{
    points.back().point = p;
    RecentreArc();
}

// An arc keeps its sweep and direction when an end moves: its centre follows.
void VCadObject::RecentreArc()
{
    if (kind != arcKind) return;
    const GLPoint c = CalcArcCentre(points.front().point, points.back().point);
    // Both copies of the centre must agree: RebuildArc takes the box from points[1] and the centre
    // node from arc.centre.
    points[1].point = c;
    arc.centre = c;
}

GLPoint VCadObject::CalcArcCentre(const GLPoint& start, const GLPoint& end)
{
    if (arc.sweep == 0.0) arc.sweep = kTwoPi;
    // A full turn fits any centre at the right distance, so the ends cannot determine it and the
    // stored one stays.
    if (std::fabs(arc.sweep - kTwoPi) < 1e-5) return arc.centre;
    const double x1 = start.x, y1 = start.y, x2 = end.x, y2 = end.y;
    const double q = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // Coinciding ends have no chord to stand the arc on: keep the centre it has
    // rather than hand NaN to the boxes, the indexes and the file.
    if (q == 0.0) return arc.centre;
    // Half the chord and half the sweep give the radius, and d is the centre's distance from the
    // chord's middle. From (1, 0) to (0, 1) with a quarter turn, r is 1 and d about 0.707, so the
    // candidates either side are (0, 0) and (1, 1).
    const double r = q / 2.0 / std::sin(arc.sweep / 2.0);
    const double d = SafeSqrt(r * r - (q / 2.0) * (q / 2.0));
    const double mx = (x1 + x2) / 2.0, my = (y1 + y2) / 2.0;
    const GLPoint c1(mx + (y1 - y2) * d / q, my + (x2 - x1) * d / q, 0.0, 0.0);
    const GLPoint c2(mx - (y1 - y2) * d / q, my - (x2 - x1) * d / q, 0.0, 0.0);
    const double a1 = Angle(start, c1), a2 = Angle(end, c1);
    double through;
    if (arc.ccw)
        through = a1 > a2 ? kTwoPi - (a1 - a2) : a2 - a1;
    else
        through = a1 > a2 ? a1 - a2 : kTwoPi - (a2 - a1);
    // The candidate whose sweep in the stored direction matches wins. In that example
    // counter-clockwise measures a quarter turn about (0, 0) and keeps it; clockwise measures
    // three quarters there, so (1, 1) is taken.
    return std::fabs(arc.sweep - through) > 0.001 ? c2 : c1;
}

double VCadObject::CalcSweep() const
{
    const GLPoint c = points[1].point;
    const double a0 = Angle(points[0].point, c), a2 = Angle(points[2].point, c);
    // An end angle behind the start means the arc crosses the jump at pi: 170 to -170 degrees
    // counter-clockwise is 360 - 340 = 20.
    if (arc.ccw) return a2 < a0 ? kTwoPi - (a0 - a2) : a2 - a0;
    return a2 < a0 ? a0 - a2 : kTwoPi - (a2 - a0);
}

// A counter-clockwise sweep is given a little more slack than a clockwise one.
bool VCadObject::IsAngleInSweep(double a, double b, double q, bool ccw, double& t)
{
    // On success t is the fraction of the sweep from a to b; on failure it is not written.
    // Counter-clockwise, a > b means the arc crosses the jump at pi: from 170 to -170 degrees, q
    // at -175 becomes 185 and t is 15 / 20 = 0.75.
    if (ccw) {
        constexpr double slack = 0.001;
        if (a > b) {
            if (!(q >= a - slack || q <= b + slack)) return false;
            const double qq = q < a ? q + kTwoPi : q;
            t = (qq - a) / (kTwoPi - (a - b));
            return true;
        }
        if (!(a - slack <= q && q <= b + slack)) return false;
        t = (q - a) / (b - a);
        return true;
    }
    constexpr double slack = 0.0001;
    // Clockwise, a > b is the plain case: from 90 down to 0 degrees, q at 45 gives 0.5. Otherwise
    // the arc crosses the jump, and q above a is moved back a turn.
    if (a > b) {
        if (!(b - slack <= q && q <= a + slack)) return false;
        t = (a - q) / (a - b);
        return true;
    }
    if (!(q >= b - slack || q <= a + slack)) return false;
    const double qq = q > a ? q - kTwoPi : q;
    t = (a - qq) / (kTwoPi - (b - a));
    if (t < 0.0) t = 0.0;
    return true;
}

// Only the direction from the centre counts, not the distance, so p need not lie on the arc.
bool VCadObject::ArcContainsAngle(const GLPoint& p, double& t) const
{
    const GLPoint c = points[1].point;
    double f = 0.0;
    if (!IsAngleInSweep(Angle(points[0].point, c), Angle(points[2].point, c), Angle(p, c), arc.ccw,
                        f))
        return false;
    t = f;
    return true;
}

void VCadObject::Reverse()
{
    switch (kind) {
        case line:
            std::swap(points[0].point, points[1].point);
            break;
        case bezier:
            std::reverse(points.begin(), points.end());
            break;
        case arcKind:
            std::swap(points[0].point, points[2].point);
            // With the ends swapped, the flipped direction keeps the arc on the same path with the
            // same sweep.
            arc.ccw = !arc.ccw;
            break;
        default:
            break;
    }
}

GLPoint VCadObject::LinePointAtFraction(double f) const
{
    const GLPoint s = points[0].point, e = points[1].point;
    GLPoint unit = e - s;
    unit.Normalize();
    return s + (s.Distance2D(e) * f) * unit;
}

void VCadObject::Rebuild()
{
    if (!owner) return;
    nodes.clear();
    switch (kind) {
        case line:
            RebuildLine();
            break;
        case bezier:
            RebuildBezier();
            break;
        case circle:
            RebuildCircle();
            break;
        case arcKind:
            RebuildArc();
            break;
        case polyline:
            RebuildPolyline();
            break;
        default:
            break;
    }
    // The boxes are kept flat whichever kind was built.
    box.min.z = box.max.z = 0.0;
    // Filing comes after box and nodes are complete. While the drawing is serializing, only those
    // two are made.
    if (owner->drawing && !owner->drawing->m_bSerializing)
        owner->drawing->m_Intersector.AddObject(this);
    contourIndex = owner->index;
}

void VCadObject::RebuildLine()
{
    box.Reset();
    GrowPlane(box, points[0].point);
    GrowPlane(box, points[1].point);
    // One allocation for the five nodes: lines are most of a traced or
    // welded drawing's elements.
    nodes.reserve(nodes.size() + 5);
    nodes.emplace_back(points[0].point, nodeStart);
    nodes.emplace_back(points[1].point, nodeEnd);
    // LinePointAtFraction at a half and the quarters, with the direction and
    // length found once for all three.
    const GLPoint s = points[0].point, e = points[1].point;
    GLPoint unit = e - s;
    unit.Normalize();
    const double length = s.Distance2D(e);
    nodes.emplace_back(s + (length * 0.5) * unit, nodeMid);
    nodes.emplace_back(s + (length * 0.25) * unit, nodeQuarter);
    nodes.emplace_back(s + (length * 0.75) * unit, nodeQuarter);
}

void VCadObject::RebuildBezier()
{
    box.Reset();
    segmentBoxes.clear();
    const int count = GetPointCount();
    // Neighbouring pieces share a joint, so 7 points make 2 pieces, and fewer than 4 make none.
    for (int s = 0; 3 * s < count - 3; ++s) {
        const GLPoint ctrl[4] = {GetPoint(3 * s), GetPoint(3 * s + 1), GetPoint(3 * s + 2),
                                 GetPoint(3 * s + 3)};
        const GLBounds tight = BezierBounds(ctrl);
        GrowPlane(box, tight.min);
        GrowPlane(box, tight.max);
        // The element's box hugs the curve, but the segment box also takes in the handles and the
        // spline marker, which may lie well off the curve.
        GLBounds seg;
        for (const GLPoint& p : ctrl) zarn::Grow(seg, p);
        if (s < spline.GetNodeCount()) zarn::Grow(seg, spline.GetNode(s).m_Marker);
        segmentBoxes.push_back(seg);
    }
    // The end nodes below read the first and last point, which an empty list does not have.
    if (points.empty()) return;
    // One allocation for the ends, the handles and joints and the spline's nodes.
    nodes.reserve(nodes.size() + 2 + 3 * segmentBoxes.size() +
                  static_cast<size_t>(std::max(spline.GetNodeCount(), 0)));
    nodes.emplace_back(GetFirstPoint(), nodeStart);
    nodes.emplace_back(GetLastPoint(), nodeEnd);
    for (int s = 0; 3 * s < count - 3; ++s) {
        nodes.emplace_back(GetPoint(3 * s + 1), nodeHandle);
        nodes.emplace_back(GetPoint(3 * s + 2), nodeHandle);
        nodes.emplace_back(GetPoint(3 * s + 3), nodeJoint);
    }
    for (int k = 0; k < spline.GetNodeCount(); ++k)
        nodes.emplace_back(spline.GetNode(k).m_Marker, nodeSplineNode);
}

void VCadObject::RebuildCircle()
{
    const GLPoint c = arc.centre;
    const double r = arc.radius;
    // Taken from the arc data alone; points only supplies the centre node.
    box.min = GLPoint(c.x - r, c.y - r, 0.0, 0.0);
    box.max = GLPoint(c.x + r, c.y + r, 0.0, 0.0);
    if (points.size() > 1) nodes.emplace_back(points[1].point, nodeCentre);
    nodes.emplace_back(GLPoint(box.max.x, c.y, 0.0, 0.0), nodeEnd);
}

void VCadObject::RebuildArc()
{
    box.Reset();
    const GLPoint s = points[0].point, c = points[1].point, e = points[2].point;
    // Measured from the points rather than read from arc.radius, so the box follows the points as
    // they stand.
    const double r = e.Distance(c);
    const double a0 = Angle(s, c);
    double a1 = Angle(e, c);
    bool large;
    if (arc.ccw) {
        if (a1 < a0) a1 += kTwoPi;
        large = a1 - a0 > kPi;
    } else {
        double b0 = a0;
        if (a1 > b0) b0 += kTwoPi;
        large = b0 - a1 > kPi;
    }
    // Equal ends mean a full circle here. ArcBoundingBox would return just the single point for
    // them.
    if (s == e) {
        box.min = GLPoint(c.x - r, c.y - r, 0.0, 0.0);
        box.max = GLPoint(c.x + r, c.y + r, 0.0, 0.0);
    } else {
        ArcBoundingBox(s, e, r, r, 0.0, large, arc.ccw, &box);
    }
    nodes.emplace_back(s, nodeStart);
    nodes.emplace_back(e, nodeEnd);
    nodes.emplace_back(arc.centre, nodeCentre);
}

void VCadObject::RebuildPolyline()
{
    // An empty polyline keeps its former box and gets no nodes.
    if (points.empty()) return;
    box.Reset();
    for (const ElementPoint& p : points) GrowPlane(box, p.point);
    nodes.emplace_back(GetFirstPoint(), nodeStart);
    nodes.emplace_back(GetLastPoint(), nodeEnd);
}

// Endpoint to centre form of an elliptical arc, then the box of the two ends
// grown by each extreme of the ellipse that lies on the swept part.
void VCadObject::ArcBoundingBox(const GLPoint& start, const GLPoint& end, double rx, double ry,
                                double rotation, bool largeArc, bool sweep, GLBounds* out)
{
    GLBounds b;
    GrowPlane(b, start);
    GrowPlane(b, end);
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0 || (start.x == end.x && start.y == end.y)) {
        *out = b;
        return;
    }
    const double cp = std::cos(rotation), sp = std::sin(rotation);
    const double dx = (start.x - end.x) / 2.0, dy = (start.y - end.y) / 2.0;
    const double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
    // Above 1 the radii are too short to span the ends, so both grow by the same factor until they
    // just do: ends 10 apart with radius 3 give 25 / 9, and the radius becomes 5.
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double coef = SafeSqrt(num / den);
    // Two ellipses of this size pass through both ends; the two flags together choose on which
    // side the centre lies.
    if (largeArc == sweep) coef = -coef;
    const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
    const double cx = cp * cx1 - sp * cy1 + (start.x + end.x) / 2.0;
    const double cy = sp * cx1 + cp * cy1 + (start.y + end.y) / 2.0;
    const double theta1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    const double theta2 = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
    // Parameter distance from the start in the sweep's direction.
    auto along = [&](double t) {
        double d = sweep ? t - theta1 : theta1 - t;
        d = std::fmod(d, kTwoPi);
        if (d < 0.0) d += kTwoPi;
        return d;
    };
    const double span = along(theta2);
    auto at = [&](double t) {
        return GLPoint(cx + rx * cp * std::cos(t) - ry * sp * std::sin(t),
                       cy + rx * sp * std::cos(t) + ry * cp * std::sin(t), 0.0, 0.0);
    };
    // Parameters where the tilted ellipse's x and y stop changing; the opposite extremes lie pi
    // further on.
    const double tx = std::atan2(-ry * sp, rx * cp);
    const double ty = std::atan2(ry * cp, rx * sp);
    // For a unit circle swept counter-clockwise from -45 to 45 degrees, the extreme at 0 is 45
    // along a span of 90 and widens the box to x = 1, while the one at 90 is 135 along and is
    // skipped.
    for (double t : {tx, tx + kPi, ty, ty + kPi})
        if (along(t) <= span) GrowPlane(b, at(t));
    *out = b;
}
