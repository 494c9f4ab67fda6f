#include "companion/kernel/BezierNearest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using Controls = std::array<GLPoint, 4>;

TEST(ZarnBezierNearest, NearestPointCases)
{
    const Controls line{{{0, 0, 4, 9}, {1, 0, 4, 9}, {2, 0, 4, 9}, {3, 0, 4, 9}}};
    // Bulges away from a point above its middle: the middle is a maximum.
    const Controls cup{{{0, 0}, {0, -3}, {3, -3}, {3, 0}}};
    struct Case {
        const char* what;
        Controls ctrl;
        GLPoint p;
        double x, y, t;
    } cases[] = {
        {"above a straight segment", line, {1, 2}, 1, 0, 1.0 / 3},
        {"beyond the end", line, {5, 1}, 3, 0, 1.0},
        {"before the start", line, {-2, 1}, 0, 0, 0.0},
        {"on the curve", line, {2.25, 0}, 2.25, 0, 0.75},
        {"equidistant ends, no interior minimum", cup, {1.5, 10}, 0, 0, 0.0},
        {"arch top", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, {0.5, 2}, 0.5, 0.75, 0.5},
    };
    for (const Case& c : cases) {
        double t = -5;
        const GLPoint q = NearestPointOnBezier(c.p, c.ctrl, t);
        EXPECT_NEAR(q.x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(q.y, c.y, 1e-9) << c.what;
        EXPECT_NEAR(t, c.t, 1e-9) << c.what;
        EXPECT_EQ(q.z, 0) << c.what;  // whatever the controls carry
        EXPECT_EQ(q.w, 0) << c.what;
    }
}

// The centre of curvature of the arch's top: the distance has a flat minimum
// there, the hardest case for the root isolation.
TEST(ZarnBezierNearest, CentreOfCurvatureFindsTheTop)
{
    const Controls arch{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    double t = -1;
    const GLPoint q = NearestPointOnBezier({0.5, 0.375}, arch, t);
    EXPECT_NEAR(std::hypot(q.x - 0.5, q.y - 0.375), 0.375, 1e-6);
    EXPECT_GT(t, 0.3);
    EXPECT_LT(t, 0.7);
}

TEST(ZarnBezierNearest, BoundsHoldTheCurveNotItsControls)
{
    struct Case {
        const char* what;
        Controls ctrl;
        GLPoint min, max;
    } cases[] = {
        {"overshooting handles", {{{0, 0}, {2, 0}, {-1, 0}, {1, 0}}}, {0, 0}, {1, 0}},
        {"arch", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, {0, 0}, {1, 0.75}},
        {"straight", {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, {0, 0}, {3, 3}},
        {"S in y", {{{0, -1}, {1, 4}, {2, -4}, {3, 1}}}, {0, -1}, {3, 1}},
    };
    for (const Case& c : cases) {
        const GLBounds b = BezierBounds(c.ctrl);
        EXPECT_NEAR(b.min.x, c.min.x, 1e-12) << c.what;
        EXPECT_NEAR(b.min.y, c.min.y, 1e-12) << c.what;
        EXPECT_NEAR(b.max.x, c.max.x, 1e-12) << c.what;
        EXPECT_NEAR(b.max.y, c.max.y, 1e-12) << c.what;
    }
    // An S whose bumps pass its ends: the bumps bound it.
    const GLBounds s = BezierBounds({{{0, 0}, {1, 3}, {2, -3}, {3, 0}}});
    const double top =
        9 * (0.5 - std::sqrt(3.0) / 6) * (0.5 + std::sqrt(3.0) / 6) * (std::sqrt(3.0) / 3);
    EXPECT_NEAR(s.max.y, top, 1e-12);
    EXPECT_NEAR(s.min.y, -top, 1e-12);
}

}  // namespace

namespace {

// Controls from a damaged file: the answers are meaningless, but they come back.
TEST(ZarnBezierNearest, DamagedControlsReturn)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {nan, inf, -inf, 1e300, -1e300}) {
        const Controls c{{{0, 0}, {bad, 1}, {2, bad}, {3, 0}}};
        double t = -1;
        NearestPointOnBezier({1, 1}, c, t);
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
        BezierBounds(c);
    }
}

}  // namespace
