// The drawing tools' element: the clicks each kind takes, and the finishers
// that turn them into arcs, circles, boxes and spirals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/core/Prompt.h"

namespace {

using zarn_test::ExpectPoint;
using zarn_test::kPi;

// Gives each test a fresh document behind replaced services. Elements under test are locals that
// Feed drives click by click; finishers for boxes and spirals put their contour in the document's
// drawing, so those tests read the result through Drawing(), while arcs and circles are read from
// the element itself.
class ZarnToolPoints : public testing::Test {
protected:
    void SetUp() override
    {
        // Fixes the pixel size, so tolerances given in pixels become known distances: six pixels
        // are 0.6 units. A click at (0.3, 0.3) is 0.42 from the origin and closes a curve begun
        // there; one at (0.7, 0) does not.
        GetPlumoServices().UnitsPerPixel = [] { return 0.1; };
        doc = std::make_unique<CPlumoDoc>();
        doc->OnNewDocument();
    }
    void TearDown() override
    {
        // The document goes first, so whatever it does on destruction still meets the services it
        // was created with. The unit flag is a global that the cases switch, so it has to be put
        // back or later tests would run in inches.
        doc.reset();
        GetPlumoServices() = PlumoServices{};
        g_bPlumoMetric = true;
    }
    // A tool element of the kind fed the clicks; the results in order.
    std::vector<int> Feed(VCadObject& e, int kind, const std::vector<GLPoint>& clicks)
    {
        // The reset selects the kind and must come before the first click, since the answers
        // depend on it. In the tables below 2 asks for another click, 0 hands the element to its
        // finisher, 3 ends a Bezier, and 1 ends or refuses without a finished shape, as the ruler
        // does on an ordinary second click.
        e.Reset(kind);
        std::vector<int> results;
        for (const GLPoint& p : clicks) results.push_back(e.AddToolPoint(p, false));
        return results;
    }
    CDrawing& Drawing() { return doc->m_Drawing; }
    std::unique_ptr<CPlumoDoc> doc;
};

TEST_F(ZarnToolPoints, EachKindAnswersItsClicks)
{
    struct Case {
        const char* what;
        int kind;
        bool metric;
        std::vector<GLPoint> clicks;
        std::vector<int> results;
        // Whether a refused click leaves a point depends on the kind: a line drops back to 1, a
        // box keeps 2. A Bezier counts control points, one plus three for each segment, so four
        // clicks give 1 + 3 * 3 = 10 and two distinct clicks give 4.
        int pointsAfter;
    };
    // The paired rows fix the coincidence distance for each unit: 0.005 counts as the same point
    // in millimetres but not in inches, where 0.0003 still does.
    const Case cases[] = {
        {"line", VCadObject::line, true, {{0, 0}, {3, 4}}, {2, 0}, 2},
        {"line on its start, mm", VCadObject::line, true, {{0, 0}, {0.005, 0}}, {2, 1}, 1},
        {"line 0.005 away, inch", VCadObject::line, false, {{0, 0}, {0.005, 0}}, {2, 0}, 2},
        {"line 0.0003 away, inch", VCadObject::line, false, {{0, 0}, {0.0003, 0}}, {2, 1}, 1},
        {"ruler", VCadObject::ruler, true, {{0, 0}, {5, 0}}, {2, 1}, 2},
        {"arc", VCadObject::arcKind, true, {{1, 0}, {0, 1}, {0.7071, 0.7071}}, {2, 2, 0}, 3},
        {"arc third on its end",
         VCadObject::arcKind,
         true,
         {{1, 0}, {0, 1}, {0, 1.005}},
         {2, 2, 1},
         2},
        {"arc through collinear points",
         VCadObject::arcKind,
         true,
         {{0, 0}, {2, 0}, {1, 0}},
         {2, 2, 1},
         2},
        {"3-point circle", VCadObject::circle3Point, true, {{0, 0}, {2, 0}, {1, 1}}, {2, 2, 0}, 3},
        {"3-point circle second on first",
         VCadObject::circle3Point,
         true,
         {{0, 0}, {0.005, 0}},
         {2, 1},
         2},
        {"box", VCadObject::boxKind, true, {{5, 1}, {1, 4}}, {2, 0}, 2},
        {"box on its first corner", VCadObject::boxKind, true, {{5, 1}, {5.005, 1}}, {2, 1}, 2},
        {"box 0.005 away, inch", VCadObject::boxKind, false, {{5, 1}, {5.005, 1}}, {2, 0}, 2},
        {"centre circle", VCadObject::circleCentre, true, {{0, 0}, {1, 0}}, {2, 0}, 2},
        {"spiral", VCadObject::spiral, true, {{0, 0}, {1, 0}}, {2, 0}, 2},
        {"vine", VCadObject::vine, true, {{0, 0}, {1, 0}}, {2, 0}, 2},
        // Six pixels of 0.1 close the curve; the points are its control points.
        {"Bezier closed within 6 pixels",
         VCadObject::bezier,
         true,
         {{0, 0}, {5, 0}, {5, 5}, {0.3, 0.3}},
         {2, 2, 2, 3},
         10},
        {"Bezier just outside 6 pixels",
         VCadObject::bezier,
         true,
         {{0, 0}, {5, 0}, {5, 5}, {0.7, 0}},
         {2, 2, 2, 2},
         10},
        {"Bezier ended by a repeated click",
         VCadObject::bezier,
         true,
         {{0, 0}, {5, 0}, {5.005, 0}},
         {2, 2, 3},
         4},
        {"no tool", VCadObject::none, true, {{0, 0}, {1, 0}}, {2, 2}, 0},
    };
    for (const Case& k : cases) {
        // Set before the clicks are fed, because the same coordinates are accepted or refused
        // according to the unit.
        g_bPlumoMetric = k.metric;
        VCadObject e;
        EXPECT_EQ(Feed(e, k.kind, k.clicks), k.results) << k.what;
        EXPECT_EQ(e.GetPointCount(), k.pointsAfter) << k.what;
        // The last click is remembered even when it was refused as a point. Beziers are left out
        // because a closing click is replaced by the first point, and the kind none because it
        // takes no points.
        if (k.kind != VCadObject::none && k.kind != VCadObject::bezier)
            EXPECT_EQ(e.lastToolPoint.point, k.clicks.back()) << k.what << ": the last click";
    }
}

TEST_F(ZarnToolPoints, ClosedBezierEndsOnItsFirstPoint)
{
    VCadObject e;
    // The last click lies within the closing distance of the first, so it is pulled onto (0, 0)
    // instead of leaving a gap of 0.42.
    Feed(e, VCadObject::bezier, {{0, 0}, {5, 0}, {5, 5}, {0.3, 0.3}});
    EXPECT_EQ(e.GetLastPoint(), GLPoint(0, 0));
    EXPECT_EQ(e.lastToolPoint.point, GLPoint(0, 0));
    // Clicked points sit at every third control point, with the handles between them: index 3 is
    // the second click, 6 the third and 9 the closing one.
    EXPECT_EQ(e.GetPoint(3), GLPoint(5, 0));
    EXPECT_EQ(e.GetPoint(6), GLPoint(5, 5));
}

TEST_F(ZarnToolPoints, ArcsTurnTheWayTheThirdClickShows)
{
    struct Case {
        GLPoint through;
        bool ccw;
        double sweep;
    };
    // Both cases run from (1, 0) to (0, 1) on the unit circle. A third click between them gives
    // the counter-clockwise quarter; one on the opposite side gives the clockwise way round, the
    // remaining three quarters or 1.5 pi.
    const Case cases[] = {{{0.7071, 0.7071}, true, kPi / 2},
                          {{-0.7071, -0.7071}, false, 1.5 * kPi}};
    for (const Case& k : cases) {
        VCadObject e;
        ASSERT_EQ(Feed(e, VCadObject::arcKind, {{1, 0}, {0, 1}, k.through}).back(), 0);
        e.FinishArc();
        EXPECT_EQ(e.arc.ccw, k.ccw) << k.through.x;
        EXPECT_NEAR(e.arc.sweep, k.sweep, 1e-4) << k.through.x;
        // Finishing reorders the points: the clicks were start, end and a point passed through,
        // while a finished arc holds start, centre, end.
        ASSERT_EQ(e.GetPointCount(), 3);
        ExpectPoint(e.GetPoint(0), 1, 0, "start");
        // The looser tolerance is needed because 0.7071 is rounded, which moves the solved centre
        // about 0.00002 off the origin.
        ExpectPoint(e.GetPoint(1), 0, 0, "centre", 1e-4);
        ExpectPoint(e.GetPoint(2), 0, 1, "end");
    }
}

TEST_F(ZarnToolPoints, CirclesFromThreePointsOrCentreAndRim)
{
    VCadObject e;
    // These points lie on the circle of radius 1 about (1, 0). A finished circle is stored like an
    // arc whose start and end are both the rim point at angle 0, here (2, 0).
    Feed(e, VCadObject::circle3Point, {{0, 0}, {2, 0}, {1, 1}});
    ASSERT_TRUE(e.FinishThreePointCircle());
    EXPECT_EQ(e.kind, VCadObject::circle);
    EXPECT_NEAR(e.arc.radius, 1.0, 1e-6);
    EXPECT_NEAR(e.arc.sweep, 2 * kPi, 1e-12);
    EXPECT_TRUE(e.arc.ccw);
    ExpectPoint(e.GetPoint(0), 2, 0, "rim", 1e-6);
    ExpectPoint(e.GetPoint(1), 1, 0, "centre", 1e-6);
    ExpectPoint(e.GetPoint(2), 2, 0, "rim again", 1e-6);

    // An arc refuses collinear points at the third click, but a three-point circle accepts the
    // click and only its finisher reports failure. The kind and the clicks must then stay as they
    // were.
    VCadObject flat;
    Feed(flat, VCadObject::circle3Point, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(flat.FinishThreePointCircle());
    EXPECT_EQ(flat.kind, VCadObject::circle3Point);
    EXPECT_EQ(flat.GetPoint(2), GLPoint(2, 0));

    VCadObject centred;
    // The second click is 3 across and 4 up from the centre, so the radius is 5. The stored rim
    // point is the centre plus the radius in x, (7, 3), and not the click itself.
    Feed(centred, VCadObject::circleCentre, {{2, 3}, {5, 7}});
    centred.FinishCentreCircle();
    EXPECT_EQ(centred.kind, VCadObject::circle);
    EXPECT_DOUBLE_EQ(centred.arc.radius, 5.0);
    EXPECT_EQ(centred.arc.centre, GLPoint(2, 3));
    EXPECT_EQ(centred.GetPoint(0), GLPoint(7, 3));
    EXPECT_EQ(centred.GetPoint(1), GLPoint(2, 3));
    EXPECT_EQ(centred.GetPoint(2), GLPoint(7, 3));
}

TEST_F(ZarnToolPoints, CentresAreSolvedInSinglePrecision)
{
    VCadObject e;
    Feed(e, VCadObject::circle3Point, {{0.1, 0.1}, {2.1, 0.1}, {1.1, 1.1}});
    ASSERT_TRUE(e.FinishThreePointCircle());
    const GLPoint c = e.arc.centre;
    // A value that survives the trip through float unchanged has no more than single precision in
    // it.
    EXPECT_EQ(static_cast<double>(static_cast<float>(c.x)), c.x);
    EXPECT_EQ(static_cast<double>(static_cast<float>(c.y)), c.y);
    // No float equals the double 1.1, so this fails if the centre is ever solved in double
    // precision and comes out exact. The bounds below leave room for a few float roundings.
    EXPECT_NE(c.x, 1.1);
    EXPECT_NEAR(c.x, 1.1, 1e-5);
    EXPECT_NEAR(c.y, 0.1, 1e-5);
}

TEST_F(ZarnToolPoints, BoxBecomesAFourLineContour)
{
    VCadObject e;
    // The corners are clicked lower right, then upper left, so the finisher has to sort them into
    // minimum and maximum before it builds the lines.
    Feed(e, VCadObject::boxKind, {{5, 1}, {1, 4}});
    e.FinishBox();
    ASSERT_EQ(Drawing().GetContourCount(), 1);
    const VCadContour* c = Drawing().GetContour(0);
    ASSERT_EQ(c->GetCount(), 4);
    // Counter-clockwise from the lower left corner. The first corner is repeated so that corners[i
    // + 1] is also the end of the fourth line.
    const GLPoint corners[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c->GetObject(i)->kind, VCadObject::line) << i;
        EXPECT_EQ(c->GetObject(i)->GetFirstPoint(), corners[i]) << i;
        EXPECT_EQ(c->GetObject(i)->GetLastPoint(), corners[i + 1]) << i;
    }
    EXPECT_TRUE(c->IsClosed());
    // The box now lives in the drawing's contour, and the tool element is left empty.
    EXPECT_EQ(e.GetPointCount(), 0);
}

TEST_F(ZarnToolPoints, SpiralsGrowByQuartersOutToTheSecondClick)
{
    struct Case {
        const char* what;
        bool metric;
        // With ratio 2 and start radius 1 the quarters have radii 1, 2, 4, 8 and 16. Each is
        // struck from a centre moved back along the last radius so that they join smoothly: the
        // second is centred 1 from the start centre and ends at sqrt(1 + 4) = 2.24.
        double ratio, damping, initial;
        GLPoint outer;
        int arcs;          // -1: refused with the settings message
        bool endsOnClick;  // the closing arc's end lies on the second click
    };
    const Case cases[] = {
        // Ends at 1, 2.24, 5.39 and 10.4 from the centre; the fifth quarter
        // crosses 12 and is cut there.
        {"ratio 2 out to 12", true, 2.0, 0.0, 1.0, {0, 12}, 5, true},
        {"the same turned",
         true,
         2.0,
         0.0,
         1.0,
         {-12 / std::sqrt(2.0), 12 / std::sqrt(2.0)},
         5,
         true},
        {"the same from another centre", true, 2.0, 0.0, 1.0, {3, -8}, 5, true},
        // Damping settles the ratio: halving it after 10 quarters; cutting it
        // to a twentieth after 3, or 4 with the finer inch threshold.
        {"damped, mm", true, 2.0, 5.0, 1.0, {1000, 0}, 10, false},
        {"damped hard, mm", true, 2.0, 9.5, 1.0, {1000, 0}, 3, false},
        {"damped hard, inch", false, 2.0, 9.5, 1.0, {1000, 0}, 4, false},
        {"second click inside the start radius", true, 2.0, 0.0, 1.0, {0.5, 0}, 0, false},
        {"settings never filled", true, 0.0, 0.0, 0.0, {0, 12}, -1, false},
        {"ratio 1", true, 1.0, 0.0, 1.0, {0, 12}, -1, false},
        {"ratio below 1, damped", true, 0.9, 5.0, 1.0, {0, 12}, -1, false},
        {"start radius 0", true, 2.0, 0.0, 0.0, {0, 12}, -1, false},
    };
    for (const Case& k : cases) {
        g_bPlumoMetric = k.metric;
        // Created anew for each case, so the message count belongs to that case alone.
        platform::ScriptedPrompts prompts;
        // The settings are kept by the drawing and not by the tool element, so they must be in
        // place before FinishSpiral runs.
        Drawing().m_SpiralRatio = k.ratio;
        Drawing().m_SpiralDamping = k.damping;
        Drawing().m_SpiralInitial = k.initial;
        // Only one case moves the centre; from (3, 4) to (3, -8) is again 12, so it must give the
        // same five arcs.
        const GLPoint centre = k.outer == GLPoint(3, -8) ? GLPoint(3, 4) : GLPoint(0, 0);
        VCadObject e;
        Feed(e, VCadObject::spiral, {centre, k.outer});
        e.FinishSpiral();
        // Two different empty results: a click too close to the centre quietly makes nothing,
        // while unusable settings also give one message.
        if (k.arcs <= 0) {
            EXPECT_EQ(Drawing().GetContourCount(), 0) << k.what;
            EXPECT_EQ(prompts.Messages().size(), k.arcs < 0 ? 1u : 0u) << k.what;
            if (k.arcs < 0)
                EXPECT_EQ(prompts.LastText(),
                          "Spiral settings make no spiral: ratio must be above 1 and the start "
                          "radius above 0.")
                    << k.what;
            continue;
        }
        EXPECT_TRUE(prompts.Messages().empty()) << k.what;
        ASSERT_EQ(Drawing().GetContourCount(), 1) << k.what;
        const VCadContour* c = Drawing().GetContour(0);
        ASSERT_EQ(c->GetCount(), k.arcs) << k.what;
        for (int i = 0; i < c->GetCount(); ++i) {
            const VCadObject* a = c->GetObject(i);
            EXPECT_EQ(a->kind, VCadObject::arcKind) << k.what << i;
            EXPECT_TRUE(a->arc.ccw) << k.what << i;
            // Whole quarters turn exactly pi / 2; the one cut at the outer circle may turn less.
            EXPECT_LE(a->arc.sweep, kPi / 2 + 1e-12) << k.what << i;
            if (i > 0)
                EXPECT_TRUE(a->GetFirstPoint().IsNear(c->GetObject(i - 1)->GetLastPoint(), 0.01))
                    << k.what << i << ": quarters join";
        }
        EXPECT_NEAR(c->GetObject(0)->arc.radius, k.initial, 1e-12) << k.what;
        EXPECT_NEAR(c->GetObject(0)->GetFirstPoint().Distance2D(centre), k.initial, 1e-9) << k.what;
        // Reaching the right distance is not enough: the whole spiral is turned so that its end
        // falls on the click.
        if (k.endsOnClick) ExpectPoint(c->GetEndPoint(), k.outer.x, k.outer.y, k.what, 1e-6);
        // Later cases expect to find exactly one contour or none. The early continue can skip this
        // because nothing was added there.
        Drawing().DeleteAll();
    }
}

TEST_F(ZarnToolPoints, SpiralThatNeverLeavesTheCursorCircleIsBounded)
{
    // A ratio this close to 1 keeps every quarter near radius 1, inside 2.
    platform::ScriptedPrompts prompts;
    // Just above 1, so the settings are accepted, but even after 100000 quarters the radius has
    // grown by only about 0.0000001. Without a limit on the quarters the loop would not reach the
    // click's distance.
    Drawing().m_SpiralRatio = 1.0 + 1e-12;
    Drawing().m_SpiralInitial = 1.0;
    VCadObject e;
    Feed(e, VCadObject::spiral, {{0, 0}, {0, 2}});
    e.FinishSpiral();
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.LastText(), "The spiral was stopped at 100000 quarter turns.");
    // Stopping at the limit still keeps the arcs made so far; the message comes in addition to the
    // contour.
    ASSERT_EQ(Drawing().GetContourCount(), 1);
    EXPECT_EQ(Drawing().GetContour(0)->GetCount(), 100000);
}

}  // namespace
