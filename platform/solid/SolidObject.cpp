/*
 * Implements the kernel's lines and contours and the reporting of live objects. The base
 * constructor and destructor report to the kernel, so the count follows object lifetimes without
 * help from derived classes. CreateContour copies the corner points of its parts into one list and
 * then deletes the parts. A closed contour stores its first point once, and the segment loops wrap
 * round with % n.
 */
#include "platform/solid/SolidObject.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kJoinTolerance = 1e-9;

bool Meets(const SG_POINT& a, const SG_POINT& b)
{
    return std::fabs(a.x - b.x) <= kJoinTolerance && std::fabs(a.y - b.y) <= kJoinTolerance &&
           std::fabs(a.z - b.z) <= kJoinTolerance;
}

// Twice the signed area of triangle o, a, b in x and y: positive when b lies left of the ray from
// o to a.
double Cross(const SG_POINT& o, const SG_POINT& a, const SG_POINT& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// A box test, valid for a p already known to lie on the line through a and b.
bool OnSegment(const SG_POINT& a, const SG_POINT& b, const SG_POINT& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Closed segments ab and cd share at least one point (in x and y).
bool SegmentsMeet(const SG_POINT& a, const SG_POINT& b, const SG_POINT& c, const SG_POINT& d)
{
    // Opposite signs of d1 and d2 put a and b on either side of line cd, and d3 and d4 do the same
    // for c and d; both together are a proper crossing. A zero means an end on the other line,
    // where OnSegment decides.
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b);
    const double d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) ||
           (d3 == 0 && OnSegment(a, b, c)) || (d4 == 0 && OnSegment(a, b, d));
}

}  // namespace

sgCObject::sgCObject()
{
    platform::SolidObjectCreated();
}

sgCObject::~sgCObject()
{
    platform::SolidObjectDeleted();
}

void sgCObject::DeleteObject(sgCObject* obj)
{
    delete obj;
}

double sgCObject::GetAttribute(int) const
{
    return 0.0;
}

sgCLine* sgCLine::Create(double x1, double y1, double z1, double x2, double y2, double z2)
{
    for (double v : {x1, y1, z1, x2, y2, z2})
        if (!std::isfinite(v)) return nullptr;
    if (x1 == x2 && y1 == y2 && z1 == z2) return nullptr;
    return new sgCLine({x1, y1, z1}, {x2, y2, z2});
}

sgCContour* sgCContour::CreateContour(sgCObject** objects, int count)
{
    std::vector<SG_POINT> points;
    int lines = 0;
    bool joined = objects != nullptr && count > 0;
    for (int i = 0; joined && i < count; ++i) {
        std::vector<SG_POINT> piece;
        if (auto* line = dynamic_cast<sgCLine*>(objects[i])) {
            piece = {line->Start(), line->End()};
            lines += 1;
        } else if (auto* contour = dynamic_cast<sgCContour*>(objects[i]);
                   contour && !contour->m_closed) {
            piece = contour->m_points;
            lines += contour->SegmentCount();
        } else {
            joined = false;
            break;
        }
        if (points.empty()) {
            points = piece;
        } else if (Meets(points.back(), piece.front())) {
            // The piece's first point is the join and is left out; the end already stored stands
            // for both.
            points.insert(points.end(), piece.begin() + 1, piece.end());
        } else {
            joined = false;
        }
    }
    // Runs on success and failure alike, after the points are copied. A pointer must not occur
    // twice in the array, or it would be deleted twice.
    for (int i = 0; objects && i < count; ++i) sgCObject::DeleteObject(objects[i]);
    if (!joined || lines < 3) return nullptr;
    auto* result = new sgCContour;
    // Four lines round a square leave five points; the fifth meets the first and is dropped,
    // giving four points and four segments.
    if (Meets(points.back(), points.front())) {
        points.pop_back();
        result->m_closed = true;
    }
    result->m_points = std::move(points);
    return result;
}

int sgCContour::SegmentCount() const
{
    const int n = static_cast<int>(m_points.size());
    return m_closed ? n : n - 1;
}

bool sgCContour::IsSelfIntersecting() const
{
    const int n = static_cast<int>(m_points.size());
    if (!m_closed || n < 3) return true;
    double area = 0.0;
    for (int i = 0; i < n; ++i) {
        const SG_POINT& a = m_points[static_cast<size_t>(i)];
        const SG_POINT& b = m_points[static_cast<size_t>((i + 1) % n)];
        area += a.x * b.y - a.y * b.x;
    }
    // Here area is twice the enclosed area. The negated test also reports a NaN area as
    // intersecting.
    if (!(std::fabs(area) > 1e-12)) return true;
    // A neighbour that runs back along the segment before it.
    for (int i = 0; i < n; ++i) {
        const SG_POINT& a = m_points[static_cast<size_t>((i + n - 1) % n)];
        const SG_POINT& o = m_points[static_cast<size_t>(i)];
        const SG_POINT& b = m_points[static_cast<size_t>((i + 1) % n)];
        // Coming from (0, 0) to (4, 0), a next corner at (2, 0) gives Cross 0 and dot 8: it
        // doubles back. One at (6, 0) gives dot -8 and merely goes straight on.
        const double dot = (a.x - o.x) * (b.x - o.x) + (a.y - o.y) * (b.y - o.y);
        if (Cross(o, a, b) == 0.0 && dot > 0.0) return true;
    }
    // Sweep in x: only segments whose x ranges overlap can meet.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    auto lo = [&](int i) {
        return std::min(m_points[static_cast<size_t>(i)].x,
                        m_points[static_cast<size_t>((i + 1) % n)].x);
    };
    auto hi = [&](int i) {
        return std::max(m_points[static_cast<size_t>(i)].x,
                        m_points[static_cast<size_t>((i + 1) % n)].x);
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return lo(a) < lo(b); });
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        const double end = hi(i);
        // The order is by lowest x, so the first segment starting beyond end rules out the rest
        // too.
        for (size_t m = k + 1; m < order.size() && lo(order[m]) <= end; ++m) {
            const int j = order[m];
            if (j == (i + 1) % n || i == (j + 1) % n) continue;  // neighbours share a corner
            if (SegmentsMeet(
                    m_points[static_cast<size_t>(i)], m_points[static_cast<size_t>((i + 1) % n)],
                    m_points[static_cast<size_t>(j)], m_points[static_cast<size_t>((j + 1) % n)]))
                return true;
        }
    }
    return false;
}

bool sgCContour::ChangeOrient()
{
    if (m_points.size() < 2) return false;
    // A closed contour keeps its first point: 1 2 3 4 becomes 1 4 3 2.
    if (m_closed)
        std::reverse(m_points.begin() + 1, m_points.end());
    else
        std::reverse(m_points.begin(), m_points.end());
    return true;
}

sgCContour* sgCContour::FromPoints(std::vector<SG_POINT> points)
{
    if (points.size() < 3) return nullptr;
    auto* result = new sgCContour;
    result->m_points = std::move(points);
    result->m_closed = true;
    return result;
}
