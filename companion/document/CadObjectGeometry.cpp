// What the rest of the companion asks of one element: distances, lengths,
// points along it, splits and conversion to Bezier curves.
#include <algorithm>
#include <array>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/PositionAlongObject.h"
#include "companion/kernel/BezierNearest.h"
#include "companion/kernel/SplitCubicAt.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
// The flattening a Bezier is measured by when the drawing pass left none.
constexpr double kOwnFlatTolerance = 0.01;

// The point comes first and the centre second: the result is the direction from c to p, between
// -pi and pi. Two such angles jump by a full turn across the negative x axis, so code comparing
// them has to unwrap them first.
double Angle(const GLPoint& p, const GLPoint& c)
{
    return std::atan2(p.y - c.y, p.x - c.x);
}

GLPoint OnCircle(const GLPoint& c, double r, double a)
{
    return GLPoint(c.x + r * std::cos(a), c.y + r * std::sin(a), 0.0, 0.0);
}

double RunLength(const std::vector<GLPoint>& run)
{
    double sum = 0.0;
    for (size_t i = 1; i < run.size(); ++i) sum += run[i - 1].Distance2D(run[i]);
    return sum;
}

// Nearest point of the segment s..e; a zero-length segment answers its start.
double SegmentDistance(const GLPoint& q, const GLPoint& s, const GLPoint& e, GLPoint* nearest)
{
    const GLPoint d = e - s;
    const double l2 = static_cast<float>(d.x * d.x + d.y * d.y + d.z * d.z);
    // The float cast above also sends lengths whose square is too small for a float here, which
    // keeps the division below from blowing up. nearest is not written on this path;
    // DistanceToPolyline seeds its n with the segment's start for that reason.
    if (l2 == 0.0) return q.Distance2D(s);
    const GLPoint v = q - s;
    // The clamp holds the foot on the segment: for a segment from x = 0 to 10 and q above x = 13,
    // t falls from 1.3 to 1 and the end point answers.
    const double t = std::clamp((v.x * d.x + v.y * d.y + v.z * d.z + v.w * d.w) / l2, 0.0, 1.0);
    *nearest = s + t * d;
    nearest->w = s.w + t * d.w;
    return q.Distance2D(*nearest);
}

// There is no range check: first + 3 must be a valid index, which both callers secure from the
// point count.
void Controls(const VCadObject& e, int first, GLPoint out[4])
{
    for (int i = 0; i < 4; ++i) out[i] = e.GetPoint(first + i);
}

}  // namespace

// Dispatches by kind, and segment matters to the Bezier search alone. A kind without a distance
// answers -1 and leaves nearest as it was, so a caller has to rule out negatives before looking
// for the smallest distance.
double VCadObject::DistanceTo(const GLPoint& q, GLPoint* nearest, int segment) const
{
    switch (kind) {
        case line:
            return DistanceToLine(q, nearest);
        case bezier:
            return DistanceToBezier(q, nearest, segment);
        case circle:
            return DistanceToCircle(q, nearest);
        case arcKind:
            return DistanceToArc(q, nearest);
        case polyline:
            return DistanceToPolyline(q, nearest);
        default:
            return -1.0;
    }
}

double VCadObject::DistanceToLine(const GLPoint& q, GLPoint* nearest) const
{
    return SegmentDistance(q, GetFirstPoint(), GetLastPoint(), nearest);
}

// The foot lies on the ray from the centre through q. With q on the centre atan2 gives 0, so the
// point at angle 0 answers, one radius away.
double VCadObject::DistanceToCircle(const GLPoint& q, GLPoint* nearest) const
{
    *nearest = OnCircle(arc.centre, arc.radius, Angle(q, arc.centre));
    return q.Distance2D(*nearest);
}

double VCadObject::DistanceToArc(const GLPoint& q, GLPoint* nearest) const
{
    const GLPoint s = GetPoint(0), c = GetPoint(1), e = GetPoint(2);
    // The radius is taken from the end point and the stored centre, so it holds even when
    // arc.radius has not caught up with an edit.
    const double r = e.Distance(c);
    const double as = Angle(s, c);
    double ae = Angle(e, c), aq = Angle(q, c);
    // Brings aq within half a turn of the start angle, then ae within half a turn of aq. With as =
    // 3.0 and aq = -3.0 the difference is -6.0, so aq becomes about 3.28, just past the start.
    if (aq - as > kPi) aq -= kTwoPi;
    if (aq - as < -kPi) aq += kTwoPi;
    if (ae - aq > kPi) ae -= kTwoPi;
    if (ae - aq < -kPi) ae += kTwoPi;
    const bool inside = arc.ccw ? (aq >= as || aq <= ae) : (aq <= as || aq >= ae);
    if (inside) *nearest = OnCircle(c, r, aq);
    return q.Distance2D(*nearest);
}

double VCadObject::DistanceToBezier(const GLPoint& q, GLPoint* nearest, int segment) const
{
    const int count = GetPointCount();
    if (count < 4) return 999999.0;
    double best = 999999.0;
    for (int s = 0; 3 * s < count - 3; ++s) {
        // A segment of -1 searches the whole curve, and so does a number past the last segment.
        // Seven points hold segments 0 and 1, and 7 / 3 = 2 is the first number treated as out of
        // range.
        if (segment != -1 && segment < count / 3 && s != segment) continue;
        GLPoint ctrl[4];
        Controls(*this, 3 * s, ctrl);
        double t = 0.0;
        const GLPoint p = NearestPointOnBezier(q, ctrl, t);
        const double d = p.Distance2D(q);
        if (d < best) {
            best = d;
            *nearest = p;
        }
    }
    return q.Distance2D(*nearest);
}

double VCadObject::DistanceToPolyline(const GLPoint& q, GLPoint* nearest) const
{
    // With fewer than two points, or with q farther away than this, 99999 comes back and nearest
    // stays untouched.
    double best = 99999.0;
    for (int i = 0; i + 1 < GetPointCount(); ++i) {
        GLPoint n = GetPoint(i);
        const double d = SegmentDistance(q, GetPoint(i), GetPoint(i + 1), &n);
        if (d < best) {
            best = d;
            *nearest = n;
        }
    }
    return best;
}

// Kinds without a case, polylines among them, answer -1 rather than 0, so the result cannot be
// summed unchecked.
double VCadObject::GetLength() const
{
    switch (kind) {
        case line:
            return GetFirstPoint().Distance(GetLastPoint());
        case circle:
            return arc.radius * kTwoPi;
        case arcKind:
            return std::fabs(GetPoint(0).Distance2D(arc.centre) * arc.sweep);
        case bezier:
            return BezierLength();
        default:
            return -1.0;
    }
}

// The drawing pass's flattening is 0 before the first frame and stale after an
// edit until the next one: measure a flattening of our own then, on a copy of
// the spline so the pass's tolerances stay as they were.
double VCadObject::BezierLength() const
{
    const int segments = spline.GetSegmentCount();
    // The drawing pass's runs count only if there is one for each spline segment and changedIndex
    // is -1, meaning no edit is pending.
    const bool current = !flatSegments.empty() &&
                         flatSegments.size() == static_cast<size_t>(segments) &&
                         arc.changedIndex == -1;
    if (current) {
        double sum = 0.0;
        for (const std::vector<GLPoint>& run : flatSegments) sum += RunLength(run);
        return sum;
    }
    CBezierSpline own = spline;
    own.SetTolerances(kOwnFlatTolerance, -0.999);
    return RunLength(own.FlattenAll());
}

// t runs from 0 at the start to 1 at the end. It is proportional to length on lines, circles and
// arcs, but on a Bezier each segment takes an equal share of t however long it is.
GLPoint VCadObject::GetPointAt(double t)
{
    switch (kind) {
        case line: {
            GLPoint unit = GetLastPoint() - GetFirstPoint();
            unit.Normalize();
            return GetFirstPoint() + (GetLength() * t) * unit;
        }
        case bezier: {
            const int k = (GetPointCount() - 1) / 3;
            // The spline can lag behind the points; PointAt is not asked for a segment the spline
            // does not hold.
            if (k <= 0 || spline.GetSegmentCount() < k) return GLPoint();
            const double u = t * k;
            // Seven points make k = 2, so t = 0.75 gives u = 1.5, the middle of segment 1. At t =
            // 1 the floor is 2, and the min turns that into segment 1 at parameter 1.
            const int s = std::min(static_cast<int>(std::floor(u)), k - 1);
            return spline.PointAt(s, u - s);
        }
        case circle:
            return OnCircle(arc.centre, arc.radius, kTwoPi * t);
        case arcKind: {
            const double a0 = Angle(GetPoint(0), arc.centre);
            const double a =
                arc.ccw ? a0 + std::fabs(t * arc.sweep) : a0 - std::fabs(t * arc.sweep);
            // Refreshes the stored radius from the start point, which is why this method is not
            // const.
            arc.radius = arc.centre.Distance2D(GetPoint(0));
            return OnCircle(arc.centre, arc.radius, a);
        }
        default:
            return GLPoint();
    }
}

// A Bezier leaves along its last handle; other kinds, arcs included, answer the chord from first
// to last point. The vector is not normalized.
GLPoint VCadObject::GetEndDirection() const
{
    if (points.empty()) return GLPoint();
    if (kind == bezier && GetPointCount() >= 2)
        return GetLastPoint() - GetPoint(GetPointCount() - 2);
    return GetLastPoint() - GetFirstPoint();
}

// Signed angle from the end direction to v, positive counter-clockwise, from the cross and dot
// products, so neither vector needs unit length. From (1, 0) to (0, 1) the products are 1 and 0,
// giving pi / 2.
double VCadObject::TurnAngleTo(const GLPoint& v) const
{
    if (GetPointCount() < 2) return 0.0;
    const GLPoint d = GetEndDirection();
    return std::atan2(d.x * v.y - d.y * v.x, d.x * v.x + d.y * v.y);
}

GLPoint VCadObject::GetStartDirection() const
{
    if (GetPointCount() < 2) return GLPoint();
    if (kind == arcKind && GetPointCount() >= 3) {
        // The tangent at the start: the radius turned a quarter in the arc's sense.
        const GLPoint r = GetPoint(0) - GetPoint(1);
        return arc.ccw ? GLPoint(-r.y, r.x, 0.0, 0.0) : GLPoint(r.y, -r.x, 0.0, 0.0);
    }
    if (kind == bezier) return GetPoint(1) - GetFirstPoint();
    return GetLastPoint() - GetFirstPoint();
}

double VCadObject::GetStartAngle(const GLPoint& v) const
{
    const GLPoint d = GetStartDirection();
    // Without this a zero direction could still yield an angle: for v = (-1, -1) the dot product
    // is negative zero, and atan2 would answer pi.
    if (d.x == 0.0 && d.y == 0.0) return 0.0;
    return std::atan2(d.x * v.y - d.y * v.x, d.x * v.x + d.y * v.y);
}

// One-way test: this element's end against the other's start. Elements lying end to end in
// different contours do not count as connected.
bool VCadObject::IsConnectedTo(const VCadObject* other) const
{
    return GetLastPoint().IsNear(other->GetFirstPoint(), 0.01) && owner == other->owner;
}

// Only circles and arcs are converted; other kinds are left as they are, and the answer is true on
// every path.
bool VCadObject::ToBezier()
{
    if (kind == circle) {
        const GLPoint c = arc.centre;
        // The factor is the handle length, per unit radius, with which a cubic closely follows a
        // quarter circle. Four quarters sharing their joints need 4 * 3 + 1 = 13 points, the last
        // repeating the first.
        const double r = arc.radius, k = 0.551915024494 * r;
        const double offsets[13][2] = {{r, 0},  {r, k},  {k, r},   {0, r},   {-k, r},
                                       {-r, k}, {-r, 0}, {-r, -k}, {-k, -r}, {0, -r},
                                       {k, -r}, {r, -k}, {r, 0}};
        points.clear();
        for (const auto& o : offsets) points.push_back({c + GLPoint(o[0], o[1], 0.0, 0.0), false});
    } else if (kind == arcKind) {
        const GLPoint c = arc.centre, s = GetPoint(0), e = GetPoint(2);
        arc.radius = s.Distance2D(c);
        double as = Angle(s, c), ae = Angle(e, c);
        // The angles must run in the arc's own sense. Counter-clockwise from 3.0 to -3.0, ae
        // becomes about 3.28 and the arc stays a short one; a clockwise arc has its start raised
        // instead.
        if (arc.ccw && ae < as) ae += kTwoPi;
        if (!arc.ccw && ae > as) as += kTwoPi;
        // A full-turn arc has its ends at one angle: its sweep says how far it goes.
        if (ae == as && arc.sweep != 0.0) ae = arc.ccw ? as + arc.sweep : as - arc.sweep;
        const auto pieces = ArcToBezierPieces(arc.radius, as, ae);
        if (pieces.empty()) return true;
        // The old points go only once there are pieces to replace them. Pieces are computed about
        // the origin, hence the added centre, and each starts where the previous ended, so only
        // its last three points are stored.
        points.clear();
        points.push_back({pieces.front()[0] + c, false});
        for (const auto& piece : pieces)
            for (int i = 1; i < 4; ++i)
                points.push_back({piece[static_cast<size_t>(i)] + c, false});
    } else {
        return true;
    }
    kind = bezier;
    SyncSpline();
    Rebuild();
    return true;
}

// Keeps the part up to p here and puts the rest into a new element behind it. Splits within the
// first or last twentieth of the arc are ignored.
void VCadObject::SplitArcAt(const GLPoint& p)
{
    double f = 0.0;
    if (!ArcContainsAngle(p, f) || f < 0.05 || f > 0.95) return;
    auto* b = new VCadObject;
    b->kind = arcKind;
    b->keep = true;
    // Must precede SetPoint(2, p): the copy still needs the old end point.
    b->CopyPointsFrom(*this);
    b->owner = owner;
    SetPoint(2, p);
    arc.sweep = CalcSweep();
    b->SetPoint(0, p);
    b->arc.sweep = b->CalcSweep();
    if (owner) owner->InsertObjectAfter(b, this);
    Rebuild();
    b->Rebuild();
    if (!owner) delete b;
}

void VCadObject::SplitBezierAt(const GLPoint& p)
{
    const int count = GetPointCount();
    if (count < 4) return;
    const int k = (count - 1) / 3;
    const double u = PositionAlongBezier(p, *this);
    // A split at either end changes nothing, and past the last segment there
    // are no control points to read.
    if (u <= 0.0 || u >= k) return;
    const int s = static_cast<int>(std::floor(u));
    const double t = u - s;
    const int i0 = 3 * s;
    GLPoint c[4];
    Controls(*this, i0, c);
    // The first four results overwrite the segment and the next one repeats the split point, so it
    // is skipped. Splitting a four-point curve rewrites points 0 to 3 and inserts at 4, 5 and 6;
    // seven points keep the 3k + 1 pattern.
    const std::array<GLPoint, 8> halves = SplitCubicAt(c, t);
    for (int i = 0; i < 4; ++i) SetPoint(i0 + i, halves[static_cast<size_t>(i)]);
    for (int i = 1; i < 4; ++i) InsertPoint(i0 + 3 + i, halves[static_cast<size_t>(4 + i)]);
    SyncSpline();
}

void VCadObject::SplitLineAt(const GLPoint& p)
{
    const double reach = 5.0 * ViewUnitsPerPixel();
    if (p.Distance2D(GetFirstPoint()) < reach || p.Distance2D(GetLastPoint()) < reach) return;
    auto* n = new VCadObject;
    // The new line reads the old end, so it has to be set before SetPoint moves that end to p.
    n->SetLine(p, GetLastPoint());
    SetPoint(1, p);
    Rebuild();
    if (owner)
        owner->InsertObjectAfter(n, this);
    else
        delete n;
}

// The curves must already meet: the other's point at the joint is dropped without comparing it.
// Prepending walks backwards because each insertion at 0 pushes the earlier ones along, which
// keeps the other's order.
void VCadObject::AppendBezier(const VCadObject& other, bool atEnd)
{
    const int n = other.GetPointCount();
    if (atEnd) {
        for (int i = 1; i < n; ++i) AddPoint(other.GetPoint(i));
    } else {
        for (int i = n - 2; i >= 0; --i) InsertPoint(0, other.GetPoint(i));
    }
    SyncSpline();
}
