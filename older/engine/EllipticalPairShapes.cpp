// The Roots rotor and the rack: two further pitch lines of the elliptical
// pair, built in its own outlines.
#include <cmath>

#include "older/engine/Decorate.h"
#include "older/engine/EllipticalPair.h"

namespace {
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;
constexpr double kQuarterPi = 0.78539816345;
constexpr double kRootDepth = 1.157;  // dedendum of the rack, in modules
}  // namespace

void EllipticalPair::BuildRootsPair()
{
    wheelCurve.RemoveAll();
    pinionCurve.RemoveAll();
    const bool metric = gear.m_metric;
    SetupToothSystem(metric ? gear.m_module : gear.m_diametralPitch, gear.m_pressureAngle,
                     gear.m_teeth, metric);
    const double big = gear.m_pitchDiameter * 0.5;
    const int n = wheelOrder;
    // An order below 1 has no rolling circle, and a step that is not positive would keep the loops
    // below from ending. Both curves are then left empty and the centre distance unchanged.
    if (n < 1 || !(step > 0.0)) return;
    const double r = big / (2.0 * n);  // the rolling circle
    // A quarter of one lobe's period. The outline starts in the middle of a hollow at radius big -
    // 2r, crosses the pitch circle at s, peaks at big + 2r at 2s and mirrors back by 4s. With n =
    // 2, r is big / 4, so hollow and tip lie at 0.5 and 1.5 big, which add up to the centre
    // distance.
    const double s = kPi / (2.0 * n);
    auto hypo = [&](double t) {
        const double a = big - r, w = a / r;
        wheelCurve.Add(GLPoint(a * std::cos(t) - r * std::cos(w * t),
                               a * std::sin(t) + r * std::sin(w * t), 0.0, 0.0));
    };
    auto epi = [&](double t) {
        const double a = big + r, w = a / r;
        wheelCurve.Add(GLPoint(a * std::cos(t) + r * std::cos(w * t),
                               a * std::sin(t) + r * std::sin(w * t), 0.0, 0.0));
    };
    for (double t = 0.0; t < s; t += step) hypo(t);
    for (double t = s; t < 2.0 * s; t += step) epi(t);
    // Starting anew at 2s, instead of running on from s, puts a point exactly on the tip whatever
    // the step. The joints at s and 3s are hit in the same way.
    for (double t = 2.0 * s; t < 3.0 * s; t += step) epi(t);
    for (double t = 3.0 * s; t < 4.0 * s; t += step) hypo(t);

    // Taken before the copies are added, because the curve grows while the loop reads its first
    // lobe. With n = 3 that lobe is repeated at 120 and 240 degrees.
    const int period = wheelCurve.GetSize();
    for (int lobe = 1; lobe < n; ++lobe) {
        const double degrees = lobe * kTwoPi / n * 180.0 / kPi;
        for (int i = 0; i < period; ++i) {
            GLPoint p = wheelCurve[i];
            p.Rotate(degrees, GLPoint());
            wheelCurve.Add(p);
        }
    }
    pinionCurve.Append(wheelCurve);
    centreDistance = gear.m_pitchDiameter;
    centre = GLPoint(gear.m_pitchDiameter, 0.0, 0.0, 0.0);
}

void EllipticalPair::BuildRack()
{
    wheelCurve.RemoveAll();
    pinionCurve.RemoveAll();
    const double m = gear.m_module;
    const double t = std::tan(gear.m_pressureAngle * kPi / 180.0);
    const double bottom = -kRootDepth * m;
    const double corner = (t + kQuarterPi) * m;          // flank top from the space's centre
    // The flank runs from (g, bottom) to (corner, m), which leans it by exactly the pressure angle
    // and makes the space half a pitch wide at height 0. At 20 degrees corner is about 1.149 m and
    // g about 0.364 m; g stays positive only below about 34 degrees.
    const double g = (kQuarterPi - kRootDepth * t) * m;  // root fillet radius
    const double pitch = kPi * m;

    GLPoint first, last;
    bool haveFirst = false;
    for (int k = 0; k < gear.m_teeth; ++k) {
        const double x = k * pitch;
        for (double a = -kHalfPi; a < 0.0; a += 0.01) {
            const GLPoint p(x + g * std::cos(a), bottom + g * std::sin(a), 0.0, 0.0);
            if (!haveFirst) {
                first = p;
                haveFirst = true;
            }
            wheelCurve.Add(p);
        }
        wheelCurve.Add(GLPoint(x + corner, m, 0.0, 0.0));
        wheelCurve.Add(GLPoint(x + pitch - corner, m, 0.0, 0.0));
        wheelCurve.Add(GLPoint(x + pitch - g, bottom, 0.0, 0.0));
        // This quarter circle ends where the next tooth's first one begins, so the two form one
        // round root. last keeps the final point for the right end of the body.
        for (double a = kPi; a < 4.7123889807; a += 0.01) {
            last = GLPoint(x + pitch + g * std::cos(a), bottom + g * std::sin(a), 0.0, 0.0);
            wheelCurve.Add(last);
        }
    }

    const double depth = g + (g + 2.157 * m) * (1.0 + tessarina::g_rimRatio / 50.0);
    const double q = depth / 4.0;
    // The circle passes through the neck's two inner corners, 0.8 q across and q up or down from
    // its centre. The neck is thus 2q high and q long, and socket and knob share the same offsets
    // from last and first, which makes them fit.
    const double rho = std::sqrt(0.8 * q * 0.8 * q + q * q);
    if (!tabRight) {
        wheelCurve.Add(GLPoint(last.x, last.y - depth, 0.0, 0.0));
    } else {
        // A round socket into the body, for the knob of the next rack.
        const GLPoint c(last.x - 1.8 * q, last.y - 2.0 * q);
        const double a0 = std::atan2(q, 0.8 * q);
        wheelCurve.Add(GLPoint(last.x, last.y - q, 0.0, 0.0));
        for (double a = a0; a < kTwoPi - a0; a += 0.01)
            wheelCurve.Add(GLPoint(c.x + rho * std::cos(a), c.y + rho * std::sin(a), 0.0, 0.0));
        wheelCurve.Add(GLPoint(last.x, last.y - 3.0 * q, 0.0, 0.0));
        wheelCurve.Add(GLPoint(last.x, last.y - 4.0 * q, 0.0, 0.0));
    }
    if (!tabLeft) {
        wheelCurve.Add(GLPoint(first.x, first.y - depth, 0.0, 0.0));
    } else {
        // A round knob out of the body, fitting the socket of the rack before.
        const GLPoint c(first.x - 1.8 * q, first.y - 2.0 * q);
        const double a1 = std::fabs(std::atan2(-q, 0.8 * q));
        wheelCurve.Add(GLPoint(first.x, first.y - 4.0 * q, 0.0, 0.0));
        wheelCurve.Add(GLPoint(first.x, first.y - 3.0 * q, 0.0, 0.0));
        // Runs clockwise, from the lower neck corner round to the upper one, because the outline
        // climbs the left end; the socket on the right is walked downwards.
        for (double a = kTwoPi - a1; a > a1; a -= 0.01)
            wheelCurve.Add(GLPoint(c.x + rho * std::cos(a), c.y + rho * std::sin(a), 0.0, 0.0));
        wheelCurve.Add(GLPoint(first.x, first.y - q, 0.0, 0.0));
    }

    // Half the length between the two ends, without the knob. Shifting by it centres the body on x
    // = 0, and h is scaled along with the points because it is handed on as m_outsideRadius.
    double h = first.Distance2D(last) / 2.0;
    for (GLPoint& p : wheelCurve) p.x -= h;
    if (!gear.m_metric) {
        for (GLPoint& p : wheelCurve) {
            p.x /= 25.4;
            p.y /= 25.4;
        }
        h /= 25.4;
    }
    gear.m_outsideRadius = h;
}
