/*
 * Setup copies the controls and knots, brings the knot list to the length the degree needs, and
 * hands over to one converter per degree, which appends to m_BezierPoints. The converters index
 * the knots without checks of their own and rely on Setup for their number and order. Quadratic
 * and higher degrees evaluate the spline through Blossom, while cubics blend neighbouring controls
 * directly. In the result each piece shares its first point with the end of the piece before.
 */
#include "companion/kernel/DxfSpline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "companion/kernel/BezierFitter.h"

namespace {

// The blends of the knot insertion keep their weights in single precision.
GLPoint Blend(const GLPoint& a, const GLPoint& b, double r)
{
    return a * static_cast<float>(1.0 - r) + b * static_cast<float>(r);
}

bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

GLPoint Lerp(const GLPoint& a, const GLPoint& b, double t)
{
    return GLPoint(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), 0.0);
}

}  // namespace

void CDxfSpline::Setup(const CArray<GLPoint>& controls, const CArray<double>& knots, int order,
                       bool)
{
    m_nDegree = order - 1;
    m_Controls.RemoveAll();
    m_Knots.RemoveAll();
    // A reused converter must not hand back the last spline's curve.
    m_BezierPoints.RemoveAll();
    const int n = controls.GetSize();
    if (n < order || m_nDegree < 1) return;
    for (int i = 0; i < n; ++i) m_Controls.Add(controls[i]);
    for (int i = 0; i < knots.GetSize(); ++i) m_Knots.Add(knots[i]);

    // n + degree + 1 knots: a short list goes on in steps of 1, a long one is cut.
    const int wanted = n + m_nDegree + 1;
    // Five cubic controls need 9 knots: a list of 7 that ends in 4 gains 5 and 6.
    while (m_Knots.GetSize() < wanted)
        m_Knots.Add(m_Knots.IsEmpty() ? 0.0 : m_Knots[m_Knots.GetSize() - 1] + 1.0);
    m_Knots.SetSize(wanted);
    // Equal neighbours pass, since knots may repeat; a falling or non-finite knot leaves the
    // result empty.
    for (int i = 0; i < wanted; ++i)
        if (!std::isfinite(m_Knots[i]) || (i > 0 && m_Knots[i] < m_Knots[i - 1])) return;

    switch (m_nDegree) {
        case 1:
            ConvertLinear();
            break;
        case 2:
            ConvertQuadratic();
            break;
        case 3:
            ConvertCubic();
            break;
        default:
            ConvertByFitting();
            break;
    }
    for (int i = 0; i < m_BezierPoints.GetSize(); ++i)
        if (!Finite(m_BezierPoints[i])) {
            m_BezierPoints.RemoveAll();
            return;
        }
}

// Piece i covers knots i+3 to i+4 and has its start in slot 3i+1, its handles in 3i+2 and 3i+3,
// and its end in 3i+4. Handles are blends of two controls; a joint is a blend of the handles on
// either side. With knots 0,0,0,0,1,1,1,1 the weights are all 0 or 1 and the four controls come
// out unchanged.
void CDxfSpline::ConvertCubic()
{
    const CArray<GLPoint>& P = m_Controls;
    const CArray<double>& u = m_Knots;
    const int n = P.GetSize(), s = n - 3;
    std::vector<GLPoint> B(static_cast<size_t>(3 * s + 3));
    auto at = [&](int i) -> GLPoint& { return B[static_cast<size_t>(i)]; };

    const double d = u[4] - u[1];
    if (d != 0.0) {
        const double w = (u[4] - u[3]) / d;
        at(0) = Blend(P[1], P[0], w);
    }
    for (int i = 0; i < s; ++i) {
        const double A = u[i + 5] - u[i + 2];
        if (A == 0.0) continue;
        const double r = (u[i + 5] - u[i + 3]) / A;
        at(3 * i + 2) = Blend(P[i + 2], P[i + 1], r);
        const double t = (u[i + 5] - u[i + 4]) / A;
        at(3 * i + 3) = Blend(P[i + 2], P[i + 1], t);
        const double I = u[i + 4] - u[i + 2];
        if (I != 0.0) {
            const double q = (u[i + 3] - u[i + 2]) / I;
            // Slot 3i was filled by the previous pass, or before the loop for i = 0, so the pieces
            // must be worked in ascending order.
            at(3 * i + 1) = Blend(at(3 * i), at(3 * i + 2), q);
        }
    }
    const double A = u[n + 2] - u[n - 1];
    if (A != 0.0) {
        const double r = (u[n + 2] - u[n]) / A;
        at(3 * s + 2) = Blend(P[n - 1], P[n - 2], r);
        const double E = u[n + 1] - u[n - 1];
        if (E != 0.0) {
            const double q = (u[n] - u[n - 1]) / E;
            at(3 * s + 1) = Blend(at(3 * s), at(3 * s + 2), q);
        }
    }
    // Slots 0 and 3s+2 only helped to find the two end points and are left out, which gives 3s+1
    // points.
    for (int i = 1; i <= 3 * s + 1; ++i) m_BezierPoints.Add(at(i));
}

void CDxfSpline::ConvertLinear()
{
    // A linear spline is its control polygon; each leg is a straight cubic.
    m_BezierPoints.Add(m_Controls[0]);
    for (int i = 1; i < m_Controls.GetSize(); ++i) {
        const GLPoint &a = m_Controls[i - 1], &b = m_Controls[i];
        m_BezierPoints.Add(Lerp(a, b, 1.0 / 3.0));
        m_BezierPoints.Add(Lerp(a, b, 2.0 / 3.0));
        m_BezierPoints.Add(b);
    }
}

// De Boor's scheme with a separate argument for each round r. Span must lie between the degree and
// the last control's index. With b > a, as both callers ensure, den is not zero. For degree 2 with
// knots 0,0,0,1,1,1, the arguments 0 and 1 at span 2 give the middle control.
GLPoint CDxfSpline::Blossom(int span, const double* args) const
{
    const int p = m_nDegree;
    const CArray<double>& u = m_Knots;
    std::vector<GLPoint> d(static_cast<size_t>(p + 1));
    for (int k = 0; k <= p; ++k) d[static_cast<size_t>(k)] = m_Controls[span - p + k];
    for (int r = 1; r <= p; ++r)
        for (int k = p; k >= r; --k) {
            const int i = span - p + k;
            const double den = u[i + p + 1 - r] - u[i];
            const double alpha = den == 0.0 ? 0.0 : (args[r - 1] - u[i]) / den;
            d[static_cast<size_t>(k)] =
                Lerp(d[static_cast<size_t>(k - 1)], d[static_cast<size_t>(k)], alpha);
        }
    return d[static_cast<size_t>(p)];
}

void CDxfSpline::ConvertQuadratic()
{
    // Each knot span is one quadratic Bezier, its points the blossoms at the
    // span's ends; raised to a cubic it keeps its shape exactly.
    const int n = m_Controls.GetSize();
    for (int j = 2; j < n; ++j) {
        const double a = m_Knots[j], b = m_Knots[j + 1];
        if (!(b > a)) continue;
        const double aa[2] = {a, a}, ab[2] = {a, b}, bb[2] = {b, b};
        const GLPoint q0 = Blossom(j, aa), q1 = Blossom(j, ab), q2 = Blossom(j, bb);
        if (m_BezierPoints.IsEmpty()) m_BezierPoints.Add(q0);
        // Controls 0, 3, 6 on one axis become 0, 2, 4, 6.
        m_BezierPoints.Add(Lerp(q0, q1, 2.0 / 3.0));
        m_BezierPoints.Add(Lerp(q2, q1, 2.0 / 3.0));
        m_BezierPoints.Add(q2);
    }
}

void CDxfSpline::ConvertByFitting()
{
    // No cubic holds a higher degree exactly: the curve is sampled span by
    // span, closely enough that the fitter's tolerance decides the shape.
    const int p = m_nDegree, n = m_Controls.GetSize();
    const double unit = g_bPlumoMetric ? 1.0 : 25.4;
    const double step = 0.25 / unit;
    std::vector<double> args(static_cast<size_t>(p));
    CArray<GLPoint> samples;
    for (int j = p; j < n; ++j) {
        const double a = m_Knots[j], b = m_Knots[j + 1];
        if (!(b > a)) continue;
        double polygon = 0.0;
        for (int k = j - p + 1; k <= j; ++k) polygon += m_Controls[k].Distance2D(m_Controls[k - 1]);
        // The span's control polygon is at least as long as its curve, so it sets the sample
        // count. In metric, a length of 10 gives 40 steps, 1 gives 4 raised to 8, and 200 gives
        // 800 cut to 512.
        const int count = static_cast<int>(std::clamp(std::ceil(polygon / step), 8.0, 512.0));
        // Later spans start at m = 1, so the shared knot is not sampled twice.
        for (int m = samples.IsEmpty() ? 0 : 1; m <= count; ++m) {
            const double t = m == count ? b : a + (b - a) * m / count;
            std::fill(args.begin(), args.end(), t);
            samples.Add(Blossom(j, args.data()));
        }
    }
    CBezierFitter fitter;
    fitter.Fit(samples, g_bPlumoMetric ? 0.005 : 0.00001);
    for (int i = 0; i < fitter.m_Results.GetSize(); ++i) {
        const CadObj& o = fitter.m_Results[i];
        // Only the first result adds its start point. Kind 1 has two points and is raised to a
        // straight cubic; the others already carry four.
        if (m_BezierPoints.IsEmpty()) m_BezierPoints.Add(o.points[0]);
        if (o.kind == 1) {
            m_BezierPoints.Add(Lerp(o.points[0], o.points[1], 1.0 / 3.0));
            m_BezierPoints.Add(Lerp(o.points[0], o.points[1], 2.0 / 3.0));
            m_BezierPoints.Add(o.points[1]);
        } else {
            for (int k = 1; k < 4; ++k) m_BezierPoints.Add(o.points[k]);
        }
    }
}
