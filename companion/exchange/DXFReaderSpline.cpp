// SPLINE entities: open ones through the Bezier converter, periodic ones
// sampled into a closed contour of lines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/exchange/DXFReader.h"
#include "companion/kernel/DxfSpline.h"

namespace {

// One threshold serves both clean-up loops of ConvertOpenSpline: the distance between neighbouring
// control points and the difference between neighbouring knots.
constexpr double kCoincident = 1e-8;

bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

void CDXFReader::ResetSpline()
{
    m_ControlPoints.RemoveAll();
    m_Knots.RemoveAll();
    m_nDegree = 0;
    m_nKnotCount = 0;
    m_nSplineFlags = 0;
    m_bSplineBad = false;
    m_bSplineDone = false;
}

// Begins a spline. The values follow through addControlPoint and addKnot, and the knot that brings
// the list to m_nKnotCount starts the conversion.
void CDXFReader::addSpline(const DL_SplineData& data)
{
    if (m_Vertices.GetSize() > 0) FlushPolyline();
    ResetSpline();
    // The lists grow as the values come: the declared counts reserve nothing.
    m_nKnotCount = static_cast<int>(data.nKnots);
    m_nDegree = static_cast<int>(data.degree);
    m_nSplineFlags = static_cast<int>(data.flags);
    // A bad spline still collects its points and knots; the flag only keeps addKnot from
    // converting it.
    m_bSplineBad = m_nDegree < 1 || m_nDegree > kMaxSplineDegree;
}

void CDXFReader::addControlPoint(const DL_ControlPointData& data)
{
    const GLPoint p = Scaled(data.x, data.y, data.z);
    if (!Finite(p)) m_bSplineBad = true;
    m_ControlPoints.Add(p);
}

// Conversion uses the control points received so far, so they must arrive before the last declared
// knot. m_bSplineDone keeps surplus knots from converting the same spline twice.
void CDXFReader::addKnot(const DL_KnotData& data)
{
    if (!std::isfinite(data.k)) m_bSplineBad = true;
    m_Knots.Add(data.k);
    if (m_bSplineDone || m_Knots.GetSize() != m_nKnotCount) return;
    m_bSplineDone = true;
    if (!m_bSplineBad) ConvertSpline();
}

void CDXFReader::ConvertSpline()
{
    if (m_nSplineFlags & 2)
        ConvertPeriodicSpline();
    else
        ConvertOpenSpline();
}

void CDXFReader::ConvertOpenSpline()
{
    // Work on copies: both loops below shorten the lists, and the members stay as read.
    CArray<GLPoint> controls = m_ControlPoints;
    CArray<double> knots = m_Knots;
    const int p = m_nDegree;
    // Coincident control points go with the knot that belongs to them.
    for (int i = 0; i + 1 < controls.GetSize();) {
        if (controls[i].Distance2D(controls[i + 1]) >= kCoincident) {
            ++i;
            continue;
        }
        // Index i stays put after a removal, so a run of coincident points shrinks to its last
        // one. Taking one knot along keeps the count at points + p + 1; for a cubic, point 2 takes
        // knot 6. The clamp covers a knot list that is too short.
        controls.RemoveAt(i);
        if (!knots.IsEmpty()) knots.RemoveAt(std::min(i + p + 1, knots.GetUpperBound()));
    }
    // Repeated interior knots go with their control point.
    for (int i = p; i < knots.GetSize() - (p + 1);) {
        if (std::fabs(knots[i] - knots[i + 1]) >= kCoincident) {
            ++i;
            continue;
        }
        // Cubic example: 6 points with knots 0 0 0 0 1 1 2 2 2 2. At i = 4 the knot 1 equals its
        // neighbour, so knot 4 and point 1 go, leaving 5 points and 9 knots. The loop bounds keep
        // the repeated end knots out of the comparison.
        knots.RemoveAt(i);
        if (i - p < controls.GetSize()) controls.RemoveAt(i - p);
    }
    CDxfSpline converter;
    // The converter takes the order, which is the degree plus one.
    converter.Setup(controls, knots, p + 1, (m_nSplineFlags & 1) != 0);
    if (converter.m_BezierPoints.IsEmpty()) return;
    auto* e = new VCadObject;
    e->SetBezier(
        std::vector<GLPoint>(converter.m_BezierPoints.begin(), converter.m_BezierPoints.end()));
    Place(e, EntityLayer());
}

// Brings points and knots into a form where the wrapped points are spelled out, then samples one
// period. Unlike the open case it rewrites m_ControlPoints and m_Knots in place, so it can run
// only once per addSpline.
void CDXFReader::ConvertPeriodicSpline()
{
    const int n = m_ControlPoints.GetSize();
    const int p = m_nDegree;
    if (n < 2) return;
    // Some writers repeat the first control points at the end themselves:
    // then the file's knots (or even spacing) already describe the closed curve.
    bool wrapped = n > 2 * p;
    // Compares the first p points with the last p. With p = 3 and n = 7 that is points 0 to 2
    // against 4 to 6, and n > 2p leaves at least one point between the two runs.
    for (int i = 0; wrapped && i < p; ++i)
        wrapped = m_ControlPoints[i] == m_ControlPoints[n - p + i];
    m_Period.clear();
    if (wrapped) {
        if (m_Knots.GetSize() != n + p + 1) {
            m_Knots.RemoveAll();
            for (int i = 0; i < n + p + 1; ++i) m_Knots.Add(i);
        }
    } else {
        // One period's spacing from the file, even spacing when it has none.
        const int k = m_Knots.GetSize();
        // n intervals need n + 1 knots. One interval that is zero or negative drops the file's
        // spacing as a whole, and every interval becomes 1. Four points with knots 0 1 3 4 6 give
        // the spacing 1 2 1 2.
        bool spaced = k >= n + 1;
        for (int i = 0; spaced && i < n; ++i) spaced = m_Knots[i + 1] - m_Knots[i] > 0.0;
        for (int i = 0; i < n; ++i) m_Period.push_back(spaced ? m_Knots[i + 1] - m_Knots[i] : 1.0);
        const double first = spaced ? m_Knots[0] : 0.0;
        m_Knots.RemoveAll();
        m_Knots.Add(first);
        // Adds p points in all, h at the end and the rest at the start. For a cubic with P0 to P3,
        // h is 1 and the list becomes P2 P3 P0 P1 P2 P3 P0. The index read in the second loop
        // stays the same while each insertion shifts the next point into it.
        const int h = p / 2;
        for (int i = 0; i < h; ++i) WrapControlPointAtEnd(m_ControlPoints[i]);
        for (int i = h; i < p; ++i)
            WrapControlPointAtStart(m_ControlPoints[m_ControlPoints.GetSize() - 1 - i]);
        ExtendKnotEnds();
    }
    std::vector<GLPoint> samples;
    SamplePeriodicSpline(samples);
    if (samples.size() < 2) return;
    auto* contour = new VCadContour;
    LinesFromPoints(samples, contour);
    CDrawing* target = CurrentTarget();
    // The contour belongs to this method until AddContour, so it is deleted here when there is no
    // target or all samples coincided.
    if (!target || contour->GetCount() == 0) {
        delete contour;
        return;
    }
    const int layer = EntityLayer();
    const int before = target->GetContourCount();
    target->AddContour(contour, false);
    TagContours(target, before, layer);
}

void CDXFReader::WrapControlPointAtEnd(const GLPoint& p)
{
    m_ControlPoints.Add(p);
}

void CDXFReader::WrapControlPointAtStart(const GLPoint& p)
{
    m_ControlPoints.InsertAt(0, p);
}

// The knots of the wrapped control points: the period's spacing carried on
// both ways, the sampled range starting at the file's first knot.
void CDXFReader::ExtendKnotEnds()
{
    // With 4 points of degree 3, spacing 1 2 1 2 and first knot 0, the knots become -5 -3 -2 0 1 3
    // 4 6 7 9 10. The sampled range is 0 to 6, exactly one period.
    const int p = m_nDegree;
    const int n = static_cast<int>(m_Period.size());
    const int count = m_ControlPoints.GetSize() + p + 1;
    std::vector<double> u(static_cast<size_t>(count));
    u[static_cast<size_t>(p)] = m_Knots.IsEmpty() ? 0.0 : m_Knots[0];
    const auto spacing = [&](int j) {
        // In C++ the remainder of a negative number is negative, so n is added before the second
        // remainder: j - p = -1 with n = 4 gives 3.
        return m_Period[static_cast<size_t>(((j - p) % n + n) % n)];
    };
    for (int j = p; j + 1 < count; ++j)
        u[static_cast<size_t>(j + 1)] = u[static_cast<size_t>(j)] + spacing(j);
    for (int j = p - 1; j >= 0; --j)
        u[static_cast<size_t>(j)] = u[static_cast<size_t>(j + 1)] - spacing(j);
    m_Knots.RemoveAll();
    for (double k : u) m_Knots.Add(k);
}

void CDXFReader::SamplePeriodicSpline(std::vector<GLPoint>& samples)
{
    const int p = m_nDegree;
    const int count = m_Knots.GetSize();
    if (count < 2 * p + 2) return;
    // A running maximum makes the knots non-decreasing, which the span search and the triangle
    // rely on.
    for (int i = 1; i < count; ++i) m_Knots[i] = std::max(m_Knots[i], m_Knots[i - 1]);
    const double kmin = m_Knots[p], kmax = m_Knots[count - p - 1];
    if (!(kmax > kmin)) return;
    int lastSpan = -1;
    for (int j = p; j < count - p - 1; ++j)
        if (m_Knots[j + 1] > m_Knots[j]) lastSpan = j;
    const int steps = 4 * p;
    for (int j = p; j <= lastSpan; ++j) {
        const double a = m_Knots[j], b = m_Knots[j + 1];
        if (!(b > a)) continue;
        // Only the last non-empty span samples its end, so a knot shared by two spans is not
        // sampled twice. Four cubic spans give 4 × 12 + 1 = 49 samples.
        const int last = j == lastSpan ? steps : steps - 1;
        for (int m = 0; m <= last; ++m) {
            const double t = a + (b - a) * m / steps;
            samples.push_back(EvaluateSpline((t - kmin) / (kmax - kmin)));
        }
    }
    // The curve ends where it began: the contour closes exactly.
    if (samples.size() > 2 && samples.back().Distance2D(samples.front()) < 1e-9)
        samples.back() = samples.front();
}

// Takes u from 0 to 1 over the valid knot range. An x on an inner knot is evaluated in the span
// that ends there. It needs at least 2p + 2 knots, which SamplePeriodicSpline checks first.
GLPoint CDXFReader::EvaluateSpline(double u)
{
    const int p = m_nDegree;
    const int count = m_Knots.GetSize();
    const double kmin = m_Knots[p], kmax = m_Knots[count - p - 1];
    const double x = u * kmax + (1.0 - u) * kmin;
    // The span search stays where the de Boor triangle has its knots and points.
    const int top = std::min(count - p - 2, m_ControlPoints.GetSize() - 1);
    int i = p;
    while (i < top && !(x <= m_Knots[i + 1])) ++i;
    return DeBoor(x, i, p);
}

// The de Boor triangle of span i up to level r, one level at a time.
GLPoint CDXFReader::DeBoor(double x, int i, int r)
{
    const int p = m_nDegree;
    std::vector<GLPoint> d;
    for (int j = i - p; j <= i; ++j) d.push_back(m_ControlPoints[j]);
    for (int level = 1; level <= r; ++level) {
        // Runs downwards because d is overwritten in place: entry j needs entry j - 1 as the
        // previous level left it.
        for (int j = i; j >= i - p + level; --j) {
            const double lo = m_Knots[j], hi = m_Knots[j + p + 1 - level];
            // Repeated knots give a zero width; alpha 0 then takes the left point instead of
            // dividing by zero.
            const double alpha = hi - lo == 0.0 ? 0.0 : (x - lo) / (hi - lo);
            const GLPoint& a = d[static_cast<size_t>(j - (i - p))];
            const GLPoint& b = d[static_cast<size_t>(j - 1 - (i - p))];
            d[static_cast<size_t>(j - (i - p))] =
                GLPoint(alpha * a.x + (1 - alpha) * b.x, alpha * a.y + (1 - alpha) * b.y,
                        alpha * a.z + (1 - alpha) * b.z, 0.0);
        }
    }
    return d[static_cast<size_t>(p)];
}

// Equal neighbours give no line. Without a contour each line is placed on its own. The caller's
// points are emptied at the end.
void CDXFReader::LinesFromPoints(std::vector<GLPoint>& points, VCadContour* contour)
{
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        if (points[i] == points[i + 1]) continue;
        auto* line = new VCadObject;
        line->SetLine(points[i], points[i + 1]);
        if (contour)
            contour->AddObject(line, false, false);
        else
            Place(line, EntityLayer());
    }
    points.clear();
}
