#include "older/engine/PulleyTooth.h"

#include <algorithm>
#include <cmath>

#include "older/engine/GearProfile.h"
#include "older/engine/Simplify.h"
#include "older/engine/ToothSystem.h"

namespace tessarina {

const GrooveSegment kGroove15[kGroove15Segments + 1] = {
    {0.09547, -0.00578, -0.00060, -0.79200, false}, {0.08672, -0.00476, 0.08434, -0.03740, false},
    {0.07766, -0.00552, 0.08374, -0.02914, false},  {0.06480, -0.01378, 0.09769, -0.03811, false},
    {0.06053, -0.02098, 0.26282, -0.11087, false},  {0.05445, -0.03615, 0.00148, -0.01879, true},
    {0.04553, -0.05295, 0.00000, -0.01904, true},   {0.00000, -0.07580, 0.0, 0.0, false},
};

const GrooveSegment kGroove16[kGroove16Segments + 1] = {
    {0.15325, -0.00927, 0.00002, -1.27141, false}, {0.14358, -0.00813, 0.13949, -0.04420, false},
    {0.12793, -0.00979, 0.14016, -0.04468, false}, {0.11740, -0.01554, 0.13828, -0.04235, false},
    {0.10897, -0.02517, 0.16955, -0.05812, true},  {0.10794, -0.02713, 0.15333, -0.05038, true},
    {0.10473, -0.03492, -0.06933, 0.00061, true},  {0.08506, -0.08727, -0.06712, -0.00057, true},
    {0.07427, -0.10394, 0.04545, -0.08224, true},  {0.06424, -0.11303, 0.00000, -0.00005, true},
    {0.00000, -0.13002, 0.0, 0.0, false},
};

}  // namespace tessarina

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kDegree = kPi / 180.0;

GLPoint Polar(double r, double a)
{
    return GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0);
}

double Len(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// The half groove of points is put behind its mirror about the X axis, the
// mirror in reverse order; a point on the axis (up to rounding) is not
// doubled.
void MirrorInFront(CArray<GLPoint>& half)
{
    if (!half.IsEmpty() && std::fabs(half[0].y) < 1e-9) half[0].y = 0.0;
    CArray<GLPoint> whole;
    for (int i = half.GetUpperBound(); i >= 0; --i) {
        const GLPoint& q = half[i];
        if (i == 0 && q.y == 0.0) continue;
        whole.Add(GLPoint(q.x, -q.y, q.z, q.w));
    }
    whole.Append(half);
    half.Copy(whole);
}

// The point where the ray from p in direction d meets the circle of radius
// r about the origin, going outwards; p itself when the ray misses it.
GLPoint OntoCircle(const GLPoint& p, double dx, double dy, double r)
{
    const double b = p.x * dx + p.y * dy;
    const double c = p.x * p.x + p.y * p.y - r * r;
    const double q = b * b - c;
    if (!(q >= 0.0)) return p;
    const double t = -b + std::sqrt(q);
    return GLPoint(p.x + t * dx, p.y + t * dy, 0.0, 0.0);
}

// A groove drawn for a larger pulley would reach into its neighbours on a
// small one: its half ends at the half pitch.
void KeepWithinHalfPitch(CArray<GLPoint>& half, double teeth)
{
    const double limit = kPi / teeth;
    int keep = half.GetSize();
    for (int i = 0; i < half.GetSize(); ++i)
        if (std::atan2(half[i].y, half[i].x) > limit) {
            keep = i;
            break;
        }
    half.SetSize(keep);
}

void BuildTableGroove(GearProfile& p, const tessarina::GrooveSegment* table, int segments)
{
    const double s = p.m_metric ? 25.4 : 1.0;
    p.m_rootDiameter = p.m_pitchDiameter + 2.0 * table[segments].startY * s;
    auto skipped = [&](int i) { return table == tessarina::kGroove16 && i >= 4 && i <= 6; };
    auto tabulated = [&](int i) {
        return GLPoint(p.m_pitchDiameter / 2.0 + table[i].startY * s, table[i].startX * s, 0.0,
                       0.0);
    };
    CArray<GLPoint> half;
    for (int i = segments - 1; i >= 0; --i) {
        if (skipped(i)) continue;
        AddTableSegment(table, i, half, p);
        // Over a gap the segment's start is joined straight to the next.
        if (i == 0 || skipped(i - 1)) half.Add(tabulated(i));
    }
    KeepWithinHalfPitch(half, p.m_teeth);
    MirrorInFront(half);
    p.m_outline.Append(half);
}

// Rows 17 to 20: a round bottom joined to the outside circle by an arc
// tangent to both.
void BuildHtdGroove(GearProfile& p)
{
    const double ro = p.m_outsideDiameter / 2.0;
    const double rc = p.m_rootCornerRadius;
    const double rt = p.m_tipCornerRadius;
    const double x0 = ro - ((p.m_outsideDiameter - p.m_rootDiameter) / 2.0 - rc);
    CArray<GLPoint> half;
    // The joining arc's centre lies rt inside the outside circle and rt
    // outside the bottom circle.
    const double a = ro - rt, b = rc + rt;
    const double fx = (a * a - b * b + x0 * x0) / (2.0 * x0);
    const double fy2 = a * a - fx * fx;
    double bottomEnd = kPi / 2.0;
    bool joined = fy2 > 0.0 && rt > 0.0;
    double fy = 0.0;
    if (joined) {
        fy = std::sqrt(fy2);
        bottomEnd = std::atan2(fy, fx - x0);
        joined = bottomEnd > 0.0 && bottomEnd < kPi;
    }
    if (!joined) bottomEnd = kPi / 2.0;
    half.Add(GLPoint(x0 - rc, 0.0, 0.0, 0.0));
    for (double t = kPi - 0.2; t > bottomEnd; t -= 0.2)
        half.Add(GLPoint(x0 + rc * std::cos(t), rc * std::sin(t), 0.0, 0.0));
    if (joined) {
        // From the bottom circle's tangent point to the outside circle's,
        // the short way round the joining arc's centre.
        const double a0 = bottomEnd + kPi;
        const double a1 = std::atan2(fy, fx);
        double sweep = a1 - a0;
        while (sweep > kPi) sweep -= kTwoPi;
        while (sweep < -kPi) sweep += kTwoPi;
        const int n = std::max(4, static_cast<int>(std::ceil(std::fabs(sweep) / 0.1)));
        for (int k = 0; k <= n; ++k) {
            const double t = a0 + sweep * k / n;
            half.Add(GLPoint(fx + rt * std::cos(t), fy + rt * std::sin(t), 0.0, 0.0));
        }
    } else {
        const GLPoint end(x0, rc, 0.0, 0.0);
        half.Add(end);
        half.Add(OntoCircle(end, 1.0, 0.0, ro));
    }
    KeepWithinHalfPitch(half, p.m_teeth);
    MirrorInFront(half);
    p.m_outline.Append(half);
}

}  // namespace

void BuildPulleyTooth(GearProfile& p)
{
    p.m_spaceOutline.RemoveAll();
    p.m_work.RemoveAll();
    const int row = p.m_tableIndex;
    if (row == 15) {
        BuildTableGroove(p, tessarina::kGroove15, tessarina::kGroove15Segments);
    } else if (row == 16) {
        BuildTableGroove(p, tessarina::kGroove16, tessarina::kGroove16Segments);
    } else if (row >= 17) {
        BuildHtdGroove(p);
    } else {
        BuildTrapezoidGroove(p);
    }
}

void BuildTrapezoidGroove(GearProfile& p)
{
    const double rr = p.m_rootDiameter / 2.0;
    const double ro = p.m_outsideDiameter / 2.0;
    const double half = std::asin(std::clamp(p.m_basicThickness / 2.0 / rr, -1.0, 1.0));
    const double flank = p.m_pressureAngle * kDegree;
    const GLPoint b1 = Polar(rr, -half), b2 = Polar(rr, half);
    // Each flank leans away from the groove by the flank angle.
    const GLPoint e1 = OntoCircle(b1, std::cos(-half - flank), std::sin(-half - flank), ro);
    const GLPoint e2 = OntoCircle(b2, std::cos(half + flank), std::sin(half + flank), ro);
    // The lands beyond the edges, along the outside circle's tangents.
    const double t1 = std::atan2(e1.y, e1.x), t2 = std::atan2(e2.y, e2.x);
    const GLPoint land1(e1.x - 100.0 * -std::sin(t1), e1.y - 100.0 * std::cos(t1), 0.0, 0.0);
    const GLPoint land2(e2.x + 100.0 * -std::sin(t2), e2.y + 100.0 * std::cos(t2), 0.0, 0.0);
    struct Corner {
        GLPoint a1, a2, b1, b2;
        double radius;
    };
    const Corner corners[4] = {
        {land1, e1, e1, b1, p.m_tipCornerRadius},
        {e1, b1, b1, b2, p.m_rootCornerRadius},
        {b1, b2, b2, e2, p.m_rootCornerRadius},
        {b2, e2, e2, land2, p.m_tipCornerRadius},
    };
    for (const Corner& c : corners) {
        const tessarina::FilletArc arc = FilletCorner(c.a1, c.a2, c.b1, c.b2, c.radius);
        AddFilletArc(p, c.radius, arc.centre, arc.startAngle, arc.sweep);
    }
}

tessarina::FilletArc FilletCorner(const GLPoint& a1, const GLPoint& a2, const GLPoint& b1,
                                  const GLPoint& b2, double radius)
{
    tessarina::FilletArc out;
    // Each line as a x + b y + c = 0 with (a, b) of unit length.
    auto line = [](const GLPoint& p, const GLPoint& q, double& a, double& b, double& c) {
        a = q.y - p.y;
        b = p.x - q.x;
        const double l = Len(a, b);
        if (l > 0.0) {
            a /= l;
            b /= l;
        }
        c = -(a * p.x + b * p.y);
    };
    double la, lb, lc, ma, mb, mc;
    line(a1, a2, la, lb, lc);
    line(b1, b2, ma, mb, mc);
    // The inside of the corner is where the far ends' midpoint lies.
    const double mx = (a1.x + b2.x) / 2.0, my = (a1.y + b2.y) / 2.0;
    const double sl = (la * mx + lb * my + lc) < 0.0 ? -1.0 : 1.0;
    const double sm = (ma * mx + mb * my + mc) < 0.0 ? -1.0 : 1.0;
    // Both lines moved inwards by the radius, then intersected.
    const double c1 = lc - sl * radius, c2 = mc - sm * radius;
    const double det = la * mb - lb * ma;
    if (det == 0.0) {
        out.centre = a2;
        return out;
    }
    const double cx = (lb * c2 - mb * c1) / det;
    const double cy = (ma * c1 - la * c2) / det;
    out.centre = GLPoint(cx, cy, 0.0, 0.0);
    const double d1 = la * cx + lb * cy + lc, d2 = ma * cx + mb * cy + mc;
    const double t1x = cx - la * d1, t1y = cy - lb * d1;
    const double t2x = cx - ma * d2, t2y = cy - mb * d2;
    out.startAngle = std::atan2(t1y - cy, t1x - cx);
    const double ux = t1x - cx, uy = t1y - cy, vx = t2x - cx, vy = t2y - cy;
    out.sweep = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    return out;
}

void AddFilletArc(GearProfile& p, double radius, const GLPoint& centre, double startAngle,
                  double sweep)
{
    const int n = std::clamp(static_cast<int>(std::fabs(sweep) / 0.001), 2, 20);
    const double step = sweep / n;
    double t = startAngle;
    for (int k = n; k > 0; --k, t += step) {
        const GLPoint q(centre.x + radius * std::cos(t), centre.y + radius * std::sin(t), 0.0, 0.0);
        p.m_outline.Add(q);
        p.m_spaceOutline.Add(q);
    }
}

void AddTableSegment(const tessarina::GrooveSegment* table, int i, CArray<GLPoint>& points,
                     const GearProfile& p)
{
    const double s = p.m_metric ? 25.4 : 1.0;
    const tessarina::GrooveSegment& g = table[i];
    const tessarina::GrooveSegment& next = table[i + 1];
    // The radius goes over from the end's to the start's, so that the
    // segment passes through both of its tabulated points.
    const double r0 = Len(g.startX - g.centreX, g.startY - g.centreY) * s;
    const double r1 = Len(next.startX - g.centreX, next.startY - g.centreY) * s;
    const double a0 = std::atan2(g.startY - g.centreY, g.startX - g.centreX);
    const double a1 = std::atan2(next.startY - g.centreY, next.startX - g.centreX);
    // The arc turns the way its direction says, by less than a half turn.
    double sweep = a1 - a0;
    if (g.clockwise) {
        while (sweep > 0.0) sweep -= kTwoPi;
    } else {
        while (sweep < 0.0) sweep += kTwoPi;
    }
    const double tol = tessarina::g_tolerance > 0.0 ? tessarina::g_tolerance : 0.00001;
    const int n = std::clamp(static_cast<int>(std::fabs(sweep) * r0 / tol), 10, 50);
    const double rp = p.m_pitchDiameter / 2.0;
    // The table's x runs across the groove (Y here), its y is the depth
    // (radial here); the points go from the segment's end to its start.
    for (int k = 0; k < n; ++k) {
        const double a = a1 - sweep * k / n;
        const double r = r1 + (r0 - r1) * k / n;
        const double across = g.centreX * s + r * std::cos(a);
        const double depth = g.centreY * s + r * std::sin(a);
        points.Add(GLPoint(rp + depth, across, 0.0, 0.0));
    }
}

void BuildSprocketTooth(GearProfile& p)
{
    const double P = p.m_module;          // chain pitch, inches
    const double dr = p.m_pressureAngle;  // roller diameter, inches
    const double N = p.m_teeth;
    const tessarina::ChainRow& chain = tessarina::kChainTable[p.m_tableIndex];

    const double ds = 1.005 * dr + 0.003;
    const double R = ds / 2.0;
    const double A = (35.0 + 60.0 / N) * kDegree;
    const double B = (18.0 - 56.0 / N) * kDegree;
    const double M = 0.8 * dr * std::cos(A);
    const double T = 0.8 * dr * std::sin(A);
    const double halfTooth = 180.0 / N * kDegree;
    const double W = 1.4 * dr * std::cos(halfTooth);
    const double V = 1.4 * dr * std::sin(halfTooth);
    const double k17 = (17.0 - 64.0 / N) * kDegree;
    const double F = dr * (0.8 * std::cos(B) + 1.4 * std::cos(k17) - 1.3025) - 0.0015;
    const double e = 1.4 * dr - P / 2.0;
    const double H = std::sqrt(std::max(0.0, F * F - e * e));
    double od = P * (0.6 + 1.0 / std::tan(halfTooth));
    if (p.m_styleOption == 1)
        od = P / std::tan(halfTooth) + (ds - dr) * std::cos(halfTooth) + 2.0 * H;
    p.m_outsideDiameter = od;
    p.m_thickness = chain.sprocketThickness;

    const double rp = (P / 2.0) / std::sin(halfTooth);
    CArray<GLPoint> half;
    // The seating curve round the roller.
    const double wcx = rp + T, wcy = -M;
    const double seatEnd = std::atan2(wcy, wcx - rp) + kPi;
    half.Add(GLPoint(rp - R, 0.0, 0.0, 0.0));
    for (int k = 1; k <= 50; ++k) {
        const double a = kPi + (seatEnd - kPi) * k / 50.0;
        half.Add(GLPoint(rp + R * std::cos(a), R * std::sin(a), 0.0, 0.0));
    }
    // The working curve, on from the seat.
    const GLPoint& seat = half[half.GetUpperBound()];
    const double rw = Len(seat.x - wcx, seat.y - wcy);
    const double w0 = std::atan2(seat.y - wcy, seat.x - wcx);
    for (int k = 1; k <= 50; ++k) {
        const double a = w0 - B * k / 50.0;
        half.Add(GLPoint(wcx + rw * std::cos(a), wcy + rw * std::sin(a), 0.0, 0.0));
    }
    // The straight piece along the working curve's tangent: its end only.
    const double S = w0 - B;
    const double yz = dr * (1.4 * std::sin(k17) - 0.8 * std::sin(B));
    const double Y = std::sqrt(rw * rw + yz * yz);
    const double sa = S - std::asin(yz / Y);
    const GLPoint z(wcx + Y * std::cos(sa), wcy + Y * std::sin(sa), 0.0, 0.0);
    half.Add(z);
    // The topping curve up to the tooth's middle or the outside circle.
    const double tcx = rp - V, tcy = W;
    // Its first point is the segment's end itself.
    for (double a = std::atan2(z.y - tcy, z.x - tcx) + 0.01; a < kPi; a += 0.01) {
        const GLPoint q(tcx + F * std::cos(a), tcy + F * std::sin(a), 0.0, 0.0);
        if (std::atan2(q.y, q.x) >= halfTooth || Len(q.x, q.y) >= od / 2.0) break;
        half.Add(q);
    }
    MirrorInFront(half);

    const double s = p.m_metric ? 25.4 : 1.0;
    for (int i = 0; i < half.GetSize(); ++i) {
        half[i].x *= s;
        half[i].y *= s;
    }
    p.m_outline.Append(half);

    p.m_pressureAngle *= s;
    p.m_outsideDiameter *= s;
    p.m_pitchDiameter *= s;
    p.m_thickness *= s;
    p.m_refPitchDiameter = p.m_pitchDiameter;
    p.m_outsideRadius = p.m_outsideDiameter / 2.0;
    p.m_addendum = p.m_outsideRadius - p.m_pitchDiameter / 2.0;
    p.m_dedendum = p.m_pressureAngle / 2.0;
    p.m_rootDiameter = p.m_pitchDiameter - 1.5 * p.m_pressureAngle;
}
