// The curves of a DXF drawing: polylines with their bulges followed along
// the arcs, and points at fractions of a curve's length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/solid/DxfCurves.h"
#include "platform/testing/TempDir.h"

namespace {
CString Data(const char* name)
{
    return CString(std::getenv("TESSARIN_TEST_DATA")) + "/" + name;
}
}  // namespace

TEST(DxfCurves, BulgedPolylineAndFractionsOfItsLength)
{
    // bulge-square.dxf (written by ezdxf): a closed LWPOLYLINE (0,0) (10,0)
    // (10,10) (0,10), its first side a half circle of bulge 1 below the side.
    std::vector<platform::DxfCurve> curves;
    ASSERT_TRUE(platform::ReadDxfCurves(Data("bulge-square.dxf"), curves));
    ASSERT_EQ(curves.size(), 1u);
    const platform::DxfCurve& c = curves[0];
    EXPECT_TRUE(c.closed);
    ASSERT_GT(c.points.size(), 50u);
    int onArc = 0;
    for (const SG_POINT& p : c.points) {
        const bool side =
            std::fabs(p.x - 10) < 1e-9 || std::fabs(p.y - 10) < 1e-9 || std::fabs(p.x) < 1e-9;
        const bool arc = std::fabs(std::hypot(p.x - 5, p.y) - 5) < 1e-9 && p.y <= 1e-9;
        EXPECT_TRUE(side || arc) << p.x << ", " << p.y;
        onArc += arc && p.y < -1e-9;
    }
    EXPECT_GT(onArc, 40);

    const double length = 3.1415926538 * 5 + 30;
    const SG_POINT start = platform::PointFromCoefficient(c, 0.0);
    EXPECT_NEAR(start.x, 0.0, 1e-12);
    EXPECT_NEAR(start.y, 0.0, 1e-12);
    // Past the arc and 5 up the right side.
    const SG_POINT right = platform::PointFromCoefficient(c, (3.1415926538 * 5 + 5) / length);
    EXPECT_NEAR(right.x, 10.0, 1e-9);
    EXPECT_NEAR(right.y, 5.0, 0.01);
    const SG_POINT end = platform::PointFromCoefficient(c, 1.0);
    EXPECT_NEAR(end.x, 0.0, 1e-12);
    EXPECT_NEAR(end.y, 0.0, 1e-12);
}

TEST(DxfCurves, UnreadableOrEmptyDrawingsGiveNoCurves)
{
    platform::testing::TempDir dir;
    std::ofstream(dir.File("count.dxf").GetString())
        << "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n999999\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    std::ofstream(dir.File("empty.dxf").GetString())
        << "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    for (const char* name : {"count.dxf", "empty.dxf", "missing.dxf"}) {
        std::vector<platform::DxfCurve> curves(2);
        EXPECT_FALSE(platform::ReadDxfCurves(dir.File(name), curves)) << name;
        EXPECT_TRUE(curves.empty()) << name;
    }
    EXPECT_EQ(platform::PointFromCoefficient(platform::DxfCurve(), 0.5).x, 0.0);
}
