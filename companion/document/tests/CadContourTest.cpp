/*
 * Checks how a contour takes in, joins and gives up elements, and what it works out from them:
 * length, points and normals at a fraction, outline points and winding. Elements are built on the
 * heap and handed over through AddObject, which looks for a matching end, or AppendObject, which
 * puts them last. From then on the tests delete contours and not the elements in them. Settings of
 * the host reach the code through hooks in GetPlumoServices() and the global g_bPlumoMetric. Both
 * outlive a test, so a test that sets a hook puts it back to null at its end.
 */
#include "companion/document/CadContour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

using zarn_test::Line;
using zarn_test::Polygon;

namespace {

VCadObject* NewLine(GLPoint a, GLPoint b)
{
    auto* e = new VCadObject;
    e->SetLine(a, b);
    return e;
}

// Lays 3 * segments + 1 points evenly along the straight way from one end to the other. Indices
// divisible by 3 are nodes and stay on that way; the control points between them are lifted by 1
// in y. One segment from (0, 0) to (10, 0) gives about (0, 0), (3.33, 1), (6.67, 1), (10, 0), and
// ten segments give 31 points.
VCadObject* NewBezier(GLPoint from, GLPoint to, int segments)
{
    std::vector<GLPoint> pts;
    for (int i = 0; i <= 3 * segments; ++i) {
        const double f = double(i) / (3 * segments);
        pts.emplace_back(from.x + (to.x - from.x) * f,
                         from.y + (to.y - from.y) * f + (i % 3 ? 1 : 0));
    }
    auto* e = new VCadObject;
    e->SetBezier(pts);
    return e;
}

// The back references must follow each insertion: an element put at the front shifts the indices
// of those behind it, so every slot is compared, not just the new one.
void ExpectOwned(const VCadContour& c, const char* what)
{
    EXPECT_TRUE(c.CheckOwnership()) << what;
    for (int i = 0; i < c.GetCount(); ++i) {
        EXPECT_EQ(c.GetObject(i)->elementIndex, i) << what;
        EXPECT_EQ(c.GetObject(i)->contourIndex, c.index) << what;
    }
}

TEST(ZarnCadContour, AddObjectJoinsAtTheEndItMeets)
{
    bool autoBezier = true;
    // The hook lambda captures nothing and can therefore reach only static data. The static
    // pointer gives it this run's local flag, which the loop below changes from case to case.
    static bool* option = nullptr;
    option = &autoBezier;
    GetPlumoServices().AutoBezier = [] { return *option; };
    struct Case {
        const char* what;
        std::function<VCadContour*()> contour;  // null: an empty contour
        std::function<VCadObject*()> element;
        bool noBack, noFront, bezierOption;
        // AddObject's return value is true for the first element of an empty contour and for a
        // Bezier absorbed into an existing one. It is false both when the element is stored
        // separately and when it is turned away, so it does not tell whether the element still
        // exists.
        bool result;
        int count;
        int at;         // where the element sits afterwards, -1 when it is gone
        GLPoint first;  // its first point there
    };
    // Runs from (9, 9) to (5, 0), so the two ends cannot be confused. In the cases below, a new
    // start at (5, 0) is "a", a new end there is "d", a new end at (9, 9) is "b" and a new start
    // there is "c".
    auto open = [] { return Line(9, 9, 5, 0); };
    auto closed = [] { return Polygon({{0, 0}, {4, 0}, {0, 0}}); };
    auto bezierEnd = [](int segments) {
        return [segments] {
            auto* c = new VCadContour;
            c->AddObject(NewBezier(GLPoint(0, 0), GLPoint(10, 0), segments), false, false);
            return c;
        };
    };
    const Case cases[] = {
        {"empty",
         nullptr,
         [] {
             return NewLine({0, 0}, {1, 0});
         },
         false,
         false,
         true,
         true,
         1,
         0,
         {0, 0}},
        {"a: appended",
         open,
         [] {
             return NewLine({5, 0}, {0, 0});
         },
         false,
         false,
         true,
         false,
         2,
         1,
         {5, 0}},
        {"d: reversed, appended",
         open,
         [] {
             // Its end meets the contour's end, so it has to be turned round before it can follow
             // on. That is why its first point afterwards is (5, 0) and no longer (0, 0).
             return NewLine({0, 0}, {5, 0});
         },
         false,
         false,
         true,
         false,
         2,
         1,
         {5, 0}},
        {"b: at the front",
         open,
         [] {
             return NewLine({0, 0}, {9, 9});
         },
         false,
         false,
         true,
         false,
         2,
         0,
         {0, 0}},
        {"c: reversed, at the front",
         open,
         [] {
             return NewLine({9, 9}, {0, 0});
         },
         false,
         false,
         true,
         false,
         2,
         0,
         {0, 0}},
        {"e: no match",
         open,
         [] {
             return NewLine({20, 20}, {30, 30});
         },
         false,
         false,
         true,
         false,
         2,
         1,
         {20, 20}},
        {"a refused by noBack",
         open,
         [] {
             // Same line as in case "a", with the join at the back forbidden. It still lands at
             // index 1 unreversed, now by the plain append that also serves elements matching
             // nothing.
             return NewLine({5, 0}, {0, 0});
         },
         true,
         false,
         true,
         false,
         2,
         1,
         {5, 0}},
        {"b refused by noFront",
         open,
         [] {
             // Would go to index 0 as in case "b". With the front forbidden it is appended
             // instead, keeping its own direction and leaving a gap before it.
             return NewLine({0, 0}, {9, 9});
         },
         false,
         true,
         true,
         false,
         2,
         1,
         {0, 0}},
        {"line on a closed contour",
         closed,
         [] {
             // The count of 2 is the closed contour's own two lines. The new one is not stored,
             // although its start meets the contour's end.
             return NewLine({0, 0}, {0, 5});
         },
         false,
         false,
         true,
         false,
         2,
         -1,
         {}},
        {"Bezier absorbed at the back",
         bezierEnd(1),
         [] {
             return NewBezier({10, 0}, {20, 0}, 1);
         },
         false,
         false,
         true,
         true,
         1,
         -1,
         {}},
        {"30 points at the back: separate",
         bezierEnd(10),
         [] {
             // The same Bezier as in the case before, but the one already at the back now has 31
             // points, so the two stay separate elements.
             return NewBezier({10, 0}, {20, 0}, 1);
         },
         false,
         false,
         true,
         false,
         2,
         1,
         {10, 0}},
        {"d has no 30-point limit",
         bezierEnd(10),
         [] {
             // Here the new curve's end meets the contour's end. It is absorbed in spite of the 31
             // points already there, giving 31 + 4 - 1 = 34.
             return NewBezier({20, 0}, {10, 0}, 1);
         },
         false,
         false,
         true,
         true,
         1,
         -1,
         {}},
        {"none at the front",
         bezierEnd(10),
         [] {
             return NewBezier({-10, 0}, {0, 0}, 1);
         },
         false,
         false,
         true,
         true,
         1,
         -1,
         {}},
        {"option off",
         bezierEnd(1),
         [] {
             return NewBezier({10, 0}, {20, 0}, 1);
         },
         false,
         false,
         false,
         false,
         2,
         1,
         {10, 0}},
    };
    for (const Case& k : cases) {
        autoBezier = k.bezierOption;
        VCadContour* c = k.contour ? k.contour() : new VCadContour;
        const int points = c->GetCount() ? c->GetObject(0)->GetPointCount() : 0;
        VCadObject* e = k.element();
        // Read before the call, because an absorbed or refused element is gone afterwards and e
        // must not be used again. The same holds for the count taken above, which absorption
        // changes.
        const int own = e->GetPointCount();
        EXPECT_EQ(c->AddObject(e, k.noBack, k.noFront), k.result) << k.what;
        ASSERT_EQ(c->GetCount(), k.count) << k.what;
        ExpectOwned(*c, k.what);
        if (k.at >= 0) {
            // Compares pointers: the contour stores the very object it was given, also when it
            // reversed it.
            ASSERT_EQ(c->GetObject(k.at), e) << k.what;
            EXPECT_EQ(e->GetFirstPoint(), k.first) << k.what;
            // Every case leaves the element with its box and key points.
            EXPECT_LE(e->box.min.x, e->box.max.x) << k.what;
            EXPECT_FALSE(e->nodes.empty()) << k.what;
        } else if (k.result) {
            // The joint is a point of both curves and is kept once, so two curves of 4 points make
            // one of 7.
            EXPECT_EQ(c->GetObject(0)->GetPointCount(), points + own - 1) << k.what << ": absorbed";
        }
        delete c;
    }
    // The hook reads a local of this test through the static pointer, so it has to go before that
    // local does.
    GetPlumoServices().AutoBezier = nullptr;
}

TEST(ZarnCadContour, AppendedRunsFollowInOrder)
{
    VCadContour c;
    c.AppendObject(NewLine(GLPoint(0, 0), GLPoint(1, 0)));
    VCadObject* run[] = {NewLine(GLPoint(1, 0), GLPoint(2, 0)),
                         NewLine(GLPoint(2, 0), GLPoint(2, 1)),
                         NewLine(GLPoint(2, 1), GLPoint(0, 0))};
    c.AppendObjects(run, 3);
    // A run of length 0 must leave the contour as it is, which the count of 4 below confirms.
    c.AppendObjects(run, 0);
    ASSERT_EQ(c.GetCount(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.GetObject(i + 1), run[i]);
    ExpectOwned(c, "appended run");
    // The last line ends at (0, 0), where the first begins, and each of the others starts where
    // its predecessor stops.
    EXPECT_TRUE(c.CheckContinuity());
}

TEST(ZarnCadContour, LengthsAndPointsAtAFraction)
{
    VCadContour* c = Polygon({{0, 0}, {1, 0}, {1, 3}});
    EXPECT_DOUBLE_EQ(c->CalcLength(), 4.0);
    // Half of the length 4 is 2: the first line uses up 1, and the remaining 1 lies on the second
    // line of length 3, giving (1, 1).
    const GLPoint half = c->GetPointAtFraction(0.5);
    EXPECT_NEAR(half.x, 1.0, 1e-12);
    EXPECT_NEAR(half.y, 1.0, 1e-12) << "a third along the second line";
    EXPECT_EQ(c->GetPointAtFraction(7.0), GLPoint(1, 3, 0, 0)) << "above 1 counts as 1";
    // A zero-length element on the way gives its point, not 0/0.
    VCadContour* z = Polygon({{0, 0}, {2, 0}});
    z->AppendObject(NewLine({2, 0}, {2, 0}));
    z->CalcLength();
    EXPECT_EQ(z->GetPointAtFraction(1.0), GLPoint(2, 0, 0, 0));
    delete c;
    delete z;
}

TEST(ZarnCadContour, SplitAtGapKeepsTheRunAfterTheLastGap)
{
    VCadContour* c = Line(0, 0, 1, 0);
    c->AddObject(NewLine({1, 0}, {2, 0}), false, false);
    // Meets neither end, so it is appended as it is and leaves the gap between (2, 0) and (5, 5)
    // that the split looks for.
    c->AddObject(NewLine({5, 5}, {6, 5}), false, false);
    // The contour keeps the elements before the gap, while those behind it move to a new contour
    // that the caller owns. Without a gap the result is null, as the second call shows.
    std::unique_ptr<VCadContour> rest(c->SplitAtGap());
    ASSERT_TRUE(rest);
    ASSERT_EQ(c->GetCount(), 2);
    EXPECT_EQ(c->GetStartPoint(), GLPoint(0, 0, 0, 0));
    EXPECT_EQ(c->GetEndPoint(), GLPoint(2, 0, 0, 0));
    ASSERT_EQ(rest->GetCount(), 1);
    EXPECT_EQ(rest->GetStartPoint(), GLPoint(5, 5, 0, 0));
    ExpectOwned(*c, "run");
    ExpectOwned(*rest, "rest");
    EXPECT_EQ(c->SplitAtGap(), nullptr) << "connected now";
    delete c;
}

TEST(ZarnCadContour, NeighbourFollowsAMovedEndUnlessCtrlIsHeld)
{
    static bool ctrl = false;
    GetPlumoServices().CtrlDown = [] { return ctrl; };
    for (bool held : {false, true}) {
        ctrl = held;
        VCadContour* c = Polygon({{0, 0}, {5, 0}, {5, 5}});
        c->GetObject(1)->SetPoint(0, GLPoint(6, 1));
        // In both calls false goes with a moved start point, so the neighbour concerned is the
        // element before. With Ctrl held the neighbour stays and the contour is left with a gap.
        c->MatchNeighbourEnd(c->GetObject(1), false);
        EXPECT_EQ(c->GetObject(0)->GetLastPoint(), held ? GLPoint(5, 0) : GLPoint(6, 1)) << held;
        c->GetObject(0)->SetPoint(0, GLPoint(-1, 0));
        // Element 0 has none before it, so its moved start must neither change nor be tied to the
        // last element.
        c->MatchNeighbourEnd(c->GetObject(0), false);
        EXPECT_EQ(c->GetObject(0)->GetFirstPoint(), GLPoint(-1, 0)) << "no wrap-around";
        delete c;
    }
    GetPlumoServices().CtrlDown = nullptr;
}

TEST(ZarnCadContour, OutlinePointCounts)
{
    g_bPlumoMetric = true;
    VCadContour c;
    VCadObject circle;
    circle.SetCircle(GLPoint(0, 0), 10);
    // A full turn of about 6.283 rad holds 628 whole steps of 0.01 rad. The last point therefore
    // lies at 6.28 rad, just short of closing the circle.
    EXPECT_EQ(c.AddCircleOutline(&circle), 628);
    EXPECT_NEAR(c.outline.back().x, 10 * std::cos(6.28), 1e-12);
    c.outline.clear();
    VCadObject arc;
    arc.SetArc(GLPoint(10, 0), GLPoint(0, 0), GLPoint(0, 10), 3.141592653589793 / 2, true);
    EXPECT_EQ(c.AddArcOutline(&arc), 157) << "0.01 rad steps up to a quarter turn";
    g_bPlumoMetric = false;
    c.outline.clear();
    // A quarter turn is about 1.5708 rad: 157 whole steps of 0.01 in metric mode, 1570 of 0.001 in
    // inch mode.
    EXPECT_EQ(c.AddArcOutline(&arc), 1570) << "inch steps of 0.001 rad";
    g_bPlumoMetric = true;
}

TEST(ZarnContourDirection, WindingAndOutwardNormals)
{
    const GLPoint a(0.0, 0.0), b(1.0, 0.0), c(1.0, 1.0), d(0.0, 1.0);
    struct Case {
        std::vector<GLPoint> corners;
        bool clockwise;
        // The fraction t runs over the perimeter of 4, starting at a. Counter-clockwise, 0.375 is
        // 1.5 along, the middle of the right side, so outward is (1, 0). Clockwise, that side is
        // reached at 0.625, 2.5 along, and the normal must still point out although the side is
        // travelled the other way.
        double t, nx, ny;
    } cases[] = {
        {{a, b, c, d, a}, false, 0.125, 0.0, -1.0},
        {{a, b, c, d, a}, false, 0.375, 1.0, 0.0},
        {{a, d, c, b, a}, true, 0.125, -1.0, 0.0},
        {{a, d, c, b, a}, true, 0.625, 1.0, 0.0},
    };
    for (const Case& k : cases) {
        std::unique_ptr<VCadContour> square(new VCadContour);
        // The corner list repeats its first point at the end, so pairing neighbours turns five
        // corners into four lines, the closing one included.
        for (size_t i = 0; i + 1 < k.corners.size(); ++i) {
            auto* e = new VCadObject;
            e->SetLine(k.corners[i], k.corners[i + 1]);
            square->AppendObject(e);
        }
        EXPECT_EQ(square->UpdateDirection(), k.clockwise);
        EXPECT_EQ(IsPolygonClockwise(k.corners), k.clockwise);
        zarn_test::ExpectPoint(square->GetNormalAtFraction(k.t), k.nx, k.ny, "normal");
    }
    // An empty contour has no element to ask: it answers with a default point and counts as not
    // clockwise.
    EXPECT_EQ(VCadContour().GetNormalAtFraction(0.5), GLPoint());
    EXPECT_FALSE(VCadContour().UpdateDirection());
}

TEST(ZarnContourDirection, ZeroLengthElementGivesNoNaNNormal)
{
    VCadContour dot;
    auto* e = new VCadObject;
    // With radius 0 the contour's total length is 0 as well, so any division by a length on the
    // way to the normal would yield NaN.
    e->SetCircle(GLPoint(3.0, 4.0), 0.0);
    dot.AppendObject(e);
    const GLPoint n = dot.GetNormalAtFraction(0.0);
    EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y));
}

}  // namespace
