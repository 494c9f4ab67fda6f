#include "main/view/PolyTessellator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "main/view/tests/MeshChecks.h"
#include "main/view/tests/PlainTriangleEdges.h"

using meshcheck::Circle;
using meshcheck::EdgeList;
using meshcheck::Poly;
using Edge = std::tuple<int, int, int, int>;

namespace {

CArray<GLPoint> SquareCW(double h)
{
    return Poly({{-h, -h}, {-h, h}, {h, h}, {h, -h}});
}
CArray<GLPoint> SquareCCW(double h)
{
    return Poly({{-h, -h}, {h, -h}, {h, h}, {-h, h}});
}

double TriangleArea(const CArray<GLPoint>& v, const CArray<int>& idx, int t)
{
    const GLPoint& a = v[idx[t * 3]];
    const GLPoint& b = v[idx[t * 3 + 1]];
    const GLPoint& c = v[idx[t * 3 + 2]];
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

}  // namespace

TEST(PolyTessellator, SquareWithSquareHoleGivesEightTrianglesAndEightContourEdges)
{
    for (bool sweep : {false, true}) {
        SCOPED_TRACE(sweep ? "GLU sweep" : "constrained triangulation");
        CPolyTessellator tess;
        tess.m_bSweepOnly = sweep;
        ASSERT_TRUE(tess.AddContour(SquareCW(2)));
        ASSERT_TRUE(tess.AddHole(SquareCCW(1)));
        ASSERT_TRUE(tess.Tessellate());
        CArray<GLPoint> v;
        CArray<int> idx;
        tess.GetVertices(v);
        tess.GetIndices(idx);
        ASSERT_EQ(v.GetSize(), 8);
        ASSERT_EQ(idx.GetSize(), 24);
        double area = 0;
        for (int t = 0; t < 8; ++t) {
            EXPECT_GT(TriangleArea(v, idx, t), 0.0) << "triangle " << t << " not counter-clockwise";
            area += TriangleArea(v, idx, t);
        }
        EXPECT_DOUBLE_EQ(area, 16.0 - 4.0);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i].w, 0.0);

        CArray<MeshEdge> edges;
        ASSERT_EQ(BuildTriangleEdges(v.GetSize(), idx, edges), 8);
        // Each boundary edge runs as in its triangle: counter-clockwise around the
        // outline (stored clockwise, so from i+1 to i) and clockwise around the hole.
        std::set<std::pair<int, int>> got;
        for (const MeshEdge& e : edges) {
            EXPECT_EQ(e.faceA, e.faceB);
            got.insert({e.vertexA, e.vertexB});
        }
        std::set<std::pair<int, int>> want{{1, 0}, {2, 1}, {3, 2}, {0, 3},
                                           {5, 4}, {6, 5}, {7, 6}, {4, 7}};
        EXPECT_EQ(got, want);
        if (!sweep) continue;
        // The exact lists of this GLU: triangles in emission order, edges in creation order.
        std::vector<int> tris(idx.begin(), idx.end());
        EXPECT_EQ(tris, (std::vector<int>{0, 4, 1, 4, 7, 1, 1, 7, 2, 7, 6, 2,
                                          2, 6, 3, 6, 5, 3, 3, 5, 4, 4, 0, 3}));
        EXPECT_EQ(EdgeList(edges), (std::vector<Edge>{{4, 7, 1, 1},
                                                      {0, 3, 7, 7},
                                                      {1, 0, 0, 0},
                                                      {2, 1, 2, 2},
                                                      {7, 6, 3, 3},
                                                      {3, 2, 4, 4},
                                                      {6, 5, 5, 5},
                                                      {5, 4, 6, 6}}));
    }
}

// The constrained triangulation splits a region other than the sweep does but covers the
// same: as many vertices and triangles, the same area and the same boundary. Input it
// cannot take as it stands (crossing or overlapping contours) goes through the sweep.
TEST(PolyTessellator, ConstrainedTriangulationCoversWhatTheSweepCovers)
{
    struct Case {
        const char* name;
        std::vector<CArray<GLPoint>> contours;
        bool swept;  // handed on to the sweep
    };
    CArray<GLPoint> comb;  // collinear runs along the bottom, teeth on top
    for (int i = 0; i <= 40; ++i) comb.Add(GLPoint(i * 0.25, 0, 0, 0));
    for (int i = 40; i >= 0; --i) comb.Add(GLPoint(i * 0.25, i % 2 ? 3.0 : 2.0, 0, 0));
    CArray<GLPoint> repeated = SquareCW(2);
    repeated.InsertAt(2, repeated[2]);
    repeated.Add(repeated[0]);
    const std::vector<Case> cases = {
        {"square with square hole", {SquareCW(2), SquareCCW(1)}, false},
        {"collinear runs and teeth", {comb}, false},
        {"repeated points", {repeated}, true},
        {"circle with many holes",
         {Circle(20, 200), Circle(1, 9, true, 5, 0), Circle(1, 9, false, -5, 0), Circle(2, 30)},
         false},
        {"island inside a hole", {SquareCW(4), SquareCCW(3), SquareCW(1)}, false},
        {"contour beside the outline", {SquareCW(1), Circle(1, 12, true, 5, 0)}, false},
        {"hole touching the outline at a corner",
         {SquareCW(2), Poly({{2, 2}, {1, 0}, {0, 1}})},
         true},
        {"bow tie", {Poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}})}, true},
        {"hole crossing the outline", {SquareCW(2), Circle(1, 16, true, 2, 0)}, true},
        {"hole sharing an edge", {SquareCW(2), Poly({{-2, -2}, {2, -2}, {0, 0}})}, true},
        {"hole corner on an outline edge", {SquareCW(2), Poly({{0, -2}, {1, 0}, {-1, 0}})}, true},
        {"flat hole", {SquareCW(2), Poly({{0, 0}, {1, 0}, {0.5, 0}})}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meshcheck::Coverage got[2];
        bool crossings[2] = {};
        std::vector<int> lists[2];
        for (int sweep = 0; sweep < 2; ++sweep) {
            CPolyTessellator tess;
            tess.m_bSweepOnly = sweep == 1;
            ASSERT_TRUE(tess.AddContour(c.contours[0]));
            for (size_t k = 1; k < c.contours.size(); ++k) ASSERT_TRUE(tess.AddHole(c.contours[k]));
            ASSERT_TRUE(tess.Tessellate());
            CArray<GLPoint> v;
            CArray<int> idx;
            tess.GetVertices(v);
            tess.GetIndices(idx);
            got[sweep] = meshcheck::CoverageOf(v, idx);
            crossings[sweep] = tess.CreatedCrossings();
            lists[sweep].assign(idx.begin(), idx.end());
        }
        const meshcheck::Coverage& fast = got[0];
        const meshcheck::Coverage& plain = got[1];
        EXPECT_EQ(fast.vertices, plain.vertices);
        EXPECT_EQ(fast.triangles, plain.triangles);
        EXPECT_NEAR(fast.area, plain.area, 1e-9 * std::fabs(plain.area));
        EXPECT_GE(fast.smallest, 0.0);
        EXPECT_EQ(fast.boundary, plain.boundary);
        EXPECT_EQ(crossings[0], crossings[1]);
        if (c.swept) EXPECT_EQ(lists[0], lists[1]);
        if (!c.swept) EXPECT_FALSE(crossings[0]);
    }
}

TEST(PolyTessellator, CounterClockwiseOutlineIsStoredReversed)
{
    CArray<GLPoint> ccw = SquareCCW(1);
    CPolyTessellator tess;
    ASSERT_TRUE(tess.AddContour(ccw));
    ASSERT_TRUE(tess.Tessellate());
    ASSERT_EQ(tess.m_Reversed.size(), 1u);
    EXPECT_TRUE(tess.m_Reversed[0]);
    CArray<GLPoint> v;
    CArray<int> idx;
    tess.GetVertices(v);
    tess.GetIndices(idx);
    ASSERT_EQ(v.GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, ccw[3 - i].x);
        EXPECT_EQ(v[i].y, ccw[3 - i].y);
    }
    ASSERT_EQ(idx.GetSize(), 6);
    for (int t = 0; t < 2; ++t) EXPECT_GT(TriangleArea(v, idx, t), 0.0);
}

TEST(PolyTessellator, IndicesWithoutVerticesFollowTheCallersOrder)
{
    CArray<GLPoint> ccw = SquareCCW(1);
    CPolyTessellator tess;
    ASSERT_TRUE(tess.AddContour(ccw));
    ASSERT_TRUE(tess.Tessellate());
    CArray<int> idx;
    tess.GetIndices(idx);
    ASSERT_EQ(idx.GetSize(), 6);
    for (int t = 0; t < 2; ++t) EXPECT_GT(TriangleArea(ccw, idx, t), 0.0);
}

TEST(PolyTessellator, CrossingVerticesFollowTheInputWithTheirIndex)
{
    // A bow tie: one crossing in the middle.
    CPolyTessellator tess;
    ASSERT_TRUE(tess.AddContour(Poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}})));
    ASSERT_TRUE(tess.Tessellate());
    EXPECT_TRUE(tess.CreatedCrossings());
    CArray<GLPoint> v;
    CArray<int> idx;
    tess.GetVertices(v);
    tess.GetIndices(idx);
    ASSERT_EQ(v.GetSize(), 5);
    EXPECT_DOUBLE_EQ(v[4].x, 1.0);
    EXPECT_DOUBLE_EQ(v[4].y, 1.0);
    EXPECT_EQ(v[4].w, 0.0);
    EXPECT_EQ(idx.GetSize(), 6);
    for (int t = 0; t < 2; ++t) EXPECT_GT(TriangleArea(v, idx, t), 0.0);
}

TEST(PolyTessellator, FewerThanThreePointsAndMissingOutlineFail)
{
    CPolyTessellator tess;
    EXPECT_FALSE(tess.AddHole(SquareCCW(1)));  // no outer contour yet
    EXPECT_FALSE(tess.AddContour(Poly({{0, 0}, {1, 0}})));
    EXPECT_FALSE(tess.AddHole(SquareCCW(1)));
    EXPECT_FALSE(tess.Tessellate());
    ASSERT_TRUE(tess.AddContour(SquareCW(2)));
    EXPECT_FALSE(tess.AddHole(Poly({{0, 0}, {1, 0}})));
    EXPECT_TRUE(tess.Tessellate());
}

TEST(PolyTessellator, IsClockwiseBySignedArea)
{
    CPolyTessellator tess;
    EXPECT_TRUE(tess.IsClockwise(SquareCW(1)));
    EXPECT_FALSE(tess.IsClockwise(SquareCCW(1)));
    EXPECT_FALSE(tess.IsClockwise(Poly({{0, 0}, {1, 0}})));
    // A symmetric figure eight has zero area: clockwise, so AddContour keeps it.
    CArray<GLPoint> eight =
        Poly({{0, 0}, {1, 1}, {2, 0}, {1, -1}, {0, 0.0001}, {-1, 1}, {-2, 0}, {-1, -1}});
    eight = Poly({{1, 1}, {2, 0}, {1, -1}, {-1, 1}, {-2, 0}, {-1, -1}});
    EXPECT_TRUE(tess.IsClockwise(eight));
    ASSERT_TRUE(tess.AddContour(eight));
    EXPECT_FALSE(tess.m_Reversed[0]);
}

// Fault: turn counting judged a counter-clockwise outline with three sharp corners and
// gently caved-in sides (more right than left turns) clockwise, so it was stored
// the wrong way round.
TEST(PolyTessellator, ConcaveCounterClockwiseOutlineIsNotClockwise)
{
    CArray<GLPoint> comb;
    for (int c = 0; c < 3; ++c) {
        double a0 = 1.5707963267948966 + c * 2.0943951023931953;
        double a1 = a0 + 2.0943951023931953;
        GLPoint A(10 * std::cos(a0), 10 * std::sin(a0), 0, 0);
        GLPoint B(10 * std::cos(a1), 10 * std::sin(a1), 0, 0);
        GLPoint M = (A + B) * 0.5;
        double m = M.Length();
        comb.Add(A);
        for (int j = 1; j <= 5; ++j) {
            double t = j / 6.0;
            double bow = 2.0 * std::sin(3.141592653589793 * t) / m;
            comb.Add(GLPoint(A.x + (B.x - A.x) * t - M.x * bow, A.y + (B.y - A.y) * t - M.y * bow,
                             0, 0));
        }
    }
    ASSERT_GT(meshcheck::PolyArea(comb), 0.0);
    int turns = 0;
    for (int i = 0; i < comb.GetSize(); ++i) {
        const GLPoint& p0 = comb[i];
        const GLPoint& p1 = comb[(i + 1) % comb.GetSize()];
        const GLPoint& p2 = comb[(i + 2) % comb.GetSize()];
        double c = (p1.x - p0.x) * (p2.y - p1.y) - (p2.x - p1.x) * (p1.y - p0.y);
        turns += c > 0 ? 1 : (c < 0 ? -1 : 0);
    }
    ASSERT_LE(turns, 0) << "the fixture must be one that turn counting misjudges";
    CPolyTessellator tess;
    EXPECT_FALSE(tess.IsClockwise(comb));
    ASSERT_TRUE(tess.AddContour(comb));
    EXPECT_TRUE(tess.m_Reversed[0]);
}

TEST(PolyTessellator, AssignReversedReversesInPlace)
{
    CPolyTessellator tess;
    CArray<GLPoint> p = Poly({{1, 0}, {2, 0}, {3, 0}});
    tess.AssignReversed(p);
    ASSERT_EQ(p.GetSize(), 3);
    EXPECT_EQ(p[0].x, 3);
    EXPECT_EQ(p[2].x, 1);
}

// Fault: fixed stores (250 reversed flags, crossings up to the input count, a fixed
// triangle count) overflowed. Many reversed holes and a star with more crossings
// than input points now tessellate cleanly.
TEST(PolyTessellator, StoresGrowPastTheOldFixedSizes)
{
    CPolyTessellator tess;
    ASSERT_TRUE(tess.AddContour(SquareCW(100)));
    int holes = 0;
    for (int i = 0; i < 30; ++i) {
        for (int j = 0; j < 30; ++j) {
            // clockwise holes: each one is stored reversed
            ASSERT_TRUE(tess.AddHole(Circle(1.0, 6, false, -90 + 6 * i, -90 + 6 * j)));
            ++holes;
        }
    }
    ASSERT_EQ(tess.m_Reversed.size(), static_cast<size_t>(holes + 1));
    ASSERT_TRUE(tess.Tessellate());
    CArray<int> idx;
    tess.GetIndices(idx);
    EXPECT_GT(idx.GetSize(), 0);
    for (size_t c = 1; c < tess.m_Reversed.size(); ++c) EXPECT_FALSE(tess.m_Reversed[c]);

    // {7/3} star: 7 points, 14 crossings.
    CArray<GLPoint> star;
    for (int i = 0; i < 7; ++i) {
        double a = 6.283185307179586 * (3 * i % 7) / 7;
        star.Add(GLPoint(std::cos(a), std::sin(a), 0, 0));
    }
    CPolyTessellator s;
    ASSERT_TRUE(s.AddContour(star));
    ASSERT_TRUE(s.Tessellate());
    CArray<GLPoint> v;
    CArray<int> si;
    s.GetVertices(v);
    s.GetIndices(si);
    EXPECT_GT(v.GetSize(), 14);
    for (int k = 0; k < si.GetSize(); ++k) {
        EXPECT_GE(si[k], 0);
        EXPECT_LT(si[k], v.GetSize());
    }
}

// Fault: the polygon lived in globals and any destructor freed it. Two instances
// now keep their own polygons, whatever happens to the other.
TEST(PolyTessellator, InstancesKeepTheirOwnPolygon)
{
    auto* first = new CPolyTessellator;
    CPolyTessellator second;
    ASSERT_TRUE(first->AddContour(SquareCW(2)));
    ASSERT_TRUE(second.AddContour(SquareCW(2)));
    ASSERT_TRUE(second.AddHole(SquareCCW(1)));
    ASSERT_TRUE(first->Tessellate());
    ASSERT_TRUE(second.Tessellate());
    delete first;
    CArray<GLPoint> v;
    CArray<int> idx;
    second.GetVertices(v);
    second.GetIndices(idx);
    EXPECT_EQ(v.GetSize(), 8);
    EXPECT_EQ(idx.GetSize(), 24);
}

TEST(BuildTriangleEdges, SingleAndSharedTriangles)
{
    CArray<MeshEdge> edges;
    CArray<int> one;
    for (int i : {0, 1, 2}) one.Add(i);
    EXPECT_EQ(BuildTriangleEdges(3, one, edges), 3);
    EXPECT_EQ(EdgeList(edges), (std::vector<Edge>{{0, 1, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}}));

    CArray<int> two;
    for (int i : {0, 1, 2, 0, 2, 3}) two.Add(i);
    EXPECT_EQ(BuildTriangleEdges(4, two, edges), 4);
    EXPECT_EQ(EdgeList(edges),
              (std::vector<Edge>{{0, 1, 0, 0}, {1, 2, 0, 0}, {2, 3, 1, 1}, {3, 0, 1, 1}}));
}

// The grouped search gives edge for edge what the walk along each vertex's list gives:
// on fans of thousands of triangles round one vertex, GLU's strips, and on faulty lists
// (repeated corners, triangles given twice or both ways round, three triangles on one
// side, indices out of range, a count that is no multiple of three).
TEST(BuildTriangleEdges, SameEdgesAsTheWalkAlongEachVertex)
{
    struct Case {
        const char* name;
        int vertices;
        std::vector<int> indices;
    };
    std::vector<Case> cases = {
        {"repeated corners", 4, {0, 1, 0, 0, 0, 0, 1, 2, 3, 1, 0, 1}},
        {"triangle twice", 3, {0, 1, 2, 0, 1, 2}},
        {"both ways round", 3, {0, 1, 2, 2, 1, 0}},
        {"three on one side", 5, {0, 1, 2, 1, 0, 3, 0, 1, 4}},
        {"out of range", 3, {0, 1, 2, 0, -1, 2, 2, 1, 7}},
        {"loose indices", 4, {0, 1, 2, 2, 3}},
    };
    for (bool sweep : {false, true}) {
        CPolyTessellator tess;
        tess.m_bSweepOnly = sweep;
        tess.AddContour(Circle(30, 3000, false));
        tess.AddHole(Circle(2, 40, true, 10, 0));
        tess.AddHole(Circle(3, 50));
        ASSERT_TRUE(tess.Tessellate());
        CArray<GLPoint> v;
        CArray<int> idx;
        tess.GetVertices(v);
        tess.GetIndices(idx);
        cases.push_back({sweep ? "GLU strips" : "constrained fans", v.GetSize(),
                         std::vector<int>(idx.begin(), idx.end())});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArray<int> idx;
        for (int i : c.indices) idx.Add(i);
        CArray<MeshEdge> got, want;
        const int n = BuildTriangleEdges(c.vertices, idx, got);
        EXPECT_EQ(n, plainedges::BuildTriangleEdges(c.vertices, idx, want));
        EXPECT_EQ(EdgeList(got), EdgeList(want));
    }
}

// The contour sides read from the triangulation are, edge for edge and in order, what
// matching the triangles' sides gives: outlines and holes either way round (so the
// indices are renumbered), with or without the vertices taken first. The sweep's
// triangles have none to read.
TEST(PolyTessellator, ContourEdgesAreTheSidesUsedOnce)
{
    struct Case {
        const char* name;
        std::vector<CArray<GLPoint>> contours;
        bool takeVertices;
    };
    const Case cases[] = {
        {"square with a square hole", {SquareCW(2), SquareCW(1)}, true},
        {"both the other way round", {SquareCCW(2), SquareCCW(1)}, true},
        {"indices renumbered", {SquareCCW(2), SquareCW(1)}, false},
        {"circle with two holes",
         {Circle(30, 3000, false), Circle(2, 40, true, 10, 0), Circle(3, 50)},
         true},
        {"concave star",
         {Poly({{0, 0}, {4, -3}, {1, 0}, {4, 3}, {0, 1}, {-4, 3}, {-1, 0}, {-4, -3}})},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyTessellator tess;
        tess.AddContour(c.contours[0]);
        for (size_t i = 1; i < c.contours.size(); ++i) tess.AddHole(c.contours[i]);
        ASSERT_TRUE(tess.Tessellate());
        CArray<GLPoint> v;
        CArray<int> idx;
        if (c.takeVertices) tess.GetVertices(v);
        tess.GetIndices(idx);
        int vertices = 0;
        for (const auto& k : c.contours) vertices += k.GetSize();
        CArray<MeshEdge> got, want;
        ASSERT_TRUE(tess.GetContourEdges(idx, got));
        BuildTriangleEdges(vertices, idx, want);
        EXPECT_EQ(EdgeList(got), EdgeList(want));
    }
    CPolyTessellator sweep;
    sweep.m_bSweepOnly = true;
    sweep.AddContour(SquareCW(2));
    ASSERT_TRUE(sweep.Tessellate());
    CArray<int> idx;
    sweep.GetIndices(idx);
    CArray<MeshEdge> edges;
    edges.Add(MeshEdge{1, 2, 3, 4});
    EXPECT_FALSE(sweep.GetContourEdges(idx, edges));
    EXPECT_EQ(edges.GetSize(), 1);
}

// Triangles of an outline are kept for when the same outline comes again; an
// outline with one point moved must get triangles of its own, never the kept ones.
TEST(PolyTessellator, OutlineWithAMovedPointIsTriangulatedAfresh)
{
    struct Case {
        const char* name;
        CArray<GLPoint> outline;
        double area;
    };
    const Case hexagon{"hexagon", Poly({{0, 0}, {2, -1}, {4, 0}, {4, 4}, {2, 5}, {0, 4}}), 20.0};
    const Case notchTop{"notch at the top", Poly({{0, 0}, {2, -1}, {4, 0}, {4, 4}, {2, 3}, {0, 4}}),
                        16.0};
    const Case notchBottom{"notch at the bottom",
                           Poly({{0, 0}, {2, 1}, {4, 0}, {4, 4}, {2, 5}, {0, 4}}), 16.0};
    for (const Case* c : {&hexagon, &notchTop, &hexagon, &notchBottom, &notchTop, &hexagon}) {
        SCOPED_TRACE(c->name);
        CPolyTessellator tess;
        ASSERT_TRUE(tess.AddContour(c->outline));
        ASSERT_TRUE(tess.Tessellate());
        EXPECT_FALSE(tess.CreatedCrossings());
        CArray<GLPoint> v;
        CArray<int> idx;
        tess.GetVertices(v);
        tess.GetIndices(idx);
        ASSERT_EQ(idx.GetSize(), 3 * 4);
        double sum = 0.0;
        for (int t = 0; t < 4; ++t) {
            const double a = TriangleArea(v, idx, t);
            EXPECT_GT(std::fabs(a), 1e-9);
            EXPECT_EQ(a > 0.0, TriangleArea(v, idx, 0) > 0.0) << "a triangle folds over";
            sum += std::fabs(a);
        }
        EXPECT_NEAR(sum, c->area, 1e-9);
    }
}
