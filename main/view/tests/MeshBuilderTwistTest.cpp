/*
 * Checks the twisted extrusion meshes that CMeshBuilder makes from a flat outline, a thickness and
 * the global slice settings. Each test fills an object through the meshfix helpers, runs the
 * builder, then judges the vertex and index arrays by count, closedness and signed volume or area.
 * Vertices come ring after ring from the top down, so the tests address them as layer * ring size.
 * The slice settings and the mesh log are global, so the fixture empties the log before each test
 * and restores the settings before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/view/MeshBuilder.h"
#include "main/view/PolyTessellator.h"
#include "main/view/tests/MeshFixtures.h"

using namespace meshfix;
using meshcheck::Circle;
using meshcheck::IndexClosed;
using meshcheck::PolyArea;
using meshcheck::SignedVolume;
using Lines = std::vector<std::string>;

namespace {

class Twisted : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops messages left by earlier tests, because the tests here compare the whole log.
        tessarin::TakeMeshLog();
        g_SliceMM = 0.5;
        g_SliceInch = 0.02;
    }
    void TearDown() override
    {
        // BadThicknessOrSliceIsRefused leaves g_SliceMM at -1, which later tests in the same
        // process would otherwise inherit.
        g_SliceMM = 0.5;
        g_SliceInch = 0.02;
    }
    CMeshBuilder builder;
};

double Angle(const GLPoint& p)
{
    return std::atan2(p.y, p.x);
}

// Rings of V vertices each: the top cap and every layer below it.
int Rings(const C3DObject& obj, int V)
{
    // Integer division drops a remainder, so a caller that needs whole rings checks GetSize() % V
    // as well.
    return obj.m_Vertices.GetSize() / V;
}

}  // namespace

TEST_F(Twisted, LayerCountsFromThicknessAndSlice)
{
    struct Case {
        double t;
        int layers;
    };
    // 10 / 0.5 gives 20 layers. 100 / 0.5 would give 200, yet 40 are expected, and 0.3, less than
    // one slice, still gets one layer.
    for (Case c : {Case{10, 20}, Case{100, 40}, Case{0.3, 1}}) {
        auto obj = Object(GearOutline(12, 8, 10, false), c.t);
        ShaftHole(obj.get()).Copy(Circle(2, 16));
        ASSERT_TRUE(builder.BuildTwistedExtrusion(obj.get())) << c.t;
        // 12 teeth of 5 points each, plus the 16 points of the shaft hole.
        const int V = 60 + 16;
        EXPECT_EQ(Rings(*obj, V), c.layers + 1) << c.t;
        EXPECT_EQ(obj->m_Vertices.GetSize() % V, 0);
        EXPECT_EQ(obj->m_Vertices[0].z, c.t * 0.5);
        EXPECT_EQ(obj->m_Vertices[obj->m_Vertices.GetSize() - 1].z, -c.t * 0.5);
        EXPECT_TRUE(IndexClosed(obj->m_Indices)) << c.t;
        // The clockwise outline has a negative PolyArea, so the minus makes it positive; the
        // counter-clockwise hole is then taken off.
        double area = -PolyArea(GearOutline(12, 8, 10, false)) - PolyArea(Circle(2, 16));
        EXPECT_NEAR(SignedVolume(obj->m_Vertices, obj->m_Indices), area * c.t, 1e-6 * c.t);
        // edges: the cap's boundary, two vertical ones per boundary edge and band, the bottom
        const int E = 76;
        // With 20 layers: 76 + 2 * 76 * 20 + 76 = 3192 edges.
        EXPECT_EQ(obj->m_Edges.GetSize(), E + 2 * E * c.layers + E) << c.t;
        // two caps of 76 triangles (76 points, one hole) and two per edge and band
        EXPECT_EQ(obj->m_Indices.GetSize(), 3 * (2 * 76 + 2 * E * c.layers)) << c.t;
        // Taking the log empties it, so each pass of the loop finds just its own single entry.
        Lines log = Log();
        ASSERT_EQ(log.size(), 1u);
        char want[128];
        std::snprintf(want, sizeof want, "Obj: Part, Verts: %d, Ind: %d, Edges: %d ",
                      obj->m_Vertices.GetSize(), obj->m_Indices.GetSize(), obj->m_Edges.GetSize());
        EXPECT_EQ(log[0], want);
    }
}

TEST_F(Twisted, HelicalTwistAndHand)
{
    for (int left : {1, 0}) {
        auto obj = Object(GearOutline(12, 18, 20, false), 10);
        GearKind(obj.get()) = 1;
        HelixAngle(obj.get()) = 0.3;
        PitchRadius(obj.get()) = 20;
        HandFlag(obj.get()) = static_cast<BYTE>(left);
        CArray<GLPoint> flat = GearOutline(12, 18, 20, false);
        ASSERT_TRUE(builder.BuildTwistedExtrusion(obj.get()));
        // The end faces lie 5 from the mid-plane, so they turn by 5 * tan(helix angle) / pitch
        // radius; the hand only flips the sign.
        const double expected = 5 * std::tan(0.3) / 20 * (left ? 1 : -1);
        EXPECT_NEAR(expected, left ? 0.0773 : -0.0773, 1e-4);
        // The first point lies at -7.5 degrees (-0.1309 rad), far from the jump of atan2 at pi, so
        // a plain difference gives the turn: -0.0536 for the left hand, -0.2082 for the other.
        EXPECT_NEAR(Angle(obj->m_Vertices[0]) - Angle(flat[0]), expected, 1e-9);
        const int V = 60;
        const int last = obj->m_Vertices.GetSize() / V - 1;
        EXPECT_NEAR(Angle(obj->m_Vertices[last * V]) - Angle(flat[0]), -expected, 1e-9);
        EXPECT_TRUE(IndexClosed(obj->m_Indices));
        EXPECT_GT(SignedVolume(obj->m_Vertices, obj->m_Indices), 0.0);
    }
}

TEST_F(Twisted, HerringboneTurnsBothEndsAlike)
{
    auto obj = Object(GearOutline(12, 18, 20, false), 10);
    GearKind(obj.get()) = 3;
    HelixAngle(obj.get()) = 0.3;
    PitchRadius(obj.get()) = 20;
    ASSERT_TRUE(builder.BuildTwistedExtrusion(obj.get()));
    const auto& v = obj->m_Vertices;
    // Thickness 10 at slice 0.5 makes 21 rings of 60 points, so the last is ring 20 and ring 10
    // lies midway.
    const int last = v.GetSize() / 60 - 1;
    EXPECT_NEAR(Angle(v[0]), Angle(v[last * 60]), 1e-12);
    EXPECT_NE(Angle(v[0]), Angle(obj->m_Outline[0]));
    EXPECT_EQ(v[10 * 60].z, 0.0);  // the mid-plane layer is not turned
    EXPECT_NEAR(Angle(v[10 * 60]), Angle(obj->m_Outline[0]), 1e-12);
    EXPECT_TRUE(IndexClosed(obj->m_Indices));
}

TEST_F(Twisted, CounterClockwiseOutlineIsReversedOnlyByTheFullBuilder)
{
    auto obj = Object(GearOutline(6, 8, 10, true), 4);
    // The walls-only builder must run first: the full one reverses m_Outline in place, and the
    // check for a counter-clockwise outline could then no longer hold.
    builder.BuildTwistedExtrusionNoCaps(obj.get());
    CPolyTessellator orient;
    EXPECT_FALSE(orient.IsClockwise(obj->m_Outline));
    // 30 outline points in 11 rings, that is ten layers, where 4 / 0.5 would give 8. Each layer
    // has two triangles per outline edge, hence 10 * 30 * 6 indices.
    EXPECT_EQ(obj->m_Vertices.GetSize(), 30 * 11);
    EXPECT_EQ(obj->m_Indices.GetSize(), 10 * 30 * 6);
    EXPECT_EQ(obj->m_Rebuild, 1);
    ASSERT_TRUE(builder.BuildTwistedExtrusion(obj.get()));
    EXPECT_TRUE(orient.IsClockwise(obj->m_Outline));
    EXPECT_GT(SignedVolume(obj->m_Vertices, obj->m_Indices), 0.0);
}

// Fault: a negative slice made the layer height climb for ever, and the walls-only
// variant looped at thickness 0. Both now refuse such values and leave no mesh.
TEST_F(Twisted, BadThicknessOrSliceIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double t, slice;
    };
    for (Case c : {Case{10, -0.5}, Case{10, 0}, Case{0, 0.5}, Case{-4, 0.5}, Case{nan, 0.5},
                   Case{10, nan}, Case{inf, 0.5}}) {
        auto obj = Object(GearOutline(6, 8, 10, false), c.t);
        // A vertex added beforehand shows that a refused build also clears what the object held.
        obj->m_Vertices.Add(GLPoint());
        g_SliceMM = c.slice;
        EXPECT_FALSE(builder.BuildTwistedExtrusion(obj.get())) << c.t << " " << c.slice;
        EXPECT_TRUE(obj->m_Vertices.IsEmpty());
        EXPECT_TRUE(obj->m_Indices.IsEmpty());
        EXPECT_EQ(Log(), Lines{"Twist Failed. Bad thickness or slice setting in object Part!"});
    }
    // 5e-324 is the smallest positive double; a tenth of it rounds to 0, so ten layers of it would
    // have no height.
    for (double t : {0.0, -2.0, nan, inf, 5e-324}) {
        auto obj = Object(GearOutline(6, 8, 10, false), t);
        builder.BuildTwistedExtrusionNoCaps(obj.get());
        EXPECT_TRUE(obj->m_Vertices.IsEmpty()) << t;
        EXPECT_TRUE(obj->m_Indices.IsEmpty()) << t;
        EXPECT_EQ(Log(), Lines{"Twist Failed. Bad thickness in object Part!"}) << t;
    }
    // inch objects read the inch slice
    auto obj = Object(GearOutline(6, 8, 10, false), 1);
    MetricFlag(obj.get()) = 0;
    // A metric object would be refused with this slice, so success shows that the build did not
    // read it.
    g_SliceMM = -1;
    EXPECT_TRUE(builder.BuildTwistedExtrusion(obj.get()));
}

// Fault: the bottom cap numbered the points its own tessellation added as if they
// were layer vertices, pointing at the wrong vertices or past the end. A decoration
// hole that crosses the turning outline adds different points at top and bottom.
TEST_F(Twisted, BottomCapUsesItsOwnCrossingVertices)
{
    auto obj = Object(GearOutline(12, 18, 20, false), 10);
    GearKind(obj.get()) = 1;
    HelixAngle(obj.get()) = 0.5;
    PitchRadius(obj.get()) = 19;
    DecoratedFlag(obj.get()) = 1;
    Holes(obj.get()).GetPolyline(0)->Copy(Circle(3, 10, true, 19, 0));
    ASSERT_TRUE(builder.BuildTwistedExtrusion(obj.get()));
    const auto& v = obj->m_Vertices;
    const auto& idx = obj->m_Indices;
    // The range check comes first because ASSERT leaves the test before the sums below read v
    // through these indices.
    for (int k = 0; k < idx.GetSize(); ++k) {
        ASSERT_GE(idx[k], 0);
        ASSERT_LT(idx[k], v.GetSize());
    }
    // The bottom cap covers what its own contours cover: the turned outline with the
    // unturned hole, tessellated on their own.
    CArray<GLPoint> lastRing;
    // V becomes the ring size by counting the leading vertices at the top height. Without
    // crossings it would be 60 + 10 = 70.
    int V = 0;
    while (v[V].z == 5) ++V;
    ASSERT_GT(V, 70) << "the top cap adds crossing points";
    int L = 0;
    while (v[L * V].z > -5) ++L;
    // A ring starts with its 60 turned outline points. The hole and crossing points after them
    // stay out, since the tessellator below gets the hole separately and finds its own crossings.
    for (int i = 0; i < 60; ++i) lastRing.Add(GLPoint(v[L * V + i].x, v[L * V + i].y, 0, 0));
    CPolyTessellator tess;
    tess.AddContour(lastRing);
    tess.AddHole(Circle(3, 10, true, 19, 0));
    ASSERT_TRUE(tess.Tessellate());
    EXPECT_TRUE(tess.CreatedCrossings());
    CArray<GLPoint> tv;
    CArray<int> ti;
    tess.GetVertices(tv);
    tess.GetIndices(ti);
    // Despite its name, this sums the reference area that the bottom cap has to match.
    double top = 0;
    for (int k = 0; k + 2 < ti.GetSize(); k += 3) {
        const GLPoint& a = tv[ti[k]];
        const GLPoint& b = tv[ti[k + 1]];
        const GLPoint& c = tv[ti[k + 2]];
        top += 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    double bottom = 0;
    for (int k = 0; k + 2 < idx.GetSize(); k += 3) {
        const GLPoint& a = v[idx[k]];
        const GLPoint& b = v[idx[k + 1]];
        const GLPoint& c = v[idx[k + 2]];
        double area = 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        // Wall triangles have a corner above the bottom height and are skipped. The cap faces
        // down, so its signed area in xy is negative and gets subtracted.
        if (a.z == -5 && b.z == -5 && c.z == -5) bottom -= area;
    }
    EXPECT_GT(top, 0.0);
    EXPECT_NEAR(bottom, top, 1e-9 * top);
}
