// The pocket writer: outlines through the pocketing library into passes of
// G-code, checked byte for byte where the text is fixed and run through the
// rs274 interpreter.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "older/dialogs/output/PocketToolpath.h"
#include "older/pocket/Pocket.h"
#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketUtil.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/testing/TempDir.h"

using namespace tessarina;

namespace {

// Builds outlines in program units, has the pocket writer turn them into text in a TapFile, and
// checks that text by exact match, by counting codes or by running it through the interpreter and
// reading the moves back. Some tests go through WritePocketToolpath, which takes depths and tool
// radius as arguments. Others fill the writer's fields by hand and pass a HandPaths list straight
// to WritePocketGcode, so the output depends on nothing but the listed edges. The library works in
// units 25 times finer than the program's, so hand-made points are multiplied by 25 and come back
// divided in the G-code.
CArray<GLPoint> Square(double x0, double y0, double side)
{
    CArray<GLPoint> o;
    o.Add(GLPoint(x0, y0, 0, 0));
    o.Add(GLPoint(x0 + side, y0, 0, 0));
    o.Add(GLPoint(x0 + side, y0 + side, 0, 0));
    o.Add(GLPoint(x0, y0 + side, 0, 0));
    return o;
}

// Steps of 0.06 radians give 105 points. The last lies at 6.24, short of the full turn, so the
// start point is not repeated and closing the outline is left to the code under test.
CArray<GLPoint> Circle(double cx, double cy, double r)
{
    CArray<GLPoint> o;
    for (double a = 0; a < 6.2831853076; a += 0.06)
        o.Add(GLPoint(cx + r * std::cos(a), cy + r * std::sin(a), 0, 0));
    return o;
}

// The search resumes one character after each hit, so overlapping matches count too. Blanks in the
// pattern matter: "   G0  " with two blanks after it does not match a G01 line.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class PocketToolpathTest : public ::testing::Test {
protected:
    // The feeds are globals that outlive a test, so they are set afresh for each one. The F50.00
    // and F200.00 in the expected texts come from here.
    void SetUp() override
    {
        g_PocketPlungeFeed = 50;
        g_PocketFeed = 200;
        g_PocketComputeScale = 1e-6;
    }
    // The program around the toolpath, as a .tap writer heads and ends it.
    platform::testing::Rs274Run Run(const TapFile& file)
    {
        const std::string path = dir.path() + "/cut.ngc";
        std::ofstream(path, std::ios::binary) << "G21 G90 G90.1 G0 Z5.0000\r\n"
                                              << file.Text() << "\r\nM2\r\n";
        return platform::testing::RunRs274(path);
    }
    platform::testing::TempDir dir;
    PocketGcodeWriter writer;
};

TEST_F(PocketToolpathTest, PassesGoDownToTheFinalDepthEachEndingWithARetract)
{
    struct Case {
        double finalDepth;
        std::vector<std::string> plunges;
    };
    // The last pass is cut short to land on the depth: -0.5 at 0.2 a pass gives -0.2, -0.4 and
    // then -0.5, not -0.6. A depth smaller than one pass, or of zero, still gets a single pass.
    const Case cases[] = {
        {-0.5, {"Z-0.2000", "Z-0.4000", "Z-0.5000"}},
        {-0.1, {"Z-0.1000"}},
        {0.0, {"Z0.0000"}},
    };
    const CArray<GLPoint> square = Square(0, 0, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finalDepth);
        TapFile file;
        ASSERT_TRUE(writer.WritePocketToolpath(&file, false, &square, true, 1.0, c.finalDepth, 0.2,
                                               5.0));
        const std::string& t = file.Text();
        ASSERT_EQ(Count(t, "   G1  Z"), static_cast<int>(c.plunges.size()));
        size_t at = 0;
        for (const std::string& z : c.plunges) {
            // Searching on from the previous hit makes this a check of order as well as presence.
            at = t.find("   G1  " + z + " F50.00 \r\n", at);
            ASSERT_NE(at, std::string::npos) << z;
        }
        EXPECT_EQ(Count(t, "   G0  Z5.0000 \r\n "), static_cast<int>(c.plunges.size()));
        // Each pass starts with its rapid, plunge and feed lines.
        EXPECT_EQ(t.rfind("   G0  X", 0), 0u);
        EXPECT_NE(t.find(" \r\n   F200.00 \r\n"), std::string::npos);
        // Ends on the retract, whose trailing blank starts the next line.
        EXPECT_EQ(t.substr(t.size() - 18), "   G0  Z5.0000 \r\n ");

        const auto run = Run(file);
        ASSERT_EQ(run.exitCode, 0) << run.messages;
        // Only the end point of each feed or arc is looked at. With a tool radius of 1 round a
        // square of side 10, they must lie between -1 and 11 but not within the square.
        for (const auto& call : run.motion) {
            if (call.name != "STRAIGHT_FEED" && call.name != "ARC_FEED") continue;
            // Outside the square by the tool radius, never into it.
            const double x = call.args[0], y = call.args[1];
            EXPECT_GE(x, -1.0001);
            EXPECT_LE(x, 11.0001);
            EXPECT_GE(y, -1.0001);
            EXPECT_LE(y, 11.0001);
            EXPECT_FALSE(x > 0.001 && x < 9.999 && y > 0.001 && y < 9.999) << x << "," << y;
        }
    }
}

TEST_F(PocketToolpathTest, AHoleIsCutInsideItsOutline)
{
    const CArray<GLPoint> hole = Circle(3, 4, 2.5);
    TapFile file;
    ASSERT_TRUE(writer.WritePocketToolpath(&file, true, &hole, true, 0.5, -0.3, 0.2, 2.0));
    const auto run = Run(file);
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    int feeds = 0;
    for (const auto& call : run.motion) {
        if (call.name != "STRAIGHT_FEED") continue;
        ++feeds;
        // The tool centre stays a tool radius inside the hole.
        EXPECT_LE(std::hypot(call.args[0] - 3, call.args[1] - 4), 2.0 + 0.01);
    }
    // One pass round the 105-point outline already gives about this many moves, so the bound shows
    // that the loop above really had something to check.
    EXPECT_GT(feeds, 100);
}

// An empty outline is a success that writes nothing, while a missing file or an unusable cut per
// pass is a failure.
TEST_F(PocketToolpathTest, EmptyOutlineNullFileAndNoCutPerPass)
{
    const CArray<GLPoint> empty;
    const CArray<GLPoint> square = Square(0, 0, 10);
    TapFile file;
    EXPECT_TRUE(writer.WritePocketToolpath(&file, false, &empty, true, 1, -1, 0.2, 5));
    EXPECT_TRUE(file.Text().empty());
    EXPECT_FALSE(writer.WritePocketToolpath(nullptr, false, &square, true, 1, -1, 0.2, 5));
    // A cut of nothing per pass would never reach the depth: refused, nothing written.
    for (double perPass : {0.0, -0.2, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(writer.WritePocketToolpath(&file, false, &square, true, 1, -1, perPass, 5));
        EXPECT_TRUE(file.Text().empty());
    }
}

TEST_F(PocketToolpathTest, OutlineIsClosedAndScaledWithRoundingUp)
{
    PocketList* list = PocketNewList();
    const CArray<GLPoint> square = Square(0, 0, 10);
    OutlineToPocketContour(list, square);
    // Four points give four lines, the fourth being the closing one from (0, 250) back to the
    // origin.
    ASSERT_EQ(list->count, 4);
    // Holds the list by reference, so it reads the second list too once the variable is
    // reassigned. It walks without a bounds check, which is why the count is asserted before each
    // use.
    auto line = [&](int i) {
        PocketNode* n = PocketListHead(list);
        while (i--) n = PocketNodeNext(n);
        auto* e = static_cast<PocketElement*>(PocketNodeItem(n));
        return *static_cast<PocketLineGeom*>(e->geometry);
    };
    EXPECT_DOUBLE_EQ(line(3).p0.y, 250.0);
    EXPECT_DOUBLE_EQ(line(3).p1.x, 0.0);
    EXPECT_DOUBLE_EQ(line(3).p1.y, 0.0);
    PocketFreeList(list, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });

    // 0.123456 x 25 = 3.0864 exactly rounds to 3.0864; -0.0000024 x 25 rounds up to 0.
    list = PocketNewList();
    CArray<GLPoint> two;
    // Here x becomes 3.086425, which goes up to 3.0865 at four decimals where rounding to nearest
    // would give 3.0864. The y of -0.00006 goes up to zero.
    two.Add(GLPoint(0.123457, -0.0000024, 0, 0));
    two.Add(GLPoint(1, 1, 0, 0));
    OutlineToPocketContour(list, two);
    ASSERT_EQ(list->count, 2);
    EXPECT_NEAR(line(0).p0.x, 3.0865, 1e-12);
    EXPECT_DOUBLE_EQ(line(0).p0.y, 0.0);
    PocketFreeList(list, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
}

TEST_F(PocketToolpathTest, ConventionalMillingReversesThePathAndSwapsArcCodes)
{
    const CArray<GLPoint> square = Square(0, 0, 10);
    TapFile climb, conventional;
    ASSERT_TRUE(writer.WritePocketToolpath(&climb, false, &square, true, 1, -0.2, 0.2, 5));
    ASSERT_TRUE(writer.WritePocketToolpath(&conventional, false, &square, false, 1, -0.2, 0.2, 5));
    // Running an arc backwards turns clockwise into anticlockwise, so the two counts must change
    // places. The test does not fix which code climb milling uses.
    const int climbG02 = Count(climb.Text(), "   G02 "), climbG03 = Count(climb.Text(), "   G03 ");
    EXPECT_EQ(climbG02 + climbG03, 4);  // one rounded corner each
    EXPECT_EQ(Count(conventional.Text(), "   G02 "), climbG03);
    EXPECT_EQ(Count(conventional.Text(), "   G03 "), climbG02);
    EXPECT_EQ(Run(climb).exitCode, 0);
    EXPECT_EQ(Run(conventional).exitCode, 0);
}

// Hand-made results: two contour paths, with or without a link between them.
struct HandPaths {
    PocketPathList* list = PocketNewPathList();
    ~HandPaths() { PocketFreePathList(list); }
    // Takes n points to n - 1 lines and adds no closing edge, so the path stays open. Fewer than
    // two points give a contour without edges.
    void Contour(std::vector<PocketPoint> pts)
    {
        PocketList* edges = PocketNewList();
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            PocketPoint a{pts[i].x * 25, pts[i].y * 25}, b{pts[i + 1].x * 25, pts[i + 1].y * 25};
            PocketListAppend(edges, PocketNewEdge(nullptr, PocketNewLine(&a, &b), 1));
        }
        PocketAddContourPath(list, 0, PocketNewContour(nullptr, edges));
    }
    // Arcs by their bulge (0: a line), points in program units.
    void Bulged(std::vector<std::pair<PocketPoint, double>> pts)
    {
        PocketList* edges = PocketNewList();
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            PocketPoint a{pts[i].first.x * 25, pts[i].first.y * 25},
                b{pts[i + 1].first.x * 25, pts[i + 1].first.y * 25};
            PocketElement* e = pts[i].second == 0 ? PocketNewLine(&a, &b)
                                                  : PocketNewArcBulge(&a, &b, pts[i].second);
            PocketListAppend(edges, PocketNewEdge(nullptr, e, 1));
        }
        PocketAddContourPath(list, 0, PocketNewContour(nullptr, edges));
    }
    // The coordinates are arbitrary: the rapids in the expected text go to the start of the next
    // contour, and only the presence of the link counts.
    void Link(bool both)
    {
        PocketPoint a{0, 0}, b{1, 1};
        PocketAddLinkPath(list, 0, both ? &a : nullptr, &b);
    }
};

TEST_F(PocketToolpathTest, LinkedContoursEachGetTheirEntry)
{
    HandPaths paths;
    paths.Link(false);  // the library's first link has no from point
    paths.Contour({{0, 0}, {1, 0}});
    paths.Link(true);
    paths.Contour({{2, 0}, {3, 0}});
    // WritePocketGcode takes its heights and file from these fields. A final depth equal to one
    // cut per pass keeps the output to a single pass.
    writer.m_safeZ = 5;
    writer.m_finalDepth = -0.2;
    writer.m_cutPerPass = 0.2;
    TapFile file;
    writer.m_file = &file;
    ASSERT_TRUE(writer.WritePocketGcode(paths.list));
    // The second entry has four leading blanks, one of them left over from the retract before it.
    EXPECT_EQ(file.Text(),
              "   G0  X0.0000 Y0.0000 \r\n"
              "   G1  Z-0.2000 F50.00 \r\n"
              "   F200.00 \r\n"
              "   G01  X1.0000 Y0.0000 \r\n"
              "   G0  Z5.0000 \r\n"
              "    G0  X2.0000 Y0.0000 \r\n"
              "   G1  Z-0.2000 F50.00 \r\n"
              "   F200.00 \r\n"
              "   G01  X3.0000 Y0.0000 \r\n"
              "   G0  Z5.0000 \r\n ");
}

TEST_F(PocketToolpathTest, UnlinkedContoursRunAsOneCutAndNonFiniteEdgesAreLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    HandPaths paths;
    // An edge is dropped if either end is not finite. The first contour keeps only its line to X1,
    // and the second loses both edges because they share the infinite point, so X4 is never
    // reached.
    paths.Contour({{0, 0}, {1, 0}, {1, nan}});
    paths.Contour({{2, 0}, {3, std::numeric_limits<double>::infinity()}, {4, 0}});
    writer.m_safeZ = 5;
    writer.m_finalDepth = -0.2;
    writer.m_cutPerPass = 0.2;
    TapFile file;
    writer.m_file = &file;
    ASSERT_TRUE(writer.WritePocketGcode(paths.list));
    EXPECT_EQ(file.Text(),
              "   G0  X0.0000 Y0.0000 \r\n"
              "   G1  Z-0.2000 F50.00 \r\n"
              "   F200.00 \r\n"
              "   G01  X1.0000 Y0.0000 \r\n"
              "   G0  Z5.0000 \r\n ");
    EXPECT_EQ(file.Text().find("nan"), std::string::npos);
    EXPECT_EQ(file.Text().find("inf"), std::string::npos);
    EXPECT_FALSE(writer.WritePocketGcode(nullptr));
}

TEST_F(PocketToolpathTest, ArcsWithAbsoluteCentresAndDegenerateArcsLeftOut)
{
    HandPaths paths;
    // In order: a line, a half circle across only 0.005, a half circle from 1.005 to 3, and a line
    // up to Y1.
    paths.Bulged({{{0, 0}, 0}, {{1, 0}, 1}, {{1.005, 0}, 1}, {{3, 0}, 0}, {{3, 1}, 0}});
    writer.m_safeZ = 5;
    writer.m_finalDepth = -0.2;
    writer.m_cutPerPass = 0.2;
    TapFile file;
    writer.m_file = &file;
    ASSERT_TRUE(writer.WritePocketGcode(paths.list));
    const std::string& t = file.Text();
    // The 0.005 arc is no move; the half circle to X3 has its centre at X2.0025.
    EXPECT_EQ(Count(t, "   G0  "), 2);  // the entry and the retract
    const size_t arc = t.find(" X3.0000 Y0.0000 I2.0025 J0.0000 \r\n");
    ASSERT_NE(arc, std::string::npos) << t;
    // Either direction is accepted; the seven characters before the coordinates hold the arc code.
    EXPECT_TRUE(t.compare(arc - 7, 7, "   G02 ") == 0 || t.compare(arc - 7, 7, "   G03 ") == 0);
    EXPECT_EQ(Count(t, "   G02 ") + Count(t, "   G03 "), 1);
    const auto run = Run(file);
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    int arcs = 0;
    for (const auto& c : run.motion) arcs += c.name == "ARC_FEED";
    EXPECT_EQ(arcs, 1);
}

}  // namespace
