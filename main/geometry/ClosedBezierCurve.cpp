/*
 * Runs a smooth closed curve of cubic Bezier segments through points given in polar form and reads
 * it back as a radius for each angle. Segment i goes from point i to point i + 1, using first
 * handle i and second handle i + 1, with indices wrapping round. The slope, curvature and
 * perimeter methods all sample RadiusAt, so they depend on the curve winding once about the
 * origin. Points and handles must be equal in number, and are set together from polar points or
 * from a tagged list.
 */
#include "main/geometry/ClosedBezierCurve.h"

#include <cmath>
#include <vector>

#include "main/geometry/Bezier.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// Moves atan2's result to a range starting at 0, so (0, -1) gives 3/2 pi instead of -pi/2.
double PolarAngle(const GLPoint& p)
{
    double a = std::atan2(p.y, p.x);
    return a < 0.0 ? a + kTwoPi : a;
}

}  // namespace

CClosedBezierCurve::CClosedBezierCurve() : m_Scale(1.0) {}

CClosedBezierCurve::~CClosedBezierCurve() = default;

void CClosedBezierCurve::Clear()
{
    m_FirstHandles.RemoveAll();
    m_SecondHandles.RemoveAll();
    m_CurvePoints.RemoveAll();
}

// Takes x as the angle in degrees and y as the radius. With two points or fewer the handles stay
// empty, and RadiusAt then returns 0. The scale is left as it was.
void CClosedBezierCurve::SetFromPolar(const CArray<GLPoint>& polar)
{
    m_CurvePoints.RemoveAll();
    for (int i = 0; i < polar.GetSize(); ++i) {
        double theta = polar[i].x * kPi / 180.0;
        double r = polar[i].y;
        m_CurvePoints.Add(GLPoint(r * std::cos(theta), r * std::sin(theta), 0.0, 0.0));
    }
    m_FirstHandles.RemoveAll();
    m_SecondHandles.RemoveAll();
    int n = m_CurvePoints.GetSize();
    if (n <= 2) return;

    const size_t m = static_cast<size_t>(n);
    std::vector<double> ones(m, 1.0), fours(m, 4.0), rx(m), ry(m);
    for (int i = 0; i < n; ++i) {
        const GLPoint& p = m_CurvePoints[i];
        const GLPoint& q = m_CurvePoints[(i + 1) % n];
        // Row i makes the second derivatives of the two segments meeting at point i equal: h[i-1]
        // + 4 h[i] + h[i+1] = 4 p[i] + 2 p[i+1].
        rx[i] = 4.0 * p.x + 2.0 * q.x;
        ry[i] = 4.0 * p.y + 2.0 * q.y;
    }
    std::vector<double> hx =
        SolveCyclicTridiagonal(ones.data(), fours.data(), ones.data(), 1.0, 1.0, rx.data(), n);
    std::vector<double> hy =
        SolveCyclicTridiagonal(ones.data(), fours.data(), ones.data(), 1.0, 1.0, ry.data(), n);
    for (int i = 0; i < n; ++i) {
        GLPoint h(hx[i], hy[i], 0.0, 0.0);
        m_FirstHandles.Add(h);
        const GLPoint& p = m_CurvePoints[i];
        // Mirroring the first handle about the point makes the tangent continuous there; the
        // system above already assumes this.
        m_SecondHandles.Add(GLPoint(2.0 * p.x - h.x, 2.0 * p.y - h.y, 0.0, 0.0));
    }
}

double CClosedBezierCurve::RadiusAt(double angle, bool scaled) const
{
    int n = m_CurvePoints.GetSize();
    if (m_FirstHandles.GetSize() < 3 || m_FirstHandles.GetSize() != n ||
        m_SecondHandles.GetSize() != n)
        return 0.0;
    if (!std::isfinite(angle)) return 0.0;
    // One step instead of repeated additions, which take forever for a huge angle.
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0) angle += kTwoPi;

    int seg = 0;
    // Relies on the points going round by increasing polar angle; an angle beyond the last point
    // falls to the segment that closes the curve.
    for (; seg < n - 1; ++seg) {
        if (!(PolarAngle(m_CurvePoints[(seg + 1) % n]) < angle)) break;
    }
    const GLPoint& p0 = m_CurvePoints[seg];
    const GLPoint& p3 = m_CurvePoints[(seg + 1) % n];
    const GLPoint& h1 = m_FirstHandles[seg];
    const GLPoint& h2 = m_SecondHandles[(seg + 1) % n];
    double startAngle = PolarAngle(p0);
    // Only a first guess. On a closing segment from 270 to 0 degrees, 315 degrees gives 45 / 270,
    // about 0.17, and the loop below corrects it.
    double t = (angle - startAngle) / std::fabs(PolarAngle(p3) - startAngle);

    // The refinement is capped: a curve that does not wind once about the origin
    // never brings the error below the tolerance, and has no radius there (0).
    for (int round = 0; round < kMaxRounds; ++round) {
        GLPoint p = CubicBezierPoint(t, p0, h1, h2, p3);
        double error = PolarAngle(p) - angle;
        if (!std::isfinite(error)) break;
        if (std::fabs(error) < 0.001) {
            double r = p.Length();
            return scaled ? r / m_Scale : r;
        }
        // Damped correction: on a quarter-turn segment the angle grows by about 1.57 per unit of
        // t, so each round removes roughly a fifth of the error.
        t -= 0.125 * error;
    }
    return 0.0;
}

double CClosedBezierCurve::RadiusSlopeAt(double angle, double step) const
{
    return (RadiusAt(angle + step / 2.0, false) - RadiusAt(angle - step / 2.0, false)) / step;
}

double CClosedBezierCurve::RadiusSecondDerivativeAt(double a, double h) const
{
    double r = RadiusAt(a, false);
    return ((RadiusAt(a + h, false) - r) / h - (r - RadiusAt(a - h, false)) / h) / h;
}

// Radius of curvature divided by sqrt(r^2 + s^2), from the polar curvature formula; a circle about
// the origin gives 1. Slope and second derivative are both centred on a - h/2.
double CClosedBezierCurve::CurvatureTermAt(double a, double h) const
{
    double r = RadiusAt(a, false);
    double s = (r - RadiusAt(a - h, false)) / h;
    double q = RadiusSecondDerivativeAt(a - h / 2.0, h);
    return (r * r + s * s) / (r * r + 2.0 * s * s - r * q);
}

double CClosedBezierCurve::TangentAngleAt(double angle) const
{
    double s = (RadiusAt(angle + 0.00005, false) - RadiusAt(angle - 0.00005, false)) / 0.0001;
    // A zero slope means the tangent is square to the radius. Otherwise atan's negative half is
    // shifted by pi: r = 1, s = -1 gives 3/4 pi.
    if (s == 0.0) return 1.5707963269;
    double a = std::atan(RadiusAt(angle, false) / s);
    return a < 0.0 ? a + kPi : a;
}

double CClosedBezierCurve::Perimeter(double step) const
{
    // A step that is not positive would never reach the full turn.
    if (!(step > 0.0)) return 0.0;
    auto at = [this](double a) {
        double r = RadiusAt(a, false);
        return GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0);
    };
    const GLPoint first = at(0.0);
    GLPoint last = first;
    double sum = 0.0;
    for (double a = step; a < kTwoPi; a += step) {
        GLPoint p = at(a);
        sum += (p - last).Length();
        last = p;
        if (!(a + step > a)) break;
    }
    // The closing chord covers the remainder when step does not divide the full turn.
    return sum + (first - last).Length();
}

void CClosedBezierCurve::SetScaleForLength(double length)
{
    // Measured on unscaled radii, so repeated calls do not compound. A perimeter of 200 and a
    // length of 100 give 2, which halves the scaled radii.
    m_Scale = Perimeter(0.001) / length;
}

void CClosedBezierCurve::Flatten(CArray<GLPoint>& out) const
{
    out.RemoveAll();
    int n = m_CurvePoints.GetSize();
    if (n < 3 || m_FirstHandles.GetSize() != n || m_SecondHandles.GetSize() != n) return;
    for (int i = 0; i < n; ++i) {
        const GLPoint& p0 = m_CurvePoints[i];
        const GLPoint& p3 = m_CurvePoints[(i + 1) % n];
        for (int k = 0; k < 100; ++k) {
            out.Add(CubicBezierPoint(k * 0.01, p0, m_FirstHandles[i], m_SecondHandles[(i + 1) % n],
                                     p3));
        }
        // Gives 101 points per segment; the next segment starts on this same point, so joins
        // appear twice.
        out.Add(p3);
    }
}

void CClosedBezierCurve::ExportTagged(CArray<GLPoint>& out) const
{
    out.RemoveAll();
    auto tagged = [&out](const CArray<GLPoint>& list, double tag) {
        for (int i = 0; i < list.GetSize(); ++i) {
            GLPoint p = list[i];
            // The tag replaces w in the copy, letting one flat list carry all three arrays.
            p.w = tag;
            out.Add(p);
        }
    };
    tagged(m_FirstHandles, 1.0);
    tagged(m_SecondHandles, 2.0);
    tagged(m_CurvePoints, 3.0);
}

void CClosedBezierCurve::ImportTagged(const CArray<GLPoint>& in)
{
    Clear();
    for (int i = 0; i < in.GetSize(); ++i) {
        const GLPoint& p = in[i];
        // Exact comparison works because small whole numbers are exact in double. Points with
        // other tags are dropped, and nothing is solved again.
        if (p.w == 1.0)
            m_FirstHandles.Add(p);
        else if (p.w == 2.0)
            m_SecondHandles.Add(p);
        else if (p.w == 3.0)
            m_CurvePoints.Add(p);
    }
}
