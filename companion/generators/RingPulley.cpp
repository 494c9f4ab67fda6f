/*
 * Builds a grooved pulley as a triangle list in two stages: RingPulleyProfile traces the half
 * cross-section from the bore to the rim and back, then RevolveProfile sets copies of it round the
 * x axis and joins neighbours. MaxWallAngle gives the limit at which a flat-sided groove's walls
 * meet.
 */
#include "companion/generators/RingPulley.h"

#include <cmath>

#include "companion/generators/FillGeometry.h"

namespace {
constexpr double kPi = 3.141592653589793;
}

std::vector<GLPoint> RingPulleyProfile(const RingPulleyParams& p)
{
    std::vector<GLPoint> out;
    const double W = p.beltWidth;
    const double b = p.separationPercent * W / 100.0;
    // Each groove has a land of width b on both sides: W = 3 at 25 percent gives b = 0.75, so one
    // groove makes L = 4.5.
    const double L = p.grooves * W + p.grooves * 2 * b;
    const double R = p.diameter / 2.0;
    const double r = W / 2.0;
    const double e = std::tan(p.wallAngle) * p.depth;
    out.emplace_back(-L / 2.0, p.shaftDiameter / 2.0);
    out.emplace_back(-L / 2.0, R);
    GLPoint s(-L / 2.0, R);
    for (int g = 0; g < p.grooves; ++g) {
        s.x += b;
        if (p.roundBelt) {
            // The sine is negative or zero over this range, so the 19 points dip from the rim to R
            // - r and return to it at s.x + W.
            for (int deg = 180; deg <= 360; deg += 10) {
                const double a = deg * kPi / 180.0;
                out.emplace_back(s.x + W / 2.0 + r * std::cos(a), R + r * std::sin(a));
            }
        } else {
            out.emplace_back(s.x, R);
            out.emplace_back(s.x + e, R - p.depth);
            out.emplace_back(s.x + W - e, R - p.depth);
            out.emplace_back(s.x + W, R);
        }
        s.x += W + b;
        out.push_back(s);
    }
    out.emplace_back(L / 2.0, p.shaftDiameter / 2.0);
    return out;
}

double MaxWallAngle(double beltWidth, double depth)
{
    // Solves tan(angle) * depth = W / 2; W = 3 with depth 1.5 gives pi / 4.
    return std::atan((beltWidth / 2.0) / depth);
}

std::vector<GLPoint> RevolveProfile(const std::vector<GLPoint>& profile, int rings)
{
    std::vector<std::vector<GLPoint>> ring(static_cast<size_t>(rings), profile);
    const GLPoint axis(1.0, 0.0, 0.0, 0.0);
    for (int k = 0; k < rings; ++k)
        for (GLPoint& q : ring[static_cast<size_t>(k)]) RotateAboutAxis(q, k * 360.0 / rings, axis);
    std::vector<GLPoint> tris;
    const size_t n = profile.size();
    tris.reserve(static_cast<size_t>(rings) * n * 6);
    for (size_t i = 0; i < ring.size(); ++i) {
        const std::vector<GLPoint>& a = ring[i];
        const std::vector<GLPoint>& c = ring[(i + 1) % ring.size()];
        for (size_t k = 0; k < n; ++k) {
            // The wrap joins the last point to the first, which makes the bore wall.
            const size_t k1 = (k + 1) % n;
            // The quadrilateral (a[k], a[k1], c[k1], c[k]) as two triangles,
            // wound so that they face out of the solid.
            tris.insert(tris.end(), {c[k1], a[k1], a[k], a[k], c[k], c[k1]});
        }
    }
    return tris;
}
