#include "older/engine/EllipticalPair.h"

#include <cmath>

namespace {
constexpr double kTwoPi = 6.2831853076;
constexpr double kPi = 3.1415926538;
constexpr double kGentleTurn = 0.2617993878166667;  // 15 degrees
}  // namespace

void EllipticalPair::MeasureOutline(double count, CArray<GLPoint>& outline)
{
    const int n = outline.GetSize();
    // A count that is not positive would step by 0 or backwards and never end.
    if (n == 0 || !(count > 0.0)) return;
    double length = 0.0;
    for (int i = 1; i < n; ++i) length += outline[i].Distance2D(outline[i - 1]);
    length += outline[n - 1].Distance2D(outline[0]);
    perimeter = length;
    // All corners on one spot: there is no length to share out.
    if (!(length > 0.0)) return;

    arcTable.RemoveAll();
    scratchOutline.RemoveAll();
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        if (i > 0) sum += outline[i].Distance2D(outline[i - 1]);
        arcTable.Add(sum / length);
    }
    xMin = 9999.0;
    xMax = -9999.0;
    yMin = 9999.0;
    yMax = -9999.0;

    const double step = 1.0 / (length / (length / count));
    for (double t = 0.0; t <= 1.0; t += step) {
        GLPoint p;
        PointAtFraction(p, outline, t);
        scratchOutline.Add(p);
    }
    outline.RemoveAll();
    outline.Append(scratchOutline);
    scratchOutline.RemoveAll();
}

GLPoint EllipticalPair::NormalAt(int i, const CArray<GLPoint>& outline) const
{
    const int n = outline.GetSize();
    const int before = i == 0 ? n - 1 : i - 1;
    const int after = i + 1 >= n ? 0 : i + 1;
    const GLPoint d = outline[after] - outline[before];
    GLPoint normal(d.y, -d.x, 0.0, 0.0);
    normal.Normalize();
    return normal;
}

void EllipticalPair::PointAtFraction(GLPoint& result, const CArray<GLPoint>& outline, double t)
{
    const int n = outline.GetSize();
    if (n == 0 || arcTable.GetSize() != n) return;
    while (t > 1.0) t -= 1.0;
    while (t < 0.0) t += 1.0;

    int lo = 0, hi = n - 1, mid = 0;
    while (hi - lo > 1) {
        mid = lo + (hi - lo) / 2;
        const double v = arcTable[mid];
        if (v < t) {
            lo = mid;
        } else if (v > t) {
            hi = mid;
        } else {
            result = outline[mid];
            return;
        }
    }
    int i1 = mid;
    if (t < arcTable[mid] && i1 > 0) i1 -= 1;
    int i2 = i1 + 1;
    double end;
    if (!(arcTable[n - 1] > t)) {
        i1 = n - 1;
        i2 = 0;
        end = 1.0;
    } else {
        if (i2 >= n) i2 = n - 1;
        end = arcTable[i2];
    }
    const double span = end - arcTable[i1];
    const double f = span != 0.0 ? (t - arcTable[i1]) / span : 0.0;

    const GLPoint& p1 = outline[i1];
    const GLPoint& p2 = outline[i2];
    const GLPoint k1 = NormalAt(i1, outline);
    const GLPoint k2 = NormalAt(i2, outline);
    const float p1x = static_cast<float>(p1.x), p1y = static_cast<float>(p1.y);
    const float p2x = static_cast<float>(p2.x), p2y = static_cast<float>(p2.y);
    const float q1x = p1x + 10.0f * static_cast<float>(k1.x),
                q1y = p1y + 10.0f * static_cast<float>(k1.y);
    const float q2x = p2x + 10.0f * static_cast<float>(k2.x),
                q2y = p2y + 10.0f * static_cast<float>(k2.y);
    const float d = (p1x - q1x) * (p2y - q2y) - (p1y - q1y) * (p2x - q2x);

    const GLPoint& p0 = outline[i1 == 0 ? n - 1 : i1 - 1];
    double turn = std::atan2(p1.y - p0.y, p1.x - p0.x) - std::atan2(p2.y - p1.y, p2.x - p1.x);
    if (turn < 0.0) turn += kTwoPi;
    if (turn > kTwoPi) turn -= kTwoPi;

    if (d != 0.0f && turn != 0.0 && turn <= kGentleTurn) {
        const float c1 = p1x * q1y - p1y * q1x;
        const float c2 = p2x * q2y - p2y * q2x;
        const float cx = (c1 * (p2x - q2x) - c2 * (p1x - q1x)) / d;
        const float cy = (c1 * (p2y - q2y) - c2 * (p1y - q1y)) / d;
        const GLPoint centre(cx, cy, 0.0, 0.0);
        const double rho = centre.Distance2D(p1);
        const double b1 = std::atan2(p1.y - centre.y, p1.x - centre.x);
        const double b2 = std::atan2(p2.y - centre.y, p2.x - centre.x);
        double sweep = b2 - b1;
        if (sweep > kPi) sweep -= kTwoPi;
        if (sweep < -kPi) sweep += kTwoPi;
        const double mark = rho > 500.0 ? 0.0 : (d < 0.0f ? -1.0 : 1.0);
        result = GLPoint(centre.x + rho * std::cos(b1 + f * sweep),
                         centre.y + rho * std::sin(b1 + f * sweep), 0.0, mark);
        return;
    }
    GLPoint u = p2 - p1;
    u.Normalize();
    const double dist = p1.Distance2D(p2);
    result = p1 + (dist * f) * u;
    result.w = 0.0;
}

namespace tessarina {

EllipticalPair& ResamplingPair()
{
    static EllipticalPair pair;
    return pair;
}

}  // namespace tessarina
