/*
 * Triangulates points by inserting them one at a time into a large enclosing triangle, with small
 * vertex and edge tests as helpers. For each point, Triangulate removes the triangles whose
 * circumcircle contains it, keeps the outline of the hole and joins every outline edge to the
 * point. The bad flags carry the choice from the marking step to the erasing step. Triangles on
 * the enclosing corners go last, and only then is the edge list extended.
 */
#include "companion/generators/DelaunayMesh.h"

#include <algorithm>
#include <cmath>

#include "companion/generators/FillGeometry.h"

bool AlmostEqual(const MeshVertex& a, const MeshVertex& b)
{
    return AlmostEqual(a.x, b.x, 2) && AlmostEqual(a.y, b.y, 2);
}

double SquaredDistance2D(const MeshVertex& p, const MeshVertex& q)
{
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return dx * dx + dy * dy;
}

double SquaredNorm2D(const MeshVertex& p)
{
    return p.x * p.x + p.y * p.y;
}

double AngleAtVertex(MeshVertex centre, const MeshVertex& p, const MeshVertex& q)
{
    const double ux = p.x - centre.x, uy = p.y - centre.y;
    const double wx = q.x - centre.x, wy = q.y - centre.y;
    // Cross product against dot product gives the signed angle; fabs drops the sign, so swapping p
    // and q changes nothing. Arms (1, 0) and (0, 1) give pi / 2.
    return std::fabs(std::atan2(ux * wy - uy * wx, ux * wx + uy * wy));
}

bool MeshEdge::SameEnds(const MeshEdge& e, const MeshEdge& f)
{
    auto same = [](const MeshVertex& p, const MeshVertex& q) { return p.x == q.x && p.y == q.y; };
    return (same(e.v, f.v) && same(e.w, f.w)) || (same(e.v, f.w) && same(e.w, f.v));
}

bool MeshTriangle::CircumcircleContains(const MeshVertex& v) const
{
    const double ab = SquaredNorm2D(a);
    const double cd = SquaredNorm2D(b);
    const double ef = SquaredNorm2D(c);
    // cx and cy are twice the centre's coordinates, hence the halving below. Corners (0, 0), (2,
    // 0), (0, 2) give cx = -8 / -4 = 2 and cy = 8 / 4 = 2, so the centre is (1, 1). Both divisors
    // are twice the triangle's area up to sign, so the corners must not be collinear.
    const double cx = (ab * (c.y - b.y) + cd * (a.y - c.y) + ef * (b.y - a.y)) /
                      (a.x * (c.y - b.y) + b.x * (a.y - c.y) + c.x * (b.y - a.y));
    const double cy = (ab * (c.x - b.x) + cd * (a.x - c.x) + ef * (b.x - a.x)) /
                      (a.y * (c.x - b.x) + b.y * (a.x - c.x) + c.y * (b.x - a.x));
    const MeshVertex centre(cx / 2.0, cy / 2.0);
    return SquaredDistance2D(v, centre) <= SquaredDistance2D(a, centre);
}

bool MeshTriangle::HasVertex(const MeshVertex& v) const
{
    return AlmostEqual(a, v) || AlmostEqual(b, v) || AlmostEqual(c, v);
}

DelaunayMesh& DelaunayMesh::Triangulate(const std::vector<GLPoint>& points)
{
    if (points.empty()) return *this;

    std::vector<MeshVertex> input;
    input.reserve(points.size());
    // The index ties a mesh corner back to its place in points; the enclosing corners made below
    // keep the default -1.
    for (size_t i = 0; i < points.size(); ++i)
        input.emplace_back(points[i].x, points[i].y, static_cast<int>(i));
    vertices = input;

    double minX = input.front().x, maxX = minX;
    double minY = input.front().y, maxY = minY;
    for (const MeshVertex& v : input) {
        if (v.x < minX) minX = v.x;
        if (v.y < minY) minY = v.y;
        if (v.x > maxX) maxX = v.x;
        if (v.y > maxY) maxY = v.y;
    }
    const double dx = maxX - minX;
    const double dy = maxY - minY;
    const double dMax = std::max(dx, dy);
    const double midX = (minX + maxX) / 2.0;
    const double midY = (minY + maxY) / 2.0;

    // The enclosing triangle grows with the larger extent. Points spanning 0 to 10 both ways give
    // the corners (-195, -5), (5, 205) and (205, -5).
    const MeshVertex p1(midX - 20.0 * dMax, midY - dMax);
    const MeshVertex p2(midX, midY + 20.0 * dMax);
    const MeshVertex p3(midX + 20.0 * dMax, midY - dMax);
    triangles.emplace_back(p1, p2, p3);

    std::vector<MeshEdge> polygon;
    for (const MeshVertex& v : input) {
        // A runaway cavity (points the circle test cannot tell apart) would
        // otherwise grow the list without end.
        if (triangles.size() > 4 * input.size()) break;

        polygon.clear();
        bool repeated = false;
        for (MeshTriangle& t : triangles) {
            if (t.CircumcircleContains(v)) {
                t.bad = 1;
                // A repeated point lies on the circumcircle of the triangles that already have it
                // as a corner, so looking only at the marked triangles is enough.
                repeated = repeated || t.HasVertex(v);
                polygon.push_back(t.e1);
                polygon.push_back(t.e2);
                polygon.push_back(t.e3);
            }
        }
        // A point that repeats an inserted one would leave a flat triangle on a
        // zero-length edge: it stays out, and the mesh keeps the first copy.
        if (repeated) {
            // The marks must be cleared, or these triangles would be erased along with the next
            // point's.
            for (MeshTriangle& t : triangles) t.bad = 0;
            continue;
        }
        triangles.erase(std::remove_if(triangles.begin(), triangles.end(),
                                       [](const MeshTriangle& t) { return t.bad != 0; }),
                        triangles.end());

        // An edge shared by two removed triangles lies inside the hole, and both copies are
        // marked; edges found once form its outline. Two removed triangles give six edges, of
        // which four remain, and these make four new triangles. Both directions are compared
        // because neighbours may run along a shared edge in opposite ways.
        for (size_t i = 0; i < polygon.size(); ++i) {
            for (size_t j = i + 1; j < polygon.size(); ++j) {
                MeshEdge& e = polygon[i];
                MeshEdge& f = polygon[j];
                if ((AlmostEqual(e.v, f.v) && AlmostEqual(e.w, f.w)) ||
                    (AlmostEqual(e.v, f.w) && AlmostEqual(e.w, f.v))) {
                    e.bad = 1;
                    f.bad = 1;
                }
            }
        }
        polygon.erase(std::remove_if(polygon.begin(), polygon.end(),
                                     [](const MeshEdge& e) { return e.bad != 0; }),
                      polygon.end());

        for (const MeshEdge& e : polygon) triangles.emplace_back(e.v, e.w, v);
    }

    triangles.erase(std::remove_if(triangles.begin(), triangles.end(),
                                   [&](const MeshTriangle& t) {
                                       return t.HasVertex(p1) || t.HasVertex(p2) || t.HasVertex(p3);
                                   }),
                    triangles.end());

    for (const MeshTriangle& t : triangles) {
        edges.push_back(t.e1);
        edges.push_back(t.e2);
        edges.push_back(t.e3);
    }
    return *this;
}
