// The DXF shape reader: polylines become point contours in file order, bulges
// become arc points, everything else and every broken file yields nothing.
#include "main/exchange/DXFImportAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/DxfPreScan.h"
#include "platform/core/File.h"
#include "platform/testing/TempDir.h"

namespace {

const double kPi = 3.14159265358979;

CString TestData(const char* name)
{
    const char* dir = std::getenv("TESSARIN_TEST_DATA");
    return CString(std::string(dir ? dir : ".") + "/" + name);
}

struct Vertex {
    double x, y, z, bulge;
};

// Feeds one polyline to the adapter the way dxflib reports it.
void Feed(CDXFImportAdapter& adapter, const std::vector<Vertex>& vertices)
{
    adapter.addPolyline(DL_PolylineData(static_cast<int>(vertices.size()), 0, 0, 0));
    for (const Vertex& v : vertices) adapter.addVertex(DL_VertexData(v.x, v.y, v.z, v.bulge));
    adapter.endEntity();
}

double Dist(const GLPoint& p, double x, double y)
{
    return std::hypot(p.x - x, p.y - y);
}

}  // namespace

TEST(DXFImportAdapter, PolylinesBecomeContoursAndOtherEntitiesAreIgnored)
{
    CPolylineList list;
    // whatever the list held before is dropped
    list.GetPolyline(3)->Add(GLPoint(9, 9));
    ASSERT_TRUE(tessarin::ReadDxfPolylines(TestData("TwoPolylines.dxf"), list));
    // a line, a spline and a circle neither add points nor leave empty contours
    ASSERT_EQ(list.GetSize(), 2);

    const CArray<GLPoint>& square = *list.GetPolyline(0);
    const double sq[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_EQ(square.GetSize(), 4);  // closed flag or not, no point back on the first
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(square[i].x, sq[i][0]);
        EXPECT_EQ(square[i].y, sq[i][1]);
        EXPECT_EQ(square[i].z, 0.0);
    }

    const CArray<GLPoint>& raised = *list.GetPolyline(1);
    const double rs[][2] = {{2, 2}, {4, 2}, {4, 3}};
    ASSERT_EQ(raised.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(raised[i].x, rs[i][0]);
        EXPECT_EQ(raised[i].y, rs[i][1]);
        EXPECT_EQ(raised[i].z, 0.5);
        EXPECT_EQ(raised[i].w, 0.0);
    }
}

TEST(DXFImportAdapter, UnreadableFilesGiveFalseAndAnEmptyList)
{
    platform::testing::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty.dxf", ""},
        {"text.dxf", "This is not a drawing.\n 10\nabc\n"},
        {"binary.dxf", std::string("\0\xff\x7f\x80garbage\0\0\x01", 14)},
        {"only-lines.dxf",
         "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
         "  0\nCIRCLE\n  8\n0\n 10\n0\n 20\n0\n 40\n2\n  0\nENDSEC\n  0\nEOF\n"},
        // counts dxflib would trust: allocating from them, or freeing twice
        {"huge-count.dxf",
         "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n  8\n0\n 90\n600000000\n 10\n0\n 20\n0\n"
         "  0\nENDSEC\n  0\nEOF\n"},
        {"count-below-vertices.dxf",
         "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n 90\n1\n 10\n0\n 20\n0\n 10\n1\n 20\n0\n"
         " 10\n1\n 20\n1\n  0\nENDSEC\n  0\nEOF\n"},
        {"count-above-vertices.dxf",
         "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n 90\n3\n 10\n0\n 20\n0\n"
         "  0\nENDSEC\n  0\nEOF\n"},
        {"two-counts.dxf",
         "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n 90\n1\n 90\n1\n 10\n0\n 20\n0\n"
         "  0\nENDSEC\n  0\nEOF\n"},
        // cut off in the middle of a polyline
        {"truncated.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n 90\n2\n 10\n1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::WriteWholeFileAtomic(dir.File(c.name), c.bytes));
        CPolylineList list;
        list.GetPolyline(0)->Add(GLPoint(1, 1));
        EXPECT_FALSE(tessarin::ReadDxfPolylines(dir.File(c.name), list));
        EXPECT_EQ(list.GetSize(), 0);
    }
    CPolylineList list;
    EXPECT_FALSE(tessarin::ReadDxfPolylines(dir.File("missing.dxf"), list));
    EXPECT_EQ(list.GetSize(), 0);
}

// What the look before parsing lets through reaches the shapes: a sound
// drawing with CR LF line ends (the look itself is tested with platform/core).
TEST(DXFImportAdapter, SoundPolylineCountsPassThePreScan)
{
    const std::string square =
        "  0\nLWPOLYLINE\n  8\n0\n 90\n        4\n 70\n1\n 10\n0\n 20\n0\n 10\n1\n 20\n0\n"
        " 10\n1\n 20\n1\n 10\n0\n 20\n1\n";
    const std::string drawing =
        "999\ncomment\n  0\nSECTION\n  2\nENTITIES\n" + square + square +
        "  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n  0\nENDSEC\n  0\nEOF\n";
    std::string crlf;
    for (char c : drawing) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(platform::DxfGroupsAreSound(crlf));

    platform::testing::TempDir dir;
    ASSERT_TRUE(platform::WriteWholeFileAtomic(dir.File("crlf.dxf"), crlf));
    CPolylineList list;
    ASSERT_TRUE(tessarin::ReadDxfPolylines(dir.File("crlf.dxf"), list));
    EXPECT_EQ(list.GetSize(), 2);
}

TEST(DXFImportAdapter, BulgeTurnsIntoArcPointsOneStepApart)
{
    struct Case {
        const char* name;
        double bulge;
        double z;         // elevation of both vertices
        double throughY;  // the arc's mid point is (1, throughY)
    };
    const Case cases[] = {
        {"counter-clockwise", 1.0, 0.0, -1.0},
        {"clockwise", -1.0, 0.0, 1.0},
        // the radius is taken in the plane: raised vertices keep the same arc
        {"raised", 1.0, 0.5, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolylineList list;
        CDXFImportAdapter adapter;
        adapter.m_pTarget = &list;
        Feed(adapter, {{0, 0, c.z, c.bulge}, {2, 0, c.z, 0}});
        ASSERT_EQ(list.GetSize(), 1);
        const CArray<GLPoint>& pts = *list.GetPolyline(0);
        // (0, 0), then 99 arc points one step apart from one step after it,
        // and the end vertex (2, 0) itself
        ASSERT_EQ(pts.GetSize(), 101);
        EXPECT_EQ(pts[0].z, c.z);
        EXPECT_NEAR(Dist(pts[1], 0, 0), 0.0314159, 1e-5);
        for (int i = 1; i < pts.GetSize(); ++i) {
            EXPECT_NEAR(Dist(pts[i], 1, 0), 1.0, 1e-9) << i;
            if (i < 100) EXPECT_EQ(pts[i].z, 0.0);
        }
        EXPECT_NEAR(pts[50].x, 1.0, 1e-9);
        EXPECT_NEAR(pts[50].y, c.throughY, 1e-9);
        EXPECT_EQ(pts[100].x, 2.0);
        EXPECT_EQ(pts[100].y, 0.0);
        EXPECT_EQ(pts[100].z, c.z);
    }
}

// Two bulges make a circle: the second half starts on the vertex between
// them, so every point lies on the one circle (a half short of its end used
// to shift the second half by a step's chord).
TEST(DXFImportAdapter, CircleOfTwoBulgesStaysOnItsCircle)
{
    CPolylineList list;
    CDXFImportAdapter adapter;
    adapter.m_pTarget = &list;
    Feed(adapter, {{0, 0, 0, 1.0}, {2, 0, 0, 1.0}});
    const CArray<GLPoint>& pts = *list.GetPolyline(0);
    // the start, 99 + the vertex, 99 back towards the start, which is not repeated
    ASSERT_EQ(pts.GetSize(), 1 + 100 + 99);
    for (int i = 0; i < pts.GetSize(); ++i) EXPECT_NEAR(Dist(pts[i], 1, 0), 1.0, 1e-9) << i;
    EXPECT_EQ(pts[100].x, 2.0);
    EXPECT_NEAR(pts[150].x, 1.0, 1e-9);  // the top, a quarter after (2, 0)
    EXPECT_NEAR(pts[150].y, 1.0, 1e-9);
    EXPECT_NEAR(Dist(pts[pts.GetUpperBound()], 0, 0), 0.0314159, 1e-5);
}

TEST(DXFImportAdapter, TrailingBulgeClosesTheContourAndContoursKeepFileOrder)
{
    CPolylineList list;
    CDXFImportAdapter adapter;
    adapter.m_pTarget = &list;
    // an open square, then a D shape whose last vertex bulges back to the first
    Feed(adapter, {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}});
    Feed(adapter, {{0, 0, 0, 0}, {0, 2, 0, 1.0}});
    // a vertex outside any polyline entity adds nothing
    adapter.addVertex(DL_VertexData(7, 7, 0, 0));
    adapter.endEntity();
    Feed(adapter, {{5, 5, 0, 0}, {6, 5, 0, 0}});

    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetPolyline(0)->GetSize(), 4);
    EXPECT_EQ(list.GetPolyline(2)->GetSize(), 2);
    EXPECT_EQ((*list.GetPolyline(2))[0].x, 5.0);

    // the closing half circle runs from (0, 2) about (0, 1) towards (0, 0)
    const CArray<GLPoint>& d = *list.GetPolyline(1);
    ASSERT_EQ(d.GetSize(), 2 + 99);  // the first point is not repeated at the end
    for (int i = 2; i < d.GetSize(); ++i) EXPECT_NEAR(Dist(d[i], 0, 1), 1.0, 1e-9) << i;
    EXPECT_NEAR(d[51].x, -1.0, 1e-9);  // counter-clockwise from the top
    EXPECT_NEAR(Dist(d[d.GetUpperBound()], 0, 0), 0.0314159, 1e-5);
}

TEST(DXFImportAdapter, ShippedToolSectionIsOneClosedOutlineOfUnitDiameter)
{
    // the committed file itself, whether or not the build has copied the resources yet
    CPolylineList list;
    ASSERT_TRUE(tessarin::ReadDxfPolylines(TestData("../../../../resources/main/tspin.dxf"), list));
    ASSERT_EQ(list.GetSize(), 1);
    const CArray<GLPoint>& s = *list.GetPolyline(0);
    ASSERT_GE(s.GetSize(), 24);
    double rMax = 0.0, rMin = 1.0, area = 0.0;
    for (int i = 0; i < s.GetSize(); ++i) {
        const GLPoint& p = s[i];
        const GLPoint& q = s[(i + 1) % s.GetSize()];
        rMax = std::max(rMax, std::hypot(p.x, p.y));
        rMin = std::min(rMin, std::hypot(p.x, p.y));
        area += p.x * q.y - q.x * p.y;
        EXPECT_EQ(p.z, 0.0);
    }
    // the outline is not repeated: its last point is not its first
    EXPECT_GT(Dist(s[0], s[s.GetUpperBound()].x, s[s.GetUpperBound()].y), 1e-3);
    EXPECT_NEAR(rMax, 0.5, 1e-6);
    EXPECT_GT(rMin, 0.1);  // the flutes cut in, but leave a core about the axis
    EXPECT_LT(rMin, 0.45);
    EXPECT_GT(std::fabs(area) / 2, 0.3 * kPi * 0.25);
}
