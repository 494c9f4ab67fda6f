// Fitting of traced borders: the closed pixel path of a corner ring, its
// straightest polygon of least penalty, vertices moved to where the fitted
// edge lines meet, gentle vertices turned into Bezier arcs and sharp ones
// kept as corners, sampled back into points.
#include "companion/photo/PhotoFitting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "companion/document/PhotoImage.h"

namespace {

// Brings an index into 0..n-1 for n > 0. % alone would leave a negative remainder: Mod(-1, 5) is 4
// - 0 % 5 = 4.
int Mod(int a, int n)
{
    return a >= n ? a % n : a >= 0 ? a : n - 1 - (-1 - a) % n;
}

// Rounds down where integer division truncates towards zero: FloorDiv(-7, 2) is -1 - 6 / 2 = -4,
// not -3.
int FloorDiv(int a, int n)
{
    return a >= 0 ? a / n : -1 - (-1 - a) / n;
}

int Sign(double v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// True when b lies in the cyclic range from a up to but excluding c. With a > c the range runs
// over the end of the path, so Cyclic(8, 1, 3) holds; with a == c it is empty.
bool Cyclic(int a, int b, int c)
{
    if (a <= c) return a <= b && b < c;
    return a <= b || b < c;
}

double Cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

FitPoint Interval(double t, const FitPoint& a, const FitPoint& b)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

template <class T>
bool Allocate(std::vector<T>& v, size_t n)
{
    try {
        v.assign(n, T());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The root mean square distance of points i..j from the line of their chord, multiplied by the
// chord's length, in constant time thanks to the prefix sums. For (0,0), (1,0), (2,1) the middle
// point has cross product -1 with the chord and the others 0, so the result is sqrt(1/3), about
// 0.58.
double Penalty(const PixelPath& pp, int i, int j)
{
    const int n = pp.len;
    const std::vector<FitPoint>& pt = pp.pt;
    const std::vector<PathSums>& s = pp.sums;
    int r = 0;
    // FindOptimalPolygon passes j == n for the start point after a full lap; the index wraps to 0
    // and s[n] makes up for the lap.
    if (j >= n) {
        j -= n;
        r = 1;
    }
    double x, y, x2, xy, y2, k;
    if (r == 0) {
        x = s[j + 1].x - s[i].x;
        y = s[j + 1].y - s[i].y;
        x2 = s[j + 1].x2 - s[i].x2;
        xy = s[j + 1].xy - s[i].xy;
        y2 = s[j + 1].y2 - s[i].y2;
        k = j + 1 - i;
    } else {
        x = s[j + 1].x - s[i].x + s[n].x;
        y = s[j + 1].y - s[i].y + s[n].y;
        x2 = s[j + 1].x2 - s[i].x2 + s[n].x2;
        xy = s[j + 1].xy - s[i].xy + s[n].xy;
        y2 = s[j + 1].y2 - s[i].y2 + s[n].y2;
        k = j + 1 - i + n;
    }
    const double px = (pt[i].x + pt[j].x) / 2.0 - pt[0].x;
    const double py = (pt[i].y + pt[j].y) / 2.0 - pt[0].y;
    // (ex, ey) is the chord turned by a right angle; a, b and c are second moments about its
    // midpoint.
    const double ey = pt[j].x - pt[i].x;
    const double ex = -(pt[j].y - pt[i].y);
    const double a = (x2 - 2 * x * px) / k + px * px;
    const double b = (xy - x * py - y * px) / k + px * py;
    const double c = (y2 - 2 * y * py) / k + py * py;
    const double sum = ex * ex * a + 2 * ex * ey * b + ey * ey * c;
    // Rounding can push a zero sum slightly below zero, and its root would be NaN.
    return std::sqrt(std::max(0.0, sum));
}

// The centre and direction of the best line through points i..j (j may wrap).
void PointSlope(const PixelPath& pp, int i, int j, FitPoint& ctr, FitPoint& dir)
{
    const int n = pp.len;
    const std::vector<PathSums>& s = pp.sums;
    int r = 0;
    // Both indices are brought into range while r counts the laps removed, which r * s[n] puts
    // back into the sums.
    while (j >= n) {
        j -= n;
        r += 1;
    }
    while (i >= n) {
        i -= n;
        r -= 1;
    }
    while (j < 0) {
        j += n;
        r -= 1;
    }
    while (i < 0) {
        i += n;
        r += 1;
    }
    const double x = s[j + 1].x - s[i].x + r * s[n].x;
    const double y = s[j + 1].y - s[i].y + r * s[n].y;
    const double x2 = s[j + 1].x2 - s[i].x2 + r * s[n].x2;
    const double xy = s[j + 1].xy - s[i].xy + r * s[n].xy;
    const double y2 = s[j + 1].y2 - s[i].y2 + r * s[n].y2;
    const double k = j + 1 - i + r * n;
    ctr = {x / k, y / k};
    double a = (x2 - x * x / k) / k;
    const double b = (xy - x * y / k) / k;
    double c = (y2 - y * y / k) / k;
    // The larger eigenvalue of the covariance matrix belongs to the direction of greatest spread.
    // Once it is subtracted from the diagonal, each row is perpendicular to that direction, and
    // the row with the larger diagonal entry is used. If there is no preferred direction, as for a
    // single point, dir stays zero, which AdjustVertices tests for.
    const double lambda2 = (a + c + std::sqrt((a - c) * (a - c) + 4 * b * b)) / 2;
    a -= lambda2;
    c -= lambda2;
    double l = 0.0;
    dir = {0.0, 0.0};
    if (std::fabs(a) >= std::fabs(c)) {
        l = std::sqrt(a * a + b * b);
        if (l != 0) dir = {-b / l, a / l};
    } else {
        l = std::sqrt(c * c + b * b);
        if (l != 0) dir = {-c / l, b / l};
    }
}

using Quad = double[3][3];

double QuadForm(const Quad& q, const FitPoint& w)
{
    const double v[3] = {w.x, w.y, 1.0};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) sum += v[i] * q[i][j] * v[j];
    return sum;
}

FitPoint Bezier(double t, const FitPoint& p0, const FitPoint& p1, const FitPoint& p2,
                const FitPoint& p3)
{
    const double s = 1 - t;
    return {s * s * s * p0.x + 3 * (s * s * t) * p1.x + 3 * (t * t * s) * p2.x + t * t * t * p3.x,
            s * s * s * p0.y + 3 * (s * s * t) * p1.y + 3 * (t * t * s) * p2.y + t * t * t * p3.y};
}

}  // namespace

PixelPath BuildPixelPath(const std::vector<GLPoint>& corners)
{
    PixelPath pp;
    if (corners.empty()) return pp;
    auto corner = [&](size_t k) {
        return FitPoint{std::round(corners[k].x), std::round(-corners[k].y)};
    };
    FitPoint cur = corner(0);
    pp.pt.push_back(cur);
    // Steps to one of the eight neighbours until the target is reached. This ends because the
    // coordinates are rounded: a fractional target would be stepped over back and forth. Corners
    // (0,0) and (3,-1) give (0,0), (1,1), (2,1), (3,1) and, closing the path, (2,0), (1,0); the
    // first point is not repeated.
    auto walkTo = [&](const FitPoint& target, bool stopBefore) {
        for (;;) {
            const FitPoint next{cur.x + Sign(target.x - cur.x), cur.y + Sign(target.y - cur.y)};
            if (next.x == cur.x && next.y == cur.y) return;
            if (stopBefore && next.x == target.x && next.y == target.y) return;
            cur = next;
            pp.pt.push_back(cur);
        }
    };
    for (size_t k = 1; k < corners.size(); ++k) walkTo(corner(k), false);
    walkTo(corner(0), true);
    pp.len = static_cast<int>(pp.pt.size());
    return pp;
}

bool CPhotoImage::ComputeStraightReach(PixelPath& pp)
{
    const int n = pp.len;
    const std::vector<FitPoint>& pt = pp.pt;
    std::vector<int> nc, pivk;
    if (n < 1 || !Allocate(nc, n) || !Allocate(pivk, n) || !Allocate(pp.lon, n)) return false;
    int k = 0;
    // nc[i] is where the search below jumps to from i: a point ahead in the same row or column, or
    // i + 1 when the candidate k differs in both. The last point keeps 0, the start after the
    // wrap, as i + 1 would be out of range.
    for (int i = n - 1; i >= 0; --i) {
        if (i != n - 1 && pt[i].x != pt[k].x && pt[i].y != pt[k].y) k = i + 1;
        nc[i] = k;
    }
    for (int i = n - 1; i >= 0; --i) {
        int ct[4] = {0, 0, 0, 0};
        const int i1 = Mod(i + 1, n);
        // Numbers the steps left 0, up 1, down 2, right 3, with y downward. Diagonals share these
        // numbers, (-1,-1) giving -1 / 2 = 0, so the index into ct stays within 0..3.
        int dir =
            (3 + 3 * static_cast<int>(pt[i1].x - pt[i].x) + static_cast<int>(pt[i1].y - pt[i].y)) /
            2;
        ct[dir]++;
        double c0x = 0, c0y = 0, c1x = 0, c1y = 0;
        k = nc[i];
        int k1 = i;
        bool found = false;
        for (int guard = 0; guard <= n + 1; ++guard) {
            dir = (3 + 3 * Sign(pt[k].x - pt[k1].x) + Sign(pt[k].y - pt[k1].y)) / 2;
            ct[dir]++;
            if (ct[0] && ct[1] && ct[2] && ct[3]) {
                pivk[i] = k1;
                found = true;
                break;
            }
            const double curx = pt[k].x - pt[i].x, cury = pt[k].y - pt[i].y;
            // c0 and c1 bound the directions a straight line from i may still take. Both start at
            // zero and exclude nothing until a corner is more than one pixel away. A corner at
            // offset (3,0) sets them to (2,-1) and (2,1); a later offset (3,2) then gives 2*2 -
            // 1*3 = 1 > 0 against c1 and ends the search.
            if (Cross(c0x, c0y, curx, cury) < 0 || Cross(c1x, c1y, curx, cury) > 0) break;
            if (std::fabs(curx) > 1 || std::fabs(cury) > 1) {
                double offx = curx + ((cury >= 0 && (cury > 0 || curx < 0)) ? 1 : -1);
                double offy = cury + ((curx <= 0 && (curx < 0 || cury < 0)) ? 1 : -1);
                if (Cross(c0x, c0y, offx, offy) >= 0) {
                    c0x = offx;
                    c0y = offy;
                }
                offx = curx + ((cury <= 0 && (cury < 0 || curx < 0)) ? 1 : -1);
                offy = cury + ((curx >= 0 && (curx > 0 || cury < 0)) ? 1 : -1);
                if (Cross(c1x, c1y, offx, offy) <= 0) {
                    c1x = offx;
                    c1y = offy;
                }
            }
            k1 = k;
            k = nc[k1];
            // Jumping past i completes a lap, so the search stops with k1 as the last corner
            // before it.
            if (!Cyclic(k, i, k1)) break;
        }
        if (found) continue;
        const double dkx = Sign(pt[k].x - pt[k1].x), dky = Sign(pt[k].y - pt[k1].y);
        const double curx = pt[k1].x - pt[i].x, cury = pt[k1].y - pt[i].y;
        // After j unit steps from k1 towards k the two bounds read a + j*b >= 0 and c + j*d <= 0.
        // With a = 5 and b = -2, FloorDiv gives j = 2, since 5 - 4 >= 0 but 5 - 6 < 0.
        const int a = static_cast<int>(Cross(c0x, c0y, curx, cury));
        const int b = static_cast<int>(Cross(c0x, c0y, dkx, dky));
        const int c = static_cast<int>(Cross(c1x, c1y, curx, cury));
        const int d = static_cast<int>(Cross(c1x, c1y, dkx, dky));
        int j = 1;
        if (b < 0) j = FloorDiv(a, -b);
        if (d > 0) j = std::min(j, FloorDiv(-c, d));
        pivk[i] = Mod(k1 + j, n);
    }
    // A start may not reach further than the starts after it: if the limit is 7 at point 5, a
    // pivk[4] of 9 is cut to 7. The last loop carries the limit found at the beginning of the path
    // over into its tail until nothing gets shorter.
    int j = pivk[n - 1];
    pp.lon[n - 1] = j;
    for (int i = n - 2; i >= 0; --i) {
        if (Cyclic(i + 1, pivk[i], j)) j = pivk[i];
        pp.lon[i] = j;
    }
    for (int i = n - 1; i >= 0 && Cyclic(Mod(i + 1, n), j, pp.lon[i]); --i) pp.lon[i] = j;
    return true;
}

bool CPhotoImage::ComputePrefixSums(PixelPath& pp)
{
    const int n = pp.len;
    if (n < 1 || !Allocate(pp.sums, static_cast<size_t>(n) + 1)) return false;
    // sums[i] covers the first i points, so points i..j add up to sums[j + 1] - sums[i].
    // Coordinates are relative to the first point to keep the squares small, and readers of the
    // sums must allow for that shift.
    const double x0 = pp.pt[0].x, y0 = pp.pt[0].y;
    for (int i = 0; i < n; ++i) {
        const double x = pp.pt[i].x - x0, y = pp.pt[i].y - y0;
        pp.sums[i + 1] = {pp.sums[i].x + x, pp.sums[i].y + y, pp.sums[i].x2 + x * x,
                          pp.sums[i].xy + x * y, pp.sums[i].y2 + y * y};
    }
    return true;
}

// Dynamic programming for the fewest segments first and the least total penalty second. Segments
// lead from index 0 to n, which is the start point again. On false, pp.po is not usable.
bool CPhotoImage::FindOptimalPolygon(PixelPath& pp)
{
    const int n = pp.len;
    std::vector<int> clip0, clip1, seg0, seg1, prev;
    std::vector<double> pen;
    if (n < 1 || !Allocate(clip0, n) || !Allocate(clip1, static_cast<size_t>(n) + 1) ||
        !Allocate(seg0, static_cast<size_t>(n) + 1) ||
        !Allocate(seg1, static_cast<size_t>(n) + 1) ||
        !Allocate(prev, static_cast<size_t>(n) + 1) || !Allocate(pen, static_cast<size_t>(n) + 1))
        return false;
    for (int i = 0; i < n; ++i) {
        // clip0[i] is the furthest end of a segment starting at i. It lies beyond i for n >= 2, so
        // the search advances, and a limit past the wrap is cut to n: with n = 10, i = 7 and
        // lon[6] = 2, c is 1 and clip0[7] is 10. clip1 is the inverse, the earliest start that
        // reaches a given end.
        int c = Mod(pp.lon[Mod(i - 1, n)] - 1, n);
        if (c == i) c = Mod(i + 1, n);
        clip0[i] = c < i ? n : c;
    }
    for (int i = 0, j = 1; i < n; ++i)
        while (j <= clip0[i]) clip1[j++] = i;
    int i = 0, j = 0;
    // Taking the longest segment each time gives the segment count m and seg0[j], the furthest
    // point after j segments. The walk back from n gives seg1[j], the other end of the range in
    // which vertex j is looked for.
    for (; i < n; ++j) {
        if (j > n) return false;
        seg0[j] = i;
        i = clip0[i];
    }
    seg0[j] = n;
    const int m = j;
    i = n;
    for (j = m; j > 0; --j) {
        seg1[j] = i;
        i = clip1[i];
    }
    seg1[0] = 0;
    pen[0] = 0;
    for (j = 1; j <= m; ++j) {
        for (i = seg1[j]; i <= seg0[j]; ++i) {
            // Penalties are not negative, so -1 can mark that no predecessor has been found yet.
            double best = -1;
            for (int k = seg0[j - 1]; k >= clip1[i]; --k) {
                if (k < 0) return false;
                const double thispen = Penalty(pp, k, i) + pen[k];
                if (best < 0 || thispen < best) {
                    prev[i] = k;
                    best = thispen;
                }
            }
            if (best < 0) return false;
            pen[i] = best;
        }
    }
    pp.m = m;
    if (!Allocate(pp.po, m)) return false;
    // prev leads from n back to 0, so po is filled from its end and po[0] is 0.
    for (i = n, j = m - 1; i > 0; --j) {
        if (j < 0) return false;
        i = prev[i];
        if (i < 0 || i > n) return false;
        pp.po[j] = i;
    }
    return true;
}

// Moves each vertex to the point with the least sum of squared distances to the fitted lines of
// its two edges, but at most half a pixel from its pixel in x and in y. Needs the sums and the
// polygon.
void CPhotoImage::AdjustVertices(PixelPath& pp)
{
    const int m = pp.m, n = pp.len;
    const double x0 = pp.pt[0].x, y0 = pp.pt[0].y;
    std::vector<FitPoint> ctr(m), dir(m);
    std::vector<std::array<std::array<double, 3>, 3>> q(m);
    pp.curve.Resize(m);
    for (int i = 0; i < m; ++i) {
        int j = pp.po[Mod(i + 1, m)];
        // Puts the edge's end ahead of its start, past n if need be: with n = 10, an edge from 8
        // to 0 ends at 2 + 8 = 10.
        j = Mod(j - pp.po[i], n) + pp.po[i];
        PointSlope(pp, pp.po[i], j, ctr[i], dir[i]);
    }
    for (int i = 0; i < m; ++i) {
        const double d = dir[i].x * dir[i].x + dir[i].y * dir[i].y;
        for (auto& row : q[i]) row.fill(0.0);
        if (d == 0.0) continue;
        // v holds the coefficients of the line through ctr along dir; v times its transpose,
        // divided by d, is the matrix of the squared distance to that line.
        const double v[3] = {dir[i].y, -dir[i].x, -dir[i].y * ctr[i].x + dir[i].x * ctr[i].y};
        for (int l = 0; l < 3; ++l)
            for (int k = 0; k < 3; ++k) q[i][l][k] = v[l] * v[k] / d;
    }
    for (int i = 0; i < m; ++i) {
        const FitPoint s{pp.pt[pp.po[i]].x - x0, pp.pt[pp.po[i]].y - y0};
        const int j = Mod(i - 1, m);
        Quad Q;
        for (int l = 0; l < 3; ++l)
            for (int k = 0; k < 3; ++k) Q[l][k] = q[j][l][k] + q[i][l][k];
        FitPoint w;
        for (int guard = 0; guard < 4; ++guard) {
            const double det = Q[0][0] * Q[1][1] - Q[0][1] * Q[1][0];
            if (det != 0.0) {
                w.x = (-Q[0][2] * Q[1][1] + Q[1][2] * Q[0][1]) / det;
                w.y = (Q[0][2] * Q[1][0] - Q[1][2] * Q[0][0]) / det;
                break;
            }
            double v[3];
            // Parallel edges have no single meeting point, so a line through s at right angles to
            // them is added and the system solved again. Each branch yields a non-zero v, which
            // keeps d from being zero.
            if (Q[0][0] > Q[1][1]) {
                v[0] = -Q[0][1];
                v[1] = Q[0][0];
            } else if (Q[1][1] == 0.0) {
                v[0] = 1;
                v[1] = 0;
            } else {
                v[0] = -Q[1][1];
                v[1] = Q[1][0];
            }
            const double d = v[0] * v[0] + v[1] * v[1];
            v[2] = -v[1] * s.y - v[0] * s.x;
            for (int l = 0; l < 3; ++l)
                for (int k = 0; k < 3; ++k) Q[l][k] += v[l] * v[k] / d;
            w = s;
        }
        if (std::fabs(w.x - s.x) <= 0.5 && std::fabs(w.y - s.y) <= 0.5) {
            pp.curve.vertex[i] = {w.x + x0, w.y + y0};
            continue;
        }
        // The minimum lies outside the unit square around s, so candidates on its border are
        // compared: the best point of each side, if it falls on that side, and the four corners.
        double best = QuadForm(Q, s);
        FitPoint at = s;
        if (Q[0][0] != 0.0) {
            for (int z = 0; z < 2; ++z) {
                FitPoint c;
                c.y = s.y - 0.5 + z;
                c.x = -(Q[0][1] * c.y + Q[0][2]) / Q[0][0];
                const double cand = QuadForm(Q, c);
                if (std::fabs(c.x - s.x) <= 0.5 && cand < best) {
                    best = cand;
                    at = c;
                }
            }
        }
        if (Q[1][1] != 0.0) {
            for (int z = 0; z < 2; ++z) {
                FitPoint c;
                c.x = s.x - 0.5 + z;
                c.y = -(Q[1][0] * c.x + Q[1][2]) / Q[1][1];
                const double cand = QuadForm(Q, c);
                if (std::fabs(c.y - s.y) <= 0.5 && cand < best) {
                    best = cand;
                    at = c;
                }
            }
        }
        for (int l = 0; l < 2; ++l)
            for (int k = 0; k < 2; ++k) {
                const FitPoint c{s.x - 0.5 + l, s.y - 0.5 + k};
                const double cand = QuadForm(Q, c);
                if (cand < best) {
                    best = cand;
                    at = c;
                }
            }
        pp.curve.vertex[i] = {at.x + x0, at.y + y0};
    }
}

void CPhotoImage::SmoothCorners(SmoothCurve& curve, double cornerThreshold)
{
    const int m = curve.n;
    for (int j = 0; j < m; ++j) {
        const int i = Mod(j - 1, m), k = Mod(j + 1, m);
        const FitPoint& vi = curve.vertex[i];
        const FitPoint& vj = curve.vertex[j];
        const FitPoint& vk = curve.vertex[k];
        const FitPoint p4 = Interval(0.5, vk, vj);
        const double denom = std::fabs(vk.x - vi.x) + std::fabs(vk.y - vi.y);
        double alpha;
        // Measures how far vj stands out from the line between its neighbours. For (0,0), (4,4),
        // (8,0) dd is 32 / 8 = 4 and alpha 0.75 / 0.75 = 1, a corner at FitList's threshold of
        // 1.0; dd = 2 gives about 0.67, an arc.
        if (denom != 0.0) {
            const double dd =
                std::fabs(Cross(vj.x - vi.x, vj.y - vi.y, vk.x - vi.x, vk.y - vi.y)) / denom;
            alpha = (dd > 1 ? 1 - 1.0 / dd : 0.0) / 0.75;
        } else {
            // Both neighbours coincide; 4/3 is the value the formula approaches as dd grows.
            alpha = 4.0 / 3.0;
        }
        curve.alpha0[j] = alpha;
        if (alpha >= cornerThreshold) {
            curve.tag[j] = SmoothCurve::kCorner;
            curve.C(j, 1) = vj;
            curve.C(j, 2) = p4;
        } else {
            alpha = std::clamp(alpha, 0.55, 1.0);
            curve.tag[j] = SmoothCurve::kBezier;
            curve.C(j, 0) = Interval(0.5 + 0.5 * alpha, vi, vj);
            curve.C(j, 1) = Interval(0.5 + 0.5 * alpha, vk, vj);
            curve.C(j, 2) = p4;
        }
        curve.alpha[j] = alpha;
        curve.beta[j] = 0.5;
    }
}

// Segment s starts where segment s - 1 ends, so the closed curve begins at the end of the last
// one. The sign of y is turned back to (column, -row).
void CPhotoImage::CurveToPoints(const SmoothCurve& curve, std::vector<GLPoint>& out)
{
    if (curve.n < 1) return;
    auto emit = [&](const FitPoint& p) { out.emplace_back(p.x, -p.y, 0.0, 0.0); };
    FitPoint cur = curve.C(curve.n - 1, 2);
    emit(cur);
    for (int s = 0; s < curve.n; ++s) {
        const FitPoint& end = curve.C(s, 2);
        const bool moved = end.x != cur.x || end.y != cur.y;
        if (curve.tag[s] == SmoothCurve::kBezier) {
            if (moved && std::hypot(end.x - cur.x, end.y - cur.y) != 0.0) {
                double t = 0.0;
                // t adds up rounded tenths and may miss 1 slightly, so the next segment starts
                // from the stored end and not from the last sample.
                for (int k = 0; k < 11; ++k, t += 0.1)
                    emit(Bezier(t, cur, curve.C(s, 0), curve.C(s, 1), end));
                cur = end;
            }
        } else if (moved) {
            emit(curve.C(s, 1));
            emit(end);
            cur = end;
        }
    }
}

// Replaces the corners by points of the fitted curve. The list is emptied once the path is built,
// so it stays empty when the path has fewer than two pixels or a step fails. The polygon needs the
// reach and the sums, and the vertices need the polygon.
void CPhotoImage::FitList(std::vector<GLPoint>& list)
{
    PixelPath pp = BuildPixelPath(list);
    list.clear();
    if (pp.len < 2) return;
    if (!ComputeStraightReach(pp) || !ComputePrefixSums(pp) || !FindOptimalPolygon(pp)) return;
    AdjustVertices(pp);
    SmoothCorners(pp.curve, 1.0);
    CurveToPoints(pp.curve, list);
}
