/*
 * Checks CExtruder by turning groups of closed contours into solids and examining the triangles
 * left in solidVertices. That list is flat, three points to a triangle, with the caps at plus and
 * minus half the thickness. The helpers sort triangles into caps and walls and compute signed
 * areas and volume, so orientation is tested along with shape. The fixture also writes the solid
 * as a binary STL and runs the external admesh program on it, which must be available for these
 * tests. The last test covers a group that has nothing to extrude.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/FileLoader.h"
#include "companion/generators/Extruder.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

struct Facets {
    int top = 0, bottom = 0, wall = 0;
    double topArea = 0, bottomArea = 0;
};

// Signed area seen from above, ignoring z: positive for counterclockwise corners, so a cap facing
// down counts as negative.
double Cross(const GLPoint& a, const GLPoint& b, const GLPoint& c)
{
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Sorts the triangles of a flat list by where they lie; cap areas signed.
Facets Classify(const std::vector<GLPoint>& p, double h)
{
    Facets f;
    for (size_t t = 0; t + 2 < p.size(); t += 3) {
        const double z0 = p[t].z, z1 = p[t + 1].z, z2 = p[t + 2].z;
        // The comparison is exact, with h half the thickness. A triangle that is not wholly in one
        // of the two planes counts as a wall, so a misplaced cap shows up in the counts.
        if (z0 == h && z1 == h && z2 == h) {
            ++f.top;
            f.topArea += Cross(p[t], p[t + 1], p[t + 2]);
        } else if (z0 == -h && z1 == -h && z2 == -h) {
            ++f.bottom;
            f.bottomArea += Cross(p[t], p[t + 1], p[t + 2]);
        } else {
            ++f.wall;
        }
    }
    return f;
}

// Volume of a closed triangle list by the divergence theorem.
double Volume(const std::vector<GLPoint>& p)
{
    double v = 0;
    for (size_t t = 0; t + 2 < p.size(); t += 3) {
        const GLPoint &a = p[t], &b = p[t + 1], &c = p[t + 2];
        // The signed volume of the tetrahedron from the origin to this triangle. Over a closed
        // surface facing outward the sum is the positive volume; facing inward it would be
        // negative.
        v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
              a.z * (b.x * c.y - b.y * c.x)) /
             6.0;
    }
    return v;
}

class ZarnPlaneExtrusion : public zarn_test::PolygonDocument {
protected:
    // The solid written by the companion's STL writer must be closed and
    // consistently oriented for admesh.
    void ExpectAdmeshClosed(VCadGroup* g)
    {
        const std::string path = dir.path() + "/solid.stl";
        ASSERT_TRUE(CFileLoader().WriteBinaryStl(CString(path), g));
        std::string report;
        // With --exact, admesh matches only identical edges and does not join nearby ones, so
        // small gaps stay visible. A failed ASSERT here leaves this helper only, not the test that
        // called it.
        ASSERT_EQ(platform::testing::RunCapture({"admesh", "--exact", "--normal-directions", path},
                                                report),
                  0)
            << report;
        // One facet in the final report for each triangle of the list.
        EXPECT_EQ(platform::testing::AdmeshFinal(report, "Number of facets"),
                  static_cast<int>(g->solidVertices.size() / 3))
            << report;
        // These are defects or repairs counted by admesh; anything but zero means that the solid
        // was not closed and consistently oriented as written.
        for (const char* zero :
             {"Total disconnected facets", "Edges fixed", "Facets removed", "Facets added",
              "Facets reversed", "Backwards edges", "Degenerate facets"})
            EXPECT_EQ(platform::testing::AdmeshFinal(report, zero), 0) << zero << "\n" << report;
        // The caps and all walls, those of holes included, must hang together as one body.
        EXPECT_EQ(platform::testing::AdmeshFinal(report, "Number of parts"), 1) << report;
    }
    platform::testing::TempDir dir;
};

TEST_F(ZarnPlaneExtrusion, SquareGivesTwelveTrianglesCentredOnItsBox)
{
    VCadGroup* g = Group({Square(20, 30, 10)});
    ASSERT_TRUE(CExtruder().Extrude(g, 2.0, true));
    const std::vector<GLPoint>& p = g->solidVertices;
    // Two triangles for each cap and two for each of the four sides make 12, or 36 points.
    ASSERT_EQ(p.size(), 36u);
    EXPECT_TRUE(g->solidIndices.empty());
    EXPECT_TRUE(g->hasOutline);
    // The group stores the full thickness of 2, while the caps are at z = 1 and z = -1.
    EXPECT_EQ(g->solid.thickness, 2.0);
    const Facets f = Classify(p, 1.0);
    EXPECT_EQ(f.top, 2);
    EXPECT_EQ(f.bottom, 2);
    EXPECT_EQ(f.wall, 8);
    // Top faces up, the bottom is the top reversed.
    EXPECT_NEAR(f.topArea, 100.0, 1e-12);
    EXPECT_NEAR(f.bottomArea, -100.0, 1e-12);
    for (const GLPoint& q : p) {
        EXPECT_EQ(std::fabs(q.x), 5.0);
        EXPECT_EQ(std::fabs(q.y), 5.0);
        EXPECT_EQ(std::fabs(q.z), 1.0);
    }
    // The bottom cap's triangles are the top's with their order reversed.
    for (size_t t = 0; t < 6; t += 3)
        for (int k = 0; k < 3; ++k) {
            // The top takes points 0 to 5 and the bottom 6 to 11. For t = 3 and k = 0, point 11
            // must lie under point 3.
            EXPECT_EQ(p[6 + t + 2 - k].x, p[t + k].x);
            EXPECT_EQ(p[6 + t + 2 - k].y, p[t + k].y);
        }
    ExpectAdmeshClosed(g);
}

TEST_F(ZarnPlaneExtrusion, HoleGetsWallsAndCapDiagonalsNone)
{
    VCadGroup* g = Group({Square(3, 3, 4), Square(0, 0, 10)});  // outer sorted first
    ASSERT_TRUE(CExtruder().Extrude(g, 1.0, true));
    // Four sides of the outer square and four of the hole, with four entries each. A cap diagonal
    // listed as an edge would raise the count.
    ASSERT_EQ(g->solidEdges.size(), 8u * 4);
    for (size_t e = 0; e < g->solidEdges.size(); e += 4) {
        EXPECT_EQ(g->solidEdges[e + 2], g->solidEdges[e + 3]);  // one triangle each
    }
    const Facets f = Classify(g->solidVertices, 0.5);
    // A cap with 8 corners and one hole takes 8 + 2 - 2 = 8 triangles; the 8 sides give 16 wall
    // triangles.
    EXPECT_EQ(f.top, 8);
    EXPECT_EQ(f.bottom, 8);
    EXPECT_EQ(f.wall, 16);
    // Walls stand only on the contours' sides: each is axis-aligned.
    const std::vector<GLPoint>& p = g->solidVertices;
    for (size_t t = 0; t + 2 < p.size(); t += 3) {
        // Triangles at a single height belong to the caps and are skipped.
        if (p[t].z == p[t + 1].z && p[t].z == p[t + 2].z) continue;
        const bool sameX = p[t].x == p[t + 1].x && p[t].x == p[t + 2].x;
        const bool sameY = p[t].y == p[t + 1].y && p[t].y == p[t + 2].y;
        EXPECT_TRUE(sameX || sameY) << "wall " << t / 3;
    }
    ExpectAdmeshClosed(g);
}

// Closed and oriented outward, with the volume of area times thickness.
TEST_F(ZarnPlaneExtrusion, SolidsAreClosedWithTheirVolume)
{
    struct Case {
        const char* name;
        std::vector<std::vector<GLPoint>> contours;
        // The area is worked out by hand from the shape. The notched one is 64 less a triangle of
        // base 8 and height 5, which leaves 44.
        double area, thickness;
    };
    const std::vector<Case> cases = {
        {"square", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}, 100.0, 2.0},
        {"clockwise L",
         {{{0, 0}, {0, 6}, {2, 6}, {2, 2}, {5, 2}, {5, 0}, {0, 0}}},
         2 * 6 + 3 * 2,
         0.25},
        {"frame with two holes",
         {{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}},
          {{2, 2}, {2, 8}, {8, 8}, {8, 2}, {2, 2}},
          {{12, 2}, {18, 2}, {18, 8}, {12, 8}, {12, 2}}},
         200.0 - 2 * 36.0,
         3.0},
        {"notched", {{{0, 0}, {8, 0}, {8, 8}, {4, 3}, {0, 8}, {0, 0}}}, 64.0 - 0.5 * 8 * 5, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VCadContour*> members;
        for (const auto& pts : c.contours) {
            auto* k = new VCadContour;
            // Each list repeats its first point at the end, so the five points of the square give
            // four lines.
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                auto* e = new VCadObject;
                e->SetLine(pts[i], pts[i + 1]);
                k->AddObject(e, false, false);
            }
            members.push_back(File(k));
        }
        VCadGroup* g = Group(members);
        ASSERT_TRUE(CExtruder().Extrude(g, c.thickness, true));
        ASSERT_EQ(g->solidVertices.size() % 3, 0u);
        EXPECT_TRUE(g->solidIndices.empty());
        const double v = Volume(g->solidVertices);
        // The volume is signed, so a solid turned inside out fails even with the right size. The
        // frame must give 128 * 3 = 384, its hole walls taking away the two openings.
        EXPECT_NEAR(v, c.area * c.thickness, 1e-9 * c.area * c.thickness);
        ExpectAdmeshClosed(g);
    }
}

TEST_F(ZarnPlaneExtrusion, GroupWithoutContoursIsLeftAsItWas)
{
    VCadGroup* g = Group({});
    // Marker values: the lone point and the thickness of 7 would show any clearing or overwriting
    // by the refused call, which asks for 2.
    g->solidVertices = {GLPoint(1, 2, 3, 0)};
    g->solid.thickness = 7.0;
    EXPECT_FALSE(CExtruder().Extrude(g, 2.0, true));
    ASSERT_EQ(g->solidVertices.size(), 1u);
    EXPECT_EQ(g->solidVertices[0].z, 3.0);
    EXPECT_EQ(g->solid.thickness, 7.0);
    EXPECT_FALSE(g->hasOutline);
}

}  // namespace
