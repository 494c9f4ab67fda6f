#include "companion/kernel/SimplifyPoints.h"

namespace {

// A span still to be measured; a negative first marks the kept point last,
// to be written once its left side is done, so the input order holds.
struct Span {
    long first, last;
};

// x and y of a point side by side: each lane does the very operation the
// scalar form did on that coordinate, so every result has the same bits.
typedef double Plane __attribute__((vector_size(16)));

Plane XY(const GLPoint& p)
{
    return Plane{p.x, p.y};
}

// The farthest point strictly inside the span from the segment between its
// ends, when it lies farther than the tolerance (squared, s): -1 otherwise.
// The segment's difference and squared length are taken once for the span.
long Farthest(const GLPoint* points, long first, long last, double s)
{
    const Plane a = XY(points[first]), b = XY(points[last]);
    const Plane d = b - a;
    double largest = s;
    long chosen = -1;
    if (d[0] != 0.0 || d[1] != 0.0) {
        const double len2 = d[0] * d[0] + d[1] * d[1];
        for (long i = first + 1; i < last; ++i) {
            const Plane p = XY(points[i]);
            const Plane v = (p - a) * d;
            const double t = (v[0] + v[1]) / len2;
            Plane n = a;
            if (t > 1.0)
                n = b;
            else if (t > 0.0)
                n = a + Plane{t, t} * d;
            const Plane r = (p - n) * (p - n);
            const double dist = r[0] + r[1];
            if (dist > largest) {
                largest = dist;
                chosen = i;
            }
        }
    } else {
        for (long i = first + 1; i < last; ++i) {
            const Plane r = (XY(points[i]) - a) * (XY(points[i]) - a);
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
// run would drive as deep as its length; each thread keeps its own room.
template <class Keep>
void Thin(const GLPoint* points, size_t count, double tolerance, Keep keep)
{
    const double s = tolerance * tolerance;
    thread_local std::vector<Span> stack;
    stack.clear();
    stack.push_back({0, static_cast<long>(count) - 1});
    while (!stack.empty()) {
        const Span sp = stack.back();
        stack.pop_back();
        if (sp.first < 0) {
            keep(points[sp.last]);
            continue;
        }
        const long chosen = Farthest(points, sp.first, sp.last, s);
        if (chosen < 0) continue;
        if (sp.last > chosen + 1) stack.push_back({chosen, sp.last});
        stack.push_back({-1, chosen});
        if (chosen > sp.first + 1) stack.push_back({sp.first, chosen});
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
