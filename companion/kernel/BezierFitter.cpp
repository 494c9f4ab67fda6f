/*
 * Reduces a run of points to lines and cubic pieces, appended to m_Results in order along the run.
 * Fit drops repeated neighbours and takes the end tangents; FitSpan measures the chords and works
 * through a stack of spans, handing each to FitOne. That either appends results or names a split
 * point, and the two parts go back on the stack. Solve leaves its trial curve in m_Controls, where
 * Error and the final append read it. The line test looks at the last result, so the order in
 * which spans are handled matters.
 */
#include "companion/kernel/BezierFitter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "companion/kernel/PointLanes.h"

namespace {
GLPoint Plane(const GLPoint& p)
{
    return GLPoint(p.x, p.y, 0.0, 0.0);
}
double Dot2(const GLPoint& a, const GLPoint& b)
{
    return a.x * b.x + a.y * b.y;
}
// GLPoint::Distance2D, here where the chord parameters can inline it.
double Distance2D(const GLPoint& a, const GLPoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double s = dx * dx + dy * dy;
    return s > 0.0 ? std::sqrt(s) : 0.0;
}
double Len2D(const GLPoint& a)
{
    return std::sqrt(a.x * a.x + a.y * a.y);
}

GLPoint Normalized(GLPoint p)
{
    p.Normalize();
    return p;
}

GLPoint WithLength(GLPoint v, double length)
{
    const double l = Len2D(v);
    if (l != 0.0) {
        v.x *= length / l;
        v.y *= length / l;
    }
    return v;
}

using zarn::Lanes;
using zarn::XY;

// Fixed-size control polygons: the fit evaluates the curve at every point
// of every trial, and a heap copy per evaluation cost more than the sums.
// Only x and y are interpolated.
template <size_t N>
Lanes Casteljau(const std::array<GLPoint, N>& q, double u)
{
    std::array<Lanes, N> r;
    for (size_t i = 0; i < N; ++i) r[i] = XY(q[i]);
    const Lanes mu{1.0 - u, 1.0 - u}, uu{u, u};
    // Ascending i lets each level overwrite r in place, since r[i + 1] still holds the level
    // before when r[i] needs it. Four controls take passes of 3, 2 and 1 blends.
    for (size_t n = N; n > 1; --n)
        for (size_t i = 0; i + 1 < n; ++i) r[i] = mu * r[i] + uu * r[i + 1];
    return r[0];
}

double Deviation(const GLPoint& p, const GLPoint& a, const GLPoint& b)
{
    // Also catches a chord whose ends coincide, which would make the division below 0 / 0.
    if (a.x == b.x) return std::fabs(p.x - a.x);
    if (a.y == b.y) return std::fabs(p.y - a.y);
    const GLPoint ab(b.x - a.x, b.y - a.y);
    double t = Dot2(GLPoint(p.x - a.x, p.y - a.y), ab) / Dot2(ab, ab);
    // Past an end, the distance is taken to that end: for the chord (0, 0) to (3, 4), the point
    // (6, 8) gives t = 2, cut to 1, and a deviation of 5.
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return p.Distance2D(GLPoint(a.x + t * ab.x, a.y + t * ab.y));
}

// One Newton step towards the u where the offset from p to the curve is at right angles to the
// tangent. The function is diff . q1 and its derivative q1 . q1 + diff . q2, with q1 and q2 the
// curve's first and second derivatives, taken from difference polygons. A zero derivative leaves u
// alone.
double NewtonStep(const std::array<GLPoint, 4>& q, const GLPoint& p, double u)
{
    std::array<GLPoint, 3> d1;
    std::array<GLPoint, 2> d2;
    for (int i = 0; i < 3; ++i)
        d1[i] = GLPoint(3.0 * (q[i + 1].x - q[i].x), 3.0 * (q[i + 1].y - q[i].y));
    for (int i = 0; i < 2; ++i)
        d2[i] = GLPoint(2.0 * (d1[i + 1].x - d1[i].x), 2.0 * (d1[i + 1].y - d1[i].y));
    const Lanes quv = Casteljau(q, u), q1v = Casteljau(d1, u), q2v = Casteljau(d2, u);
    const GLPoint q1(q1v[0], q1v[1]), q2(q2v[0], q2v[1]);
    const GLPoint diff(quv[0] - p.x, quv[1] - p.y);
    const double num = Dot2(diff, q1);
    const double den = Dot2(q1, q1) + Dot2(diff, q2);
    return den == 0.0 ? u : u - num / den;
}
}  // namespace

void CBezierFitter::Fit(const CArray<GLPoint>& points, double tolerance)
{
    m_Results.RemoveAll();
    // Identical neighbours would give a span of zero length to the chord
    // parameters; the first of each repeat is kept.
    CArray<GLPoint> run;
    run.SetSize(0, points.GetSize() > 0 ? points.GetSize() : -1);
    for (int i = 0; i < points.GetSize(); ++i) {
        const GLPoint& p = points[i];
        if (run.IsEmpty() || p.x != run[run.GetSize() - 1].x || p.y != run[run.GetSize() - 1].y)
            run.Add(p);
    }
    const int n = run.GetSize();
    if (n < 2) return;
    const GLPoint t1 = Normalized(Plane(run[1] - run[0]));
    // Taken backwards from the last point, so that both tangents lead into the run, as Solve
    // expects when it adds them to the ends.
    const GLPoint t2 = Normalized(Plane(run[n - 2] - run[n - 1]));
    FitSpan(run, 0, n - 1, t1, t2, tolerance);
}

void CBezierFitter::AppendLine(const GLPoint& a, const GLPoint& b)
{
    CadObj o;
    o.kind = 1;
    o.points[0] = a;
    o.points[1] = b;
    m_Results.Add(o);
}

// Least squares with both ends fixed: only the handle lengths alpha1 and alpha2 along t1 and t2
// are free. The loops sum the 2 by 2 normal equations, c from the weighted tangents and x from
// their products with the residual left when each handle sits on its end point.
void CBezierFitter::Solve(const CArray<GLPoint>& points, int first, int last,
                          const std::vector<double>& u, const GLPoint& t1, const GLPoint& t2)
{
    const GLPoint a = points[first], b = points[last];
    // WithLength per point, with the tangents' lengths taken once.
    const double l1 = Len2D(t1), l2 = Len2D(t2);
    const GLPoint* run = points.GetData() + first;
    double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
    // Two points at a time, one in each lane: every term is the one the
    // scalar form makes, and each sum still takes them one by one, in order.
    const size_t n = u.size();
    size_t k = 0;
    for (; k + 1 < n; k += 2) {
        const Lanes t{u[k], u[k + 1]}, mt = 1.0 - t;
        const Lanes b0 = mt * mt * mt, b1 = 3 * t * mt * mt, b2 = 3 * t * t * mt, b3 = t * t * t;
        Lanes a1x = Lanes{t1.x, t1.x}, a1y = Lanes{t1.y, t1.y};
        Lanes a2x = Lanes{t2.x, t2.x}, a2y = Lanes{t2.y, t2.y};
        // A zero tangent stays zero; dividing by its length would spread NaN into the sums.
        if (l1 != 0.0) {
            const Lanes f = b1 / l1;
            a1x *= f;
            a1y *= f;
        }
        if (l2 != 0.0) {
            const Lanes f = b2 / l2;
            a2x *= f;
            a2y *= f;
        }
        const Lanes d11 = a1x * a1x + a1y * a1y, d12 = a1x * a2x + a1y * a2y,
                    d22 = a2x * a2x + a2y * a2y;
        const Lanes s01 = b0 + b1, s23 = b2 + b3;
        const Lanes rx = Lanes{run[k].x, run[k + 1].x} - (a.x * s01 + b.x * s23);
        const Lanes ry = Lanes{run[k].y, run[k + 1].y} - (a.y * s01 + b.y * s23);
        const Lanes e1 = a1x * rx + a1y * ry, e2 = a2x * rx + a2y * ry;
        for (int lane = 0; lane < 2; ++lane) {
            c11 += d11[lane];
            c12 += d12[lane];
            c22 += d22[lane];
            x1 += e1[lane];
            x2 += e2[lane];
        }
    }
    // Takes the last point of an odd count: five points go as 0-1, 2-3 and 4. A change to a term
    // here must be made in the paired loop too.
    for (; k < n; ++k) {
        const double t = u[k], mt = 1.0 - t;
        const double b0 = mt * mt * mt, b1 = 3 * t * mt * mt, b2 = 3 * t * t * mt, b3 = t * t * t;
        GLPoint a1 = t1, a2 = t2;
        if (l1 != 0.0) {
            a1.x *= b1 / l1;
            a1.y *= b1 / l1;
        }
        if (l2 != 0.0) {
            a2.x *= b2 / l2;
            a2.y *= b2 / l2;
        }
        c11 += Dot2(a1, a1);
        c12 += Dot2(a1, a2);
        c22 += Dot2(a2, a2);
        const GLPoint& p = run[k];
        const GLPoint r(p.x - (a.x * (b0 + b1) + b.x * (b2 + b3)),
                        p.y - (a.y * (b0 + b1) + b.y * (b2 + b3)));
        x1 += Dot2(a1, r);
        x2 += Dot2(a2, r);
    }
    const double det = c11 * c22 - c12 * c12;
    double alpha1 = det == 0.0 ? 0.0 : (x1 * c22 - x2 * c12) / det;
    double alpha2 = det == 0.0 ? 0.0 : (c11 * x2 - c12 * x1) / det;
    const double s = a.Distance2D(b);
    // A negative or almost vanished handle can make a loop or a cusp, so both fall back to a third
    // of the chord: 3 each for ends 9 apart.
    if (alpha1 < 1e-6 * s || alpha2 < 1e-6 * s) alpha1 = alpha2 = s / 3.0;
    m_Controls = {a, a + WithLength(t1, alpha1), b + WithLength(t2, alpha2), b};
}

double CBezierFitter::Error(const CArray<GLPoint>& points, int first, int last,
                            const std::vector<double>& u, int& split) const
{
    const GLPoint* run = points.GetData() + first;
    double worst = 0.0;
    split = first + 1;
    // The ends are skipped, since the curve starts and finishes on them. The value returned is a
    // squared distance, and a tie moves split to the later point.
    for (int k = 1; k < last - first; ++k) {
        const Lanes c = Casteljau(m_Controls, u[static_cast<size_t>(k)]);
        const GLPoint& p = run[k];
        const double d = (c[0] - p.x) * (c[0] - p.x) + (c[1] - p.y) * (c[1] - p.y);
        if (d >= worst) {
            worst = d;
            split = first + k;
        }
    }
    return worst;
}

// Adds to m_Results without clearing it; Fit does that. The loop ends because a split lies
// strictly inside its span, so both parts are shorter, and a span of two points becomes a line.
void CBezierFitter::FitSpan(const CArray<GLPoint>& points, int first, int last, GLPoint t1,
                            GLPoint t2, double e)
{
    // Spans still to fit, the next one on top. A split pushes its right half
    // first so the pieces come out in order along the run; a long noisy run
    // would otherwise split as deep as it has points.
    struct Span {
        int first, last;
        GLPoint t1, t2;
    };
    // Every span's chord parameters add up the same point to point
    // distances: they are measured once for the whole run.
    m_Chords.assign(static_cast<size_t>(std::max(points.GetSize(), 0)), 0.0);
    const GLPoint* run = points.GetData();
    for (int k = std::max(first, 0) + 1; k <= last && k < points.GetSize(); ++k)
        m_Chords[static_cast<size_t>(k)] = Distance2D(run[k], run[k - 1]);
    std::vector<Span> todo{{first, last, t1, t2}};
    while (!todo.empty()) {
        const Span sp = todo.back();
        todo.pop_back();
        if (sp.first < 0 || sp.last >= points.GetSize() || sp.last <= sp.first) continue;
        int split = 0;
        GLPoint centre;
        if (FitOne(points, sp.first, sp.last, sp.t1, sp.t2, e, split, centre)) continue;
        GLPoint back = centre;
        back *= -1.0;
        // centre points back towards the start, so it ends the left part as it is and begins the
        // right part reversed. Opposite tangents at the shared point make the pieces join
        // smoothly.
        todo.push_back({split, sp.last, back, sp.t2});
        todo.push_back({sp.first, split, sp.t1, centre});
    }
}

bool CBezierFitter::FitOne(const CArray<GLPoint>& points, int first, int last, const GLPoint& t1,
                           const GLPoint& t2, double e, int& split, GLPoint& centre)
{
    const int m = last - first + 1;
    const GLPoint a = points[first], b = points[last];
    const double threshold =
        m_Results.IsEmpty() ? 999999.0
                            : 0.75 * m_Results[m_Results.GetSize() - 1].points[2].Distance2D(a);
    // With no results yet the threshold is 999999, so a shorter first span is not tested for
    // straightness.
    bool straight = a.Distance2D(b) >= threshold;
    // The negated less-than makes a NaN deviation count as not straight.
    for (int i = first; straight && i <= last; ++i)
        if (!(Deviation(points[i], a, b) < e)) straight = false;
    if (straight || m == 2) {
        AppendLine(a, b);
        return true;
    }
    // Chord-length parameters, in a buffer every span of the fit reuses.
    std::vector<double>& u = m_Params;
    u.assign(static_cast<size_t>(m), 0.0);
    const GLPoint* run = points.GetData() + first;
    const double* chord = m_Chords.data() + first;
    for (int k = 1; k < m; ++k) u[k] = u[k - 1] + chord[k];
    // Chords of 3 and 1 give 0, 0.75 and 1. The divisor u[m - 1] is itself divided last, so the
    // others see the full length.
    for (int k = 1; k < m; ++k) u[k] /= u[m - 1];

    // Three points become two lines through them, although a curve was solved; from four on, the
    // cubic in m_Controls is stored.
    auto accept = [&]() {
        if (m < 4) {
            for (int i = first; i < last; ++i) AppendLine(points[i], points[i + 1]);
        } else {
            CadObj o;
            for (int i = 0; i < 4; ++i) o.points[i] = m_Controls[static_cast<size_t>(i)];
            m_Results.Add(o);
        }
    };
    Solve(points, first, last, u, t1, t2);
    split = first + 1;
    double err = Error(points, first, last, u, split);
    if (err < e) {
        accept();
        return true;
    }
    // With e = 4, an error of 10 is refined, while one of 20 splits at once.
    if (err < e * e) {
        for (int iter = 0; iter < 4; ++iter) {
            const std::array<GLPoint, 4> q = m_Controls;
            for (int k = 0; k < m; ++k) u[k] = NewtonStep(q, run[k], u[k]);
            Solve(points, first, last, u, t1, t2);
            // A failed round still updates split, so the span is cut where the last curve tried
            // was worst.
            err = Error(points, first, last, u, split);
            if (err < e) {
                accept();
                return true;
            }
        }
    }
    // split is an inner point, so both neighbours exist.
    const GLPoint before = points[split - 1] - points[split];
    const GLPoint after = points[split] - points[split + 1];
    centre = Normalized(GLPoint((before.x + after.x) / 2, (before.y + after.y) / 2));
    return false;
}
