#include "companion/document/CadObject.h"

#include <algorithm>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/kernel/BezierNearest.h"
#include "companion/kernel/CircumCentre.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

double Angle(const GLPoint& p, const GLPoint& c)
{
    return std::atan2(p.y - c.y, p.x - c.x);
}

void GrowPlane(GLBounds& b, const GLPoint& p)
{
    zarn::Grow(b, GLPoint(p.x, p.y, 0.0, 0.0));
}
}  // namespace

void VCadObject::Reset(int newKind)
{
    keep = false;
    points.clear();
    kind = newKind;
}

void VCadObject::AddPoint(const GLPoint& p)
{
    points.push_back({p, false});
    keep = true;
    if (kind == line && points.size() == 2) FinishLine();
    if (kind == arcKind && points.size() == 3) FinishArc();
}

void VCadObject::FinishLine()
{
    const GLPoint s = points[0].point, e = points[1].point;
    lineLength = s.Distance(e);
    lineAngle = std::atan2(e.y - s.y, e.x - s.x);
    Rebuild();
}

GLPoint VCadObject::CircumCentre(const GLPoint& p0, const GLPoint& p1, const GLPoint& p2)
{
    GLPoint c;
    arc.valid = FloatCircumCentre(p0, p1, p2, false, c) ? 1 : 0;
    return c;
}

// Clicks start, end and a point on the arc become start, centre, end.
void VCadObject::FinishArc()
{
    const GLPoint s = points[0].point, e = points[1].point, t = points[2].point;
    const GLPoint c = CircumCentre(s, e, t);
    arc.centre = c;
    if (!arc.valid) return;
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
        arc.ccw = true;
        arc.sweep = ae - as;
    } else {
        arc.ccw = false;
        arc.sweep = as - ae;
    }
    if (arc.sweep < 0.0) arc.sweep += kTwoPi;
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
    SetCircle(c, c.Distance2D(points[0].point));
}

void VCadObject::SetLine(GLPoint a, GLPoint b)
{
    kind = line;
    AddPoint(a);
    AddPoint(b);
}

void VCadObject::SetBezier(const std::vector<GLPoint>& controls)
{
    kind = bezier;
    points.clear();
    for (const GLPoint& p : controls) points.push_back({p, false});
    SyncSpline();
    keep = true;
}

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

void VCadObject::SetPolyline(const std::vector<GLPoint>& run)
{
    kind = polyline;
    for (const GLPoint& p : run) points.push_back({p, false});
    keep = true;
}

void VCadObject::SyncSpline()
{
    std::vector<GLPoint> controls;
    controls.reserve(points.size());
    for (const ElementPoint& p : points) controls.push_back(p.point);
    spline.FindChangedPoint(controls, arc.changedIndex);
}

void VCadObject::Rebuild()
{
    if (!owner) return;
    switch (kind) {
        case line:
            box.Reset();
            GrowPlane(box, points[0].point);
            GrowPlane(box, points[1].point);
            break;
        case bezier:
            box.Reset();
            for (size_t s = 0; 3 * s + 3 < points.size(); ++s) {
                const GLPoint ctrl[4] = {points[3 * s].point, points[3 * s + 1].point,
                                         points[3 * s + 2].point, points[3 * s + 3].point};
                const GLBounds b = BezierBounds(ctrl);
                GrowPlane(box, b.min);
                GrowPlane(box, b.max);
            }
            break;
        case circle:
            box.min = GLPoint(arc.centre.x - arc.radius, arc.centre.y - arc.radius, 0.0, 0.0);
            box.max = GLPoint(arc.centre.x + arc.radius, arc.centre.y + arc.radius, 0.0, 0.0);
            break;
        case arcKind:
            RebuildArcBox();
            break;
        case polyline:
            if (points.empty()) break;
            box.Reset();
            for (const ElementPoint& p : points) GrowPlane(box, p.point);
            break;
        default:
            break;
    }
    box.min.z = box.max.z = 0.0;
    contourIndex = owner->index;
}

// The box of the two ends grown by every axis extreme of the circle that lies on the arc.
void VCadObject::RebuildArcBox()
{
    box.Reset();
    const GLPoint s = points[0].point, c = points[1].point, e = points[2].point;
    const double r = e.Distance(c);
    if (s == e) {
        box.min = GLPoint(c.x - r, c.y - r, 0.0, 0.0);
        box.max = GLPoint(c.x + r, c.y + r, 0.0, 0.0);
        return;
    }
    GrowPlane(box, s);
    GrowPlane(box, e);
    const double a0 = Angle(s, c), a1 = Angle(e, c);
    // Angles measured from the start in the arc's own direction.
    auto along = [&](double a) {
        double d = arc.ccw ? a - a0 : a0 - a;
        while (d < 0.0) d += kTwoPi;
        while (d >= kTwoPi) d -= kTwoPi;
        return d;
    };
    const double span = along(a1);
    for (int q = 0; q < 4; ++q) {
        const double a = q * kPi / 2.0;
        if (along(a) <= span) GrowPlane(box, GLPoint(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
}
