/*
 * Checks DelaunayMesh on small, degenerate, badly conditioned and random point sets, along with
 * the vertex, edge and angle helpers. The mesh tests hand a point list to Triangulate and then
 * read the public triangle, edge and vertex lists. A corner's index is its point's position in the
 * input, which shows which points were used. Edges are listed per triangle, so a fresh mesh has
 * three times as many edges as triangles and a shared side appears twice. The random test judges
 * the mesh by circumcircles and a hull area computed here.
 */
#include "companion/generators/DelaunayMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<GLPoint> Points(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<GLPoint> p;
    for (const auto& [x, y] : xy) p.emplace_back(x, y);
    return p;
}

// Counts an edge in either direction: 0 means it is absent, 1 that it lies on the hull, 2 that two
// triangles share it.
int CountEdge(const DelaunayMesh& m, const MeshEdge& e)
{
    return static_cast<int>(std::count_if(m.edges.begin(), m.edges.end(), [&](const MeshEdge& f) {
        return MeshEdge::SameEnds(e, f);
    }));
}

// Collects the input positions that occur as triangle corners; a point left out of the mesh is
// missing from the set.
std::set<int> UsedIndices(const DelaunayMesh& m)
{
    std::set<int> used;
    for (const MeshTriangle& t : m.triangles) used.insert({t.a.index, t.b.index, t.c.index});
    return used;
}

// Twice the signed area of the triangle o, a, b: positive when they turn counterclockwise, zero
// when they are collinear.
double Cross(const MeshVertex& o, const MeshVertex& a, const MeshVertex& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

TEST(ZarnDelaunayMesh, SmallPointSets)
{
    DelaunayMesh three;
    three.Triangulate(Points({{0, 0}, {2, 0}, {1, 3}}));
    ASSERT_EQ(three.triangles.size(), 1u);
    EXPECT_EQ(three.edges.size(), 3u);
    EXPECT_EQ(UsedIndices(three), (std::set<int>{0, 1, 2}));
    ASSERT_EQ(three.Vertices().size(), 3u);
    EXPECT_EQ(three.Vertices()[2].x, 1.0);
    EXPECT_EQ(three.Vertices()[2].index, 2);

    // Convex, not on one circle: the diagonal from (0, 0) to (3, 2) is Delaunay.
    DelaunayMesh four;
    // The circle through the first three points has centre (2, 0.25) and squared radius 4.0625.
    // The point (0, 3) is 11.5625 away squared, so it is outside and the diagonal to (3, 2)
    // stands.
    four.Triangulate(Points({{0, 0}, {4, 0}, {3, 2}, {0, 3}}));
    ASSERT_EQ(four.triangles.size(), 2u);
    // There are five distinct sides but six entries, because both triangles list the diagonal.
    EXPECT_EQ(four.edges.size(), 6u);
    EXPECT_EQ(CountEdge(four, MeshEdge(MeshVertex(0, 0), MeshVertex(3, 2))), 2);
    EXPECT_EQ(CountEdge(four, MeshEdge(MeshVertex(4, 0), MeshVertex(0, 3))), 0);
    EXPECT_EQ(CountEdge(four, MeshEdge(MeshVertex(4, 0), MeshVertex(0, 0))), 1);
}

TEST(ZarnDelaunayMesh, DegenerateInputs)
{
    struct Case {
        const char* what;
        std::vector<GLPoint> points;
        size_t triangles;
        // The exact set of input positions expected as corners, so a repeat used in place of its
        // first copy fails the case.
        std::set<int> used;
    };
    // In the last case each of the three segments on the line forms one triangle with the point
    // above it, which makes three triangles and uses all five points.
    const Case cases[] = {
        {"empty", {}, 0, {}},
        {"one point", Points({{1, 1}}), 0, {}},
        {"two points", Points({{1, 1}, {3, 2}}), 0, {}},
        {"collinear", Points({{0, 0}, {1, 2}, {2, 4}, {3, 6}, {-5, -10}}), 0, {}},
        {"all in one place", Points({{2, 2}, {2, 2}, {2, 2}, {2, 2}}), 0, {}},
        // Repeats stay out; the first copy is the mesh's.
        {"repeated corner",
         Points({{0, 0}, {4, 0}, {3, 2}, {0, 3}, {3, 2}, {0, 0}}),
         2,
         {0, 1, 2, 3}},
        {"nearly repeated",
         Points({{0, 0}, {4, 0}, {3, 2}, {0, 3}, {3, 2 + 1e-9}}),
         2,
         {0, 1, 2, 3}},
        {"line and one point off it",
         Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 1}}),
         3,
         {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // A new mesh for each case, since triangles and edges from an earlier call would add to
        // the counts.
        DelaunayMesh m;
        m.Triangulate(c.points);
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.what;
        EXPECT_EQ(m.edges.size(), 3 * c.triangles) << c.what;
        // The vertex list holds every input point, repeats included, even when no triangle comes
        // out.
        EXPECT_EQ(m.vertices.size(), c.points.size()) << c.what;
        EXPECT_EQ(UsedIndices(m), c.used) << c.what;
        for (const MeshTriangle& t : m.triangles)
            EXPECT_NE(Cross(t.a, t.b, t.c), 0.0) << c.what << ": a flat triangle";
    }
}

TEST(ZarnDelaunayMesh, CircumcircleCountsItsBoundaryInside)
{
    // The right angle puts the circle's centre at (1, 1) with squared radius 2. The point (2, 2)
    // is exactly on it, while (-0.5, 2) is outside at 2.25 + 1 = 3.25.
    const MeshTriangle t(MeshVertex(0, 0), MeshVertex(2, 0), MeshVertex(0, 2));
    struct Case {
        MeshVertex v;
        bool inside;
    };
    const Case cases[] = {{MeshVertex(1, 1), true},
                          {MeshVertex(2, 2), true},  // on the circle
                          {MeshVertex(0, 0), true},
                          {MeshVertex(2, 2.000001), false},
                          {MeshVertex(-0.5, 2), false}};
    for (const Case& c : cases)
        EXPECT_EQ(t.CircumcircleContains(c.v), c.inside) << c.v.x << ", " << c.v.y;
    EXPECT_TRUE(t.HasVertex(MeshVertex(2, 0)));
    EXPECT_TRUE(t.HasVertex(MeshVertex(2 + 5e-8, 0)));  // within the float 1e-7
    EXPECT_FALSE(t.HasVertex(MeshVertex(2, 1e-6)));
}

TEST(ZarnDelaunayMesh, StopsAtFourTrianglesPerVertex)
{
    // Points far from the origin, spread over a unit square: the circle test
    // loses its digits, cavities overlap and the triangle count runs away.
    std::mt19937 rng(1);
    // A coordinate squared is about 1e16, where neighbouring doubles are 2 apart, wider than the
    // whole unit square that holds the points.
    std::vector<GLPoint> points;
    for (int i = 0; i < 30; ++i) {
        const double x = 1e8 + (rng() % 1000000) / 1e6;
        const double y = 1e8 + (rng() % 1000000) / 1e6;
        points.emplace_back(x, y);
    }
    DelaunayMesh m;
    m.Triangulate(points);
    // Must hold before going on: the smallest used index is read below, and an empty set has none.
    ASSERT_FALSE(m.triangles.empty());
    EXPECT_EQ(m.edges.size(), 3 * m.triangles.size());
    const std::set<int> used = UsedIndices(m);
    // The super triangle's corners carry no index and lie far outside.
    EXPECT_GE(*used.begin(), 0);
    for (const MeshTriangle& t : m.triangles)
        for (const MeshVertex* v : {&t.a, &t.b, &t.c}) {
            EXPECT_GE(v->x, 1e8);
            EXPECT_LE(v->x, 1e8 + 1);
        }
    // The insertion stopped before the last points.
    for (int i = 25; i < 30; ++i) EXPECT_EQ(used.count(i), 0u) << i;
}

TEST(ZarnDelaunayMesh, KeepsWhatTheListsHeld)
{
    DelaunayMesh m;
    m.Triangulate(Points({{0, 0}, {2, 0}, {1, 3}}));
    m.Triangulate(Points({{10, 0}, {12, 0}, {11, 3}}));
    // Triangles accumulate over calls while the vertices are replaced, so the first triangle's
    // indices no longer refer to the vertex list. Use a new mesh for an independent result.
    EXPECT_EQ(m.triangles.size(), 2u);
    EXPECT_EQ(m.edges.size(), 3u + 6u);  // the edges of every remaining triangle are listed again
    EXPECT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.vertices[0].x, 10.0);
}

// Every circumcircle empty of other points, and the triangles tile the hull.
// The super triangle is finite, so along a nearly straight stretch of hull a
// sliver can be lost to it; here the hull is a hexagon with the
// random points well inside it.
TEST(ZarnDelaunayMesh, RandomPointsGiveADelaunayTilingOfTheHull)
{
    std::mt19937 rng(20261217);
    for (int n : {5, 40, 300, 1000}) {
        std::vector<GLPoint> points;
        std::vector<MeshVertex> v;
        // Keeps both lists in step. The index is taken from the size of points before the new
        // point goes in, so it equals the point's position.
        auto add = [&](double x, double y) {
            v.emplace_back(x, y, static_cast<int>(points.size()));
            points.emplace_back(x, y);
        };
        // The corners are 60 from the centre and the sides about 52. Random points stay within 40,
        // which leaves a gap of about 12 to the hull.
        for (int i = 0; i < 6; ++i)
            add(50 + 60 * std::cos(i * kPi / 3), 50 + 60 * std::sin(i * kPi / 3));
        while (static_cast<int>(points.size()) < n + 6) {
            const double x = (rng() % 80000) / 1000.0 + 10, y = (rng() % 80000) / 1000.0 + 10;
            // Rejected points are drawn again, so the loop ends with exactly n random points
            // besides the six corners.
            if ((x - 50) * (x - 50) + (y - 50) * (y - 50) < 40 * 40) add(x, y);
        }
        DelaunayMesh m;
        m.Triangulate(points);
        EXPECT_EQ(m.edges.size(), 3 * m.triangles.size());

        // The unsigned areas are summed: a gap makes the total smaller than the hull, an overlap
        // makes it larger.
        double area = 0.0;
        for (const MeshTriangle& t : m.triangles) {
            area += std::fabs(Cross(t.a, t.b, t.c)) / 2.0;
            // Circumcentre by the textbook formula, independent of the mesh's own.
            const double ax = t.a.x, ay = t.a.y, bx = t.b.x - ax, by = t.b.y - ay;
            const double cx = t.c.x - ax, cy = t.c.y - ay;
            // Four times the signed area, so a flat triangle would divide by zero here. The centre
            // is computed relative to corner a and then moved back.
            const double d = 2.0 * (bx * cy - by * cx);
            const double ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d + ax;
            const double uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d + ay;
            const double r2 = (t.a.x - ux) * (t.a.x - ux) + (t.a.y - uy) * (t.a.y - uy);
            for (const MeshVertex& p : v) {
                // A triangle's own corners lie on its circle, and rounding could put them just
                // inside.
                if (p.index == t.a.index || p.index == t.b.index || p.index == t.c.index) continue;
                const double d2 = (p.x - ux) * (p.x - ux) + (p.y - uy) * (p.y - uy);
                EXPECT_GE(d2, r2 * (1 - 1e-9)) << "n " << n << ": point " << p.index << " inside";
            }
        }
        // Convex hull by the monotone chain.
        std::vector<MeshVertex> s = v;
        // The chain needs the points from left to right, with ties in x ordered by y.
        std::sort(s.begin(), s.end(), [](const MeshVertex& a, const MeshVertex& b) {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        });
        std::vector<MeshVertex> hull(2 * s.size());
        size_t k = 0;
        // Builds the lower hull. A last point that makes a right turn or lies on a straight line
        // is dropped before the next one is added.
        for (size_t i = 0; i < s.size(); ++i) {
            while (k >= 2 && Cross(hull[k - 2], hull[k - 1], s[i]) <= 0) --k;
            hull[k++] = s[i];
        }
        // Builds the upper hull from right to left. The first pass uses the second to last point,
        // since the last is already on the hull, and lo keeps the lower chain from being popped.
        // The final pass adds the first point again.
        for (size_t i = s.size() - 1, lo = k + 1; i-- > 0;) {
            while (k >= lo && Cross(hull[k - 2], hull[k - 1], s[i]) <= 0) --k;
            hull[k++] = s[i];
        }
        double hullArea = 0.0;
        // Shoelace sum; the first point is repeated at the end of the hull, so the closing side is
        // included.
        for (size_t i = 0; i + 1 < k; ++i)
            hullArea += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
        hullArea /= 2.0;
        EXPECT_NEAR(area, hullArea, 1e-9 * hullArea) << "n " << n;
    }
}

TEST(ZarnDelaunayMesh, AngleAndEdgeRoutines)
{
    struct AngleCase {
        MeshVertex centre, p, q;
        double want;
    };
    // Angles are unsigned: (0, -1) and (0, 1) both give a quarter turn from (1, 0). Points in the
    // same direction give 0 whatever their distances.
    const AngleCase angles[] = {
        {MeshVertex(0, 0), MeshVertex(1, 0), MeshVertex(0, -1), kPi / 2},
        {MeshVertex(0, 0), MeshVertex(1, 0), MeshVertex(-1, 0), kPi},
        {MeshVertex(0, 0), MeshVertex(1, 0), MeshVertex(0, 1), kPi / 2},
        {MeshVertex(1, 1), MeshVertex(2, 1), MeshVertex(2, 2), kPi / 4},
        {MeshVertex(0, 0), MeshVertex(2, 0), MeshVertex(5, 0), 0.0},
    };
    for (const AngleCase& c : angles)
        EXPECT_DOUBLE_EQ(AngleAtVertex(c.centre, c.p, c.q), c.want) << c.q.x << ", " << c.q.y;

    const MeshVertex a(1, 2, 0), b(3, 4, 1);
    struct EdgeCase {
        MeshEdge f;
        bool same;
    };
    const EdgeCase edges[] = {
        {MeshEdge(a, b), true},
        {MeshEdge(b, a), true},
        {MeshEdge(MeshVertex(1, 2, 7), MeshVertex(3, 4, 9)), true},  // indices play no part
        {MeshEdge(a, a), false},
        {MeshEdge(a, MeshVertex(3, 4 + 1e-12)), false},  // exact, unlike the insertion's test
    };
    for (const EdgeCase& c : edges) EXPECT_EQ(MeshEdge::SameEnds(MeshEdge(a, b), c.f), c.same);

    EXPECT_EQ(SquaredDistance2D(MeshVertex(1, 1), MeshVertex(4, 5)), 25.0);
    EXPECT_EQ(SquaredNorm2D(MeshVertex(3, -4)), 25.0);
}

}  // namespace
