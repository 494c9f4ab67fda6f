/*
 * Exercises the trimmer's search for the crossing nearest to a place on a picked element, forward
 * or backward, and the position helpers it is measured against. The fixture owns a document, its
 * drawing and a trimmer. A test builds elements, puts them into contours of that drawing, then
 * either asks for the nearest crossing among a list of hits or calls one pair's routine directly.
 * Contours matter throughout, because elements sharing one follow joint rules that strangers do
 * not. The document pointer, the services and the unit flag are global, so they are set and
 * restored around each test.
 */
#include "companion/document/Trimmer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/PositionAlongObject.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/testing/TempDir.h"

namespace {

using zarn_test::ExpectPoint;
using zarn_test::kPi;
using zarn_test::NewBezier;
using zarn_test::NewLine;

// The caller holds the new circle until a contour takes it. Its position 0 is on the +x side of
// the centre, so MakeCircle({1, 0}, 3) starts at (4, 0).
VCadObject* MakeCircle(GLPoint c, double r)
{
    auto* e = new VCadObject;
    e->SetCircle(c, r);
    return e;
}

// Takes start, centre and end, with the sweep in radians. The points and the sweep have to agree:
// (4, 0) about (1, 0) to (1, 3) is a quarter turn of radius 3, so it needs kPi / 2 and ccw true.
VCadObject* MakeArc(GLPoint s, GLPoint c, GLPoint e, double sweep, bool ccw)
{
    auto* a = new VCadObject;
    a->SetArc(s, c, e, sweep, ccw);
    return a;
}

// Straight cubic from a to b.
VCadObject* StraightBezier(GLPoint a, GLPoint b)
{
    // Control points at thirds of the chord make the curve's parameter run evenly with distance.
    // From (0, 0) to (10, 0) the point (4, 0) is therefore at exactly 0.4, the same position as on
    // a line.
    const GLPoint d = b - a;
    return NewBezier({a, a + (1.0 / 3.0) * d, a + (2.0 / 3.0) * d, b});
}

class ZarnTrimmer : public testing::Test {
protected:
    // The global document pointer is set before a test adds anything, so code that reaches for the
    // current document finds this one.
    void SetUp() override
    {
        g_pPlumoDoc = &m_doc;
        d.ClearSearchDatabases();
    }
    // Runs after a failed assertion too, so global state changed by one test does not reach the
    // next. The elements are deleted while the global pointer still names the document.
    void TearDown() override
    {
        GetPlumoServices() = PlumoServices{};
        d.DeleteAll();
        g_pPlumoDoc = nullptr;
        // The tolerance test clears this flag.
        g_bPlumoMetric = true;
    }
    // The elements as one contour of the drawing, in this order, joined or not.
    VCadContour* Contour(std::initializer_list<VCadObject*> elements)
    {
        auto* c = new VCadContour;
        for (VCadObject* e : elements) c->AppendObject(e);
        d.AddContour(c, false);
        return c;
    }
    // A start of -1 begins the search at the pick's own place on a; a start from 0 to 1 overrides
    // the pick. The result comes back as the point, with found telling a crossing from the
    // fallback point.
    GLPoint Find(VCadObject* a, const std::vector<ElementHit>& hits, bool forward, double start,
                 bool& found, int part = -1, GLPoint pick = GLPoint())
    {
        // The trimmer takes these in another order than Find does: pick and found come before
        // forward, and part before start.
        return trimmer.TrimFindIntersections(a, hits, pick, found, forward, part, start);
    }
    // The pair's routine through the dispatcher of a's kind.
    bool Pair(VCadObject* a, VCadObject* b, bool forward, double from, GLPoint& p, double& t)
    {
        // The kind of a alone chooses the routine; b may be any kind. Whatever is not a line,
        // Bezier or circle goes to the arc routine, so a must be one of the four. The part indices
        // stay at -1, which leaves the whole curve in play.
        switch (a->kind) {
            case VCadObject::line:
                return trimmer.IntersectFromLine(a, b, -1, p, t, forward, from);
            case VCadObject::bezier:
                return trimmer.IntersectFromBezier(a, b, -1, -1, p, t, forward, from);
            case VCadObject::circle:
                return trimmer.IntersectFromCircle(a, b, -1, p, t, forward, from);
            default:
                return trimmer.IntersectFromArc(a, b, -1, p, t, forward, from);
        }
    }

    // Members are initialised in the order they are declared, and d refers into m_doc, so m_doc
    // has to stand first.
    CPlumoDoc m_doc;
    CDrawing& d = m_doc.m_Drawing;
    CTrimmer trimmer;
};

// Every picked kind meets every other kind once, at X = (4, 0), where each B
// starts (a circle starts on its +x side). In one contour the row's joint
// rule decides whether that meeting counts.
TEST_F(ZarnTrimmer, SixteenPairsFindTheirCrossingBothWaysAndKeepTheirJointRule)
{
    using Make = std::function<VCadObject*()>;
    const GLPoint x(4, 0);
    // The rows hold factories rather than elements because each row needs three fresh pairs:
    // DeleteAll destroys the last pair before the next is built.
    const Make lineA = [] { return NewLine({0, 0}, {10, 0}); };
    const Make bezierA = [] { return StraightBezier({0, 0}, {10, 0}); };
    // Starts at X, so that its A-ends rule can be seen there.
    const Make bezierFromX = [] { return StraightBezier({4, 0}, {14, 0}); };
    // The centre is 5 to the right of X, so X is on the far side from the circle's start, half a
    // turn on: position 0.5.
    const Make circleA = [] { return MakeCircle({9, 0}, 5); };
    // Runs counter-clockwise from the top (9, 5) through X to the bottom (9, -5). X is a quarter
    // turn into a half turn, hence 0.5.
    const Make arcA = [] { return MakeArc({9, 5}, {9, 0}, {9, -5}, kPi, true); };
    const Make lineB = [] { return NewLine({4, 0}, {5, 2}); };
    const Make bezierB = [] { return StraightBezier({4, 0}, {5, 2}); };
    // Passes through X in the middle of its own length, not at an end.
    const Make bezierThroughB = [] { return StraightBezier({4, -1}, {4, 1}); };
    const Make circleB = [] { return MakeCircle({1, 0}, 3); };
    const Make arcB = [] { return MakeArc({4, 0}, {1, 0}, {1, 3}, kPi / 2, true); };

    // The four flags are expected only when A and B share a contour. In contours of their own
    // every row must find X both ways.
    struct Row {
        const char* what;
        Make a, b;
        double t;  // X along A
        // Found forward and backward in one contour as A, B and as B, A.
        bool abForward, abBackward, baForward, baBackward;
        // The Bezier primitives subdivide or solve numerically.
        double tol = 1e-6;
    } rows[] = {
        {"line-line: a touch of the interior counts", lineA, lineB, 0.4, true, true, true, true},
        {"line-Bezier: B-ends", lineA, bezierB, 0.4, false, false, false, false},
        {"line-circle: B-ends", lineA, circleB, 0.4, false, false, false, false},
        {"line-arc: next element's start only", lineA, arcB, 0.4, false, false, true, true},
        {"Bezier-line: A-ends", bezierFromX, lineB, 0.0, false, false, false, false},
        {"Bezier-Bezier: no joints", bezierA, bezierThroughB, 0.4, true, true, true, true, 2e-3},
        {"Bezier-circle: A-ends", bezierFromX, circleB, 0.0, false, false, false, false, 1e-5},
        {"Bezier-arc: A-ends", bezierFromX, arcB, 0.0, false, false, false, false, 1e-5},
        {"circle-line: B-ends", circleA, lineB, 0.5, false, false, false, false},
        {"circle-Bezier: B-ends", circleA, bezierB, 0.5, false, false, false, false, 1e-5},
        {"circle-circle: B-ends", circleA, circleB, 0.5, false, false, false, false},
        {"circle-arc: B-ends", circleA, arcB, 0.5, false, false, false, false},
        {"arc-line: seam kept, backward unless B is first", arcA, lineB, 0.5, false, false, true,
         true},
        {"arc-Bezier: B-ends", arcA, bezierB, 0.5, false, false, false, false, 1e-5},
        {"arc-circle: B-ends", arcA, circleB, 0.5, false, false, false, false},
        {"arc-arc: seam kept forward, B-ends backward", arcA, arcB, 0.5, false, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        VCadObject* a = r.a();
        VCadObject* b = r.b();
        // Separate contours first: no joint rule applies, so the plain crossing must be found from
        // either end of A.
        Contour({a});
        Contour({b});
        const std::vector<ElementHit> hits{{b, -1}};
        bool found = false;
        ExpectPoint(Find(a, hits, true, 0.0, found), x.x, x.y, "forward", r.tol);
        EXPECT_TRUE(found);
        ExpectPoint(Find(a, hits, false, 1.0, found), x.x, x.y, "backward", r.tol);
        EXPECT_TRUE(found);
        GLPoint p;
        // Starts at a value no position can have, so a routine that reports a hit without writing
        // t fails the check below.
        double t = -5;
        EXPECT_TRUE(Pair(a, b, true, 0.0, p, t));
        EXPECT_NEAR(t, r.t, r.tol);
        // Beyond the crossing nothing is ahead: the answer is A's last point.
        EXPECT_EQ(Find(a, hits, true, r.t + 0.05, found), a->GetLastPoint());
        EXPECT_FALSE(found);
        // Rows with X at A's very start have nothing behind it, and 0.0 - 0.05 would fall below
        // the range of positions.
        if (r.t > 0.0) {
            Find(a, hits, false, r.t - 0.05, found);
            EXPECT_FALSE(found) << "nothing behind";
        }
        // a and b dangle from here until the loop below makes new ones.
        d.DeleteAll();

        // Both orders are tried because a joint rule may depend on which element comes first. The
        // arc-line row, for example, finds X only when B precedes A.
        for (bool aFirst : {true, false}) {
            a = r.a();
            b = r.b();
            if (aFirst)
                Contour({a, b});
            else
                Contour({b, a});
            // Only found is compared here; the point itself was checked above with the elements in
            // separate contours.
            Find(a, {{b, -1}}, true, 0.0, found);
            EXPECT_EQ(found, aFirst ? r.abForward : r.baForward) << "forward, A first " << aFirst;
            Find(a, {{b, -1}}, false, 1.0, found);
            EXPECT_EQ(found, aFirst ? r.abBackward : r.baBackward)
                << "backward, A first " << aFirst;
            d.DeleteAll();
        }
    }
}

TEST_F(ZarnTrimmer, ClosedSquareFindsNothingOnItselfButAForeignLineThroughACorner)
{
    // The first corner is repeated at the end to close the outline. Object 0 is then the bottom
    // side, from (0, 0) to (10, 0).
    VCadContour* square = zarn_test::Polygon(
        {GLPoint(0, 0), GLPoint(10, 0), GLPoint(10, 10), GLPoint(0, 10), GLPoint(0, 0)});
    d.AddContour(square, false);
    VCadObject* side = square->GetObject(0);
    const GLPoint pick(5, 0);
    // The box reaches one unit past the square, so the hits include the picked side and its
    // neighbours, and the trimmer has to reject them. Querying anew on each call picks up the
    // lines added later.
    auto query = [&] {
        const double lo[2] = {-1, -1}, hi[2] = {11, 11};
        return d.QueryBox(aabb::AABB(lo, hi));
    };
    // Starts true, so the search must clear it itself.
    bool found = true;
    EXPECT_EQ(Find(side, query(), true, -1, found, -1, pick), GLPoint(10, 0));
    EXPECT_FALSE(found);
    Find(side, query(), false, -1, found, -1, pick);
    EXPECT_FALSE(found);

    // These lines pass exactly through (10, 0) and (0, 0), the same corners where the square's own
    // sides were just ignored. Being in other contours, they count.
    Contour({NewLine({9, -1}, {11, 1})});
    Contour({NewLine({-1, 1}, {1, -1})});
    GLPoint p = Find(side, query(), true, -1, found, -1, pick);
    EXPECT_TRUE(found);
    ExpectPoint(p, 10, 0, "forward at 1");
    p = Find(side, query(), false, -1, found, -1, pick);
    EXPECT_TRUE(found);
    ExpectPoint(p, 0, 0, "backward at 0");
}

// The joint between an end and a start is ignored even though a and b are in different contours,
// while an end resting on a's interior still counts.
TEST_F(ZarnTrimmer, LinesMeetingEndToStartNeverIntersect)
{
    VCadObject* a = NewLine({0, 0}, {10, 0});
    Contour({a});
    struct Case {
        const char* what;
        GLPoint b0, b1;
        bool found;
    } cases[] = {
        {"B starts where A ends", {10, 0}, {10, 5}, false},
        {"B ends where A starts", {-5, 5}, {0, 0}, false},
        {"B ends on A's interior", {5, 5}, {5, 0}, true},
        {"parallel", {0, 1}, {10, 1}, false},
        {"collinear", {2, 0}, {8, 0}, false},
    };
    for (const Case& c : cases) {
        VCadObject* b = NewLine(c.b0, c.b1);
        VCadContour* own = Contour({b});
        GLPoint p;
        double t = 0;
        // Looks forward from a's start, then backward from its end, so a crossing anywhere on a is
        // noticed. If the first call hits, the second is not made and p and t are the forward
        // ones.
        const bool hit = trimmer.IntersectFromLine(a, b, -1, p, t, true, 0) ||
                         trimmer.IntersectFromLine(a, b, -1, p, t, false, 1);
        EXPECT_EQ(hit, c.found) << c.what;
        if (c.found) {
            ExpectPoint(p, 5, 0, c.what);
            EXPECT_DOUBLE_EQ(t, 0.5);
        }
        d.RemoveContour(own, false, false);
    }
    // The two answers of no crossing.
    VCadObject* parallel = NewLine({0, 1}, {10, 1});
    VCadObject* collinear = NewLine({2, 0}, {8, 0});
    Contour({parallel});
    Contour({collinear});
    GLPoint p;
    double t = 0;
    // Neither line crosses a, but the return value keeps the cases apart: 0 for parallel, 1 for
    // collinear.
    EXPECT_EQ(trimmer.IntersectLineLine(a, parallel, p, t), 0);
    EXPECT_EQ(trimmer.IntersectLineLine(a, collinear, p, t), 1);
}

// The crossing is 0.005 past a's end, at 10.005 / 10 = 1.0005. It is refused while the metric flag
// is set and accepted once it is cleared.
TEST_F(ZarnTrimmer, LineLineToleranceFollowsTheUnit)
{
    VCadObject* a = NewLine({0, 0}, {10, 0});
    VCadObject* b = NewLine({10.005, -1}, {10.005, 1});  // ua = 1.0005
    Contour({a});
    Contour({b});
    GLPoint p;
    double t = 0;
    EXPECT_EQ(trimmer.IntersectLineLine(a, b, p, t), CTrimmer::kNone);
    g_bPlumoMetric = false;
    EXPECT_EQ(trimmer.IntersectLineLine(a, b, p, t), CTrimmer::kFound);
    // The position comes back as computed, not clamped to 1, so callers can receive a value
    // slightly beyond the end.
    EXPECT_NEAR(t, 1.0005, 1e-12);
}

// The only crossing is at 0.1 of a turn. Going forward from 0.9 would have to pass the start to
// reach it, so nothing is found, whereas 0.05 has it directly ahead.
TEST_F(ZarnTrimmer, CirclePositionsDoNotWrapPastTheStart)
{
    VCadObject* a = MakeCircle({0, 0}, 1);
    const double angle = 0.1 * 2 * kPi;
    // A radial line from radius 0.5 to 2 cuts the unit circle once, so no second crossing can
    // answer instead.
    VCadObject* b = NewLine({0.5 * std::cos(angle), 0.5 * std::sin(angle)},
                            {2 * std::cos(angle), 2 * std::sin(angle)});
    Contour({a});
    Contour({b});
    bool found = true;
    Find(a, {{b, -1}}, true, 0.9, found);
    EXPECT_FALSE(found);
    const GLPoint p = Find(a, {{b, -1}}, true, 0.05, found);
    EXPECT_TRUE(found);
    EXPECT_NEAR(PositionAlongCircle(p, *a), 0.1, 1e-6);
    Find(a, {{b, -1}}, false, 0.05, found);
    EXPECT_FALSE(found) << "nor backward from just after the start";
}

// Seven control points make two cubics that share the middle point: segment 0 covers x from 0 to
// 3, segment 1 from 3 to 6. The crossing at 4.5 is on segment 1.
TEST_F(ZarnTrimmer, BezierPartIndexNamesOneSegmentOnlyWhenInRange)
{
    // Two segments along y = 0 from x = 0 to 6; the line crosses segment 1 only.
    VCadObject* b = NewBezier({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
    VCadObject* a = NewLine({4.5, -1}, {4.5, 1});
    Contour({a});
    Contour({b});
    // Index 1 names the right segment. The others are outside 0 to 1 and fall back to the whole
    // curve, so they find the crossing as well.
    for (int part : {-1, 1, 2, 7, -3}) {
        bool found = false;
        const GLPoint p = Find(a, {{b, part}}, true, 0, found);
        EXPECT_TRUE(found) << part;
        ExpectPoint(p, 4.5, 0, "crossing", 1e-6);
    }
    bool found = true;
    Find(a, {{b, 0}}, true, 0, found);
    EXPECT_FALSE(found) << "segment 0 alone misses";
}

TEST_F(ZarnTrimmer, SkipsDisabledLayersGroupsOrphansAndItself)
{
    VCadObject* a = NewLine({0, 0}, {10, 0});
    Contour({a});
    // Every candidate crosses a at (5, 0), so only the rule under test can make the search miss
    // it.
    auto crossing = [] { return NewLine({5, -1}, {5, 1}); };
    d.m_Layers.push_back(new CLayer("Hidden"));
    d.m_Layers.back()->m_bEnabled = false;

    VCadObject* hidden = crossing();
    Contour({hidden})->layer = 1;
    VCadObject* unchecked = crossing();
    Contour({unchecked})->layer = 254;  // beyond the checked layers
    VCadObject* grouped = crossing();
    // The group lives on the stack while the contours live until TearDown, so the pointer to it
    // has to be removed before this test returns.
    VCadGroup group;
    Contour({grouped})->groups.push_back(&group);
    VCadObject* orphan = crossing();

    struct Case {
        const char* what;
        VCadObject* b;
        bool found;
    } cases[] = {
        {"disabled layer", hidden, false},   {"layer above 253 is not checked", unchecked, true},
        {"grouped contour", grouped, false}, {"no contour", orphan, false},
        {"the element itself", a, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a search that leaves found untouched
        // fails.
        bool found = !c.found;
        Find(a, {{c.b, -1}}, true, 0, found);
        EXPECT_EQ(found, c.found) << c.what;
    }
    // Grouped contours only hide while grouped.
    for (VCadContour* c : d.m_Contours) c->groups.clear();
    // No contour holds this one, so deleting the drawing's contents would not reach it.
    delete orphan;
}

TEST_F(ZarnTrimmer, ExplicitStartOverridesThePickAndTheNearestWins)
{
    VCadObject* a = NewLine({0, 0}, {10, 0});
    VCadObject* near = NewLine({3, -1}, {3, 1});
    VCadObject* far = NewLine({7, -1}, {7, 1});
    Contour({a});
    Contour({near});
    Contour({far});
    // The farther line is listed first, so the answer must come from the positions, not from the
    // order of the hits.
    const std::vector<ElementHit> hits{{far, -1}, {near, -1}};
    bool found = false;
    // The pick is at 0.5, between the crossings at 0.3 and 0.7. Forward from it gives 7 and
    // backward 3; an explicit start of 0.1 or 1.0 turns both answers round.
    ExpectPoint(Find(a, hits, true, -1, found, -1, GLPoint(5, 0)), 7, 0, "from the pick");
    ExpectPoint(Find(a, hits, true, 0.1, found, -1, GLPoint(5, 0)), 3, 0, "from 0.1");
    ExpectPoint(Find(a, hits, false, -1, found, -1, GLPoint(5, 0)), 3, 0, "behind the pick");
    ExpectPoint(Find(a, hits, false, 1.0, found, -1, GLPoint(5, 0)), 7, 0, "behind 1");
    // With no hits the search still returns a usable point, a's last, and only found says that it
    // is not a crossing.
    EXPECT_EQ(Find(a, {}, true, 0, found), a->GetLastPoint());
    EXPECT_FALSE(found);
}

// Until the view owns the trim object the seam holds it: a load replaces the
// elements its cuts name, so they must go.
TEST_F(ZarnTrimmer, LoadingADocumentDropsTheSeamsPendingCuts)
{
    platform::testing::TempDir dir;
    CString message;
    const CString path = dir.File("empty.zarn");
    // Written while the drawing is still empty, which is why the contour count is 0 after loading.
    ASSERT_TRUE(m_doc.WriteStreamFile(path, true, message)) << message.GetString();
    VCadObject* e = NewLine({0, 0}, {1, 0});
    Contour({e});
    TrimRecord cut;
    // The record names the element by pointer, and loading does away with that element. A record
    // left behind would point at freed memory.
    cut.object = e;
    cut.mode = TrimRecord::remove;
    ViewTrimmer().records.push_back(cut);
    CPlumoDoc::LoadedStream loaded;
    ASSERT_TRUE(CPlumoDoc::ReadStreamFile(path, loaded, message)) << message.GetString();
    m_doc.TakeLoaded(loaded, true);
    EXPECT_TRUE(ViewTrimmer().records.empty());
    EXPECT_EQ(d.GetContourCount(), 0);
}

// A gap of 0.00005 between the circles still counts as a touch, and 0.0002 does not. A touch gives
// the same point twice, on the first circle: (1, 0), not the middle of the gap. For two unit
// circles one apart the points are at x = 0.5, y = -/+ sqrt(1 - 0.25).
TEST(ZarnCircleCircle, MeetTouchOrMiss)
{
    VCadObject a;
    a.SetCircle({0, 0}, 1);
    struct Case {
        const char* what;
        GLPoint c;
        double r;
        bool meet;
        GLPoint p1, p2;
    } cases[] = {
        {"apart by 0.00005: touch facing b", {2.00005, 0}, 1, true, {1, 0}, {1, 0}},
        {"apart by 0.00005 on the y axis", {0, -2.00005}, 1, true, {0, -1}, {0, -1}},
        {"apart by 0.0002", {2.0002, 0}, 1, false, {}, {}},
        {"inside", {0.2, 0}, 0.3, false, {}, {}},
        {"around", {0.2, 0}, 3, false, {}, {}},
        {"same centre, same radius", {0, 0}, 1, false, {}, {}},
        {"same centre, other radius", {0, 0}, 2, false, {}, {}},
        {"two points, right of c1->c2 first",
         {1, 0},
         1,
         true,
         {0.5, -0.8660254037844386},
         {0.5, 0.8660254037844386}},
    };
    for (const Case& c : cases) {
        VCadObject b;
        b.SetCircle(c.c, c.r);
        // Placeholders away from all expected points, so a hit that leaves them unwritten fails.
        GLPoint p1(9, 9), p2(9, 9);
        EXPECT_EQ(CircleCircleIntersection(a, b, p1, p2), c.meet) << c.what;
        if (!c.meet) continue;
        ExpectPoint(p1, c.p1.x, c.p1.y, c.what, 1e-12);
        ExpectPoint(p2, c.p2.x, c.p2.y, c.what, 1e-12);
    }
}

TEST(ZarnPositionAlong, ByKind)
{
    VCadObject line;
    line.SetLine({0, 0}, {10, 0});
    VCadObject bezier;
    bezier.SetBezier({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
    VCadObject shortBezier;
    shortBezier.SetBezier({{0, 0}, {1, 0}, {2, 0}});
    VCadObject circle;
    circle.SetCircle({1, 1}, 2);
    VCadObject arc;  // the upper half, counter-clockwise from +x
    arc.SetArc({2, 0}, {0, 0}, {-2, 0}, kPi, true);
    VCadObject polyline;
    polyline.SetPolyline({{0, 0}, {5, 5}});
    // The scale depends on the kind. A line gives distance over length: (3, 4) is 5 from the
    // start, 5 / 10 = 0.5, where a projection would give 0.3. A Bezier gives segment plus
    // parameter: 4.5 is halfway through segment 1, so 1.5. Circles go by angle alone, so a point
    // off the curve still has a position. Three points are too few for a cubic and give -1.
    struct Case {
        const char* what;
        const VCadObject& e;
        GLPoint p;
        double want;
    } cases[] = {
        {"line: plane distance from the start, not the projection", line, {3, 4}, 0.5},
        {"line end", line, {10, 0}, 1.0},
        {"Bezier: segment plus parameter", bezier, {4.5, 0.2}, 1.5},
        {"Bezier end", bezier, {6, 0}, 2.0},
        {"Bezier of three points", shortBezier, {1, 0}, -1.0},
        {"circle at 3/4 turn", circle, {1, -3}, 0.75},
        {"circle on +x", circle, {5, 1}, 0.0},
        {"arc at the top", arc, {0, 2}, 0.5},
        {"arc: outside the sweep", arc, {0, -2}, 0.0},
        {"polyline", polyline, {5, 5}, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(PositionAlongObject(c.p, c.e), c.want, 1e-9) << c.what;
}

}  // namespace
