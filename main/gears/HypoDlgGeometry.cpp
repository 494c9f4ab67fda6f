// Cage gear geometry: the cage's sizes, pins and disc, one spur tooth as the
// envelope of the pins rolling on the spur (outside the cage, inside a ring
// cage, or as a ring around the cage), and the whole spur from that tooth.
#include <algorithm>
#include <cmath>

#include "main/gears/DecorateServices.h"
#include "main/gears/GearPairFields.h"
#include "main/gears/HypoDlg.h"
#include "main/geometry/GeomRoutines2D.h"
#include "main/mechanism/MechanismServices.h"

namespace gf = tessarin::gearfields;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;
constexpr double kThreeHalfPi = 4.7123889807;
constexpr double kStep = 0.01;      // along the rolling parameter
constexpr double kArcStep = 0.015;  // along a pin's root arc

double Length(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

double Distance(const GLPoint& a, const GLPoint& b)
{
    return Length(a.x - b.x, a.y - b.y);
}

// Turns counterclockwise about the origin and returns z and w as zero, which is why ReplicateTeeth
// copies both back from the tooth.
GLPoint Turned(const GLPoint& p, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return GLPoint(p.x * c - p.y * s, p.x * s + p.y * c, 0.0, 0.0);
}

// The turn by a pitch angle goes through degrees, as the gear code's rotations do.
double ThroughDegrees(double radians)
{
    return DegreesToRadians(radians * 180.0 / kPi);
}

// The circle of a pin: 629 points from angle 0 in steps of 0.01.
void AddCircle(CArray<GLPoint>& out, const GLPoint& centre, double radius)
{
    // The last point stands at 6.28, just short of the full turn, so the first point is not
    // repeated at the end.
    for (int i = 0; i * kStep < kTwoPi; ++i) {
        const double a = i * kStep;
        out.Add(
            GLPoint(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), 0.0, 0.0));
    }
}

// The mask holds 32 bits, so teeth 32 apart share one: tooth 35 follows bit 3. A mask of 0 would
// read here as a gear without teeth, so ReplicateTeeth tests for it first.
bool ToothPresent(DWORD mask, int tooth)
{
    return (mask & (1u << (tooth % 32))) != 0;
}

}  // namespace

void CHypoDlg::SetCageSizes(double m)
{
    C3DObject* c = m_pCage;
    const double u = g_bMetric ? 1.0 : 25.4;
    const double alpha = gf::PressureAngle(c) * kPi / 180.0;
    gf::DiametralPitch(c) = 25.4 / m;
    gf::Module(c) = m;
    gf::Addendum(c) = m / u;
    gf::Clearance(c) = 0.55 * m / u;
    gf::CircularPitch(c) = kPi * m / u;
    gf::ToothThickness(c) = (std::tan(alpha) * 2.0 * m + kPi * m / 2.0) / u;
    gf::Dedendum(c) = 1.05 * m / u;
    const double rc = gf::Teeth(c) * m * 0.5 / u;
    gf::PitchRadius(c) = rc;
    gf::BaseRadius(c) = std::cos(alpha) * rc;
    // The plate stands out past the pins by the rim ratio of the decorations.
    const double rim = tessarin::CurrentDecorationSettings().rimRatio;
    // With a pitch radius of 50, m = 5 and a rim ratio of 10 this gives 55 * 1.1 = 60.5.
    gf::TipRadius(c) = (rc + m / u) * (1.0 + rim / 100.0);
    gf::RootRadius(c) = rc - gf::Dedendum(c);
}

// The point packs four inputs: module in x, teeth in y, pressure angle in degrees in z, pin
// diameter in w. The pin centres end up in m_ExtraPoints. GenerateSpurTeeth relies on the pitch
// radius and tooth angle set here, so the cage has to be built before the spur.
void CHypoDlg::BuildCage(GLPoint p)
{
    C3DObject* c = m_pCage;
    c->m_ExtraPoints.RemoveAll();
    c->m_OutputAngle = 0.0;
    c->m_PinDiameter = p.w;
    gf::Teeth(c) = std::max(p.y, 3.0);
    gf::PressureAngle(c) = p.z;
    SetCageSizes(p.x);
    // A negative radius ends the build with the pin list already empty, but with contours and
    // outline still as they were.
    if (gf::BaseRadius(c) < 0.0 || gf::RootRadius(c) < 0.0) return;

    // Pins of at most 80 % of their spacing; the limit divides by the pins built.
    const double n = gf::Teeth(c);
    const double rc = gf::PitchRadius(c);
    // For a pitch radius of 50 and 20 pins the spacing is 15.71 and the limit 12.57. A wider pin
    // is cut down in the dialog's members too, because Regenerate goes on to use them for the
    // spur.
    const double wMax = rc * kTwoPi / n * 0.8;
    if (p.w > wMax) {
        c->m_PinDiameter = wMax;
        m_PinDiameter = wMax;
        m_PinRadius = wMax / 2.0;
    }

    c->m_ExtraPoints.RemoveAll();
    c->m_ToothAngle = kTwoPi / n;
    for (int i = 0; i < c->m_Contours.GetSize(); ++i) {
        CArray<GLPoint>* poly = c->m_Contours.GetPolyline(i);
        // Filled contours stand at the front of the list, so the first empty one ends the sweep.
        // Regenerate counts them the same way before it adds the pin holes.
        if (poly->GetSize() == 0) break;
        poly->RemoveAll();
    }
    for (int i = 0; i < n; ++i) {
        const double a = i * c->m_ToothAngle;
        c->m_ExtraPoints.Add(GLPoint(rc * std::cos(a), rc * std::sin(a), 0.0, 0.0));
    }
    c->m_Outline.RemoveAll();
    if (!m_CageRing) AddCircle(c->m_Outline, GLPoint(), gf::TipRadius(c));
}

// Builds the contour from the bottom of the gap at angle 0 to the bottom of the gap at theta: one
// flank up to the tooth's middle, its mirror image down again, then the root arcs at both ends.
// The order of the points matters, since ReplicateTeeth chains the copies end to end. Regenerate
// widens m_PinRadius and the cage's pin diameter by the backlash before the call and restores them
// afterwards.
void CHypoDlg::GenerateSpurTeeth()
{
    C3DObject* s = m_pSpur;
    C3DObject* c = m_pCage;
    s->m_Outline.RemoveAll();
    if (gf::Planetary(s)) {
        GenerateRingSpurTeeth();
        return;
    }
    const double theta = kTwoPi / gf::Teeth(s);
    s->m_ToothAngle = theta;
    s->m_OutputAngle = 0.0;
    const double rs = gf::PitchRadius(s);
    const double rc = gf::PitchRadius(c);
    const double rb = m_PinRadius;
    const bool ringCage = gf::Planetary(c) != 0;

    // Where a pin centre stands, seen from the spur, at rolling parameter t.
    auto pinCentre = [&](double t) {
        if (!ringCage) {
            // At t = 0 this puts the pin centre at (rs, 0), on the spur's pitch circle in the
            // middle of the first gap. Rolling without slip makes the cage turn by a * t / rc.
            const double a = rs + rc;
            return GLPoint(a * std::cos(t) - rc * std::cos(a * t / rc),
                           a * std::sin(t) - rc * std::sin(a * t / rc), 0.0, 0.0);
        }
        const double b = rs - rc;
        return GLPoint(b * std::cos(t) + rc * std::cos(-b * t / rc),
                       b * std::sin(t) + rc * std::sin(-b * t / rc), 0.0, 0.0);
    };
    // The point of the pin circle around w nearest to the pitch point pt.
    auto nearest = [rb](const GLPoint& pt, const GLPoint& w, double d) {
        // The pitch point is the instant centre of the rolling, so the line from it to the pin
        // centre is normal to the pin's path and meets the envelope one pin radius before the
        // centre. With d = 10 and rb = 2.5, f is 0.75.
        const double f = (d - rb) / d;
        return GLPoint(pt.x + f * (w.x - pt.x), pt.y + f * (w.y - pt.y), 0.0, 0.0);
    };

    CArray<GLPoint>& out = s->m_Outline;
    double rhoMin = 99999.0;
    const GLPoint gap0(rs, 0.0, 0.0, 0.0);
    double t = 0.0;
    for (;;) {
        const GLPoint w = pinCentre(t);
        const GLPoint pt(rs * std::cos(t), rs * std::sin(t), 0.0, 0.0);
        const double d = Distance(pt, w);
        // While the pin still covers the pitch point there is no flank point on this side. The
        // skip also keeps d = 0, which occurs at t = 0, out of the division in nearest.
        if (c->m_PinDiameter / 2.0 > d) {
            t += kStep;
            continue;
        }
        const GLPoint q = nearest(pt, w, d);
        // Half the pitch angle is the middle of the tooth, where the two flanks meet.
        if (std::atan(q.y / q.x) > theta / 2.0) break;
        t += kStep;
        // A point inside the pin seated in the gap would lie in space the pin needs, so it is
        // dropped and the root arc takes its place.
        if (Distance(q, gap0) < rb) continue;
        rhoMin = std::min(rhoMin, Length(q.x, q.y));
        out.Add(q);
    }

    // The mirror image of the first flank, turned onto the next gap.
    const double turn = ThroughDegrees(theta);
    const GLPoint gap1(rs * std::cos(theta), rs * std::sin(theta), 0.0, 0.0);
    // The loop above stopped on a t already past the middle; one step back starts the mirrored
    // flank at the last value that was accepted.
    t -= kStep;
    for (;;) {
        GLPoint w = pinCentre(t);
        w.y = -w.y;
        const GLPoint pt(rs * std::cos(t), -rs * std::sin(t), 0.0, 0.0);
        const double d = Distance(pt, w);
        if (rb > d) break;
        const GLPoint q = nearest(pt, w, d);
        if (t < 0.0) break;
        t -= kStep;
        const GLPoint r = Turned(q, turn);
        if (Distance(r, gap1) < rb) continue;
        rhoMin = std::min(rhoMin, Length(r.x, r.y));
        out.Add(r);
    }

    // The bottoms of the two gaps: the pin's own circle inside the flanks.
    double beta = -kHalfPi;
    do {
        GLPoint q(rs + rb * std::cos(beta), rb * std::sin(beta), 0.0, 0.0);
        beta -= kArcStep;
        q = Turned(q, theta);
        // Keeps the arc below the lowest flank point, so that the contour does not double back
        // where arc and flank meet.
        if (Length(q.x, q.y) <= rhoMin) out.Add(q);
    } while (beta > -kPi);
    beta = kHalfPi;
    do {
        const GLPoint q(rs + rb * std::cos(beta), rb * std::sin(beta), 0.0, 0.0);
        beta += kArcStep;
        // Inserting at the front reverses the arc: beta runs from the flank down to the gap's
        // bottom, and the contour then begins at that bottom.
        if (Length(q.x, q.y) <= rhoMin) out.InsertAt(0, q);
    } while (beta < kPi);

    // Missing teeth are cut back to where the nearest pin half a cage pitch
    // off the line of centres passes.
    const double rcPin = c->m_PinDiameter / 2.0;
    const double thetaC = c->m_ToothAngle;
    if (!ringCage) {
        const double a = rs + rc;
        // Law of cosines for the distance from the spur's centre to that pin. With both pitch
        // radii 50, 20 pins and a pin radius of 2.5 it is 51.22 - 2.5 = 48.72. ReplicateTeeth
        // reads this field as its clip radius, so it must be set first.
        gf::ToothThickness(s) =
            std::sqrt(a * a + rc * rc - 2.0 * rc * a * std::cos(thetaC / 2.0)) - rcPin;
    } else {
        const double a = ThroughDegrees(thetaC);
        gf::ToothThickness(s) = Length(rc * std::cos(a) - (rc - rs), rc * std::sin(a)) - rcPin;
    }
    ReplicateTeeth(s);
}

void CHypoDlg::GenerateRingSpurTeeth()
{
    C3DObject* s = m_pSpur;
    C3DObject* c = m_pCage;
    const double rs = gf::PitchRadius(s);
    const double rc = gf::PitchRadius(c);
    if (rc >= rs) {
        ShowViewMessage("Cage too large to fit in Spur.", 0);
        // The flag is cleared and written to the controls before Regenerate, which begins by
        // reading them; otherwise the same ring would be tried again without end. The outer
        // Regenerate sees the cleared flag and returns.
        m_SpurRing = 0;
        Exchange(false);
        Regenerate();
        return;
    }
    const double theta = kTwoPi / gf::Teeth(s);
    s->m_ToothAngle = theta;
    const double rb = m_PinRadius;
    const double r = m_PinDiameter / 2.0;
    const double b = rs - rc;
    const double k = b / rc;
    // The pitch point follows the faster of the two turning terms in pinCentre, and the sign makes
    // the pin leave towards positive y in both cases. With rs = 100, rc = 40 gives k = 1.5, g =
    // 1.5 and sign 1; rc = 60 gives k = 0.67, g = 1 and sign -1.
    const double g = std::max(k, 1.0);
    const double sign = k > 1.0 ? 1.0 : -1.0;

    auto pinCentre = [&](double t, double side) {
        return GLPoint(b * std::cos(t) + rc * std::cos(k * t),
                       side * (b * std::sin(t) - rc * std::sin(k * t)), 0.0, 0.0);
    };
    // The point of the pin circle around w farthest from the pitch point pt.
    auto farthest = [rb](const GLPoint& pt, const GLPoint& w, double d) {
        const double f = (d + rb) / d;
        return GLPoint(pt.x + f * (w.x - pt.x), pt.y + f * (w.y - pt.y), 0.0, 0.0);
    };

    CArray<GLPoint>& out = s->m_Outline;
    double rhoMax = -9999.0;
    const GLPoint gap0(rs, 0.0, 0.0, 0.0);
    double t = 0.0;
    for (;;) {
        const GLPoint w = pinCentre(t, sign);
        const GLPoint pt(rs * std::cos(-g * t), rs * std::sin(-g * t), 0.0, 0.0);
        const double d = Distance(w, pt);
        if (r > d) {
            t += kStep;
            continue;
        }
        const GLPoint q = farthest(pt, w, d);
        if (std::fabs(std::atan(q.y / q.x)) > theta / 2.0) break;
        t += kStep;
        if (Distance(q, gap0) < rb) continue;
        rhoMax = std::max(rhoMax, Length(q.x, q.y));
        out.Add(q);
    }

    const GLPoint gap1(rs * std::cos(theta), rs * std::sin(theta), 0.0, 0.0);
    t -= kStep;
    for (;;) {
        const GLPoint w = pinCentre(t, -sign);
        const GLPoint pt(rs * std::cos(g * t), rs * std::sin(g * t), 0.0, 0.0);
        const double d = Distance(w, pt);
        if (r > d) break;
        const GLPoint q = farthest(pt, w, d);
        if (t < 0.0) break;
        t -= kStep;
        const GLPoint rq = Turned(q, theta);
        if (Distance(rq, gap1) < rb) continue;
        rhoMax = std::max(rhoMax, Length(rq.x, rq.y));
        out.Add(rq);
    }

    // The gap's bottom lies outside, on the far side of the pin.
    double beta = -kHalfPi;
    // One sweep of half a circle covers the whole gap, from its lower side through rs + rb to its
    // upper side. The next tooth's copy continues from there, so no arc is needed at the front.
    do {
        GLPoint q(rs - rb * std::cos(beta), rb * std::sin(beta), 0.0, 0.0);
        beta -= kArcStep;
        q = Turned(q, theta);
        if (Length(q.x, q.y) >= rhoMax) out.Add(q);
    } while (beta > -kThreeHalfPi);
    ReplicateTeeth(s);
}

// Expects one tooth in the gear's outline and replaces it with the full closed contour, the teeth
// in the mask left out.
void CHypoDlg::ReplicateTeeth(C3DObject* gear)
{
    gear->m_BoundsMin = GLPoint(1.0, 1.0, 0.0, 0.0);
    gear->m_BoundsMax = GLPoint(-1.0, -1.0, 1.0, 0.0);
    const int n = static_cast<int>(gf::Teeth(gear));
    const double step = 360.0 / n;

    m_Tooth.Copy(gear->m_Outline);
    double largest = 0.0;
    for (int i = 0; i < m_Tooth.GetSize(); ++i)
        largest = std::max(largest, Length(m_Tooth[i].x, m_Tooth[i].y));
    // Must run while the outline still holds the single tooth, as the next line empties it.
    m_PointPair.BuildToothOutline(gear);
    gear->m_Outline.RemoveAll();
    gf::TipRadius(gear) = largest;

    const DWORD mask = gear->m_ToothMask;
    const int count = m_Tooth.GetSize();
    for (int l = 0; l < n; ++l) {
        const double angle = DegreesToRadians(l * step);
        double clip = 99999.0;
        bool missing = false;
        bool nextMissing = false;
        bool prevMissing = false;
        if (mask != 0 && !ToothPresent(mask, l)) {
            missing = true;
            clip = gf::ToothThickness(gear);
            // Neighbours wrap around, so the last tooth and tooth 0 count as adjacent.
            nextMissing = !ToothPresent(mask, l + 1 < n ? l + 1 : 0);
            prevMissing = !ToothPresent(mask, l > 0 ? l - 1 : n - 1);
        }
        for (int i = 0; i < count; ++i) {
            GLPoint q = Turned(m_Tooth[i], angle);
            q.z = m_Tooth[i].z;
            q.w = m_Tooth[i].w;
            // The bounds take the point before it is cut, so missing teeth do not shrink the box.
            gear->m_BoundsMin.x = std::min(gear->m_BoundsMin.x, q.x);
            gear->m_BoundsMin.y = std::min(gear->m_BoundsMin.y, q.y);
            gear->m_BoundsMax.x = std::max(gear->m_BoundsMax.x, q.x);
            gear->m_BoundsMax.y = std::max(gear->m_BoundsMax.y, q.y);
            // Between two missing teeth the gap closes on the clip circle.
            const bool cut = (missing && Length(q.x, q.y) > clip) ||
                             (nextMissing && i > count / 2) || (prevMissing && i < count / 2);
            // With 200 points and the next tooth missing too, points 101 to 199 all go to the clip
            // circle, even those below it, which fills the gap between the two.
            if (cut) {
                const double a = std::atan2(q.y, q.x);
                q = GLPoint(clip * std::cos(a), clip * std::sin(a), 0.0, 0.0);
            }
            gear->m_Outline.Add(q);
        }
    }
    m_Tooth.RemoveAll();
    m_PointPair.ResampleClosedPolyline(gear->m_Outline, 50.0 * gf::Teeth(gear));
}
