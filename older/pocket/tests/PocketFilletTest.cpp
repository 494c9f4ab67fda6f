// The fillet solver: corners of lines, lines against arcs, arcs against arcs,
// full circles, and the refusals.
#include <cmath>

#include "older/pocket/PocketFillet.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

void ExpectPoint(const PocketPoint& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

PocketElement* Line(double x0, double y0, double x1, double y1)
{
    const PocketPoint a = {x0, y0}, b = {x1, y1};
    return PocketNewLine(&a, &b);
}

// The circle touches the element at the contact: at distance r, square to
// the tangent.
void ExpectTouches(const PocketElement* e, const PocketParam& param, const PocketPoint& contact,
                   const PocketPoint& centre, double r)
{
    PocketPoint p, t;
    ASSERT_EQ(PocketElementEvaluate(e, &param, &p, &t), 1);
    ExpectPoint(p, contact.x, contact.y, 1e-12);
    const PocketPoint radius = {p.x - centre.x, p.y - centre.y};
    EXPECT_NEAR(PocketVectorLength(&radius), r, 1e-9);
    EXPECT_NEAR(PocketVectorDot(&radius, &t) / PocketVectorLength(&t), 0, 1e-9);
}

void FreeAll(std::initializer_list<PocketElement*> elements)
{
    for (PocketElement* e : elements) PocketFreeElement(e);
}

class PocketFilletTest : public PocketTest {};

TEST_F(PocketFilletTest, CornerOfTwoPerpendicularLines)
{
    // The same corner whichever way the lines are stored and given.
    struct Row {
        double a[4], b[4];
        double t1, t2;
    };
    const Row rows[] = {
        {{-10, 0, 0, 0}, {0, 0, 0, 10}, 0.9, 0.1},
        {{0, 0, -10, 0}, {0, 0, 0, 10}, 0.1, 0.1},
        {{0, 0, -10, 0}, {0, 10, 0, 0}, 0.1, 0.9},
    };
    for (const Row& row : rows) {
        for (bool swapped : {false, true}) {
            PocketElement* e1 = Line(row.a[0], row.a[1], row.a[2], row.a[3]);
            PocketElement* e2 = Line(row.b[0], row.b[1], row.b[2], row.b[3]);
            if (swapped) std::swap(e1, e2);
            PocketParam q1, q2;
            PocketPoint p1, p2, c;
            ASSERT_EQ(PocketFilletAtCorner(e1, e2, 1, &q1, &q2, &p1, &p2, &c), 1);
            ExpectPoint(c, -1, 1);
            ExpectPoint(swapped ? p2 : p1, -1, 0);
            ExpectPoint(swapped ? p1 : p2, 0, 1);
            EXPECT_NEAR((swapped ? q2 : q1).t, row.t1, 1e-12);
            EXPECT_NEAR((swapped ? q1 : q2).t, row.t2, 1e-12);
            ExpectTouches(e1, q1, p1, c, 1);
            ExpectTouches(e2, q2, p2, c, 1);
            FreeAll({e1, e2});
        }
    }
}

// Started far from the corner, both contacts walk there.
TEST_F(PocketFilletTest, SolverFromGivenParameters)
{
    PocketElement* e1 = Line(-10, 0, 0, 0);
    PocketElement* e2 = Line(0, 0, 0, 10);
    struct Row {
        double t1, t2;
    };
    const Row rows[] = {{0.5, 0.5}, {0.85, 0.3}, {0.95, 0.05}};
    for (const Row& row : rows) {
        PocketParam q1 = {row.t1, 1}, q2 = {row.t2, 1};
        PocketPoint p1, p2, c;
        ASSERT_EQ(PocketFillet(e1, &q1, e2, &q2, 1, &p1, &p2, &c), 1) << row.t1;
        ExpectPoint(c, -1, 1);
        EXPECT_NEAR(q1.t, 0.9, 1e-9);
        EXPECT_NEAR(q2.t, 0.1, 1e-9);
    }
    // From the corner itself the params move in by the tangent length.
    PocketParam q1 = e1->end, q2 = e2->start;
    PocketPoint p1, p2, c;
    ASSERT_EQ(PocketFillet(e1, &q1, e2, &q2, 2, &p1, &p2, &c), 1);
    ExpectPoint(c, -2, 2);
    // A param at neither end of a corner start is refused.
    PocketElement* e3 = Line(-1, 1, 1, -1);
    PocketParam mid = {0.5, 1}, start = e2->start;
    EXPECT_EQ(PocketFillet(e3, &mid, e2, &start, 1, &p1, &p2, &c), 0);
    FreeAll({e1, e2, e3});
}

TEST_F(PocketFilletTest, RefusalsEndWithFalse)
{
    PocketPoint p1, p2, c;
    PocketParam q1, q2;
    // Collinear lines meeting end to start.
    PocketElement* a = Line(-10, 0, 0, 0);
    PocketElement* b = Line(0, 0, 10, 0);
    EXPECT_EQ(PocketFilletAtCorner(a, b, 1, &q1, &q2, &p1, &p2, &c), 0);
    FreeAll({a, b});

    // Two short lines and a radius they have no room for: no convergence.
    a = Line(-0.1, 0, 0, 0);
    b = Line(0, 0, 0, 0.1);
    q1 = {0.5, 1};
    q2 = {0.5, 1};
    EXPECT_EQ(PocketFillet(a, &q1, b, &q2, 100, &p1, &p2, &c), 0);
    EXPECT_EQ(q1.t, 0.5);

    // A zero-length line gives the Newton step no direction: false, and no
    // parameter that is not a number.
    PocketElement* dot = Line(1, 1, 1, 1);
    q1 = {0.5, 1};
    q2 = {0.2, 1};
    EXPECT_EQ(PocketFillet(dot, &q1, b, &q2, 1, &p1, &p2, &c), 0);
    EXPECT_EQ(q1.t, 0.5);
    EXPECT_EQ(PocketFilletAtCorner(dot, b, 1, &q1, &q2, &p1, &p2, &c), 0);
    PocketFilletFrame frame = {{1, 1}, {0, 0}, {0, 0}};
    const PocketPoint target = {1, 1};
    EXPECT_EQ(PocketFilletStep(dot, &q1, 1, &target, &frame), -1);
    EXPECT_EQ(q1.t, 0.5);
    EXPECT_EQ(PocketFilletStep(dot, &q1, 0, &target, &frame), 1);

    // Corner points are not filleted; a radius must be positive.
    const PocketPoint o = {0, 0}, in = {1, 0}, out = {0, 1};
    PocketElement* corner = PocketNewElement();
    corner->kind = PocketKindCorner;
    corner->geometry = PocketNewCornerGeom(&o, &in, &out);
    corner->start = {0, 0};
    corner->end = {1, 0};
    EXPECT_EQ(PocketFilletAtCorner(corner, b, 1, &q1, &q2, &p1, &p2, &c), 0);
    q1 = {0, 0};
    EXPECT_EQ(PocketFillet(corner, &q1, b, &q2, 1, &p1, &p2, &c), 0);
    q1 = {0.5, 1};
    EXPECT_EQ(PocketFillet(a, &q1, b, &q2, 0, &p1, &p2, &c), 0);
    PocketParam s1 = {0.5, 1}, s2 = {0.5, 1};
    EXPECT_EQ(PocketFilletSolve(a, &s1, 0, b, &s2, 1, 1, &p1, &q1, &p2, &q2, &c), 0);
    FreeAll({a, b, dot, corner});
}

TEST_F(PocketFilletTest, LinesAndArcsTouchTheFilletCircle)
{
    struct Row {
        PocketElement* e1;
        double t1;
        PocketElement* e2;
        double t2;
        double r;
        PocketPoint centre;
    };
    const double h = std::sqrt(4 - 2.25);
    Row rows[] = {
        // The line y = 0 and the lower half of the circle of radius 2 about (0, 3).
        {Line(-5, 0, 5, 0), 0.7, ArcElement({2, 3}, {-2, 3}, -1), 0.3, 1, {std::sqrt(5.0), 1}},
        // Two upper half circles of radius 1 about (-1.5, 0) and (1.5, 0).
        {ArcElement({-0.5, 0}, {-2.5, 0}, 1),
         0.3,
         ArcElement({2.5, 0}, {0.5, 0}, 1),
         0.7,
         1,
         {0, h}},
    };
    for (Row& row : rows) {
        PocketParam q1 = {row.t1, 0}, q2 = {row.t2, 0};
        PocketElementNormalizeParam(row.e1, &q1);
        PocketElementNormalizeParam(row.e2, &q2);
        PocketPoint p1, p2, c;
        ASSERT_EQ(PocketFillet(row.e1, &q1, row.e2, &q2, row.r, &p1, &p2, &c), 1);
        ExpectPoint(c, row.centre.x, row.centre.y);
        ExpectTouches(row.e1, q1, p1, c, row.r);
        ExpectTouches(row.e2, q2, p2, c, row.r);
        FreeAll({row.e1, row.e2});
    }
}

// Started just past 0 on a full circle, the contact steps back across its
// start and comes in at the end of 0..2.
TEST_F(PocketFilletTest, FullCircleParameterWraps)
{
    PocketElement* circle = ArcElement({1, 0}, {-1, 0}, 1, 0, 2);
    // The line x = 1.49 turned by -10 degrees about the circle's centre: the
    // nearer fillet touches the circle at about -2.7 degrees.
    const double turn = -10 * 3.141592653589793 / 180;
    const PocketPoint o = {0, 0}, a0 = {1.49, -5}, b0 = {1.49, 5};
    PocketPoint a, b, expected;
    PocketRotatePoint(&a0, &o, turn, &a);
    PocketRotatePoint(&b0, &o, turn, &b);
    const PocketPoint centre0 = {1.24, std::sqrt(1.25 * 1.25 - 1.24 * 1.24)};
    PocketRotatePoint(&centre0, &o, turn, &expected);
    PocketElement* line = PocketNewLine(&a, &b);
    PocketParam q1 = {0.02, 0}, q2 = {0.5, 1};
    PocketPoint p1, p2, c;
    ASSERT_EQ(PocketFillet(circle, &q1, line, &q2, 0.25, &p1, &p2, &c), 1);
    EXPECT_GT(q1.t, 1.9);
    EXPECT_LE(q1.t, 2);
    EXPECT_EQ(q1.knot, 1);
    ExpectPoint(c, expected.x, expected.y);
    ExpectTouches(circle, q1, p1, c, 0.25);
    ExpectTouches(line, q2, p2, c, 0.25);

    EXPECT_DOUBLE_EQ(PocketWrapParam(circle, -0.25), 1.75);
    EXPECT_DOUBLE_EQ(PocketWrapParam(circle, 2.5), 0.5);
    EXPECT_DOUBLE_EQ(PocketWrapParam(line, 1.5), 1.5);
    FreeAll({circle, line});
}

TEST_F(PocketFilletTest, CentresOfTangentCirclesAndDistances)
{
    struct Row {
        PocketPoint p, t, q;
        bool ok;
        PocketPoint centre;
    };
    const Row rows[] = {
        {{0, 0}, {1, 0}, {0, 2}, true, {0, 1}},   {{0, 0}, {3, 0}, {2, 2}, true, {0, 2}},
        {{0, 0}, {1, 0}, {0, -2}, true, {0, -1}}, {{0, 0}, {1, 0}, {0, 0}, false, {}},
        {{0, 0}, {0, 0}, {1, 1}, false, {}},      {{0, 0}, {1, 1}, {2, 2}, false, {}},
    };
    for (const Row& r : rows) {
        PocketPoint c = {NAN, NAN};
        EXPECT_EQ(PocketCircleCentreTangent(&r.p, &r.t, &r.q, &c) == 1, r.ok) << r.q.x << r.q.y;
        if (r.ok) ExpectPoint(c, r.centre.x, r.centre.y, 1e-15);
    }
    const PocketFilletFrame f1 = {{0, 0}, {2, 0}, {0, 0}}, f2 = {{0, 0}, {0, 5}, {0, 0}};
    const PocketPoint x = {3, 4};
    EXPECT_DOUBLE_EQ(PocketDistanceToLine(&x, &f1), 3);
    EXPECT_DOUBLE_EQ(PocketFilletError(&x, &f1, &f2), 5);
    const PocketPoint origin = {0, 0};
    EXPECT_EQ(PocketFilletError(&origin, &f1, &f2), 0);
}

}  // namespace
