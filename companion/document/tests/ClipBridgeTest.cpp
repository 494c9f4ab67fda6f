/*
 * Checks how CClipBridge turns contours into ClipperLib integer paths and how point lists come
 * back as line contours. Coordinates are scaled by 65536 and truncated, curves are flattened in
 * steps, and a conversion fills paths, closedFlags and depths in the order the contours were
 * given. It also writes holeMark and container on the contours themselves, so one call can affect
 * what a later one leaves there. The fixture points g_pPlumoDoc at its own document because
 * PointsToLineContour adds its result to that document's drawing.
 */
#include "companion/document/ClipBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

namespace {

using zarn_test::kPi;
using zarn_test::Polygon;

// With its box, as contours in a drawing have it.
VCadContour* Square(double x0, double y0, double size)
{
    // The fifth point repeats the first, which gives four lines and a closed contour. Four points
    // alone would give three lines and an open one.
    VCadContour* c =
        Polygon({GLPoint(x0, y0), GLPoint(x0 + size, y0), GLPoint(x0 + size, y0 + size),
                 GLPoint(x0, y0 + size), GLPoint(x0, y0)});
    c->Rebuild(false);
    return c;
}

// Wraps one element in a new contour, which the caller must free or hand to Keep. Unlike Square it
// does not call Rebuild, so a test that needs the box calls that itself.
VCadContour* Single(VCadObject* e)
{
    auto* c = new VCadContour;
    c->AddObject(e, false, false);
    return c;
}

// Within one integer unit: the radius comes back from the stored points.
void ExpectIntPoint(const ClipperLib::IntPoint& got, const GLPoint& want, const char* what)
{
    // The expected point goes through the same scaling, so the tolerance is 1/65536 of a drawing
    // unit. Truncation can turn a tiny rounding error into a whole unit: 65535.9999 becomes 65535.
    EXPECT_NEAR(got.X, CClipBridge::ToIntPoint(want).X, 1) << what;
    EXPECT_NEAR(got.Y, CClipBridge::ToIntPoint(want).Y, 1) << what;
}

// Gives a test a current document and a fresh bridge. gtest builds a new fixture for each test, so
// paths and depths do not carry over, but g_pPlumoDoc and g_bPlumoMetric are globals and have to
// be put back by hand.
class ZarnClipBridge : public testing::Test {
protected:
    void SetUp() override
    {
        g_pPlumoDoc = &m_doc;
        m_doc.m_Drawing.ClearSearchDatabases();
    }
    void TearDown() override
    {
        for (VCadContour* c : m_loose) delete c;
        g_pPlumoDoc = nullptr;
        // Tests that switch to non-metric units may end without switching back, and both the
        // circle steps and the closing tolerance depend on this flag.
        g_bPlumoMetric = true;
    }
    // Contours the test owns, outside any drawing.
    VCadContour* Keep(VCadContour* c)
    {
        m_loose.push_back(c);
        return c;
    }

    CPlumoDoc m_doc;
    CClipBridge m_bridge;
    // Freed in TearDown, so the contours go even when a failed ASSERT ends the test early.
    std::vector<VCadContour*> m_loose;
};

// One drawing unit is 65536 integer units: 1.5 * 65536 = 98304 and -2.25 * 65536 = -147456.
// Fractions are cut off on both sides of zero, so -0.00001, which scales to about -0.66, gives 0
// and not -1. The last row shows that a point's third and fourth coordinates do not change the
// result.
TEST(ZarnClipBridgePoint, TruncatesTowardZero)
{
    struct Case {
        GLPoint p;
        long long x, y;
    } cases[] = {
        {GLPoint(1.5, -2.25), 98304, -147456},
        {GLPoint(1e-6, 0.0), 0, 0},
        {GLPoint(-0.00001, 0.0), 0, 0},
        {GLPoint(-1.00001, 2.00001), -65536, 131072},
        {GLPoint(3.0, 4.0, 7.0, 9.0), 196608, 262144},
    };
    for (const Case& c : cases) {
        const ClipperLib::IntPoint q = CClipBridge::ToIntPoint(c.p);
        EXPECT_EQ(q.X, c.x) << c.p.x;
        EXPECT_EQ(q.Y, c.y) << c.p.y;
    }
    // Both values are whole numbers of integer units, so the way back loses nothing.
    const std::vector<GLPoint> back = PathToPoints({ClipperLib::IntPoint(98304, -147456)});
    ASSERT_EQ(back.size(), 1u);
    zarn_test::ExpectPoint(back[0], 1.5, -2.25, "back");
}

TEST_F(ZarnClipBridge, CirclesStepByLengthWithinClamps)
{
    struct Case {
        bool metric;
        double radius;
        size_t points;
        double step;
    } cases[] = {
        {true, 10.0, 63, 0.1},  {true, 0.001, 101, 2.0 * kPi * 0.001 / 0.1},
        {false, 10.0, 63, 0.1}, {false, 0.001, 63, 0.1},
        {true, 0.0, 629, 0.01},
    };
    for (const Case& c : cases) {
        g_bPlumoMetric = c.metric;
        VCadObject e;
        e.SetCircle(GLPoint(2.0, 3.0), c.radius);
        ClipperLib::Path path;
        m_bridge.FlattenCircle(&e, path);
        ASSERT_EQ(path.size(), c.points) << c.radius;
        // Points start at angle 0, the rightmost one, and run counter-clockwise: for radius 10 the
        // second is about (11.95, 4.0).
        double a = 0.0;
        for (size_t i = 0; i < path.size(); ++i, a += c.step)
            ExpectIntPoint(path[i],
                           GLPoint(2.0 + c.radius * std::cos(a), 3.0 + c.radius * std::sin(a)),
                           "circle point");
    }
}

// A quarter turn is about 1.571 radians, so steps of 0.1 give 16 points, at 0 to 1.5, and the
// arc's end is added as the 17th. Without that point the path would stop about 0.07 radians short
// and leave a gap before the next element.
TEST_F(ZarnClipBridge, QuarterArcsEndExactlyOnTheirEnd)
{
    struct Case {
        GLPoint start, end;
        bool ccw;
        double a0, dir;
    } cases[] = {
        {GLPoint(10.0, 0.0), GLPoint(0.0, 10.0), true, 0.0, 1.0},
        {GLPoint(0.0, 10.0), GLPoint(10.0, 0.0), false, kPi / 2, -1.0},
    };
    for (const Case& c : cases) {
        VCadObject e;
        e.SetArc(c.start, GLPoint(), c.end, kPi / 2, c.ccw);
        ClipperLib::Path path;
        m_bridge.FlattenArc(&e, path);
        ASSERT_EQ(path.size(), 17u) << c.ccw;
        for (size_t i = 0; i < 16; ++i) {
            // A clockwise arc counts the angle down from its start, so the second row runs from
            // pi/2 toward 0.
            const double a = c.a0 + c.dir * 0.1 * static_cast<double>(i);
            ExpectIntPoint(path[i], GLPoint(10.0 * std::cos(a), 10.0 * std::sin(a)), "arc step");
        }
        const double a1 = c.a0 + c.dir * kPi / 2;
        ExpectIntPoint(path[16], GLPoint(10.0 * std::cos(a1), 10.0 * std::sin(a1)), "arc end");
    }
}

TEST_F(ZarnClipBridge, ElementKindsInOnePath)
{
    // Lines repeat their shared joints; a Bezier gives no point for its own start.
    VCadContour* lines = Keep(Square(0.0, 0.0, 4.0));
    // Seven controls make two cubic segments that share the joint (4, 0).
    auto* bezier = new VCadObject;
    bezier->SetBezier({GLPoint(0.0, 0.0), GLPoint(1.0, 2.0), GLPoint(3.0, 2.0), GLPoint(4.0, 0.0),
                       GLPoint(5.0, -2.0), GLPoint(7.0, -2.0), GLPoint(8.0, 0.0)});
    VCadContour* curve = Keep(Single(bezier));
    // The conversion yields no points for a polyline element. Its contour still takes up an empty
    // path, which keeps path indexes in step with the contours passed in.
    auto* odd = new VCadObject;
    odd->SetPolyline({GLPoint(0.0, 0.0), GLPoint(1.0, 1.0)});
    VCadContour* other = Keep(Single(odd));

    ASSERT_EQ(m_bridge.ContoursToPaths({lines, curve, other}), 3);
    ASSERT_EQ(m_bridge.paths[0].size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
        // Each line writes both of its ends, so four lines give eight points and point 2i + 1
        // equals point 2i + 2. The modulo pairs the last point, 7, with point 0.
        const ClipperLib::IntPoint& end = m_bridge.paths[0][2 * i + 1];
        const ClipperLib::IntPoint& next = m_bridge.paths[0][(2 * i + 2) % 8];
        EXPECT_TRUE(end == next) << i;
    }
    const ClipperLib::Path& b = m_bridge.paths[1];
    ASSERT_GT(b.size(), 4u);
    EXPECT_FALSE(b.front() == CClipBridge::ToIntPoint(GLPoint(0.0, 0.0)));
    ExpectIntPoint(b.back(), GLPoint(8.0, 0.0), "bezier end");
    bool passesJoint = false;
    for (const ClipperLib::IntPoint& p : b)
        passesJoint = passesJoint || p == CClipBridge::ToIntPoint(GLPoint(4.0, 0.0));
    EXPECT_TRUE(passesJoint);
    EXPECT_TRUE(m_bridge.paths[2].empty());
    EXPECT_EQ(m_bridge.closedFlags, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(m_bridge.largestIndex, 1);

    std::vector<GLPoint> out{GLPoint(9.0, 9.0)};
    // Index 3 is one past the last path, and out keeps its single point rather than being cleared.
    m_bridge.GetPathPoints(out, 3);
    ASSERT_EQ(out.size(), 1u);
    // A valid index replaces the old content: 8 points, not 9.
    m_bridge.GetPathPoints(out, 0);
    ASSERT_EQ(out.size(), 8u);
    zarn_test::ExpectPoint(out[2], 4.0, 0.0, "path point");

    // An empty list still clears the results of the conversion before it.
    EXPECT_EQ(m_bridge.ContoursToPaths({}), 0);
    EXPECT_TRUE(m_bridge.paths.empty());
    EXPECT_TRUE(m_bridge.closedFlags.empty());
}

TEST_F(ZarnClipBridge, LinesBeforeACurveFlattenAsInContoursOfTheirOwn)
{
    // A chain that starts with lines and turns into a curve later: its path
    // is each part's path in turn, and its box is the whole path's, so a
    // square inside the curve's bulge only nests in it.
    const std::vector<GLPoint> controls{GLPoint(8.0, 0.0),  GLPoint(9.0, 6.0),
                                        GLPoint(15.0, 6.0), GLPoint(16.0, 0.0)};
    auto* line1 = new VCadObject;
    line1->SetLine(GLPoint(0.0, 0.0), GLPoint(4.0, -1.0));
    auto* line2 = new VCadObject;
    line2->SetLine(GLPoint(4.0, -1.0), GLPoint(8.0, 0.0));
    auto* bezier = new VCadObject;
    bezier->SetBezier(controls);
    auto* mixed = Keep(new VCadContour);
    for (VCadObject* e : {line1, line2, bezier}) mixed->AppendObject(e);
    mixed->Rebuild(false);
    auto* alone = new VCadObject;
    alone->SetBezier(controls);
    VCadContour* curve = Keep(Single(alone));
    // The curve peaks at (12, 4.5), so the square from (11, 2) to (12, 3) lies under it, within
    // both the mixed contour and the lone curve.
    VCadContour* inside = Keep(Square(11.0, 2.0, 1.0));

    ASSERT_EQ(m_bridge.ContoursToPaths({mixed, curve, inside}), 3);
    ClipperLib::Path want;
    for (const GLPoint& p : {GLPoint(0.0, 0.0), GLPoint(4.0, -1.0), GLPoint(4.0, -1.0),
                             GLPoint(8.0, 0.0)})
        want.push_back(CClipBridge::ToIntPoint(p));
    // Since the curve gives no point for its own start, the (8, 0) in the mixed path comes from
    // the second line's end, and the lone curve's path can follow it unchanged.
    want.insert(want.end(), m_bridge.paths[1].begin(), m_bridge.paths[1].end());
    EXPECT_EQ(m_bridge.paths[0], want);
    // The square is held by both other contours, hence 2. Those two run along the same curve and
    // do not count as nested in each other.
    EXPECT_EQ(m_bridge.depths, (std::vector<int>{0, 0, 2}));
}

// Depth is the number of contours around a contour: island (10 to 20) lies in hole (5 to 25) and
// in outer (0 to 30), so it gets 2. Results follow the input positions, not the nesting order.
TEST_F(ZarnClipBridge, NestingDepthsAndContainers)
{
    VCadContour* outer = Keep(Square(0.0, 0.0, 30.0));
    VCadContour* hole = Keep(Square(5.0, 5.0, 20.0));
    VCadContour* island = Keep(Square(10.0, 10.0, 10.0));
    VCadContour* apart = Keep(Square(50.0, 0.0, 5.0));

    ASSERT_EQ(m_bridge.ContoursToPaths({island, outer, apart, hole}), 4);
    EXPECT_EQ(m_bridge.depths, (std::vector<int>{2, 0, 0, 1}));
    // All four paths have eight points, so outer is picked by its extent and not by its point
    // count.
    EXPECT_EQ(m_bridge.largestIndex, 1);
    EXPECT_EQ(outer->holeMark, 0);
    EXPECT_EQ(hole->holeMark, 1);
    EXPECT_EQ(island->holeMark, 2);
    EXPECT_EQ(apart->holeMark, 0);
    EXPECT_EQ(hole->container, outer);
    EXPECT_EQ(island->container, hole);  // the last one found in set order
    EXPECT_EQ(outer->container, nullptr);

    // Three lines along the square's border: every probe point is on it.
    VCadContour* border = Keep(
        Polygon({GLPoint(50.0, 0.0), GLPoint(55.0, 0.0), GLPoint(55.0, 5.0), GLPoint(50.0, 5.0)}));
    ASSERT_EQ(m_bridge.ContoursToPaths({apart, border}), 2);
    // A point on the border does not count as inside, so neither contour nests in the other
    // although they share three sides.
    EXPECT_EQ(m_bridge.depths, (std::vector<int>{0, 0}));
    EXPECT_EQ(m_bridge.closedFlags, (std::vector<bool>{true, false}));
}

// A circle flattens straight into its own path when its step's table is at
// hand, and through the scratch path otherwise: the same points and the same
// box either way, so a contour starting just inside the circle's rightmost
// point nests in it both times.
TEST_F(ZarnClipBridge, CirclesGiveTheSamePathsWithOrWithoutTheirTable)
{
    auto circle = [this](double x, double y, double r) {
        auto* e = new VCadObject;
        e->SetCircle(GLPoint(x, y), r);
        VCadContour* c = Keep(Single(e));
        c->Rebuild(false);
        return c;
    };
    VCadContour* tiny = circle(40.0, 3.0, 0.001);  // a step of its own
    VCadContour* big = circle(2.0, 3.0, 10.0);
    // The square starts at (11.99, 2.999), just left of the circle's rightmost point (12, 3), so a
    // path or box that fell slightly short there would lose the nesting.
    VCadContour* inside = Keep(Square(11.99, 2.999, 0.001));

    ASSERT_EQ(m_bridge.ContoursToPaths({tiny, big, inside}), 3);  // big finds tiny's table
    // A copy, because the next conversion overwrites paths.
    const ClipperLib::Paths scratch = m_bridge.paths;
    EXPECT_EQ(m_bridge.depths, (std::vector<int>{0, 0, 1}));
    ASSERT_EQ(m_bridge.ContoursToPaths({big, inside}), 2);  // now big's own
    EXPECT_EQ(m_bridge.paths[0], scratch[1]);
    EXPECT_EQ(m_bridge.paths[1], scratch[2]);
    EXPECT_EQ(m_bridge.depths, (std::vector<int>{0, 1}));
    EXPECT_EQ(inside->container, big);

    // The largest X must match exactly, with no tolerance: the centre's 2 plus the radius 10 gives
    // 12.
    ClipperLib::cInt right = scratch[1][0].X;
    for (const ClipperLib::IntPoint& p : scratch[1]) right = std::max(right, p.X);
    EXPECT_EQ(right, CClipBridge::ToIntPoint(GLPoint(12.0, 3.0)).X);
}

// ContoursToPaths sets container where it finds one and leaves the old pointer where it finds
// none, while holeMark is brought up to date either way. After it, a holeMark of 0 can therefore
// stand beside a container from an earlier call. SelectionToPaths clears such leftovers.
TEST_F(ZarnClipBridge, OnlySelectionConversionResetsContainers)
{
    VCadContour* outer = Keep(Square(0.0, 0.0, 30.0));
    VCadContour* hole = Keep(Square(5.0, 5.0, 20.0));
    VCadContour* island = Keep(Square(10.0, 10.0, 10.0));
    m_bridge.ContoursToPaths({outer, hole, island});
    ASSERT_EQ(island->container, hole);

    m_bridge.ContoursToPaths({island, outer});
    EXPECT_EQ(island->container, outer);
    m_bridge.ContoursToPaths({island});
    EXPECT_EQ(island->container, outer);
    EXPECT_EQ(island->holeMark, 0);

    m_bridge.ContoursToPaths({outer, hole, island});
    EXPECT_EQ(m_bridge.SelectionToPaths(std::list<VCadContour*>{hole, island, outer}), 3);
    EXPECT_EQ(m_bridge.depths, (std::vector<int>{1, 2, 0}));
    // The call before set hole's container to outer. As outer is not in this selection, the
    // pointer goes back to null.
    m_bridge.SelectionToPaths({island, hole});
    EXPECT_EQ(island->container, hole);
    EXPECT_EQ(hole->container, nullptr);
    EXPECT_EQ(hole->holeMark, 0);
}

// Asking for a closed contour adds a line from the last point to the first, so three points give
// three lines, or two if left open. No closing line is added when the last point already equals
// the first, and a single point makes no contour at all.
TEST_F(ZarnClipBridge, PointsBecomeALineContourInTheDrawing)
{
    struct Case {
        std::vector<GLPoint> points;
        bool closed;
        int lines;
    } cases[] = {
        {{GLPoint(0.0, 0.0), GLPoint(1.0, 0.0), GLPoint(1.0, 1.0)}, true, 3},
        {{GLPoint(0.0, 0.0), GLPoint(1.0, 0.0), GLPoint(1.0, 1.0)}, false, 2},
        {{GLPoint(0.0, 0.0), GLPoint(1.0, 0.0), GLPoint(0.0, 0.0)}, true, 2},
        {{GLPoint(0.0, 0.0)}, true, 0},
    };
    CDrawing& drawing = m_doc.m_Drawing;
    for (const Case& c : cases) {
        // New contours go to the end of the drawing, so the old count is the index of the next
        // one.
        const int before = drawing.GetContourCount();
        m_bridge.PointsToLineContour(c.points, nullptr, c.closed);
        if (c.lines == 0) {
            EXPECT_EQ(drawing.GetContourCount(), before);
            continue;
        }
        ASSERT_EQ(drawing.GetContourCount(), before + 1);
        const VCadContour* made = drawing.GetContour(before);
        ASSERT_EQ(made->GetCount(), c.lines);
        for (int i = 0; i < made->GetCount(); ++i)
            EXPECT_EQ(made->GetObject(i)->kind, VCadObject::line);
        EXPECT_EQ(made->IsClosed(), c.closed);
        EXPECT_EQ(made->selection, 1);
        EXPECT_TRUE(made->filed);
        EXPECT_EQ(made->drawing, &drawing);
        EXPECT_DOUBLE_EQ(made->box.max.x, 1.0);
    }
}

// The third row's first line runs from (0, 0) to (0, 0), which closes the chain at once and leaves
// one line. In the fourth row (0, 0.001) is near the start but not equal to it, so the chain goes
// on to (0, 0) and has four lines.
TEST_F(ZarnClipBridge, LineChainTakesNothingOnceClosedOnItsStart)
{
    // The chain joins line by line as a contour joins elements: back on its
    // start exactly, it is closed, and the lines after that and any closing
    // line are left out.
    struct Case {
        std::vector<GLPoint> points;
        bool closed;
        int lines;
    } cases[] = {
        {{GLPoint(0, 0), GLPoint(1, 0), GLPoint(1, 1), GLPoint(0, 0), GLPoint(2, 2)}, false, 3},
        {{GLPoint(0, 0), GLPoint(1, 0), GLPoint(1, 1), GLPoint(0, 0), GLPoint(2, 2)}, true, 3},
        {{GLPoint(0, 0), GLPoint(0, 0), GLPoint(1, 0), GLPoint(1, 1)}, true, 1},
        {{GLPoint(0, 0), GLPoint(1, 0), GLPoint(1, 1), GLPoint(0, 0.001), GLPoint(0, 0)}, true, 4},
    };
    CDrawing& drawing = m_doc.m_Drawing;
    for (const Case& c : cases) {
        const int before = drawing.GetContourCount();
        m_bridge.PointsToLineContour(c.points, nullptr, c.closed);
        ASSERT_EQ(drawing.GetContourCount(), before + 1);
        const VCadContour* made = drawing.GetContour(before);
        ASSERT_EQ(made->GetCount(), c.lines);
        // True for the first row as well, where closed was false: IsClosed looks at where the
        // chain ends, not at what was asked for.
        EXPECT_TRUE(made->IsClosed());
        for (int i = 0; i < made->GetCount(); ++i) {
            const VCadObject* e = made->GetObject(i);
            EXPECT_EQ(e->GetFirstPoint(), c.points[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(e->GetLastPoint(), c.points[static_cast<size_t>(i) + 1]) << i;
            EXPECT_EQ(e->box.max.x, std::max(c.points[i].x, c.points[i + 1].x)) << i;
            EXPECT_EQ(e->nodes.size(), 5u) << i;
            EXPECT_EQ(e->contourIndex, before) << i;
        }
        EXPECT_TRUE(made->filed);
    }
}

TEST_F(ZarnClipBridge, LineContourJoinsTheGroup)
{
    VCadGroup group;
    m_bridge.PointsToLineContour({GLPoint(0.0, 0.0), GLPoint(2.0, 0.0)}, &group, false);
    ASSERT_EQ(m_doc.m_Drawing.GetContourCount(), 1);
    VCadContour* made = m_doc.m_Drawing.GetContour(0);
    EXPECT_EQ(group.selected, 1);
    EXPECT_EQ(group.contours, (std::vector<VCadContour*>{made}));
    EXPECT_EQ(made->groups, (std::vector<VCadGroup*>{&group}));
    // The contour points back at the group, which lives on this test's stack, while the drawing
    // belongs to the fixture and outlives it. The contour has to go before the group does.
    m_doc.m_Drawing.DeleteAll();
    group.contours.clear();

    // Without a document nothing is made (and nothing leaks).
    g_pPlumoDoc = nullptr;
    m_bridge.PointsToLineContour({GLPoint(0.0, 0.0), GLPoint(2.0, 0.0)}, nullptr, true);
    EXPECT_EQ(m_doc.m_Drawing.GetContourCount(), 0);
}

// The rows bracket the tolerance: it lies between 0.005 and 0.02 in metric units and between
// 0.0003 and 0.0005 otherwise. The gap is the distance from the last point back to the start at
// (0, 0).
TEST_F(ZarnClipBridge, ClosednessToleranceFollowsTheUnits)
{
    struct Case {
        bool metric;
        double gap;
        bool closed;
    } cases[] = {
        {true, 0.005, true},
        {true, 0.02, false},
        {false, 0.0003, true},
        {false, 0.0005, false},
    };
    for (const Case& c : cases) {
        g_bPlumoMetric = c.metric;
        std::unique_ptr<VCadContour> open(Polygon(
            {GLPoint(0.0, 0.0), GLPoint(1.0, 0.0), GLPoint(1.0, 1.0), GLPoint(c.gap, 0.0)}));
        EXPECT_EQ(open->IsClosed(), c.closed) << c.metric << " " << c.gap;
    }
    g_bPlumoMetric = true;
    // A contour without elements has no ends to compare and counts as open.
    EXPECT_FALSE(VCadContour().IsClosed());
    std::unique_ptr<VCadContour> line(zarn_test::Line(0.0, 0.0, 1.0, 0.0));
    EXPECT_FALSE(line->IsClosed());
}

}  // namespace
