/*
 * Builds extruded plates with CMeshBuilder and checks counts, heights, enclosed volume and log
 * text. BuildExtrusion turns an outline, an optional shaft hole and optional decoration holes into
 * a prism centred on z = 0; with a collar percentage set it adds a raised ring around the shaft
 * hole, or falls back to the plain prism when the collar does not fit. Log() hands over the lines
 * gathered so far and empties the log, so its place between builds matters. Volume checks compare
 * the mesh with polygon areas times height, which catches missing holes and inverted faces.
 */
#include <gtest/gtest.h>

#include <thread>

#include "main/view/MeshBuilder.h"
#include "main/view/tests/MeshFixtures.h"

using namespace meshfix;
using meshcheck::Circle;
using meshcheck::IndexClosed;
using meshcheck::Poly;
using meshcheck::PolyArea;
using meshcheck::SignedVolume;
using Lines = std::vector<std::string>;

namespace {

class Extrusion : public ::testing::Test {
protected:
    void SetUp() override { tessarin::TakeMeshLog(); }
    CMeshBuilder builder;
};

CArray<GLPoint> Square(double h)
{
    return Poly({{-h, -h}, {h, -h}, {h, h}, {-h, h}});
}

}  // namespace

TEST_F(Extrusion, SquareBoxCountsWindingAndLog)
{
    auto obj = Object(Square(1), 2.0);
    ASSERT_TRUE(builder.BuildExtrusion(obj.get(), false));
    const auto& v = obj->m_Vertices;
    // Each outline point appears once on top and once below, the copy being n places later: 0 to 3
    // lie at half the width and 4 to 7 at minus half.
    ASSERT_EQ(v.GetSize(), 8);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].z, 1.0);
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(v[i].z, -1.0);
        EXPECT_EQ(v[i].x, v[i - 4].x);
        EXPECT_EQ(v[i].y, v[i - 4].y);
    }
    EXPECT_EQ(obj->m_Indices.GetSize(), 36);
    // cap boundary (counter-clockwise from +z), its copy below, then two uprights
    // per boundary edge; the cap is cut along 0-2, the triangle (0, 2, 1) first
    using Edge = std::tuple<int, int, int, int>;
    EXPECT_EQ(meshcheck::EdgeList(obj->m_Edges), (std::vector<Edge>{{0, 3, 1, 1},
                                                                    {2, 1, 0, 0},
                                                                    {1, 0, 0, 0},
                                                                    {3, 2, 1, 1},
                                                                    {4, 7, 1, 1},
                                                                    {6, 5, 0, 0},
                                                                    {5, 4, 0, 0},
                                                                    {7, 6, 1, 1},
                                                                    {0, 4, 1, 1},
                                                                    {3, 7, 1, 1},
                                                                    {2, 6, 1, 1},
                                                                    {1, 5, 1, 1},
                                                                    {1, 5, 1, 1},
                                                                    {0, 4, 1, 1},
                                                                    {3, 7, 1, 1},
                                                                    {2, 6, 1, 1}}));
    EXPECT_TRUE(IndexClosed(obj->m_Indices));
    EXPECT_NEAR(SignedVolume(v, obj->m_Indices), 8.0, 1e-12);
    // every face normal points away from the box centre
    for (int t = 0; t < 12; ++t) {
        const GLPoint& a = v[obj->m_Indices[t * 3]];
        const GLPoint& b = v[obj->m_Indices[t * 3 + 1]];
        const GLPoint& c = v[obj->m_Indices[t * 3 + 2]];
        GLPoint n = Cross(b - a, c - a);
        GLPoint m = (a + b + c) * (1.0 / 3);
        // The box is centred on the origin, so the centroid m also points outward from the centre,
        // and a positive dot product with n means the triangle's winding faces out.
        EXPECT_GT(n.x * m.x + n.y * m.y + n.z * m.z, 0.0) << "triangle " << t;
    }
    EXPECT_EQ(Log(), (Lines{"Tess 1:  Verts: 4, Ind: 6, Edges: 0 ",
                            "Obj: Part, Verts: 8, Ind: 36, Edges: 16 "}));
}

TEST_F(Extrusion, ShortOutlineKeepsTheOldMeshAndLogsUnlessQuiet)
{
    auto obj = Object(Square(1), 2.0);
    ASSERT_TRUE(builder.BuildExtrusion(obj.get(), true));
    // Quiet mode drops the object summary but not the tessellator's own line.
    EXPECT_EQ(Log(), Lines{"Tess 1:  Verts: 4, Ind: 6, Edges: 0 "});
    // Two points enclose no area, so the build returns false and leaves the mesh alone; the 8
    // vertices and 36 indices checked at the end are those of the first build.
    obj->m_Outline.SetSize(2);
    EXPECT_FALSE(builder.BuildExtrusion(obj.get(), true));
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(builder.BuildExtrusion(obj.get(), false));
    EXPECT_EQ(Log(), Lines{"No extrusion data in object!"});
    EXPECT_EQ(obj->m_Vertices.GetSize(), 8);
    EXPECT_EQ(obj->m_Indices.GetSize(), 36);
}

TEST_F(Extrusion, DecorationHolesOnlyWhileDecoratedAndTheShaftHole)
{
    auto obj = Object(Circle(10, 40), 3.0);
    Holes(obj.get()).GetPolyline(0)->Copy(Circle(1, 6, true, 5, 0));
    Holes(obj.get()).GetPolyline(1)->Copy(Circle(1, 8, true, -5, 0));
    ShaftHole(obj.get()).Copy(Circle(2, 12));
    DecoratedFlag(obj.get()) = 1;
    ASSERT_TRUE(builder.BuildExtrusion(obj.get(), false));
    Lines log = Log();
    ASSERT_EQ(log.size(), 4u);
    // Index 1 holds the 8-point hole and index 2 is empty, which ends the walk over the holes.
    // Asking for index 2 creates it, hence the size of 3 checked further down.
    EXPECT_EQ(log[0], "Holes 1, sz: 8 ");
    EXPECT_EQ(log[1], "Holes 2, sz: 0 ");
    const int n = 40 + 6 + 8 + 12;
    EXPECT_EQ(obj->m_Vertices.GetSize(), 2 * n);
    // Every boundary point accounts for one edge on top, one below and two uprights, so 66 points
    // give 132 vertices and 264 edges.
    EXPECT_EQ(obj->m_Edges.GetSize(), 4 * n);
    EXPECT_TRUE(IndexClosed(obj->m_Indices));
    double area = PolyArea(Circle(10, 40)) - PolyArea(Circle(1, 6)) - PolyArea(Circle(1, 8)) -
                  PolyArea(Circle(2, 12));
    EXPECT_NEAR(SignedVolume(obj->m_Vertices, obj->m_Indices), area * 3.0, 1e-9);
    EXPECT_EQ(Holes(obj.get()).GetSize(), 3);  // read one past the end

    // The decoration contours stay in the object; clearing the flag alone must keep them out of
    // the mesh, leaving 2 * (40 + 12) = 104 vertices.
    DecoratedFlag(obj.get()) = 0;
    ASSERT_TRUE(builder.BuildExtrusion(obj.get(), true));
    EXPECT_EQ(obj->m_Vertices.GetSize(), 2 * (40 + 12));

    ShaftHole(obj.get()).RemoveAll();
    ASSERT_TRUE(builder.BuildExtrusion(obj.get(), true));
    EXPECT_EQ(obj->m_Vertices.GetSize(), 80);
    EXPECT_NEAR(SignedVolume(obj->m_Vertices, obj->m_Indices), PolyArea(Circle(10, 40)) * 3.0,
                1e-9);
}

TEST_F(Extrusion, CollarGoesToTheCollarBuilderEvenWhenQuiet)
{
    auto obj = Object(Circle(10, 40), 4.0);
    ShaftHole(obj.get()).Copy(Circle(2, 8));
    RootRadius(obj.get()) = 9;
    CollarRadiusPct(obj.get()) = 0.5 * 100;
    // The quiet argument is true here, yet the summary line is still expected, unlike for a plain
    // extrusion. The collar's radius is 50 percent of 9, or 4.5, which lies between the shaft
    // hole's 2 and the outline's 10.
    ASSERT_TRUE(builder.BuildExtrusion(obj.get(), true));
    Lines log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Obj: Part, Verts: ", 0), 0u);
}

TEST_F(Extrusion, WallsOnlyPreview)
{
    auto obj = Object(Circle(5, 30, false), 2.0);
    MeshEdge e;
    // An edge put in beforehand shows that this build leaves the edge list alone while it writes
    // vertices and indices.
    obj->m_Edges.Add(e);
    builder.BuildExtrusionNoCaps(obj.get());
    EXPECT_EQ(obj->m_Vertices.GetSize(), 60);
    EXPECT_EQ(obj->m_Indices.GetSize(), 60 * 3);
    EXPECT_EQ(obj->m_Edges.GetSize(), 1);
    EXPECT_EQ(obj->m_Rebuild, 1);
    EXPECT_EQ(Log(), Lines{"Obj: Part, Verts: 60, Ind: 180, Edges: 1 "});
    // a clockwise outline gives outward walls: with caps added the volume is positive
    auto caps = Object(Circle(5, 30, false), 2.0);
    builder.BuildExtrusion(caps.get(), true);
    EXPECT_GT(SignedVolume(caps->m_Vertices, caps->m_Indices), 0.0);
}

TEST_F(Extrusion, CollarCountsHeightsAndClosure)
{
    struct Case {
        int shaftPoints;
        int collarPoints;
    };
    for (Case c : {Case{8, 14}, Case{64, 113}}) {
        auto obj = Object(Circle(22, 60), 8.0);
        ShaftHole(obj.get()).Copy(Circle(3, c.shaftPoints));
        RootRadius(obj.get()) = 20;
        CollarRadiusPct(obj.get()) = 50;
        // The collar rises 25 percent of the width of 8 above the top face at 4, so its own top is
        // at z = 6.
        CollarWidthPct(obj.get()) = 25;
        ASSERT_TRUE(builder.BuildExtrusion(obj.get(), false));
        const auto& v = obj->m_Vertices;
        // In the counts below, a flat face between two closed rings has as many triangles as both
        // rings have points, and a wall has two per ring point. With 8 shaft points and 14 collar
        // points that is 74 + 22 + 28 + 68 + 120 + 16 = 328 triangles.
        const int M = c.collarPoints;
        const int n = c.shaftPoints;
        // A: 60 + M, rim M, shaft copies n, bottom 60 + n
        ASSERT_EQ(v.GetSize(), 60 + M + M + n + 60 + n) << n;
        // triangles: top ring, collar top, collar wall, bottom, outline wall, bore
        EXPECT_EQ(obj->m_Indices.GetSize(),
                  3 * ((60 + M) + (M + n) + 2 * M + (60 + n) + 2 * 60 + 2 * n));
        // edges: rim, collar wall, outline wall, bore
        EXPECT_EQ(obj->m_Edges.GetSize(), M + 4 * M + 4 * 60 + 3 * n);
        double top = 0, collar = 0;
        int onTop = 0, onCollar = 0;
        for (const GLPoint& p : v) {
            // The collar's top is at 6, the plate's top at 4 and the bottom below zero, so 5.9
            // separates the first two and the z > 0 test leaves out the third.
            if (p.z > 5.9) {
                collar = p.z;
                ++onCollar;
            } else if (p.z > 0) {
                top = p.z;
                ++onTop;
            }
        }
        EXPECT_DOUBLE_EQ(collar, 6.0);
        EXPECT_DOUBLE_EQ(top, 4.0);
        EXPECT_EQ(onCollar, M + n);
        EXPECT_EQ(onTop, 60 + M);
        // the collar ring, stored counter-clockwise, ends at 315 degrees on radius 10
        EXPECT_NEAR(v[60 + M - 1].x, 10 * std::cos(5.49778714415), 1e-9);
        EXPECT_NEAR(v[60 + M - 1].y, 10 * std::sin(5.49778714415), 1e-9);
        EXPECT_TRUE(IndexClosed(obj->m_Indices));
        CArray<GLPoint> ring;
        for (int i = 0; i < M; ++i) ring.Add(v[60 + i]);
        // The plate is the outline less the shaft hole over the full width of 8; the collar adds
        // its ring less the hole over 2 more. The ring's area is taken from the built vertices.
        double vol = (PolyArea(Circle(22, 60)) - PolyArea(Circle(3, n))) * 8.0 +
                     (PolyArea(ring) - PolyArea(Circle(3, n))) * 2.0;
        EXPECT_NEAR(SignedVolume(v, obj->m_Indices), vol, 1e-6);
        Lines log = Log();
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[0].rfind("Tess 1:  Verts: ", 0), 0u);
        EXPECT_EQ(log[3].rfind("Obj: Part, Verts: ", 0), 0u);
    }
}

// Fault: the collar pairs points by position, which broke for a shaft hole of fewer
// than three points, one running clockwise, or tessellations that add points. Each
// now gives the plain prism with a log line.
TEST_F(Extrusion, CollarThatDoesNotFitFallsBackToThePlainPrism)
{
    struct Case {
        const char* what;
        CArray<GLPoint> shaft;
        CArray<GLPoint> outline;
    };
    std::vector<Case> cases;
    cases.push_back({"empty shaft hole", CArray<GLPoint>(), Circle(22, 60)});
    cases.push_back({"two-point shaft hole", Poly({{1, 0}, {-1, 0}}), Circle(22, 60)});
    cases.push_back({"clockwise shaft hole", Circle(3, 8, false), Circle(22, 60)});
    // a collar of radius 10 crosses the outline: the tessellation adds points
    cases.push_back({"collar crossing the outline", Circle(3, 8), Square(9)});
    for (const Case& c : cases) {
        auto obj = Object(c.outline, 8.0);
        const int outline = c.outline.GetSize();
        ShaftHole(obj.get()).Copy(c.shaft);
        RootRadius(obj.get()) = 20;
        // Half of 20 puts the collar at radius 10: past the sides of the square, which lie 9 from
        // the centre, but short of its corners at about 12.7.
        CollarRadiusPct(obj.get()) = 50;
        ASSERT_TRUE(builder.BuildExtrusion(obj.get(), false)) << c.what;
        // Fewer than three shaft points count as no hole, so the first two cases expect 120
        // vertices, while the clockwise hole of 8 is kept and gives 2 * 68 = 136.
        const int shaft = c.shaft.GetSize() >= 3 ? c.shaft.GetSize() : 0;
        EXPECT_EQ(obj->m_Vertices.GetSize(), 2 * (outline + shaft)) << c.what;
        EXPECT_EQ(obj->m_Edges.GetSize(), 4 * (outline + shaft)) << c.what;
        EXPECT_TRUE(IndexClosed(obj->m_Indices)) << c.what;
        EXPECT_GT(SignedVolume(obj->m_Vertices, obj->m_Indices), 0.0) << c.what;
        Lines log = Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], "Collar skipped on Part. Plain extrusion built.") << c.what;
        EXPECT_EQ(log.back().rfind("Obj: Part", 0), 0u) << c.what;
    }
}

// Fault: the tessellator kept its polygon in globals, so a build on the link thread
// and one on the UI thread tore each other's stores. Each build now has its own.
TEST_F(Extrusion, BuildsOnTwoThreadsDoNotInterfere)
{
    auto reference = Object(Circle(10, 200), 2.0);
    ShaftHole(reference.get()).Copy(Circle(2, 24));
    ASSERT_TRUE(builder.BuildExtrusion(reference.get(), true));
    std::vector<int> want(reference->m_Indices.begin(), reference->m_Indices.end());

    // Each thread has its own builder and object, and both only read the wanted indices. A
    // mismatch is passed out through the thread's own flag, and the flags are read after both
    // joins, when their values are final.
    auto run = [&](bool* same) {
        CMeshBuilder own;
        auto obj = Object(Circle(10, 200), 2.0);
        ShaftHole(obj.get()).Copy(Circle(2, 24));
        *same = true;
        for (int k = 0; k < 30; ++k) {
            if (!own.BuildExtrusion(obj.get(), true)) *same = false;
            std::vector<int> got(obj->m_Indices.begin(), obj->m_Indices.end());
            if (got != want) *same = false;
        }
    };
    bool a = false, b = false;
    std::thread first(run, &a);
    std::thread second(run, &b);
    first.join();
    second.join();
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    tessarin::TakeMeshLog();
}
