/*
 * Turns a point into one sortable number, by a formula chosen from the element's kind. Lines,
 * circles and arcs give a share of length, turn or sweep, while a Bezier gives segment number plus
 * parameter, so values compare only between points on the same element.
 */
#include "companion/document/PositionAlongObject.h"

#include <cmath>

#include "companion/document/CadObject.h"
#include "companion/kernel/BezierNearest.h"

namespace {
constexpr double kTwoPi = 2.0 * 3.141592653589793;
}

double PositionAlongObject(const GLPoint& p, const VCadObject& e)
{
    switch (e.kind) {
        case VCadObject::line:
            return PositionAlongLine(p, e);
        case VCadObject::bezier:
            return PositionAlongBezier(p, e);
        case VCadObject::circle:
            return PositionAlongCircle(p, e);
        case VCadObject::arcKind:
            return PositionAlongArc(p, e);
        default:
            return 0.0;
    }
}

double PositionAlongLine(const GLPoint& p, const VCadObject& e)
{
    const double length = e.GetFirstPoint().Distance2D(e.GetLastPoint());
    // The distance has no sign, so the point is taken to lie on the line: 4 units along a 10-unit
    // line gives 0.4.
    return length == 0.0 ? 0.0 : p.Distance2D(e.GetFirstPoint()) / length;
}

double PositionAlongBezier(const GLPoint& p, const VCadObject& e)
{
    const int count = e.GetPointCount();
    if (count < 4) return -1.0;
    double best = 999999.0, at = 0.0;
    // Neighbouring segments share an end point: 7 points make segments 0-3 and 3-6.
    for (int s = 0; 3 * s < count - 3; ++s) {
        const GLPoint ctrl[4] = {e.GetPoint(3 * s), e.GetPoint(3 * s + 1), e.GetPoint(3 * s + 2),
                                 e.GetPoint(3 * s + 3)};
        double t = 0.0;
        const double d = NearestPointOnBezier(p, ctrl, t).Distance2D(p);
        if (d < best) {
            best = d;
            at = s + t;
        }
    }
    return at;
}

double PositionAlongCircle(const GLPoint& p, const VCadObject& e)
{
    double a = std::atan2(p.y - e.arc.centre.y, p.x - e.arc.centre.x);
    // atan2 gives negative angles below the centre; straight down, -pi/2 becomes 3pi/2 and the
    // result 0.75.
    if (a < 0.0) a += kTwoPi;
    return a / kTwoPi;
}

double PositionAlongArc(const GLPoint& p, const VCadObject& e)
{
    double t = 0.0;
    return e.ArcContainsAngle(p, t) ? t : 0.0;
}
