/*
 * Turns samples of a closed polar curve, radius over angle, into a smooth curve that can be
 * evaluated at any angle. Samples come in through BuildFromDegrees or LoadFromObject, and both end
 * in Rebuild, which derives secants, then slopes, then two curve pieces per interval. RadiusAt
 * evaluates those pieces; TangentAngle and ArcLength work only through RadiusAt. Whatever changes
 * an angle, a value or m_Periodic must run Rebuild again before the curve is read.
 */
#include "main/mechanism/PitchCurve.h"

#include <cmath>

#include "main/mechanism/3DObject.h"

namespace {

// Rounded to ten decimals but consistent with each other: kTwoPi is exactly twice kPi and kHalfPi
// its half. Replacing one alone would open small gaps where angles wrap.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;
// Slopes below single precision's 1e-7 are noise; above 1000 a near-vertical
// secant would throw the pieces far off the samples.
constexpr double kTinySlope = 1.0000000116860974e-07;
constexpr double kHugeSlope = 1000.0;

int Wrap(int i, int n)
{
    // In C++ the remainder keeps the sign of i, so n is added before the second remainder: i = -1,
    // n = 5 gives -1, then 4. n must not be 0.
    return ((i % n) + n) % n;
}

double OrZero(double v)
{
    // A NaN comes from a division by zero between samples at the same angle.
    return std::isnan(v) ? 0.0 : v;
}

// Picks the slope at sample k from the secants on both sides. Reads only secant and interval, so
// both must be set for all samples first.
double SlopeAt(const CArray<PitchSample>& s, int k)
{
    const int n = s.GetSize();
    const double m0 = s[Wrap(k - 1, n)].secant;
    const double m1 = s[k].secant;
    const double mNext = s[Wrap(k + 1, n)].secant;
    const double mPrev2 = s[Wrap(k - 2, n)].secant;
    const double d0 = s[Wrap(k - 1, n)].interval;
    const double d1 = s[k].interval;
    // The secant over the shorter interval weighs more: d0 = 1, d1 = 3, m0 = 2, m1 = 6 gives (6 +
    // 6) / 4 = 3.
    const double avg = (d1 * m0 + d0 * m1) / (d0 + d1);
    const double harmonic = 2.0 * m0 * m1 / (m0 + m1);
    double r;
    // Next to a flat interval the slope is 0 unless the curve changes direction across it, which
    // keeps flat stretches flat.
    if (m1 == 0.0 && m0 * mNext >= 0.0)
        r = 0.0;
    else if (m0 == 0.0 && mPrev2 * m1 >= 0.0)
        r = 0.0;
    else if (m0 * m1 > 0.0 && std::fmin(s[Wrap(k + 1, n)].interval / m1, avg / m1) >= 2.0)
        r = harmonic;
    else
        r = avg;
    // An excessive slope becomes 0; it isn't clamped to the limit.
    if (std::isnan(r) || std::fabs(r) < kTinySlope || std::fabs(r) > kHugeSlope) return 0.0;
    return r;
}

double NextAngle(const CArray<PitchSample>& s, int i)
{
    double next = s[Wrap(i + 1, s.GetSize())].angle;
    // Unwraps the step across the full turn: from 6.0 to 0.1 the next angle counts as about 6.383.
    // Equal angles stay equal and give an interval of 0.
    if (s[i].angle > next) next += kTwoPi;
    return next;
}

}  // namespace

void CPitchCurve::Clear()
{
    // m_Periodic keeps its value.
    m_Samples.RemoveAll();
    m_Scale = 1.0;
}

void CPitchCurve::Rebuild()
{
    const int n = m_Samples.GetSize();
    if (n == 0) return;
    for (int i = 0; i < n; ++i) {
        PitchSample& a = m_Samples[i];
        const double raw = NextAngle(m_Samples, i) - a.angle;
        a.secant = (m_Samples[Wrap(i + 1, n)].value - a.value) / raw;
        a.interval = raw < 0.0 ? raw + kTwoPi : raw;
    }
    // The order of the samples doesn't matter here, since no slope is computed from another slope.
    for (int j = 0; j < n; ++j) {
        const int k = Wrap(j + 2, n);
        m_Samples[k].slope = SlopeAt(m_Samples, k);
    }
    // For an open curve the end slopes must not look across the seam. Each is set so that its mean
    // with the neighbour's slope equals the secant: secant 2 and neighbour 1.5 give 2.5. This has
    // to follow the loop, whose inner slopes it reads.
    if (m_Periodic == 0.0 && n > 3) {
        m_Samples[0].slope = 2.0 * m_Samples[0].secant - m_Samples[1].slope;
        m_Samples[n - 1].slope = 2.0 * m_Samples[n - 2].secant - m_Samples[n - 2].slope;
    }
    for (int i = 0; i < n; ++i) {
        PitchSample& a = m_Samples[i];
        const PitchSample& b = m_Samples[Wrap(i + 1, n)];
        const double next = NextAngle(m_Samples, i);
        const double delta = next - a.angle;
        a.midAngle = a.angle + delta / 2.0;
        const double h1 = a.midAngle - a.angle;
        const double h2 = next - a.midAngle;
        const double ri = a.value, rn = b.value, si = a.slope, sn = b.slope;
        a.firstStart = ri;
        // Solved from the condition that the piece leaves the sample with slope si.
        a.firstControl = OrZero((std::sin(h1) * si + 2.0 * ri * std::cos(h1)) / 2.0);
        // The radius at the middle angle for which both pieces have the same slope there, so the
        // join has no kink.
        double end =
            ((si - sn) * std::sin(h1) * std::sin(h2) + 2.0 * ri * std::cos(h1) * std::sin(h2) +
             2.0 * rn * std::sin(h1) * std::cos(h2)) /
            (2.0 * std::sin(delta));
        // sin(delta) is close to 0 when the interval nears half a turn, and the quotient explodes;
        // the next sample's radius stands in.
        if (end > 100000.0 || end < -10000.0) end = rn;
        a.firstEnd = OrZero(end);
        a.secondStart = a.firstEnd;
        a.secondControl = OrZero((2.0 * rn * std::cos(h2) - std::sin(h2) * sn) / 2.0);
        a.secondEnd = rn;
    }
}

void CPitchCurve::BuildFromDegrees(const CArray<GLPoint>& points)
{
    // m_Scale and m_Periodic stay as they are, so m_Periodic must be set before this call to
    // affect the slopes.
    m_Samples.RemoveAll();
    m_Samples.SetSize(points.GetSize());
    for (int i = 0; i < points.GetSize(); ++i) {
        m_Samples[i].angle = points[i].x * kPi / 180.0;
        m_Samples[i].value = points[i].y;
    }
    Rebuild();
}

double CPitchCurve::RadiusAt(double angle, bool scaled) const
{
    // A NaN or infinite angle would never leave the wrap.
    if (!std::isfinite(angle)) return 0.0;
    // Spares the loops below thousands of turns.
    if (std::fabs(angle) > 1000.0 * kTwoPi) angle = std::fmod(angle, kTwoPi);
    while (angle >= kTwoPi) angle -= kTwoPi;
    while (angle < 0.0) angle += kTwoPi;
    const int n = m_Samples.GetSize();
    if (n == 0) return 0.0;
    const PitchSample* a = nullptr;
    double ta = 0.0, tb = 0.0;
    for (int i = 0; i < n; ++i) {
        a = &m_Samples[i];
        ta = a->angle;
        tb = m_Samples[Wrap(i + 1, n)].angle;
        // An angle before the first sample lies on the closing piece, so it moves up a turn: with
        // samples from 0.5 to 6.0, 0.2 becomes about 6.483 on the piece from 6.0 to 6.783.
        if (i == 0 && angle < ta) {
            a = &m_Samples[n - 1];
            ta = a->angle;
            tb = m_Samples[0].angle + kTwoPi;
            angle += kTwoPi;
        }
        if (tb < ta) tb += kTwoPi;
        // The last piece accepts a further turn, so an angle at or past its start always finds a
        // piece.
        const double upper = i == n - 1 ? tb + kTwoPi : tb;
        if (ta <= angle && angle <= upper) break;
        a = nullptr;
    }
    if (!a) return 0.0;
    const double tm = a->midAngle;
    double value;
    if (angle < tm) {
        const double t = std::sin(tm - ta);
        // At the start of the piece u = 1 and v = 0, at its end the reverse, so the end radii are
        // met exactly.
        const double u = std::sin(tm - angle) / t, v = std::sin(angle - ta) / t;
        value = a->firstStart * u * u + 2.0 * a->firstControl * u * v + a->firstEnd * v * v;
    } else {
        const double t = std::sin(tb - tm);
        const double u = std::sin(tb - angle) / t, v = std::sin(angle - tm) / t;
        value = a->secondStart * u * u + 2.0 * a->secondControl * u * v + a->secondEnd * v * v;
    }
    return value / (scaled ? m_Scale : 1.0);
}

double CPitchCurve::TangentAngle(double angle) const
{
    const double r = RadiusAt(angle, false);
    if (!std::isfinite(angle)) return kHalfPi;
    while (angle > kTwoPi) angle -= kTwoPi;
    while (angle < 0.0) angle += kTwoPi;
    // Central difference over 0.0001 rad, taken unscaled like r, because a scale would cancel in r
    // / dr.
    const double dr = (RadiusAt(angle + 5e-05, false) - RadiusAt(angle - 5e-05, false)) / 0.0001;
    if (dr == 0.0) return kHalfPi;
    const double psi = std::atan(r / dr);
    // Brings the angle between radius and tangent into 0 to pi: r = 10, dr = -10 gives -pi/4, then
    // 3pi/4.
    return psi < 0.0 ? psi + kPi : psi;
}

double CPitchCurve::ArcLength(double step, double from, double to) const
{
    const double end = from > to ? to + kTwoPi : to;
    // A step that does not move the angle would never reach the end.
    if (!(step > 0.0) || !std::isfinite(from) || !std::isfinite(end)) return 0.0;
    double r = RadiusAt(from, false);
    double px = r * std::cos(from), py = r * std::sin(from);
    double length = 0.0;
    // Sums straight chords over whole steps; a remainder shorter than step isn't counted. From 0
    // to 1 with step 0.4 the sum stops at 0.8.
    for (double t = from + step; t <= end; t += step) {
        r = RadiusAt(t, false);
        const double x = r * std::cos(t), y = r * std::sin(t);
        length += std::hypot(x - px, y - py);
        px = x;
        py = y;
    }
    return length;
}

void CPitchCurve::StoreToObject(C3DObject& obj) const
{
    // Emptying the list first would lose the points a load put there.
    if (m_Samples.GetSize() < 2) return;
    obj.m_PitchPoints.RemoveAll();
    for (int i = 0; i < m_Samples.GetSize(); ++i)
        obj.m_PitchPoints.Add(GLPoint(m_Samples[i].angle, m_Samples[i].value, m_Scale, 0.0));
    // The curve's two settings travel in the w of the first two points, hence the minimum of two
    // samples. Angles are stored in radians.
    obj.m_PitchPoints[0].w = m_Scale;
    obj.m_PitchPoints[1].w = m_Periodic;
}

void CPitchCurve::LoadFromObject(const C3DObject& obj)
{
    m_Samples.RemoveAll();
    const CArray<GLPoint>& pts = obj.m_PitchPoints;
    // With fewer than two points the curve is left empty, and m_Scale and m_Periodic keep their
    // old values.
    if (pts.GetSize() < 2) return;
    m_Samples.SetSize(pts.GetSize());
    for (int i = 0; i < pts.GetSize(); ++i) {
        m_Samples[i].angle = pts[i].x;
        m_Samples[i].value = pts[i].y;
    }
    m_Scale = pts[0].w;
    m_Periodic = pts[1].w;
    // Only angles and radii are stored, so slopes and pieces are derived anew, after m_Periodic is
    // known.
    Rebuild();
}
