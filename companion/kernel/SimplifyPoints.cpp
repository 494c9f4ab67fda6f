#include "companion/kernel/SimplifyPoints.h"

#include <emmintrin.h>

#include "companion/kernel/PointLanes.h"

namespace {

// A span still to be measured; a negative first marks the kept point last,
// to be written once its left side is done, so the input order holds.
struct Span {
    long first, last;
};

using zarn::Lanes;
using zarn::XY;

// The farthest point strictly inside the span from the segment between its
// ends, when it lies farther than the tolerance (squared, s): -1 otherwise.
// The segment's difference and squared length are taken once for the span,
// and x and y go side by side.
long Farthest(const GLPoint* points, long first, long last, double s)
{
    const Lanes a = XY(points[first]), b = XY(points[last]);
    const Lanes d = b - a;
    double largest = s;
    long chosen = -1;
    if (d[0] != 0.0 || d[1] != 0.0) {
        const double len2 = d[0] * d[0] + d[1] * d[1];
        const auto one = [&](long i) {
            const Lanes p = XY(points[i]);
            const Lanes v = (p - a) * d;
            const double t = (v[0] + v[1]) / len2;
            Lanes n = a;
            if (t > 1.0)
                n = b;
            else if (t > 0.0)
                n = a + Lanes{t, t} * d;
            const Lanes r = (p - n) * (p - n);
            const double dist = r[0] + r[1];
            if (dist > largest) {
                largest = dist;
                chosen = i;
            }
        };
        // Two points at a time, a lane each, while both feet fall strictly
        // inside the segment, as nearly all do; each lane does one's steps.
        const Lanes ax = {a[0], a[0]}, ay = {a[1], a[1]};
        const Lanes dx = {d[0], d[0]}, dy = {d[1], d[1]};
        const Lanes l2 = {len2, len2}, l0 = {0.0, 0.0}, l1 = {1.0, 1.0};
        long i = first + 1;
        for (; i + 1 < last; i += 2) {
            const Lanes p0 = XY(points[i]), p1 = XY(points[i + 1]);
            const Lanes px = __builtin_shufflevector(p0, p1, 0, 2);
            const Lanes py = __builtin_shufflevector(p0, p1, 1, 3);
            const Lanes t = ((px - ax) * dx + (py - ay) * dy) / l2;
            const __m128d above = _mm_cmpgt_pd(t, l1), over = _mm_cmpgt_pd(t, l0);
            if (_mm_movemask_pd(_mm_andnot_pd(above, over)) != 3) {
                one(i);
                one(i + 1);
                continue;
            }
            const Lanes rx = px - (ax + t * dx), ry = py - (ay + t * dy);
            const Lanes dist = rx * rx + ry * ry;
            if (dist[0] > largest) {
                largest = dist[0];
                chosen = i;
            }
            if (dist[1] > largest) {
                largest = dist[1];
                chosen = i + 1;
            }
        }
        if (i < last) one(i);
    } else {
        for (long i = first + 1; i < last; ++i) {
            const Lanes r = (XY(points[i]) - a) * (XY(points[i]) - a);
            const double dist = r[0] + r[1];
            if (dist > largest) {
                largest = dist;
                chosen = i;
            }
        }
    }
    return chosen;
}

// An explicit stack in place of the two-sided recursion, which a long kept
// run would drive as deep as its length. Each thread keeps its room, with
// the top in a plain index; the room a rare deep split needed goes back. A
// split goes on with its left side at once: it would be the next span taken
// off the stack anyway.
template <class Keep>
void Thin(const GLPoint* points, size_t count, double tolerance, Keep keep)
{
    constexpr size_t kKeptRoom = 1 << 14;
    const double s = tolerance * tolerance;
    thread_local std::vector<Span> stack;
    if (stack.size() < 64) stack.resize(64);
    Span* base = stack.data();
    size_t top = 0;
    base[top++] = {0, static_cast<long>(count) - 1};
    while (top > 0) {
        Span sp = base[--top];
        if (sp.first < 0) {
            keep(points[sp.last]);
            continue;
        }
        for (;;) {
            const long chosen = Farthest(points, sp.first, sp.last, s);
            if (chosen < 0) break;
            if (top + 2 > stack.size()) {
                stack.resize(2 * stack.size());
                base = stack.data();
            }
            if (sp.last > chosen + 1) base[top++] = {chosen, sp.last};
            base[top++] = {-1, chosen};
            if (chosen <= sp.first + 1) break;
            sp.last = chosen;
        }
    }
    if (stack.size() > kKeptRoom) {
        stack.clear();
        stack.shrink_to_fit();
    }
    keep(points[count - 1]);
}

}  // namespace

// The quality flag gives the same result either way.
std::vector<GLPoint> SimplifyPoints(const std::vector<GLPoint>& points, double tolerance, bool)
{
    if (points.size() <= 2) return points;
    std::vector<GLPoint> out;
    Thin(points.data(), points.size(), tolerance, [&out](const GLPoint& p) { out.push_back(p); });
    return out;
}

size_t SimplifyPointsInto(const GLPoint* points, size_t count, double tolerance, GLPoint* out)
{
    if (count <= 2) return 0;
    size_t kept = 0;
    Thin(points, count, tolerance, [out, &kept](const GLPoint& p) { out[kept++] = p; });
    return kept;
}
