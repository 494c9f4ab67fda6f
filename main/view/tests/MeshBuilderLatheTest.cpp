/*
 * Sweeps closed cross-sections around the z axis with CMeshBuilder, appends spheres and cylinders
 * to an object, and checks counts, closure and volume. The lathe calls read contours from the
 * object's hole list, with x as radius and z as height. BuildLatheMeshes replaces the old mesh,
 * whereas the Append calls add to it. Round bodies are made of flat facets, so ring and cylinder
 * volumes are worked out from the inscribed polygon, not from the circle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "main/view/MeshBuilder.h"
#include "main/view/tests/MeshFixtures.h"

using namespace meshfix;
using meshcheck::IndexClosed;
using meshcheck::SignedVolume;
using meshcheck::Welded;
using Lines = std::vector<std::string>;

namespace {

class Lathe : public ::testing::Test {
protected:
    void SetUp() override { tessarin::TakeMeshLog(); }
    CMeshBuilder builder;
};

// A square cross-section in the x-z plane, counter-clockwise with x right, z up.
CArray<GLPoint> Section(double x0, double x1, double z0, double z1)
{
    CArray<GLPoint> s;
    s.Add(GLPoint(x0, 0, z0, 0));
    s.Add(GLPoint(x1, 0, z0, 0));
    s.Add(GLPoint(x1, 0, z1, 0));
    s.Add(GLPoint(x0, 0, z1, 0));
    return s;
}

}  // namespace

TEST_F(Lathe, SquareRingSweptClosedAndOutward)
{
    C3DObject obj;
    obj.m_Name = "Race";
    Holes(&obj).GetPolyline(0)->Copy(Section(10, 12, -1, 1));
    builder.BuildLatheMeshes(&obj, 100);
    EXPECT_EQ(obj.m_Vertices.GetSize(), 400);
    EXPECT_EQ(obj.m_Indices.GetSize(), 800 * 3);
    EXPECT_EQ(obj.m_Edges.GetSize(), 1600);
    EXPECT_TRUE(IndexClosed(obj.m_Indices));
    // a 100-gon ring of the square section
    const double polygon = 0.5 * 100 * std::sin(6.283185307179586 / 100);
    // polygon is the area of a 100-gon of radius 1. Area grows with the radius squared, so the
    // ring holds about 3.1395 * (144 - 100) * 2 = 276.28.
    EXPECT_NEAR(SignedVolume(obj.m_Vertices, obj.m_Indices), polygon * (144 - 100) * 2, 1e-6);
    EXPECT_EQ(Log(), Lines{"Obj: Race, Verts: 400, Ind: 2400, Edges: 1600 "});
}

TEST_F(Lathe, EveryContourIsSweptAndShortOnesAreReported)
{
    C3DObject obj;
    obj.m_Name = "Race";
    // A stray vertex that must be gone afterwards: the two good sections give 2 * 4 * 10 = 80
    // vertices, not 81.
    obj.m_Vertices.Add(GLPoint());
    Holes(&obj).GetPolyline(0)->Copy(Section(10, 12, -1, 1));
    Holes(&obj).GetPolyline(1)->Add(GLPoint(5, 0, 0, 0));
    Holes(&obj).GetPolyline(2)->Copy(Section(20, 22, -1, 1));
    builder.BuildLatheMeshes(&obj, 10);
    EXPECT_EQ(obj.m_Vertices.GetSize(), 80);
    EXPECT_TRUE(IndexClosed(obj.m_Indices));
    Lines log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "No extrusion data in lathe object!");
}

TEST_F(Lathe, SphereCountsAndClosureAfterWelding)
{
    C3DObject obj;
    builder.AppendSphere(&obj, 2.0, 50, 50, GLPoint(1, 2, 3, 0));
    EXPECT_EQ(obj.m_Vertices.GetSize(), 2500);
    EXPECT_EQ(obj.m_Indices.GetSize(), 4802 * 3);
    EXPECT_EQ(obj.m_Edges.GetSize(), 7203);
    // The 50 by 50 grid repeats positions at the poles and along the seam, so its faces meet by
    // index only after points within 1e-7 are merged.
    CArray<int> welded = Welded(obj.m_Vertices, obj.m_Indices, 1e-7);
    EXPECT_TRUE(IndexClosed(welded));
    CArray<GLPoint> centred;
    for (const GLPoint& p : obj.m_Vertices) centred.Add(p - GLPoint(1, 2, 3, 0));
    double vol = SignedVolume(centred, obj.m_Indices);
    EXPECT_GT(vol, 0.97 * 4.0 / 3 * 3.141592653589793 * 8);
    EXPECT_LT(vol, 4.0 / 3 * 3.141592653589793 * 8);
}

TEST_F(Lathe, CylinderCountsAndClosureAndAppending)
{
    C3DObject obj;
    builder.AppendCylinder(&obj, 1.0, 4.0, 8, 2, GLPoint(0, 0, 0, 0));
    // Three rings of 8 for the two rows, plus a centre point for each end, make 26; the walls give
    // 32 triangles and the ends 16.
    EXPECT_EQ(obj.m_Vertices.GetSize(), 26);
    EXPECT_EQ(obj.m_Indices.GetSize(), 48 * 3);
    EXPECT_TRUE(IndexClosed(obj.m_Indices));
    const double octagon = 0.5 * 8 * std::sin(6.283185307179586 / 8);
    EXPECT_NEAR(SignedVolume(obj.m_Vertices, obj.m_Indices), octagon * 4.0, 1e-9);
    builder.AppendCylinder(&obj, 1.0, 4.0, 8, 2, GLPoint(5, 0, 0, 0));
    EXPECT_EQ(obj.m_Vertices.GetSize(), 52);
    // The second cylinder's indices have to refer to its own vertices from 26 on. The bodies stand
    // 5 apart with radius 1, so their volumes simply add up.
    EXPECT_TRUE(IndexClosed(obj.m_Indices));
    EXPECT_NEAR(SignedVolume(obj.m_Vertices, obj.m_Indices), 2 * octagon * 4.0, 1e-9);
}

// Fault: a negative segment count stepped the angle backwards for ever, and a sphere
// of one row or column divided by zero. Such calls now add nothing.
TEST_F(Lathe, DegenerateCountsAddNothing)
{
    C3DObject obj;
    obj.m_Name = "Race";
    Holes(&obj).GetPolyline(0)->Copy(Section(10, 12, -1, 1));
    for (int segments : {-5, 0}) {
        EXPECT_FALSE(builder.BuildLatheMesh(&obj, 0, segments));
        // The next pass expects exactly one line again, so the refused cylinder that follows must
        // log nothing.
        EXPECT_EQ(Log(), Lines{"Bad segment count in lathe object!"});
        builder.AppendCylinder(&obj, 1, 2, segments, 2, GLPoint());
    }
    builder.AppendSphere(&obj, 1, 1, 50, GLPoint());
    builder.AppendSphere(&obj, 1, 50, 1, GLPoint());
    builder.AppendSphere(&obj, 1, 0, 0, GLPoint());
    EXPECT_TRUE(obj.m_Vertices.IsEmpty());
    EXPECT_TRUE(obj.m_Indices.IsEmpty());
    EXPECT_TRUE(obj.m_Edges.IsEmpty());
}
