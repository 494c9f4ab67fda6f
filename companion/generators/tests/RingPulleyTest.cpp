/*
 * Checks the outline of a ring pulley and the solid made by revolving it. RingPulleyProfile gives
 * the points of a half section, with x along the axis and y as the radius, and RevolveProfile
 * turns them into a plain list of triangle corners. The outline is compared with worked
 * coordinates, while the solid is written as STL and judged by admesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "companion/document/CadGroup.h"
#include "companion/exchange/FileLoader.h"
#include "companion/generators/RingPulley.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(ZarnRingPulleyProfile, MetricDefaultsRoundGroove)
{
    const std::vector<GLPoint> p = RingPulleyProfile(RingPulleyParams{});
    // The section has 3 points plus 20 for each groove. Points 2 to 20 trace the groove as an arc
    // of radius 1.5 about (0, 25), with the deepest at point 11.
    ASSERT_EQ(p.size(), 23u);
    struct Expect {
        size_t at;
        double x, y;
    };
    for (const Expect e :
         {Expect{0, -2.25, 3.125}, Expect{1, -2.25, 25}, Expect{2, -1.5, 25}, Expect{11, 0, 23.5},
          Expect{20, 1.5, 25}, Expect{21, 2.25, 25}, Expect{22, 2.25, 3.125}}) {
        EXPECT_NEAR(p[e.at].x, e.x, 1e-12) << e.at;
        EXPECT_NEAR(p[e.at].y, e.y, 1e-12) << e.at;
    }
    for (size_t i = 2; i <= 20; ++i)
        EXPECT_NEAR(std::hypot(p[i].x, p[i].y - 25.0), 1.5, 1e-12) << i;
}

TEST(ZarnRingPulleyProfile, FlatSidedAndEdgeToEdgeGrooves)
{
    RingPulleyParams v;
    v.roundBelt = false;
    v.depth = 1.5;
    EXPECT_NEAR(MaxWallAngle(3.0, 1.5), kPi / 4, 1e-15);
    // At this angle the walls of a groove 3 wide and 1.5 deep meet in the middle: each moves in by
    // 1.5 while it drops 1.5, hence 45 degrees.
    v.wallAngle = MaxWallAngle(3.0, 1.5);
    const std::vector<GLPoint> p = RingPulleyProfile(v);
    ASSERT_EQ(p.size(), 8u);  // 3 + 5 per groove
    // A V groove: the bottom shrinks to one point 1.5 deep at the groove's middle.
    EXPECT_NEAR(p[3].x, p[4].x, 1e-12);
    EXPECT_NEAR(p[3].x, 0.0, 1e-12);
    EXPECT_NEAR(p[3].y, 23.5, 1e-12);

    RingPulleyParams three;
    three.grooves = 3;
    three.separationPercent = 0;
    for (const bool round : {true, false}) {
        three.roundBelt = round;
        const std::vector<GLPoint> q = RingPulleyProfile(three);
        EXPECT_EQ(q.size(), round ? 3u + 20 * 3 : 3u + 5 * 3);
        // With no separation the grooves touch and no rim is left at the ends, so three grooves of
        // 3 make 9.
        EXPECT_DOUBLE_EQ(q.back().x - q.front().x, 9.0);  // L = 3W
    }
}

TEST(ZarnRingPulleyMesh, RevolvedDefaultsAreClosed)
{
    const std::vector<GLPoint> tris = RevolveProfile(RingPulleyProfile(RingPulleyParams{}));
    // Three corners per triangle; 4600 triangles come to 200 for each of the 23 profile points.
    ASSERT_EQ(tris.size(), 4600u * 3);
    VCadGroup g;
    g.hasOutline = true;
    g.solid.solidMode = 2;
    g.solidVertices = tris;
    platform::testing::TempDir dir;
    const std::string path = dir.path() + "/pulley.stl";
    ASSERT_TRUE(CFileLoader().WriteBinaryStl(CString(path), &g));
    std::string report;
    ASSERT_EQ(
        platform::testing::RunCapture({"admesh", "--exact", "--normal-directions", path}, report),
        0)
        << report;
    // The facet count must survive and the repair counts stay at 0, which shows that the mesh was
    // closed as written and not mended by admesh.
    EXPECT_EQ(platform::testing::AdmeshFinal(report, "Number of facets"), 4600) << report;
    for (const char* zero : {"Total disconnected facets", "Edges fixed", "Facets removed",
                             "Facets reversed", "Backwards edges", "Degenerate facets"})
        EXPECT_EQ(platform::testing::AdmeshFinal(report, zero), 0) << zero << "\n" << report;
    EXPECT_EQ(platform::testing::AdmeshFinal(report, "Number of parts"), 1) << report;
    // A minus sign on the volume would mean triangles wound inside out.
    EXPECT_EQ(report.find("Volume   :  -"), std::string::npos) << report;
}

}  // namespace
