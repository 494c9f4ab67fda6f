/*
 * Builds cutting tools, cutter previews and tool footprints with CMeshBuilder and checks ring
 * positions, radii, axis, material and log lines. For mills, BuildToolMesh caps contour 0 of the
 * object and stacks scaled, turned copies of it along z, so the vertices hold the cap first and
 * then one block per ring. The saw type gives a disc with an arbor instead. BuildCutterMesh and
 * BuildToolFootprint supply a 40-point section themselves. Default tip sizes depend on the global
 * g_bMetric, which the fixture sets to 1 and puts back to 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/view/MeshBuilder.h"
#include "main/view/PolyTessellator.h"
#include "main/view/tests/MeshFixtures.h"

using namespace meshfix;
using meshcheck::Circle;
using Lines = std::vector<std::string>;

namespace {

class Tools : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarin::TakeMeshLog();
        g_bMetric = 1;
    }
    void TearDown() override { g_bMetric = 0; }

    std::unique_ptr<C3DObject> ToolObject(int type, const CArray<GLPoint>& section)
    {
        auto obj = std::make_unique<C3DObject>();
        obj->m_Name = "Tool";
        obj->m_Type = type;
        // Starts at 1 so that the tests can see a finished build clear it to 0 and a refused one
        // leave it.
        obj->m_Wireframe = 1;
        Holes(obj.get()).GetPolyline(0)->Copy(section);
        return obj;
    }
    CMeshBuilder builder;
};

double Radius(const GLPoint& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

void ExpectAxis(const C3DObject& obj, double x, double y, double z)
{
    EXPECT_EQ(obj.m_Axis.x, x);
    EXPECT_EQ(obj.m_Axis.y, y);
    EXPECT_EQ(obj.m_Axis.z, z);
}

}  // namespace

TEST_F(Tools, StraightEndMillRingsTurnAndBands)
{
    // The section has radius 1, so the radius of a ring equals its scale.
    auto obj = ToolObject(0, Circle(1.0, 12));
    ASSERT_TRUE(builder.BuildToolMesh(obj.get(), 6.0, 0.0, 20.0, 0.0, 0.0));
    const auto& v = obj->m_Vertices;
    const int cap = 12;
    ASSERT_EQ(v.GetSize(), cap + 20 * 12);
    EXPECT_EQ(obj->m_Indices.GetSize(), (cap - 2) * 3 + 20 * 12 * 6);
    EXPECT_EQ(obj->m_Edges.GetSize(), 20 * 12 * 2);
    for (int r = 1; r <= 20; ++r) {
        const GLPoint& p = v[cap + (r - 1) * 12];
        EXPECT_NEAR(p.z, r, 1e-12);
        EXPECT_NEAR(Radius(p), 0.05, 1e-12);  // the metric default tip scale
    }
    // one turn per inch: the top ring is turned by 20/25.4 of a full turn
    CPolyTessellator orient;
    CArray<GLPoint> section = *Holes(obj.get()).GetPolyline(0);
    ASSERT_TRUE(orient.IsClockwise(section));
    const GLPoint& top = v[cap + 19 * 12];
    double turn = std::remainder(std::atan2(top.y, top.x) - std::atan2(section[0].y, section[0].x),
                                 6.283185307179586);
    // 20 / 25.4 is about 0.787 of a turn, or 283.5 degrees; remainder brings both sides to about
    // -76.5 degrees so that they compare directly.
    EXPECT_NEAR(turn, std::remainder(20 / 25.4 * 6.2831853076, 6.283185307179586), 1e-9);
    ExpectAxis(*obj, 0, -0.7, -0.3);
    EXPECT_EQ(obj->m_Material, 10);
    EXPECT_EQ(obj->m_Wireframe, 0);
}

TEST_F(Tools, BallMillTipStaysWithinTheDiameterAndVBitWidens)
{
    auto ball = ToolObject(1, Circle(1.0, 12));
    ASSERT_TRUE(builder.BuildToolMesh(ball.get(), 6.0, 0.0, 20.0, 0.5, 3.0));
    // 20 tip rings for phi = 0.01 ... below pi/2, then body rings from the tip's top
    // (3 - 3 cos phi) up past the flute length
    const auto& b = ball->m_Vertices;
    ASSERT_EQ(b.GetSize(), 12 + (20 + 18) * 12);
    // The tip follows a circle of radius 3 with z = 3 - 3 cos phi, so the first ring, at phi =
    // 0.01, has a z of only about 0.00015.
    EXPECT_NEAR(b[12].z, 3 - 3 * std::cos(0.01), 1e-12);
    EXPECT_LT(b[12 + 19 * 12].z, 3.0);
    EXPECT_GE(b[b.GetSize() - 1].z, 20.0);
    for (const GLPoint& p : ball->m_Vertices) EXPECT_LE(Radius(p), 6.0 + 1e-9);

    auto vbit = ToolObject(2, Circle(1.0, 12));
    ASSERT_TRUE(builder.BuildToolMesh(vbit.get(), 6.0, 30.0, 20.0, 0.5, 0.0));
    const auto& v = vbit->m_Vertices;
    ASSERT_EQ(v.GetSize(), 12 + 20 * 12);
    // 2 * tan 30 degrees adds about 1.1547 to the radius with each ring, so ring 20 reaches 0.5 +
    // 20 * 1.1547 = 23.6, well past the 6 that bounds the ball mill above.
    const double grow = 2 * 1.0 * std::tan(30 * 3.1415926538 / 180);
    for (int r = 1; r <= 20; ++r) {
        EXPECT_NEAR(Radius(v[12 + (r - 1) * 12]), 0.5 + r * grow, 1e-6) << r;
    }
    EXPECT_GT(Radius(v[v.GetSize() - 1]), 6.0);  // not limited to the diameter
}

TEST_F(Tools, SlitSawDiscAndArbor)
{
    auto obj = ToolObject(3, Circle(1.0, 12));
    ASSERT_TRUE(builder.BuildToolMesh(obj.get(), 50.0, 0.0, 2.0, 0.0, 0.0));
    const int n = 629;
    EXPECT_EQ(obj->m_Vertices.GetSize(), 2 * n + 2 * n);
    // Two disc faces of n - 2 triangles each, then two triangles per point for the disc's rim and
    // two for the arbor's wall; the arbor gets no end caps.
    EXPECT_EQ(obj->m_Indices.GetSize(), 2 * (n - 2) * 3 + 2 * n * 3 + 2 * n * 3);
    EXPECT_TRUE(obj->m_Edges.IsEmpty());
    EXPECT_NEAR(Radius(obj->m_Vertices[0]), 25.0, 1e-5);
    // For a saw the length argument of 2 is the disc's thickness, centred on z = 0.
    EXPECT_EQ(obj->m_Vertices[0].z, 1.0);
    EXPECT_EQ(obj->m_Vertices[n].z, -1.0);
    EXPECT_NEAR(obj->m_Vertices[obj->m_Vertices.GetSize() - 1].z, 250.0, 1e-9);
    ExpectAxis(*obj, -0.8, -0.8, 1.0);
    EXPECT_EQ(obj->m_Material, 25);
    EXPECT_EQ(obj->m_Wireframe, 0);
}

TEST_F(Tools, MissingCrossSections)
{
    auto empty = ToolObject(0, CArray<GLPoint>());
    EXPECT_FALSE(builder.BuildToolMesh(empty.get(), 6, 0, 20, 0, 0));
    EXPECT_TRUE(Log().empty());
    CArray<GLPoint> two;
    two.Add(GLPoint(1, 0, 0, 0));
    two.Add(GLPoint(0, 1, 0, 0));
    auto shortOne = ToolObject(0, two);
    EXPECT_FALSE(builder.BuildToolMesh(shortOne.get(), 6, 0, 20, 0, 0));
    EXPECT_EQ(Log(), Lines{"No Tool outline in object!"});
    ExpectAxis(*shortOne, 0, 0, 1);
}

TEST_F(Tools, CutterIsARoundUnturnedBody)
{
    g_bMetric = 0;
    auto obj = ToolObject(0, CArray<GLPoint>());
    CTool tool;
    tool.m_Diameter = 0.25;
    tool.m_FluteLength = 1.0;
    builder.BuildCutterMesh(obj.get(), tool);
    ASSERT_EQ(Holes(obj.get()).GetPolyline(0)->GetSize(), 40);
    const auto& v = obj->m_Vertices;
    ASSERT_EQ(v.GetSize(), 40 + 20 * 40);
    for (int r = 0; r < 20; ++r) {
        // The section has radius 0.5 and the inch tip scale is 0.001, which gives a radius of
        // 0.0005 on every ring, as there is no taper.
        EXPECT_NEAR(Radius(v[40 + r * 40]), 0.5 * 0.001, 1e-12);  // inch default tip
        EXPECT_NEAR(std::atan2(v[40 + r * 40].y, v[40 + r * 40].x), std::atan2(v[40].y, v[40].x),
                    1e-12);
    }
    ExpectAxis(*obj, 0, 0, -1);
    EXPECT_EQ(obj->m_Material, 10);
}

TEST_F(Tools, FootprintDiscAndVBitWithout)
{
    CTool tool;
    tool.m_ToolType = 0;
    auto obj = ToolObject(0, CArray<GLPoint>());
    ASSERT_TRUE(builder.BuildToolFootprint(obj.get(), 0.0, tool));
    EXPECT_EQ(obj->m_Outline.GetSize(), 40);
    EXPECT_EQ(obj->m_Vertices.GetSize(), 40);
    EXPECT_EQ(obj->m_Indices.GetSize(), 38 * 3);
    EXPECT_NEAR(Radius(obj->m_Vertices[0]), 0.05, 1e-12);
    ExpectAxis(*obj, 0, 0, -1);
    // The same object is used again, so the empty outline and mesh checked below show that the
    // failed call clears the 40 points left by the first.
    tool.m_ToolType = 2;
    EXPECT_FALSE(builder.BuildToolFootprint(obj.get(), 0.1, tool));
    EXPECT_TRUE(obj->m_Outline.IsEmpty());
    EXPECT_TRUE(obj->m_Vertices.IsEmpty());
    EXPECT_EQ(Log(), Lines{"Failed tessellation!"});
}

// Fault: a taper of 90 degrees gave an infinite ring scale. Tool sizes are checked
// before anything is built.
TEST_F(Tools, BadToolSizesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double d, taper, length, flat, corner;
    };
    // 1e-323 is above zero, but divided by 20 it rounds to zero, so a plain test for a positive
    // length would let it through.
    for (Case c : {Case{6, 90, 20, 0, 0}, Case{6, 120, 20, 0, 0}, Case{6, -5, 20, 0, 0},
                   Case{nan, 0, 20, 0, 0}, Case{6, 0, 1e-323, 0, 0}, Case{6, 0, 20, -1, 0},
                   Case{6, 0, 20, 0, nan}}) {
        auto obj = ToolObject(0, Circle(1.0, 12));
        EXPECT_FALSE(builder.BuildToolMesh(obj.get(), c.d, c.taper, c.length, c.flat, c.corner))
            << c.taper;
        EXPECT_TRUE(obj->m_Vertices.IsEmpty());
        EXPECT_EQ(Log(), Lines{"Bad tool sizes in object Tool!"});
        EXPECT_EQ(obj->m_Wireframe, 1);
    }
    CTool tool;
    tool.m_Diameter = 6;
    tool.m_FluteLength = 20;
    tool.m_Taper = 90;
    auto obj = ToolObject(0, CArray<GLPoint>());
    // Taper is the one bad value here, and the cutter path is expected to refuse it with the same
    // log line as BuildToolMesh.
    builder.BuildCutterMesh(obj.get(), tool);
    EXPECT_TRUE(obj->m_Vertices.IsEmpty());
    EXPECT_TRUE(obj->m_Indices.IsEmpty());
    EXPECT_EQ(Log(), Lines{"Bad tool sizes in object Tool!"});
}
