// The spoke generators of the decoration. BuildSpokes has put the rim's inner
// edge into the clipper as subject and the hub as a covering clip; each
// generator adds the material that joins them. Covering polygons go in
// clockwise, cancelling ones counter-clockwise: with the non-zero rule a
// cancelling polygon inside a covering one leaves a ring or a band.
#include <algorithm>
#include <cmath>

#include "main/gears/Decorate.h"
#include "main/gears/DecorateFields.h"
#include "main/gears/DecorateServices.h"
#include "main/geometry/ClipperBridge.h"
#include "main/geometry/PolylineList.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MotionRules.h"
#include "platform/core/CrtRand.h"

namespace df = tessarin::decofields;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;
constexpr double kCircleStep = 0.031415926538;
constexpr int kCirclePoints = 200;
constexpr double k14Degrees = 0.24434609529555557;  // 14 degrees, in radians
constexpr double k5Degrees = 0.08726646260555555;   // 5 degrees, in radians
constexpr double k45 = 0.78539816345;

// Turns a point counter-clockwise about the gear's centre, which lets a generator lay out one
// spoke on an axis and repeat it at each theta: (2, 0) turned by a quarter turn becomes (0, 2).
GLPoint Rotated(double x, double y, double theta)
{
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return GLPoint(x * c - y * s, x * s + y * c, 0.0, 0.0);
}

void Cover(ClipperLib::Clipper& clipper, CArray<GLPoint>& polygon)
{
    ClipperFromPoints(clipper, polygon, ClipperLib::ptClip, false);
}

void Cancel(ClipperLib::Clipper& clipper, CArray<GLPoint>& polygon)
{
    ClipperFromPoints(clipper, polygon, ClipperLib::ptClip, true);
}

// A circle about (cx, 0) of the spoke's frame, turned to the spoke.
void Circle(CArray<GLPoint>& out, double cx, double r, double theta)
{
    out.RemoveAll();
    for (int i = 0; i < kCirclePoints; ++i) {
        const double phi = i * kCircleStep;
        out.Add(Rotated(cx + r * std::cos(phi), r * std::sin(phi), theta));
    }
}

double Uniform()
{
    return platform::CrtRand() / 32767.0;
}

double Distance(const GLPoint& a, const GLPoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// The spokes that run straight from the rim to the shaft's centre line and
// hide their inner end in the hub; kind 0 Standard, 5 Straight, 6 Taper.
static void RadialSpokes(CDecorate& d, int kind)
{
    C3DObject& o = *d.m_pObject;
    const int n = d.m_SpokeCount;
    const double rho = df::RootRadius(o);
    const double a = d.m_LegWidth / 2.0;
    // Slightly less than the hub's full radius, so that a spoke's inner corners stay covered by
    // the hub. A shaft of 5 and a boss of 5 give 2.5 + 4.5 = 7.0 against a full 7.5.
    double hub = d.m_ShaftDiameter / 2.0 + 0.9 * d.m_BossWidth;
    if (d.m_NonCircular) hub *= 0.9;
    for (int i = 0; i < n; ++i) {
        tessarin::DecorateShowProgress(i, -1);
        const double theta = kTwoPi / n * i;
        double r = rho - d.m_RimWidth / 2.0;
        if (d.m_NonCircular) {
            r = PitchRadiusAtAngle(&o, theta, std::trunc(d.m_LobeCount), d.m_CurveSize, false);
            if (kind == 5) r -= d.m_RimWidth;
        } else if (o.m_Type == 31) {
            r = tessarin::FunctionalPitchRadius(o, theta);
        }
        const double alpha = std::atan2(a, rho - d.m_RimWidth);
        double wh = a;
        if (kind == 0) {
            wh = std::tan(k14Degrees) * r + a;
            // The 14-degree flare widens quickly towards the centre, so it is held just under the
            // hub value or its corners would stick out. With r 47.5 and a 2.5 it asks for 0.2493 *
            // 47.5 + 2.5 = 14.3, and a hub of 7.0 cuts that to 6.9993.
            if (wh > hub)
                wh = 0.9999 * hub;
            else if (wh == hub)
                wh = 0.999 * hub;
        } else if (kind == 6) {
            wh = std::tan(k5Degrees) * r + a;
        }
        CArray<GLPoint> quad;
        quad.Add(Rotated(r * std::cos(alpha), r * std::sin(alpha), theta));
        quad.Add(Rotated(r * std::cos(alpha), -r * std::sin(alpha), theta));
        quad.Add(Rotated(0.0, -wh, theta));
        quad.Add(Rotated(0.0, wh, theta));
        Cover(d.m_Clipper, quad);
    }
}

void CDecorate::SpokesStandard()
{
    RadialSpokes(*this, 0);
}

void CDecorate::SpokesStraight()
{
    RadialSpokes(*this, 5);
}

void CDecorate::SpokesTaper()
{
    RadialSpokes(*this, 6);
}

// One ring per spoke; the large ones reach out to twice the rim and are cut off there.
static void RingSpokes(CDecorate& d, bool large)
{
    C3DObject& o = *d.m_pObject;
    const int n = d.m_SpokeCount;
    const double rho = df::RootRadius(o);
    const double a = d.m_LegWidth / 2.0;
    const double q = d.m_ShaftDiameter / 2.0 + d.m_BossWidth - a;
    const double k = large ? 2.0 : 1.0;
    CArray<GLPoint> circle;
    for (int i = 0; i < n; ++i) {
        tessarin::DecorateShowProgress(i, -1);
        const double theta = kTwoPi / n * i;
        // Makes the ring span from q to k * rho - rim + a on the spoke's axis. For the small ring
        // with root radius 50, rim 5, leg 4 and q 5.5, outer is (45 + 2 - 5.5) / 2 = 20.75 and the
        // centre 26.25, so it runs from 5.5 to 47, half a leg into the rim.
        double outer = ((k * rho - d.m_RimWidth) + a - q) / 2.0;
        if (d.m_NonCircular || o.m_Type == 31) {
            const double x =
                d.m_NonCircular
                    ? PitchRadiusAtAngle(&o, theta, std::trunc(d.m_LobeCount), d.m_CurveSize, false)
                    : tessarin::FunctionalPitchRadius(o, theta);
            outer = ((k * x - d.m_Dedendum - d.m_RimWidth) + a - q) / 2.0;
        }
        const double inner = outer - d.m_LegWidth;
        const double c = outer + q;
        Circle(circle, c, outer, theta);
        // The cancelling disc lies within its own covering disc, so a ring adds winding in its
        // wall and nothing in its hole. Where a neighbour's wall crosses that hole, the
        // neighbour's winding remains and the wall stays solid.
        Cover(d.m_Clipper, circle);
        Circle(circle, c, inner, theta);
        Cancel(d.m_Clipper, circle);
    }
}

void CDecorate::SpokesCircle1()
{
    RingSpokes(*this, false);
}

void CDecorate::SpokesCircle2()
{
    RingSpokes(*this, true);
}

void CDecorate::SpokesTriangle()
{
    C3DObject& o = *m_pObject;
    const int n = m_SpokeCount;
    const double q = m_ShaftDiameter / 2.0 + m_BossWidth - m_LegWidth / 2.0;
    const double lx = std::cos(k45);
    const double ly = std::sin(k45);
    for (int i = 0; i < n; ++i) {
        tessarin::DecorateShowProgress(i, -1);
        const double theta = kTwoPi / n * i;
        double inside = df::RootRadius(o) - m_RimWidth;
        if (m_NonCircular)
            inside = PitchRadiusAtAngle(&o, theta, std::trunc(m_LobeCount), m_CurveSize, false) -
                     m_RimWidth;
        else if (o.m_Type == 31)
            inside = tessarin::FunctionalPitchRadius(o, theta) - m_RimWidth;
        // Long enough to put both wedges' far edges beyond the rim's inner edge, so only the
        // slanted sides show. With inside 45, leg 4 and q 5.5 the reach is 87, which puts the
        // covering wedge's far edge at 5.5 + 87 * 0.7071 = 67.
        const double reach = 2.0 * (inside + m_LegWidth - q);
        for (int wedge = 0; wedge < 2; ++wedge) {
            // Moving the cancelling wedge outwards by one leg leaves a V whose arms stand at 45
            // degrees to the spoke. Measured square to an arm, the material is 0.707 of the leg
            // width.
            const double apex = wedge == 0 ? q : q + m_LegWidth;
            CArray<GLPoint> tri;
            tri.Add(Rotated(apex, 0.0, theta));
            tri.Add(Rotated(apex + reach * lx, reach * ly, theta));
            tri.Add(Rotated(apex + reach * lx, -reach * ly, theta));
            if (wedge == 0)
                Cover(m_Clipper, tri);
            else
                Cancel(m_Clipper, tri);
        }
    }
}

void CDecorate::SpokesDamper()
{
    C3DObject& o = *m_pObject;
    const int n = m_SpokeCount;
    const double wl = m_LegWidth;
    double h0 = 0.99 * m_BossWidth + m_ShaftDiameter / 2.0;
    if (m_NonCircular) h0 *= 0.9;
    for (int i = 0; i < n; ++i) {
        tessarin::DecorateShowProgress(i, -1);
        const double theta = kTwoPi / n * i;
        double e = df::RootRadius(o) - m_RimWidth;
        if (m_NonCircular)
            e = PitchRadiusAtAngle(&o, theta, std::trunc(m_LobeCount), m_CurveSize, false) -
                m_RimWidth;
        else if (o.m_Type == 31)
            e = tessarin::FunctionalPitchRadius(o, theta);
        // A third of the way from hub to rim is the diameter of one half circle, so the three join
        // end to end. From h0 9 to e 45, s is 12, r is 6 and the centres are 15, 27 and 39.
        const double s = (e - h0) / 3.0;
        const double r = s / 2.0;
        const double c1 = h0 + r;
        const double c2 = c1 + s;
        const double c3 = c1 + 2.0 * s;
        // Three half circles out to the rim, alternately left and right, and
        // the same wave back at a leg width's distance: 11 points per arc.
        struct Arc {
            double centre, radius, start, sign;
        };
        // The way back uses r + wl on the two left arcs and r - wl on the right one, which keeps
        // neighbouring arcs meeting: with r 6 and wl 4, the arc about 39 ends near 39 - 10 = 29
        // and the next starts at 27 + 2 = 29.
        const Arc arcs[6] = {{c1, r, kPi, -1.0},      {c2, r, -kPi, 1.0},
                             {c3, r, kPi, -1.0},      {c3, r + wl, 0.0, 1.0},
                             {c2, r - wl, 0.0, -1.0}, {c1, r + wl, 0.0, 1.0}};
        CArray<GLPoint> band;
        for (const Arc& arc : arcs) {
            for (int j = 0; j < 11; ++j) {
                const double phi = arc.start + arc.sign * 0.3 * j;
                band.Add(Rotated(arc.centre + arc.radius * std::cos(phi),
                                 arc.radius * std::sin(phi), theta));
            }
        }
        Cover(m_Clipper, band);
    }
}

// The arc of radius r through p and q whose centre lies left of the way from p
// to q, walked from the angle of 'from' to the angle of 'to' about that centre,
// upward (counter-clockwise) or downward.
static void SideArc(CArray<GLPoint>& out, const GLPoint& p, const GLPoint& q, double r,
                    const GLPoint& from, const GLPoint& to, bool upward)
{
    // Half the chord is d, and the centre lies k from its middle along the left-hand normal. For p
    // (0, 0), q (6, 0) and r 5 that is d 3, k 4 and centre (3, 4).
    const GLPoint m((p.x + q.x) / 2.0, (p.y + q.y) / 2.0);
    const double dx = m.x - p.x;
    const double dy = m.y - p.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Coinciding corners have no arc between them: the side is the corner itself.
    if (!(d > 0.0)) return;
    // A circle with a radius below half the chord cannot pass through both points, so the radius
    // is raised to d, which puts the centre on the chord's middle.
    const double rs = std::max(r, d);
    const double k = std::sqrt(std::max(0.0, rs * rs - d * d));
    const GLPoint c(m.x + k * -dy / d, m.y + k * dx / d);
    double start = std::atan2(from.y - c.y, from.x - c.x);
    const double end = std::atan2(to.y - c.y, to.x - c.x);
    if (upward) {
        // atan2 returns angles between -pi and pi, so a walk across that seam would start above
        // its end and yield no points; taking a whole turn off start restores the order. From 3.0
        // up to -3.0 becomes from -3.28 up to -3.0.
        if (start > end) start -= 2.0 * kPi;
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double t = start; t <= end; t += kCircleStep)
            out.Add(GLPoint(c.x + rs * std::cos(t), c.y + rs * std::sin(t), 0.0, 0.0));
    } else {
        if (start < end) start += 2.0 * kPi;
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double t = start; t >= end; t -= kCircleStep)
            out.Add(GLPoint(c.x + rs * std::cos(t), c.y + rs * std::sin(t), 0.0, 0.0));
    }
}

void CDecorate::SpokesCurved()
{
    C3DObject& o = *m_pObject;
    const int n = m_SpokeCount;
    if (n <= 0) return;
    const double rho = df::RootRadius(o);
    const double a = m_LegWidth / 2.0;
    const double hc = 0.995 * (m_ShaftDiameter / 2.0 + m_BossWidth);
    // Half the leg as an arc on the hub. With a 2.5 and hc 7.46 it is 0.335; twelve spokes would
    // need 4.02, more than pi, and get pi / 12 = 0.262 instead.
    double betaH = a / hc;
    // Spokes wider than their share of the hub meet there.
    if (n * betaH > kPi) betaH = kPi / n;
    const double betaR = a / rho;
    auto polar = [](double r, double t) { return GLPoint(r * std::cos(t), r * std::sin(t)); };
    auto angle = [](const GLPoint& p) { return std::atan2(p.y, p.x); };

    // All spokes go into one polygon: hub arc, outward side, rim arc, inward side, then on to the
    // next spoke. The straight links between spokes stay within the hub radius hc, so the hub
    // covers them.
    CArray<GLPoint> all;
    for (int i = 0; i < n; ++i) {
        tessarin::DecorateShowProgress(i, -1);
        const double theta = kTwoPi / n * i;
        double rc = 1.05 * (rho - m_RimWidth);
        if (m_NonCircular)
            rc = PitchRadiusAtAngle(&o, theta, std::trunc(m_LobeCount), m_CurveSize, false);
        else if (o.m_Type == 31)
            rc = tessarin::FunctionalPitchRadius(o, theta);
        const GLPoint hPlus = polar(hc, theta + betaH);
        const GLPoint hMinus = polar(hc, theta - betaH);
        const GLPoint rPlus = polar(rc, theta + betaR);
        const GLPoint rMinus = polar(rc, theta - betaR);

        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double t = angle(hPlus); t >= angle(hMinus); t -= kCircleStep)
            all.Add(GLPoint(hc * std::cos(t), hc * std::sin(t), 0.0, 0.0));
        SideArc(all, hMinus, rMinus, rho, hMinus, rMinus, true);
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double t = angle(rMinus); t <= angle(rPlus); t += 0.062831853076)
            all.Add(GLPoint(rc * std::cos(t), rc * std::sin(t), 0.0, 0.0));
        // Takes the same radius and the same hub-to-rim direction as the first side, so both sides
        // bend the same way; only the walk is reversed, to keep the outline running round.
        SideArc(all, hPlus, rPlus, rho, rPlus, hPlus, false);
    }
    Cover(m_Clipper, all);
}

// Draws a radius and an angle until the point lies outside the bubbles stored so far. After 1000
// tries it returns the last point even though a bubble contains it, so callers must still test it
// with FoamFits, which turns such a point down.
GLPoint CDecorate::RandomFoamPoint(double inner, double outer)
{
    GLPoint p;
    for (int tries = 0; tries < 1000; ++tries) {
        const double r = inner + Uniform() * (outer - inner);
        const double phi = Uniform() * kTwoPi;
        p = GLPoint(r * std::cos(phi), r * std::sin(phi), 0.0, 0.0);
        bool inside = false;
        for (int b = 0; b < m_BubbleCount && !inside; ++b)
            inside = Distance(p, m_Bubbles[b].centre) < m_Bubbles[b].radius;
        if (!inside) return p;
    }
    return p;
}

// The largest radius a bubble at p can have before touching its nearest neighbour: a bubble 30
// away with radius 12 leaves 18. Bubbles that contain p are passed over, and with none left to
// measure the result is 0, which SpokesFoam rejects as too small.
double CDecorate::FoamClearance(const GLPoint& p)
{
    double best = 999999.0;
    for (int b = 0; b < m_BubbleCount; ++b) {
        const double gap = Distance(p, m_Bubbles[b].centre) - m_Bubbles[b].radius;
        if (gap > 0.0 && gap < best) best = gap;
    }
    return best < 50000.0 ? best : 0.0;
}

// Touching is allowed: at a distance of 30, radii 12 and 18 fit, 12 and 18.5 do not.
bool CDecorate::FoamFits(const GLPoint& p, double radius)
{
    for (int b = 0; b < m_BubbleCount; ++b) {
        if (Distance(p, m_Bubbles[b].centre) - radius < m_Bubbles[b].radius) return false;
    }
    return true;
}

void CDecorate::SpokesFoam()
{
    const int n = m_SpokeCount;
    if (n <= 0) return;
    const double a = m_LegWidth / 2.0;
    const double q = m_ShaftDiameter / 2.0 + m_BossWidth - a;
    double outer = df::RootRadius(*m_pObject) - m_RimWidth + m_LegWidth;
    if (m_NonCircular) outer = m_LobeCount * m_CurveSize - m_RimWidth + m_LegWidth;

    m_BubbleCount = 0;
    for (FoamBubble& b : m_Bubbles) b = FoamBubble{};
    // A fixed seed per spoke count: the same gear gets the same foam every time.
    platform::CrtSrand(static_cast<unsigned>(n * 23412));
    // With a leg of 4, radii run from 12 to 24. The lower bound also keeps the inner circle, half
    // a leg smaller, well above zero: 12 - 2 = 10.
    const double largest = 6.0 * m_LegWidth;
    const double smallest = 3.0 * m_LegWidth;

    // Does no bounds check; both loops test m_BubbleCount against kMaxBubbles before they get
    // here.
    auto store = [this](const GLPoint& p, double r) {
        m_Bubbles[m_BubbleCount].centre = p;
        m_Bubbles[m_BubbleCount].radius = r;
        ++m_BubbleCount;
    };

    int failures = 0;
    // Only a stored bubble advances i, so once no room is left it is the run of 1000 misses that
    // ends the loop.
    for (int i = 0; i < n && m_BubbleCount < kMaxBubbles;) {
        const GLPoint p = RandomFoamPoint(q, outer);
        const double r = Uniform() * (largest - smallest) + smallest;
        if (FoamFits(p, r)) {
            store(p, r);
            failures = 0;
            ++i;
        } else if (++failures >= 1000) {
            break;
        }
    }
    failures = 0;
    // Fills gaps with up to 20 more bubbles, each sized to touch its nearest neighbour and kept
    // only if that radius lies within the same two limits.
    for (int i = 0; i < 20 && m_BubbleCount < kMaxBubbles;) {
        const GLPoint p = RandomFoamPoint(q, outer);
        const double r = FoamClearance(p);
        if (r > largest || r < smallest || !FoamFits(p, r)) {
            if (++failures >= 5000) break;
            continue;
        }
        store(p, r);
        failures = 0;
        ++i;
    }

    CArray<GLPoint> circle;
    for (int b = 0; b < m_BubbleCount; ++b) {
        const FoamBubble& bubble = m_Bubbles[b];
        for (int wall = 0; wall < 2; ++wall) {
            // The wall straddles the bubble's radius by half a leg each way, so two touching
            // bubbles share one wall of a full leg's width where they meet.
            const double r = wall == 0 ? bubble.radius + a : bubble.radius - a;
            circle.RemoveAll();
            for (int j = 0; j < kCirclePoints; ++j) {
                const double phi = j * kCircleStep;
                circle.Add(GLPoint(bubble.centre.x + r * std::cos(phi),
                                   bubble.centre.y + r * std::sin(phi), 0.0, 0.0));
            }
            if (wall == 0)
                Cover(m_Clipper, circle);
            else
                Cancel(m_Clipper, circle);
        }
    }
}

void CDecorate::SpokesFromShape()
{
    C3DObject& o = *m_pObject;
    CPolylineList* shape = tessarin::DecorateSpokeShape();
    const int n = m_SpokeCount;
    if (!shape || n <= 0) return;

    // The contours in use run up to the first empty one.
    int count = 0;
    while (count < shape->GetSize() && shape->GetPolyline(count)->GetSize() > 0) ++count;
    if (count == 0) return;
    double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
    // The contour that holds the drawing's top or bottom is taken as its outer edge and covers;
    // the others cancel, as holes. Ties keep the earlier contour because the comparisons are
    // strict.
    int outermost = 0;
    for (int c = 0; c < count; ++c) {
        const CArray<GLPoint>& pts = *shape->GetPolyline(c);
        for (int j = 0; j < pts.GetSize(); ++j) {
            xMin = std::min(xMin, pts[j].x);
            xMax = std::max(xMax, pts[j].x);
            if (pts[j].y > yMax) {
                yMax = pts[j].y;
                outermost = c;
            }
            if (pts[j].y < yMin) {
                yMin = pts[j].y;
                outermost = c;
            }
        }
    }
    // A drawing without height cannot be stretched over the span.
    if (!(yMax > yMin)) return;

    const double hub = m_ShaftDiameter / 2.0 + m_BossWidth;
    double span = (df::RootRadius(o) - m_RimWidth) - hub;
    double middle = span / 2.0 + hub;
    const double xc = (xMin + xMax) / 2.0;
    const double yc = (yMin + yMax) / 2.0;
    // A leg ratio of 10 draws the shape at full size, 20 at 1.1 times that. The ratio is the
    // current setting, not the one held in the object.
    const double size = (tessarin::CurrentDecorationSettings().legRatio + 90.0) / 100.0;

    for (int i = 0; i < n; ++i) {
        tessarin::DecorateShowProgress(i, -1);
        const double theta = kTwoPi / n * i;
        if (m_NonCircular) {
            // The tight end of a spiral keeps the previous spoke's span.
            const bool spiral = df::CurveKind(o) == 3;
            if (!spiral || (theta >= 0.78539816345 && theta <= 5.49778714415)) {
                // The shape is placed on the positive y axis before it is turned by theta, so it
                // ends up pointing at theta plus a quarter turn, and the radius is read there.
                span = PitchRadiusAtAngle(&o, theta + kHalfPi, std::trunc(m_LobeCount), m_CurveSize,
                                          false) -
                       hub;
                middle = span / 2.0 + hub;
            }
        } else if (o.m_Type == 31) {
            span = tessarin::FunctionalPitchRadius(o, theta + kHalfPi) - hub;
            middle = span / 2.0 + hub;
        }
        // The extra five percent makes the shape overlap both hub and rim. A span of 37.5 from a
        // hub of 7.5 and a drawing 100 high give 0.39375, so at full size the spoke runs from 6.56
        // to 45.94 where the gap is 7.5 to 45.
        const float scale = static_cast<float>(span / (yMax - yMin) * 1.05);
        const float f = static_cast<float>(size);

        for (int c = 0; c < count; ++c) {
            CArray<GLPoint>& pts = *shape->GetPolyline(c);
            if (pts.GetSize() < 4) continue;
            const GLPoint first = pts[0];
            // Closes the outline in the shape list itself, so later spokes find it closed and add
            // nothing. first is a copy because Add may move the array's storage.
            if (pts[pts.GetSize() - 1] != first) pts.Add(first);
            m_ShapeOutline.RemoveAll();
            for (int j = 0; j < pts.GetSize(); ++j) {
                const float x = static_cast<float>(pts[j].x - xc) * scale * f;
                const float y = static_cast<float>(pts[j].y - yc) * scale * f;
                const GLPoint p = Rotated(x, y + middle, theta);
                m_ShapeOutline.Add(
                    GLPoint(p.x, p.y, static_cast<float>(pts[j].z) * scale * f, 0.0));
            }
            if (c == outermost)
                Cover(m_Clipper, m_ShapeOutline);
            else
                Cancel(m_Clipper, m_ShapeOutline);
        }
    }
}
