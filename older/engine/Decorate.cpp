/*
 * Cuts a gear body into rim, spokes and hub and draws the result. BuildOutlines returns early when
 * none of the values it compares has changed; otherwise it makes the bore circle and has
 * BuildSpokeWindows set up m_body as the ring between hub and rim. The spoke builder picked there
 * takes its shapes out of m_body through Subtract, and PolygonToOutlines copies what remains, the
 * windows, to m_outlines for Draw. m_outlineCount is the number of spokes until that copy and the
 * number of windows after it. An internal gear skips the clipping and gets one circle outside its
 * teeth instead.
 */
#include "older/engine/Decorate.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "older/engine/PolygonClip.h"
#include "older/engine/Services.h"
#include "platform/core/CrtRand.h"

namespace tessarina {

// The three ratios are percentages of the body radius and are shared by all decorations.
// BuildOutlines compares them with the values of its last build, so a change takes effect at the
// next call.
double g_legRatio = 10.0;
double g_rimRatio = 10.0;
double g_bossRatio = 10.0;

}  // namespace tessarina

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr int kMaxOutlines = 200;
constexpr int kMaxFoam = 100;

GLPoint Rot(double x, double y, double theta)
{
    return GLPoint(x * std::cos(theta) - y * std::sin(theta),
                   x * std::sin(theta) + y * std::cos(theta), 0.0, 0.0);
}

// A spoke's angle as the builders turn a finished shape: through degrees
// with the short pi and back with the full one.
double TurnAngle(double theta)
{
    return theta * 180.0 / kPi / 180.0 * 3.141592653589793;
}

// The circle is laid out about (cx, cy) first and then turned about the origin, so theta swings
// its centre round the gear. With closed set, the loop also accepts an angle of exactly one turn.
void AddCircle(CArray<GLPoint>& l, double cx, double cy, double r, double step, double theta,
               bool closed)
{
    for (double t = 0.0; closed ? t <= kTwoPi : t < kTwoPi; t += step)
        l.Add(Rot(cx + r * std::cos(t), cy + r * std::sin(t), theta));
}

// Releases the contours first and then the ClipPolygon itself, which the builders here allocate
// with new. Null is accepted, as m_body is null between builds.
void FreePolygon(ClipPolygon* p)
{
    if (!p) return;
    ClipFreePolygon(p);
    delete p;
}

double PlaneDistance(const GLPoint& a, const GLPoint& b)
{
    const double d = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    return d > 0.0 ? std::sqrt(d) : 0.0;
}

}  // namespace

ClipPolygon* PolygonFromOutline(const CArray<GLPoint>& outline)
{
    ClipPolygon* p = new ClipPolygon;
    AddOutlineToPolygon(outline, p);
    return p;
}

void AddOutlineToPolygon(const CArray<GLPoint>& outline, ClipPolygon* polygon)
{
    std::vector<ClipVertex> v;
    v.reserve(static_cast<size_t>(outline.GetSize()));
    for (int i = 0; i < outline.GetSize(); ++i) v.push_back({outline[i].x, outline[i].y});
    ClipContour c{static_cast<int>(v.size()), v.data()};
    // A refused contour becomes bad_alloc, which BuildOutlines catches and treats like a failed
    // clip.
    if (!ClipAddContour(polygon, &c)) throw std::bad_alloc();
}

CDecorate::~CDecorate()
{
    Clear();
    FreePolygon(m_body);
}

void CDecorate::Clear()
{
    m_boreOutline.RemoveAll();
    for (CArray<GLPoint>& outline : m_outlines) outline.RemoveAll();
    m_outlineCount = 0;
}

// Returns true on every path. A failed clip shows in the status text and in the old outlines being
// put back, not in the result.
bool CDecorate::BuildOutlines(int spokeCount, int spokeType, bool internalGear, int mode,
                              double radius, double boreDiameter)
{
    using tessarina::g_bossRatio;
    using tessarina::g_legRatio;
    using tessarina::g_rimRatio;
    // The document keeps the integer of the "Spoke #" text, minus sign and all.
    if (spokeCount < 0) spokeCount = 0;
    const bool nonCircular = mode == 1;
    if (radius == m_radius && boreDiameter == m_boreDiameter &&
        nonCircular == (m_nonCircular != 0) && spokeType == m_spokeType &&
        internalGear == (m_internal != 0) && spokeCount == m_spokeCount &&
        g_bossRatio == m_lastBossRatio && g_legRatio == m_lastLegRatio &&
        g_rimRatio == m_lastRimRatio && m_pitchA == m_lastPitchA && m_order == m_lastOrder)
        return true;
    // The inputs are stored before the build, since the spoke builders read their sizes from these
    // members and not from arguments.
    m_radius = radius;
    m_boreDiameter = boreDiameter;
    m_nonCircular = nonCircular;
    m_spokeType = spokeType;
    m_spokeCount = spokeCount;
    m_lastBossRatio = g_bossRatio;
    m_lastLegRatio = g_legRatio;
    m_lastRimRatio = g_rimRatio;
    m_lastPitchA = m_pitchA;
    m_lastOrder = m_order;

    // What the last build left, put back should the clipper fail.
    CArray<GLPoint> oldBore = std::move(m_boreOutline);
    std::vector<CArray<GLPoint>> oldOutlines(kMaxOutlines);
    for (int i = 0; i < kMaxOutlines; ++i)
        oldOutlines[static_cast<size_t>(i)] = std::move(m_outlines[i]);
    const int oldCount = m_outlineCount;
    const unsigned char oldInternal = m_internal;
    Clear();
    m_internal = internalGear;
    // The cap keeps the count within m_outlines; m_spokeCount keeps the number asked for, so the
    // comparison above still matches on the next call.
    m_outlineCount = std::min(spokeCount, kMaxOutlines);

    if (internalGear) {
        // The circle goes into m_outlines[0] while the count stays 0; Draw looks at m_internal to
        // find it.
        m_outlineCount = 0;
        m_rimWidth = g_rimRatio / 100.0 * radius;
        // The rim of an internal gear lies outside the given radius: 50 with a rim ratio of 10
        // gives a circle of 55.
        double r = radius + m_rimWidth;
        if (nonCircular) r += m_pitchA;
        for (double t = 0.0; t < kTwoPi; t += 0.05)
            m_outlines[0].Add(GLPoint(r * std::cos(t), r * std::sin(t), 0.0, 0.0));
        return true;
    }
    if (boreDiameter != 0.0) {
        const double r = boreDiameter / 2.0;
        // The step is a fiftieth of a turn. A bore diameter of 0 leaves the bore outline empty.
        for (double t = 0.0; t < kTwoPi; t += 0.125663706152)
            m_boreOutline.Add(GLPoint(r * std::cos(t), r * std::sin(t), 0.0, 0.0));
    }
    bool built = false;
    try {
        built = BuildSpokeWindows();
    } catch (const std::bad_alloc&) {
        built = false;
    }
    // m_body is needed only while the windows are being cut, and this also frees what a failed or
    // interrupted build left in it.
    FreePolygon(m_body);
    m_body = nullptr;
    if (!built) {
        Clear();
        m_boreOutline = std::move(oldBore);
        for (int i = 0; i < kMaxOutlines; ++i)
            m_outlines[i] = std::move(oldOutlines[static_cast<size_t>(i)]);
        m_outlineCount = oldCount;
        m_internal = oldInternal;
        m_radius = -1.0;  // the next call builds again
        tessarina::GetServices().ReportProgress(0, 0);
        tessarina::GetServices().SetStatusText("Solid Creation Failed.", true);
    }
    return true;
}

// Needs the sizes stored by BuildOutlines and empty m_outlines. With a radius of 100, ratios of 10
// and a bore of 20, rim, leg and boss are each 10 wide and the ring to be cut runs from 20 to 90.
bool CDecorate::BuildSpokeWindows()
{
    if (m_outlineCount == 0) return true;
    m_rimWidth = tessarina::g_rimRatio / 100.0 * m_radius;
    m_legWidth = tessarina::g_legRatio / 100.0 * m_radius;
    m_bossWidth = tessarina::g_bossRatio / 100.0 * m_radius;
    CArray<GLPoint> rim, boss;
    for (double t = 0.0; t <= kTwoPi; t += 0.05) {
        double rho = m_radius - m_rimWidth;
        // The rim follows the pitch curve here, so its radius is worked out afresh at each angle.
        if (m_nonCircular) rho = Rho(t) - m_rimWidth - 1.5 * m_toothAllowance;
        rim.Add(GLPoint(rho * std::cos(t), rho * std::sin(t), 0.0, 0.0));
    }
    const double rb = m_boreDiameter / 2.0 + m_bossWidth;
    for (double t = 0.0; t <= kTwoPi; t += 0.1)
        boss.Add(GLPoint(rb * std::cos(t), rb * std::sin(t), 0.0, 0.0));
    m_body = PolygonFromOutline(rim);
    // The boss circle is a second contour inside the rim, so the body is the ring between them and
    // the hub stays out of the windows.
    AddOutlineToPolygon(boss, m_body);
    bool ok;
    switch (m_spokeType) {
        case 1:
            ok = MakeCircle1Spokes();
            break;
        case 2:
            ok = MakeCircle2Spokes();
            break;
        case 3:
            ok = MakeTriangleSpokes();
            break;
        case 4:
            ok = MakeDamperSpokes();
            break;
        case 5:
            ok = MakeStraightSpokes();
            break;
        case 6:
            ok = MakeTaperSpokes();
            break;
        case 7:
            // The curved builder works from the constant m_radius and cannot follow a pitch curve,
            // so a non-circular body gets tapered spokes.
            ok = m_nonCircular ? MakeTaperSpokes() : MakeCurvedSpokes();
            break;
        case 8:
            ok = MakeFoamSpokes();
            break;
        default:
            ok = MakeStandardSpokes();
            break;
    }
    if (!ok) return false;
    // With a single contour or none nothing is copied: m_outlines stays empty, and Draw passes
    // over empty outlines.
    if (m_body->count > 1) PolygonToOutlines(*m_body);
    tessarina::GetServices().ReportProgress(0, 0);
    return true;
}

// Points are appended, so the outlines must be empty on entry. Contours of fewer than three
// vertices enclose no area and are skipped without using up a slot.
void CDecorate::PolygonToOutlines(const ClipPolygon& polygon)
{
    m_outlineCount = 0;
    for (int i = 0; i < polygon.count && m_outlineCount < kMaxOutlines; ++i) {
        tessarina::GetServices().ReportProgress(i, polygon.count);
        const ClipContour& c = polygon.contours[i];
        if (c.count < 3) continue;
        CArray<GLPoint>& out = m_outlines[m_outlineCount];
        for (int k = 0; k < c.count; ++k)
            out.Add(GLPoint(c.vertices[k].x, c.vertices[k].y, 0.0, 0.0));
        ++m_outlineCount;
    }
}

// Takes ownership of shape and frees it whether or not the clip works. On failure m_body is left
// as it was, and the builders pass the false straight up to BuildOutlines.
bool CDecorate::Subtract(ClipPolygon* shape)
{
    ClipPolygon* result = new ClipPolygon;
    const bool ok = ClipDifference(m_body, shape, result);
    FreePolygon(shape);
    if (!ok) {
        FreePolygon(result);
        return false;
    }
    FreePolygon(m_body);
    m_body = result;
    return true;
}

double CDecorate::Rho(double theta) const
{
    return PitchRadiusAt(static_cast<int>(m_order), theta, m_pitchA, m_eccentricity);
}

// Radius of a pitch curve with n lobes. For n = 1 it is an ellipse about its focus: a = 10 and e =
// 0.5 give 5 at t = 0 and 15 half a turn on. With e = 0 it is a circle of radius n * a.
double CDecorate::PitchRadiusAt(int n, double t, double a, double e) const
{
    if (m_asymmetric) return AsymmetricPitchRadiusAt(n, t, a, e);
    const double nn = static_cast<double>(n) * n;
    return a * (1.0 - e * e) * nn / (e * std::cos(n * t) + std::sqrt(e * e + (1.0 - e * e) * nn));
}

double CDecorate::AsymmetricPitchRadiusAt(int n, double t, double a, double e) const
{
    const double phi = std::fmod(n * (kTwoPi - t), kTwoPi);
    const double m = m_asymmetry;
    // Both branches reach pi at phi = pi / m, so the curve has no jump there. With m = 2 the lobe
    // swings through its first half in a quarter of its angle and through the second in the
    // remaining three quarters; m = 1 makes both halves equal.
    const double psi = phi <= kPi / m ? m * phi : (kTwoPi - phi) * m / (2.0 * m - 1.0);
    const double nn = static_cast<double>(n) * n;
    return a * (1.0 - e * e) * nn / (e * std::cos(psi) + std::sqrt((1.0 - e * e) * nn + e * e));
}

// Cuts one four-sided spoke per step, from the gear's centre out past the window's edge; the type
// sets just the half width d at the centre. With a radius of 100, a bore of 20 and all ratios 10,
// d is 5 for straight spokes, about 13.3 for tapered ones and 18.998 for standard ones.
bool CDecorate::MakeQuadSpokes(int type)
{
    const int n = m_outlineCount;
    const double w = m_legWidth / 2.0;
    for (int i = 0; i < n; ++i) {
        tessarina::GetServices().ReportProgress(i, n);
        const double theta = kTwoPi / n * i;
        double rIn = m_boreDiameter / 2.0 + 0.9 * m_bossWidth;
        // Half way into the rim, so the spoke's end lies beyond the ring and the cut goes right
        // through.
        double rOut = m_radius - m_rimWidth / 2.0;
        if (m_nonCircular) {
            rIn *= 0.9;
            rOut = Rho(theta) - m_rimWidth;
        }
        const double alpha = std::atan2(w, m_radius - m_rimWidth);
        double d = w;
        if (type == 0) {
            d = rOut * std::tan(0.24434609529555557) + w;
            // Keeps the foot of the spoke narrower than the boss: in the example above the slope
            // asks for 28.7, while rIn is 19.
            if (d > rIn)
                d = 0.9999 * rIn;
            else if (d == rIn)
                d = 0.999 * rIn;
        } else if (type == 6) {
            d = rOut * std::tan(0.08726646260555555) + w;
        }
        const double a = TurnAngle(theta);
        CArray<GLPoint> spoke;
        spoke.Add(Rot(rOut * std::cos(alpha), rOut * std::sin(alpha), a));
        spoke.Add(Rot(rOut * std::cos(alpha), -rOut * std::sin(alpha), a));
        spoke.Add(Rot(0.0, -d, a));
        spoke.Add(Rot(0.0, d, a));
        if (!Subtract(PolygonFromOutline(spoke))) return false;
    }
    return true;
}

bool CDecorate::MakeStandardSpokes()
{
    return MakeQuadSpokes(0);
}

bool CDecorate::MakeStraightSpokes()
{
    return MakeQuadSpokes(5);
}

bool CDecorate::MakeTaperSpokes()
{
    return MakeQuadSpokes(6);
}

// Each spoke is a circular band that starts half a leg width inside the boss edge. With a radius
// of 100, a bore of 20 and ratios of 10, r1 is 40 and r2 is 30 about a centre at 55, so the band
// spans 15 to 95 and overlaps hub and rim by 5.
bool CDecorate::MakeRingSpokes(bool larger)
{
    const int n = m_outlineCount;
    const double w = m_legWidth / 2.0;
    const double c1 = m_boreDiameter / 2.0 + m_bossWidth - w;
    for (int i = 0; i < n; ++i) {
        tessarina::GetServices().ReportProgress(i, n);
        const double theta = kTwoPi / n * i;
        // Doubling the body makes the circles run out through the rim, so just their inner arcs
        // cut the ring; in the same example r1 becomes 90.
        const double body = larger ? 2.0 * m_radius : m_radius;
        double r1 = ((body - m_rimWidth + w) - c1) / 2.0;
        if (m_nonCircular) {
            const double rho = larger ? 2.0 * Rho(theta) : Rho(theta);
            r1 = ((rho - m_toothAllowance - m_rimWidth + w) - c1) / 2.0;
        }
        const double r2 = r1 - m_legWidth;
        const double d = c1 + r1;
        const double a = TurnAngle(theta);
        CArray<GLPoint> outer, inner;
        AddCircle(outer, d, 0.0, r1, 0.1, a, false);
        AddCircle(inner, d, 0.0, r2, 0.1, a, false);
        ClipPolygon* ring = PolygonFromOutline(outer);
        // The inner circle is a hole in the band, so the area inside it remains as a window.
        AddOutlineToPolygon(inner, ring);
        if (!Subtract(ring)) return false;
    }
    return true;
}

bool CDecorate::MakeCircle1Spokes()
{
    return MakeRingSpokes(false);
}

bool CDecorate::MakeCircle2Spokes()
{
    return MakeRingSpokes(true);
}

bool CDecorate::MakeTriangleSpokes()
{
    const int n = m_outlineCount;
    const double w = m_legWidth / 2.0;
    const double c1 = m_boreDiameter / 2.0 + m_bossWidth - w;
    const double q = 0.78539816345;
    for (int i = 0; i < n; ++i) {
        tessarina::GetServices().ReportProgress(i, n);
        const double theta = kTwoPi / n * i;
        const double outer = (m_nonCircular ? Rho(theta) : m_radius) - m_rimWidth + m_legWidth;
        // The far side of the triangle lies at c1 + 1.41 * (outer - c1), beyond the rim, so the
        // side that closes it cuts nothing from the ring.
        const double len = 2.0 * (outer - c1);
        const double a = TurnAngle(theta);
        CArray<GLPoint> t1, t2;
        // The second triangle is the first moved outward by a leg width; what lies between them
        // inside the ring is a V with its point at the hub.
        for (double shift : {0.0, m_legWidth}) {
            CArray<GLPoint>& t = shift == 0.0 ? t1 : t2;
            t.Add(Rot(c1 + shift, 0.0, a));
            t.Add(Rot(c1 + shift + len * std::cos(q), len * std::sin(q), a));
            t.Add(Rot(c1 + shift + len * std::cos(-q), len * std::sin(-q), a));
        }
        ClipPolygon* band = PolygonFromOutline(t1);
        AddOutlineToPolygon(t2, band);
        if (!Subtract(band)) return false;
    }
    return true;
}

bool CDecorate::MakeDamperSpokes()
{
    const int n = m_outlineCount;
    for (int i = 0; i < n; ++i) {
        tessarina::GetServices().ReportProgress(i, n);
        const double theta = kTwoPi / n * i;
        double rIn = m_boreDiameter / 2.0 + 0.9 * m_bossWidth;
        double rOut = m_radius - m_rimWidth / 2.0;
        if (m_nonCircular) {
            rIn *= 0.9;
            rOut = Rho(theta) - m_rimWidth;
        }
        // Three half circles share the length from hub to rim, so each has a diameter of s and the
        // next begins where the last one ends.
        const double s = (rOut - rIn) / 3.0;
        const double r = s / 2.0;
        const double c1 = rIn + r, c2 = c1 + s, c3 = c1 + 2.0 * s;
        const double a = TurnAngle(theta);
        const double L = m_legWidth;
        CArray<GLPoint> band;
        auto arc = [&](double c, double radius, double from, double step, auto more) {
            for (double t = from; more(t); t += step)
                band.Add(Rot(c + radius * std::cos(t), radius * std::sin(t), a));
        };
        arc(c1, r, kPi, -0.3, [](double t) { return t > 0.0; });
        arc(c2, r, -kPi, 0.3, [](double t) { return t < 0.0; });
        arc(c3, r, kPi, -0.3, [](double t) { return t > 0.0; });
        // The way back runs a leg width to one side of the way out. That is outside the first and
        // last bends but inside the middle one, hence r + L, r - L and r + L, and the ends still
        // meet: c3 - (r + L) equals c2 + (r - L).
        arc(c3, r + L, 0.0, 0.3, [](double t) { return t < kPi; });
        arc(c2, r - L, 0.0, -0.3, [](double t) { return t > -kPi; });
        arc(c1, r + L, 0.0, 0.3, [](double t) { return t < kPi; });
        if (!Subtract(PolygonFromOutline(band))) return false;
    }
    return true;
}

// Draws all spokes as one contour. The straight joins from one spoke to the next run at rb or
// less, which is inside the boss circle, so they cut nothing from the ring.
bool CDecorate::MakeCurvedSpokes()
{
    const int n = m_outlineCount;
    const double w = m_legWidth / 2.0;
    const double rb = m_boreDiameter / 2.0 + 0.9 * m_bossWidth;
    const double ro = 1.05 * (m_radius - m_rimWidth);
    const double delta = kPi * 2.0 * w / (kTwoPi * m_radius);
    double beta = kPi * 2.0 * w / (kTwoPi * rb);
    // Stops neighbouring feet from overlapping: 20 spokes with w = 5 and rb = 19 would ask for
    // 0.263 radians to each side, and pi / 20 = 0.157 is what they get.
    if (n * beta > kPi) beta = kPi / n;
    CArray<GLPoint> all;
    auto side = [&](const GLPoint& from, const GLPoint& to, bool forward) {
        const GLPoint m((from.x + to.x) / 2.0, (from.y + to.y) / 2.0);
        const double h = PlaneDistance(m, from);
        double rc = m_radius / 2.0;
        // No circle smaller than half the chord passes through both ends; without this the root
        // below would be of a negative number.
        if (rc < h) rc = h;
        const double k = std::sqrt(rc * rc - h * h);
        const GLPoint c(m.x + k * -(m.y - from.y) / h, m.y + k * (m.x - from.x) / h);
        if (forward) {
            double p1 = std::atan2(from.y - c.y, from.x - c.x);
            const double p2 = std::atan2(to.y - c.y, to.x - c.x);
            if (p1 > p2) p1 -= kTwoPi;
            for (double t = p1; t < p2; t += 0.05)
                all.Add(GLPoint(c.x + rc * std::cos(t), c.y + rc * std::sin(t)));
        } else {
            double p1 = std::atan2(to.y - c.y, to.x - c.x);
            const double p2 = std::atan2(from.y - c.y, from.x - c.x);
            if (p1 < p2) p1 += kTwoPi;
            for (double t = p1; t >= p2; t -= 0.05)
                all.Add(GLPoint(c.x + rc * std::cos(t), c.y + rc * std::sin(t)));
        }
    };
    for (int i = 0; i < n; ++i) {
        tessarina::GetServices().ReportProgress(i, n);
        const double theta = kTwoPi / n * i;
        const GLPoint b1(rb * std::cos(theta + beta), rb * std::sin(theta + beta));
        const GLPoint b2(rb * std::cos(theta - beta), rb * std::sin(theta - beta));
        const GLPoint o1(ro * std::cos(theta - delta), ro * std::sin(theta - delta));
        const GLPoint o2(ro * std::cos(theta + delta), ro * std::sin(theta + delta));
        double a1 = std::atan2(b1.y, b1.x), a2 = std::atan2(b2.y, b2.x);
        // An arc that crosses the jump of atan2 at half a turn has its ends the wrong way round
        // and is left out; a straight join takes its place.
        if (a2 <= a1)
            for (double t = a1; t >= a2; t -= 0.05)
                all.Add(GLPoint(rb * std::cos(t), rb * std::sin(t)));
        side(b2, o1, true);
        a1 = std::atan2(o2.y, o2.x);
        a2 = std::atan2(o1.y, o1.x);
        if (a1 >= a2)
            for (double t = a2; t <= a1; t += 0.05)
                all.Add(GLPoint(ro * std::cos(t), ro * std::sin(t)));
        // From O2 back to B1: the arc's centre is found from B1's side.
        side(b1, o2, false);
    }
    return Subtract(PolygonFromOutline(all));
}

// Picks a point between the radii a and b that no foam circle covers yet. After 1000 tries the
// last pick is returned even if covered, so callers must still ask FoamFits.
GLPoint CDecorate::RandomFoamPoint(double a, double b) const
{
    GLPoint p;
    for (int tries = 0; tries < 1000; ++tries) {
        const double u1 = platform::CrtRand() / 32767.0;
        const double u2 = platform::CrtRand() / 32767.0;
        const double r = a + u1 * (b - a), t = u2 * 2.0 * kPi;
        p = GLPoint(r * std::cos(t), r * std::sin(t), 0.0, 0.0);
        bool clear = true;
        for (int k = 0; k < m_foamCount && clear; ++k)
            clear = !(PlaneDistance(p, m_foamCircles[k].m_centre) < m_foamCircles[k].m_radius);
        if (clear) return p;
    }
    return p;
}

// Gap from p to the nearest circle that does not contain it. Circles around p are passed over, and
// 0 means there was no usable gap.
double CDecorate::FoamClearance(const GLPoint& p) const
{
    if (m_foamCount == 0) return 0.0;
    double best = 999999.0;
    bool any = false;
    for (int k = 0; k < m_foamCount; ++k) {
        const double g = PlaneDistance(p, m_foamCircles[k].m_centre) - m_foamCircles[k].m_radius;
        if (g > 0.0 && g < best) {
            best = g;
            any = true;
        }
    }
    if (!any || best >= 50000.0) return 0.0;
    return best;
}

// Circles may touch but not overlap: radii of 15 and 20 need centres at least 35 apart.
bool CDecorate::FoamFits(const GLPoint& p, double r) const
{
    for (int k = 0; k < m_foamCount; ++k)
        if (PlaneDistance(p, m_foamCircles[k].m_centre) - r < m_foamCircles[k].m_radius)
            return false;
    return true;
}

// Places up to n circles of random size, then up to 20 more that fill gaps, and cuts the walls of
// them all from the ring. Here the spoke count is the number of circles aimed for, not a number of
// arms.
bool CDecorate::MakeFoamSpokes()
{
    const int n = m_outlineCount;
    const double w = m_legWidth / 2.0;
    const double ri = m_boreDiameter / 2.0 + m_bossWidth - w;
    const double ro = (m_nonCircular ? m_order * m_pitchA : m_radius) - m_rimWidth + m_legWidth;
    m_foamCount = 0;
    // Seeding from the spoke count makes a rebuild with the same sizes give the same foam. The
    // pattern also depends on the order of the random draws, point first and then radius.
    platform::CrtSrand(static_cast<unsigned>(n * 23412));
    int failures = 0;
    for (int i = 0; i < n && m_foamCount < kMaxFoam;) {
        const GLPoint p = RandomFoamPoint(ri, ro);
        const double r = 3.0 * m_legWidth + platform::CrtRand() / 32767.0 * 3.0 * m_legWidth;
        if (FoamFits(p, r)) {
            m_foamCircles[m_foamCount].m_centre = p;
            m_foamCircles[m_foamCount].m_radius = r;
            ++m_foamCount;
            failures = 0;
            ++i;
        } else if (++failures >= 1000) {
            break;
        }
    }
    failures = 0;
    for (int j = 0; j < 20 && m_foamCount < kMaxFoam;) {
        const GLPoint p = RandomFoamPoint(ri, ro);
        const double g = FoamClearance(p);
        // The radius is the gap itself, so a new circle just touches its nearest neighbour; gaps
        // outside 3 to 6 leg widths are turned down.
        if (3.0 * m_legWidth <= g && g <= 6.0 * m_legWidth && FoamFits(p, g)) {
            m_foamCircles[m_foamCount].m_centre = p;
            m_foamCircles[m_foamCount].m_radius = g;
            ++m_foamCount;
            failures = 0;
            ++j;
        } else if (++failures >= 50000) {
            break;
        }
    }
    for (int k = 0; k < m_foamCount; ++k) {
        const FoamCircle& f = m_foamCircles[k];
        CArray<GLPoint> outer, inner;
        for (double t = 0.0; t < kTwoPi; t += 0.2) {
            // The wall reaches w to each side of the circle, one leg width in all, so circles that
            // touch share material where they meet.
            outer.Add(GLPoint(f.m_centre.x + (f.m_radius + w) * std::cos(t),
                              f.m_centre.y + (f.m_radius + w) * std::sin(t)));
            inner.Add(GLPoint(f.m_centre.x + (f.m_radius - w) * std::cos(t),
                              f.m_centre.y + (f.m_radius - w) * std::sin(t)));
        }
        ClipPolygon* wall = PolygonFromOutline(outer);
        AddOutlineToPolygon(inner, wall);
        if (!Subtract(wall)) return false;
    }
    return true;
}

// Turns the windows by angle, in radians, about the gear's own centre and then moves them to
// position. The bore is a circle about that centre, so it is drawn without the turn.
void CDecorate::Draw(GLPoint position, double angle) const
{
    if (m_outlineCount == 0 && m_boreOutline.IsEmpty() && !m_internal) return;
    auto lines = [&](const CArray<GLPoint>& l, bool turn, double a) {
        const double c = std::cos(a), s = std::sin(a);
        glBegin(GL_LINES);
        const int n = l.GetSize();
        for (int i = 0; i < n; ++i) {
            // The remainder joins the last point back to the first, which closes the outline
            // without a repeated point.
            for (const GLPoint* p : {&l[i], &l[(i + 1) % n]}) {
                double x = p->x, y = p->y;
                if (turn) {
                    x = p->x * c - p->y * s;
                    y = p->x * s + p->y * c;
                }
                glVertex3d(x + position.x, y + position.y, p->z + position.z);
            }
        }
        glEnd();
    };
    if (!m_boreOutline.IsEmpty()) lines(m_boreOutline, false, 0.0);
    const double a = angle * 180.0 / kPi / 180.0 * 3.141592653589793;
    // An internal gear keeps a count of 0 but has its circle in the first outline.
    const int count = m_internal ? 1 : m_outlineCount;
    for (int i = 0; i < count && i < kMaxOutlines; ++i)
        if (!m_outlines[i].IsEmpty()) lines(m_outlines[i], true, a);
}
