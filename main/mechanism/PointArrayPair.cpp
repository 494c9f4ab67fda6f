#include "main/mechanism/PointArrayPair.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "main/geometry/GeomRoutines2D.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

GLPoint RotatedXY(const GLPoint& p, double c, double s)
{
    return GLPoint(p.x * c - p.y * s, p.x * s + p.y * c, p.z, p.w);
}

double RadiusXY(const GLPoint& p)
{
    return SafeSqrt(p.x * p.x + p.y * p.y);
}

double DistanceXY(const GLPoint& a, const GLPoint& b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    // SafeSqrt, inline: the resampling walk measures every step of a gear's outline.
    const double d2 = dx * dx + dy * dy;
    return d2 > 0.0 ? std::sqrt(d2) : 0.0;
}

// The two atan2 values, the rare answer: kept out of the walk, which inlines the rest.
[[gnu::noinline]] bool TurnsMoreThanQuarterRadianByAngles(double x1, double y1, double x2,
                                                           double y2)
{
    return std::fabs(std::atan2(y2, x2) - std::atan2(y1, x1)) > 0.25;
}

// Whether the direction angle changes by more than 0.25 rad from (x1, y1) to
// (x2, y2), as the two atan2 values differ: a direction crossing the negative x
// axis counts as a full turn. The cross and dot products decide wherever the
// turn is clearly away from 0.25 rad and the two directions clearly on one side
// of the cut; near the limit, at the cut, for zero, huge or tiny vectors and
// for NaN the two atan2 values decide, so the answer never differs from theirs.
inline bool TurnsMoreThanQuarterRadian(double x1, double y1, double x2, double y2)
{
    constexpr double kTanLimit = 0.25534192122103627;  // tan(0.25)
    const double scale = (std::fabs(x1) + std::fabs(y1)) * (std::fabs(x2) + std::fabs(y2));
    if (scale > 1e-200 && scale < 1e200) {
        const double margin = std::fabs(x1 * y2 - y1 * x2) - kTanLimit * (x1 * x2 + y1 * y2);
        const double tol = 1e-9 * scale;
        if (margin > tol) return true;
        const bool oneSide =
            (y1 > 0.0 && y2 > 0.0) || (y1 < 0.0 && y2 < 0.0) || (x1 > 0.0 && x2 > 0.0);
        if (margin < -tol && oneSide) return false;
    }
    return TurnsMoreThanQuarterRadianByAngles(x1, y1, x2, y2);
}

// The point s on from a towards b, with b's w: a + s * (b - a) normalized, as
// GLPoint::Normalize does it (tiny components zeroed, a vector of no length
// pointing down z), written out so the walk's step makes no call.
GLPoint StepToward(const GLPoint& a, const GLPoint& b, double s)
{
    constexpr double kTiny = static_cast<double>(1e-7f);
    double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    if (std::fabs(ux) < kTiny) ux = 0.0;
    if (std::fabs(uy) < kTiny) uy = 0.0;
    if (std::fabs(uz) < kTiny) uz = 0.0;
    const double len2 = ux * ux + uy * uy + uz * uz;
    const double len = len2 < 0.0 ? 0.0 : std::sqrt(len2);
    if (len > kTiny) {
        ux /= len;
        uy /= len;
        uz /= len;
    } else {
        ux = 0.0;
        uy = 0.0;
        uz = -1.0;
    }
    return GLPoint(a.x + s * ux, a.y + s * uy, a.z + s * uz, b.w);
}

// The closed outline's length, its sides summed in order as DistanceXY gives
// them. The roots are taken two at a time (each correctly rounded, so the same
// values): one at a time, waiting on the root unit cost more than the sum.
double Perimeter(const GLPoint* in, int n)
{
    double length = 0.0;
    int i = 0;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    for (; i + 2 < n; i += 2) {
        const __m128d a = _mm_loadu_pd(&in[i].x);  // x, y
        const __m128d b = _mm_loadu_pd(&in[i + 1].x);
        const __m128d c = _mm_loadu_pd(&in[i + 2].x);
        const __m128d ab = _mm_sub_pd(b, a);
        const __m128d bc = _mm_sub_pd(c, b);
        const __m128d ab2 = _mm_mul_pd(ab, ab);
        const __m128d bc2 = _mm_mul_pd(bc, bc);
        // dx * dx + dy * dy of both sides, as the scalar sum forms it.
        const __m128d d2 = _mm_add_pd(_mm_unpacklo_pd(ab2, bc2), _mm_unpackhi_pd(ab2, bc2));
        // A side of no length, or a NaN one, counts 0.
        const __m128d d = _mm_and_pd(_mm_cmpgt_pd(d2, zero), _mm_sqrt_pd(d2));
        length += _mm_cvtsd_f64(d);
        length += _mm_cvtsd_f64(_mm_unpackhi_pd(d, d));
    }
#endif
    for (; i < n; ++i) length += DistanceXY(in[i], in[i + 1 < n ? i + 1 : 0]);
    return length;
}

double LargestRadius(const CArray<GLPoint>& pts)
{
    double rmax = 0.0;
    for (int i = 0; i < pts.GetSize(); ++i) rmax = std::fmax(rmax, RadiusXY(pts[i]));
    return rmax;
}

}  // namespace

CPointArrayPair::CPointArrayPair() = default;

CPointArrayPair::~CPointArrayPair()
{
    m_aParams.RemoveAll();
    m_aPoints.RemoveAll();
}

void CPointArrayPair::AddArcPoints(GLPoint c, GLPoint s, GLPoint e, C3DObject* obj, bool clockwise)
{
    if (!obj) return;
    double a0 = std::atan2(s.y - c.y, s.x - c.x);
    double a1 = std::atan2(e.y - c.y, e.x - c.x);
    double dx = s.x - c.x, dy = s.y - c.y, dz = s.z - c.z;
    double r = SafeSqrt(dx * dx + dy * dy + dz * dz);
    double chord = g_bMetric ? 0.5 : 0.02;
    double n = 2.0 * kPi * r / chord;
    double delta = kTwoPi / n;
    if (delta < 1e-5) return;

    CArray<GLPoint>& out = obj->m_Outline;
    GLPoint last;
    auto add = [&](double a) {
        last = GLPoint(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z, c.w);
        out.Add(last);
    };
    if (clockwise) {
        if (a0 <= a1) a0 += kTwoPi;
        double a = a0;
        do {
            add(a);
            a -= delta;
        } while (a >= a1);
    } else {
        if (a0 >= a1) a0 -= kTwoPi;
        double a = a0;
        do {
            add(a);
            a += delta;
        } while (a <= a1);
    }
    if (!(std::fabs(last.x - e.x) < 1e-7 && std::fabs(last.y - e.y) < 1e-7)) out.Add(e);
}

void CPointArrayPair::RemoveOutlineKinks(C3DObject* obj)
{
    if (!obj) return;
    CArray<GLPoint>& p = obj->m_Outline;
    const double limit = 0.05 * obj->m_Addendum;
    for (int i = 1; i - 1 < p.GetSize(); ++i) {
        const int n = p.GetSize();
        const GLPoint p0 = p[(i - 1) % n];
        const GLPoint p1 = p[i % n];
        const GLPoint p2 = p[(i + 1) % n];
        const GLPoint p3 = p[(i + 2) % n];
        double a1 = std::atan2(p1.y - p0.y, p1.x - p0.x);
        double a2 = std::atan2(p2.y - p0.y, p2.x - p0.x);
        double a3 = std::atan2(p3.y - p0.y, p3.x - p0.x);
        double d = DistanceXY(p0, p3);
        // A repair takes two points and puts one back: below three points the
        // index arithmetic would divide by zero.
        if (n < 3 || (a3 - a1 < 0.0) == (a3 - a2 < 0.0) || !(d < limit)) continue;

        p.RemoveAt((i + 1) % n);
        p.RemoveAt(i % (n - 1));
        GLPoint u = p2 - p1;
        u.Normalize();
        float half = static_cast<float>(0.5 * (p2 - p1).Length());
        GLPoint m = p1 + u * half;
        p.InsertAt(i % (n - 2), m);
    }
}

void CPointArrayPair::BuildToothOutline(C3DObject* obj)
{
    if (!obj) return;
    CArray<GLPoint>& outline = obj->m_Outline;
    CArray<GLPoint>& space = obj->m_Outline3;
    space.RemoveAll();
    // Without a tooth count there is no pitch: every point would come out NaN.
    if (!(obj->m_Teeth > 0.0) || !std::isfinite(obj->m_Teeth)) return;
    const double pitch = kTwoPi / obj->m_Teeth;
    const double quarter = DegreesToRadians(90.0);

    if (obj->m_Type == 0) {
        const double back = DegreesToRadians(pitch * 0.5 * -180.0 / kPi);
        // The same three turns for every point: their sines and cosines once.
        const double cq = std::cos(quarter), sq = std::sin(quarter);
        const double cb = std::cos(back), sb = std::sin(back);
        const double cp = std::cos(pitch), sp = std::sin(pitch);
        for (int i = 0; i < outline.GetSize(); ++i)
            space.Add(RotatedXY(RotatedXY(outline[i], cq, sq), cb, sb));
        const double rmax = LargestRadius(space);
        // Points before the first tip point move one pitch on to the end; the
        // leading run of tip points goes. They go at once at the end: removing
        // them one by one shifted the whole tooth each time.
        bool tipSeen = false;
        int head = 0;
        while (head < space.GetSize()) {
            GLPoint q = space[head];
            if (RadiusXY(q) < 0.9999 * rmax) {
                if (tipSeen) break;
                space.Add(RotatedXY(q, cp, sp));
            } else {
                tipSeen = true;
            }
            ++head;
        }
        space.RemoveAt(0, head);
        for (int i = 0; i < space.GetSize(); ++i) space[i].y -= rmax;
    } else if (obj->m_Type == 13 || obj->m_Type == 14) {
        const double cq = std::cos(quarter), sq = std::sin(quarter);
        for (int i = 0; i < outline.GetSize(); ++i) space.Add(RotatedXY(outline[i], cq, sq));
        const double rmax = LargestRadius(space);
        if (rmax > obj->m_TipRadius) {
            const double d = rmax - obj->m_TipRadius;
            for (int i = 0; i < outline.GetSize(); ++i) {
                const GLPoint& q = outline[i];
                double a = std::atan2(q.y, q.x);
                double r = q.Length() - d;
                outline[i] = GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0);
            }
        }
        for (int i = 0; i < space.GetSize(); ++i) space[i].y -= rmax;
    }
}

void CPointArrayPair::ResampleClosedPolyline(CArray<GLPoint>& p, double steps)
{
    const int n0 = p.GetSize();
    if (n0 == 0) return;
    const GLPoint* in = p.GetData();
    const double length = Perimeter(in, n0);
    const double s = length / steps;
    // No steps, a negative or NaN count, or a zero perimeter give no usable step:
    // every point would count as too close and the outline would be deleted.
    if (!(s > 0.0) || !std::isfinite(s)) return;
    m_dPerimeter = length;
    m_aPoints.RemoveAll();

    // The walk only ever edits the point after the current one i. So the list is
    // always: the finished points 0 .. i-1, the current point, then the untouched
    // input from index `rest` on. Keeping the three apart gives the same points
    // as inserting and removing in place, in one pass instead of shifting the
    // whole array at every edit (the outline of a large gear has 50,000 points).
    std::vector<GLPoint> done;
    done.reserve(static_cast<size_t>(n0) + static_cast<size_t>(std::fmin(steps, 1e6)) + 2);
    GLPoint cur = in[0];
    int rest = 1;
    int i = 0;
    bool dropFirst = false;  // the walk removed the first point by wrapping round
    // k % n for k at most two past the end, without a division per step.
    auto wrap = [](int k, int n) {
        while (k >= n) k -= n;
        return k;
    };
    auto at = [&](int k) -> const GLPoint& {
        if (k < i) return done[static_cast<size_t>(k)];
        if (k == i) return cur;
        return in[rest + (k - i - 1)];
    };
    // Moves on to the next point; false when there is none.
    auto advance = [&]() {
        done.push_back(cur);
        ++i;
        if (rest == n0) return false;
        cur = in[rest++];
        return true;
    };

    const double nearBand = s / 10.0;
    // Squared steps that settle the first two tests without the root: below
    // (0.8 s)^2 a step is neither near s nor longer, above (1.2 s)^2 it is longer
    // and not near, whatever the rounding. For steps too small or too large for
    // s * s to keep its precision the root always decides.
    const bool squaresHold = s > 1e-100 && s < 1e100;
    const double shortSq = squaresHold ? 0.64 * (s * s) : -1.0;
    const double longSq =
        squaresHold ? 1.44 * (s * s) : std::numeric_limits<double>::infinity();
    bool walking = true;
    while (walking && i <= 20000) {
        // Two untouched input points after the current one, as on all but the
        // last steps: the next two points are read straight from the input and
        // the current one is never the first, so none of the wrapping applies.
        if (rest + 1 < n0) {
            const GLPoint& b = in[rest];
            const double bx = b.x - cur.x, by = b.y - cur.y;
            const double d2 = bx * bx + by * by;
            bool isNear = false, isLonger = d2 > longSq;
            if (!(d2 < shortSq) && !isLonger) {
                const double d = d2 > 0.0 ? std::sqrt(d2) : 0.0;
                isNear = std::fabs(d - s) < nearBand;
                isLonger = d > s;
            }
            if (isNear) {
                done.push_back(cur);
                ++i;
                cur = in[rest++];
            } else if (isLonger) {
                done.push_back(cur);
                cur = StepToward(cur, b, s);
                ++i;
            } else {
                const GLPoint& c = in[rest + 1];
                if (TurnsMoreThanQuarterRadian(bx, by, c.x - b.x, c.y - b.y)) {
                    done.push_back(cur);
                    ++i;
                    cur = in[rest++];
                } else {
                    ++rest;  // the next input point goes
                    if (i == 0) {
                        done.push_back(cur);
                        ++i;
                        cur = in[rest++];
                    }
                }
            }
            continue;
        }
        const int n = i + 1 + (n0 - rest);
        const GLPoint a = cur;
        const GLPoint b = at(wrap(i + 1, n));
        double d = DistanceXY(a, b);
        if (std::fabs(d - s) < s / 10.0) {
            walking = advance();
        } else if (d > s) {
            done.push_back(cur);
            cur = StepToward(a, b, s);
            ++i;
        } else {
            const GLPoint c = at(wrap(i + 2, n));
            if (TurnsMoreThanQuarterRadian(b.x - a.x, b.y - a.y, c.x - b.x, c.y - b.y)) {
                walking = advance();
            } else if (rest < n0) {
                ++rest;  // the next input point goes
                if (i == 0) walking = advance();
            } else if (i > 0) {
                // The current point is the last: its successor is the first point.
                // Removing that one shifts every index down, which ends the walk.
                dropFirst = true;
                walking = false;
                done.push_back(cur);
            } else {
                done.clear();  // a single point removed itself
                walking = false;
            }
        }
    }
    if (walking) {
        done.push_back(cur);
        done.insert(done.end(), in + rest, in + n0);
    }

    const size_t first = dropFirst ? 1 : 0;
    const int count = static_cast<int>(done.size() - first);
    p.RemoveAll();
    if (count == 0) return;
    p.SetSize(count);
    std::copy(done.begin() + static_cast<std::ptrdiff_t>(first), done.end(), p.GetData());
}

void CPointArrayPair::ReversePoints(CArray<GLPoint>& points)
{
    m_aPoints.RemoveAll();
    for (int i = points.GetSize() - 1; i >= 0; --i) m_aPoints.Add(points[i]);
    points.RemoveAll();
    for (int i = 0; i < m_aPoints.GetSize(); ++i) points.Add(m_aPoints[i]);
    m_aPoints.RemoveAll();
}

void OutlineNormalAt(GLPoint* result, const CArray<GLPoint>& outline, int index)
{
    const int n = outline.GetSize();
    if (!result || n == 0 || index < 0 || index >= n) return;
    const GLPoint& prev = outline[index == 0 ? n - 1 : index - 1];
    const GLPoint& next = outline[index == n - 1 ? 0 : index + 1];
    GLPoint d = next - prev;
    d = d * static_cast<float>(1.0 / d.Length());
    GLPoint normal(d.y, -d.x, 0.0, 0.0);
    normal.Normalize();
    *result = normal;
}

bool IsNegative(double value)
{
    return value < 0.0;
}
