#include "companion/kernel/SimplifyPoints.h"

#include <cstddef>

namespace {

double SegmentDistance2(const GLPoint& p, const GLPoint& a, const GLPoint& b)
{
    double nx = a.x, ny = a.y;
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (dx != 0.0 || dy != 0.0) {
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
        if (t > 1.0) {
            nx = b.x;
            ny = b.y;
        } else if (t > 0.0) {
            nx = a.x + t * dx;
            ny = a.y + t * dy;
        }
    }
    return (p.x - nx) * (p.x - nx) + (p.y - ny) * (p.y - ny);
}

}  // namespace

// The quality flag gives the same result either way.
std::vector<GLPoint> SimplifyPoints(const std::vector<GLPoint>& points, double tolerance, bool)
{
    if (points.size() <= 2) return points;
    const double s = tolerance * tolerance;
    std::vector<GLPoint> out;
    // An explicit stack in place of the two-sided recursion, which a long
    // kept run would drive as deep as its length. A negative entry appends
    // the kept point once its left side is done, so the input order holds.
    struct Span {
        long first, last;
    };
    std::vector<Span> stack{{0, static_cast<long>(points.size()) - 1}};
    while (!stack.empty()) {
        const Span sp = stack.back();
        stack.pop_back();
        if (sp.first < 0) {
            out.push_back(points[static_cast<size_t>(sp.last)]);
            continue;
        }
        double largest = s;
        long chosen = -1;
        for (long i = sp.first + 1; i < sp.last; ++i) {
            const double d = SegmentDistance2(points[static_cast<size_t>(i)],
                                              points[static_cast<size_t>(sp.first)],
                                              points[static_cast<size_t>(sp.last)]);
            if (d > largest) {
                largest = d;
                chosen = i;
            }
        }
        if (chosen < 0) continue;
        if (sp.last > chosen + 1) stack.push_back({chosen, sp.last});
        stack.push_back({-1, chosen});
        if (chosen > sp.first + 1) stack.push_back({sp.first, chosen});
    }
    out.push_back(points.back());
    return out;
}
