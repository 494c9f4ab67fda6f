/*
 * Keeps a control polygon and derives from it the joint markers and four polynomial coefficients
 * per segment. New points enter through FindChangedPoint, which keeps them as given, or
 * ComputeHandles, which makes the handles itself. Evaluation and flattening read m_Coeffs and
 * m_nSegments, not m_Points, so a change to the points must be followed by BuildCoefficients.
 * Flattening halves the parameter range and inserts midpoints until chords are short or straight
 * enough.
 */
#include "companion/kernel/BezierSpline.h"

#include <algorithm>
#include <cmath>

namespace {
// The midpoint split is forced unless tm is this far from 0.5 (a float constant).
constexpr double kMidTol = static_cast<double>(1e-4f);
// 2^-20 of the parameter: no sound curve splits that far, but one with a
// non-finite or overflowing control point passes neither test and would
// split for ever.
constexpr int kMaxDepth = 20;
constexpr double kTwoPi = 6.283185307179586;

GLPoint Normalized(GLPoint p)
{
    p.Normalize();
    return p;
}

bool IsFinite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

GLPoint Scaled(GLPoint p, double s)
{
    p *= s;
    return p;
}
}  // namespace

// The length limit is compared with a squared length, so 0.01 stops at chords shorter than 0.1. A
// cosine of -0.99 is about 172 degrees at the midpoint, where 180 is straight.
CBezierSpline::CBezierSpline()
    : m_dLengthTol(static_cast<double>(0.01f)), m_dAngleTol(static_cast<double>(-0.99f))
{
}

CBezierSpline::~CBezierSpline() = default;

void CBezierSpline::SetTolerances(double length, double cosine)
{
    m_dLengthTol = length;
    m_dAngleTol = cosine;
}

// Only whole segments count: 7 points give (7 - 1) / 3 = 2, and so do 8 or 9. Empty is handled
// apart because the unsigned size() - 1 would wrap.
void CBezierSpline::TakePoints(const std::vector<GLPoint>& points)
{
    m_Points = points;
    m_nSegments = m_Points.empty() ? 0 : static_cast<int>((m_Points.size() - 1) / 3);
}

void CBezierSpline::FindChangedPoint(const std::vector<GLPoint>& points, int& changedPoint)
{
    int idx = 999999;
    if (points.size() == m_Points.size()) {
        int changed = 0;
        int last = -1;
        for (size_t j = 0; j < points.size(); ++j)
            if (points[j] != m_Points[j]) {
                ++changed;
                last = static_cast<int>(j);
            }
        idx = changed > 2 ? 999999 : last;
    }
    changedPoint = idx;
    TakePoints(points);
    Build();
    BuildCoefficients();
}

void CBezierSpline::ComputeHandles(std::vector<GLPoint> q, double k)
{
    m_Points.clear();
    const size_t n = q.size();
    if (n <= 1) {
        // Without this the curve would go on drawing the polygon it just dropped.
        m_nSegments = 0;
        m_Coeffs.clear();
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        if (i == 0) {
            m_Points.push_back(q[0]);
            m_Points.push_back(q[0] + k * (q[1] - q[0]));
        } else if (i < n - 1) {
            // The tangent runs parallel to the chord between the neighbours, so both handles lie
            // on one line and the joint is smooth. Each handle is k times its own leg: legs of 3
            // and 6 with k = 1/3 give 1 and 2.
            GLPoint d = Normalized(q[i + 1] - q[i - 1]);
            d *= k;
            m_Points.push_back(q[i] - Scaled(d, (q[i] - q[i - 1]).Length()));
            m_Points.push_back(q[i]);
            m_Points.push_back(q[i] + Scaled(d, (q[i + 1] - q[i]).Length()));
        } else if (q[0].IsNear(q[n - 1], 0.01)) {
            GLPoint d = Normalized(q[1] - q[n - 2]);
            d *= k;
            m_Points.push_back(q[n - 1] - Scaled(d, (q[n - 1] - q[n - 2]).Length()));
            m_Points.push_back(q[n - 1]);
            // On a closed polygon the first handle was only provisional; it is replaced here to
            // share the last point's tangent.
            m_Points[1] = q[n - 1] + Scaled(d, (q[1] - q[n - 1]).Length());
        } else {
            m_Points.push_back(q[n - 1] - k * (q[n - 1] - q[n - 2]));
            m_Points.push_back(q[n - 1]);
        }
    }
    m_nSegments = static_cast<int>((m_Points.size() - 1) / 3);
    BuildCoefficients();
}

void CBezierSpline::Build()
{
    m_Nodes.clear();
    const int count = static_cast<int>(m_Points.size());
    for (int b = 3; b < count - 3; b += 3) {
        const GLPoint& joint = m_Points[b];
        const GLPoint& next = m_Points[b + 1];
        const GLPoint& prev = m_Points[b - 1];
        GLPoint a = next - joint;
        GLPoint g = prev - joint;
        const double la = a.Length();
        const double lg = g.Length();
        a.Normalize();
        g.Normalize();
        double phiG = std::atan2(g.y, g.x);
        if (phiG < 0.0) phiG += kTwoPi;
        // h + phiG is the mean of the two handle angles: 90 degrees for a and 0 for g give 45.
        const double h = (std::atan2(a.y, a.x) - std::atan2(g.y, g.x)) / 2.0;
        const double m = std::min(la, lg);
        const GLPoint dir(std::cos(h + phiG), std::sin(h + phiG), 0.0, 0.0);
        BezierNode node;
        node.m_nPrev = b - 1;
        node.m_nIndex = b;
        node.m_nNext = b + 1;
        node.m_Marker = joint + dir * static_cast<float>(m);
        node.m_PrevHandle = prev;
        node.m_NextHandle = next;
        node.m_dHandleLength = m;
        m_Nodes.push_back(node);
    }
}

void CBezierSpline::BuildCoefficients()
{
    m_Coeffs.clear();
    m_Coeffs.reserve(4 * static_cast<size_t>(std::max(m_nSegments, 0)));
    for (int s = 0; s < m_nSegments; ++s) {
        const GLPoint& p0 = m_Points[3 * s];
        const GLPoint& p1 = m_Points[3 * s + 1];
        const GLPoint& p2 = m_Points[3 * s + 2];
        const GLPoint& p3 = m_Points[3 * s + 3];
        // The Bernstein form sorted by powers of t: controls 0, 1, 2, 3 on one axis give 0, 3, 0,
        // 0, which is 3t.
        m_Coeffs.push_back(p0);
        m_Coeffs.push_back(p1 * 3.0f - p0 * 3.0f);
        m_Coeffs.push_back((p0 * 3.0f - p1 * 6.0f) + p2 * 3.0f);
        m_Coeffs.push_back(((p3 - p0) + p1 * 3.0f) - p2 * 3.0f);
    }
}

GLPoint CBezierSpline::PointAt(int segment, double t) const
{
    const GLPoint* c = &m_Coeffs[4 * static_cast<size_t>(segment)];
    return c[0] + t * (c[1] + t * (c[2] + t * c[3]));
}

// Inserts the points strictly between t0 and t1 into run, the first at index at, and returns how
// many it added.
int CBezierSpline::Subdivide(int segment, double t0, double t1, std::vector<GLPoint>& run, int at,
                             int depth) const
{
    if (depth >= kMaxDepth) return 0;
    const GLPoint a = PointAt(segment, t0);
    const GLPoint b = PointAt(segment, t1);
    if (m_dLengthTol > (a - b).LengthSquared()) return 0;
    // A non-finite control point makes every point NaN: nothing to refine.
    if (!IsFinite(a) || !IsFinite(b)) return 0;
    const double tm = (t0 + t1) / 2.0;
    const GLPoint m = PointAt(segment, tm);
    const double c = Dot4(Normalized(a - m), Normalized(b - m));
    // c is -1 when a, m and b are in line. The middle of the whole segment is split regardless,
    // since an S-shaped curve can cross its chord there and look straight.
    if (c <= m_dAngleTol && std::fabs(tm - 0.5) >= kMidTol) return 0;
    const int left = Subdivide(segment, t0, tm, run, at, depth + 1);
    // The left half has shifted what follows: with at = 1 and 2 points added, m goes to 3 and the
    // right half starts at 4.
    const size_t pos = static_cast<size_t>(at + left);
    if (pos < run.size())
        run.insert(run.begin() + static_cast<std::ptrdiff_t>(pos), m);
    else
        run.push_back(m);
    const int right = Subdivide(segment, tm, t1, run, at + left + 1, depth + 1);
    return left + 1 + right;
}

std::vector<GLPoint> CBezierSpline::FlattenRange(int segment, double t0, double t1) const
{
    if (segment < 0 || segment >= m_nSegments) return {};
    // Both ends go in first, so a valid segment yields at least two points.
    std::vector<GLPoint> run{PointAt(segment, t0), PointAt(segment, t1)};
    Subdivide(segment, t0, t1, run, 1, 0);
    return run;
}

std::vector<GLPoint> CBezierSpline::FlattenSegment(int segment) const
{
    return FlattenRange(segment, 0.0, 1.0);
}

std::vector<GLPoint> CBezierSpline::Flatten(double a, double b) const
{
    std::vector<GLPoint> out;
    // Positions beyond the curve or not finite would index past the coefficients.
    if (!std::isfinite(a) || !std::isfinite(b) || a >= m_nSegments) return out;
    const double fa = std::fmod(a, 1.0);
    const double fb = std::fmod(b, 1.0);
    const int ia = static_cast<int>(std::max(a, -1.0));
    // Capping b at the segment count keeps a huge value within int. From 0.25 to 2.5 the loop
    // takes segment 0 from 0.25, all of segment 1, and segment 2 up to 0.5.
    const int ib = static_cast<int>(std::min(b, static_cast<double>(m_nSegments)));
    for (int i = ia; i <= ib && i < m_nSegments; ++i) {
        const double from = i == ia ? fa : 0.0;
        const double to = i == ib ? fb : 1.0;
        std::vector<GLPoint> run = FlattenRange(i, from, to);
        auto first = run.begin();
        if (i != ia && first != run.end()) ++first;
        out.insert(out.end(), first, run.end());
    }
    return out;
}

std::vector<GLPoint> CBezierSpline::FlattenAll() const
{
    std::vector<GLPoint> out;
    for (int i = 0; i < m_nSegments; ++i) {
        std::vector<GLPoint> run = FlattenSegment(i);
        // Later runs drop their first point, the joint already stored as the previous run's end.
        out.insert(out.end(), i == 0 ? run.begin() : run.begin() + 1, run.end());
    }
    return out;
}
