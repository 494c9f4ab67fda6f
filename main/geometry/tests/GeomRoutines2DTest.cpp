/*
 * Pins the planar geometry helpers to hand-worked values: angle conversion, a segment against a
 * circle, fillet arcs, and lines held as three coefficients. Results come back through pointers,
 * so outputs are preset to marker values where it matters whether a call writes them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "main/geometry/GeomRoutines2D.h"

namespace {

TEST(GeomRoutines2D, PublishedLibraryRoutines)
{
    EXPECT_EQ(DegreesToRadians(180), 3.141592653589793);
    // EXPECT_EQ compares exactly, so the expected value is built by dividing first; another order
    // could round the last bit differently.
    EXPECT_EQ(DegreesToRadians(90), 90.0 / 180.0 * 3.141592653589793);
    EXPECT_EQ(ArcCosClamped(-1.5), 3.141592653589793);
    EXPECT_EQ(ArcCosClamped(1.0), 0.0);
    EXPECT_EQ(ArcCosClamped(0.5), std::acos(0.5));
}

TEST(GeomRoutines2D, SegmentCircle)
{
    struct Case {
        double x1, y1, x2, y2;
        int count;
        double pts[4];
    } cases[] = {
        {-2, 0, 2, 0, 2, {1, 0, -1, 0}},
        {0, 0, 1, 0, 0, {}},      // (1, 0) is an end point, (-1, 0) outside
        {5, 1, 6, 1, 1, {0, 1}},  // tangent: not checked against the ends
        {0, 0, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        int n = -1;
        double pts[4] = {};
        IntersectSegmentCircle2D(c.x1, c.y1, c.x2, c.y2, 0, 0, 1, &n, pts);
        ASSERT_EQ(n, c.count) << c.x1 << " " << c.x2;
        for (int i = 0; i < 2 * n; ++i) EXPECT_NEAR(pts[i], c.pts[i], 1e-12);
    }
}

TEST(GeomRoutines2D, FilletAndLineForms)
{
    double cx = 5, cy = 5, a = 5, s = 5;
    // The lines y = 0 and y = 1 are parallel and have no corner to round, so the markers of 5 must
    // survive.
    ComputeFilletArc2D(GLPoint(0, 0), GLPoint(1, 0), GLPoint(0, 1), GLPoint(1, 1), 1, &cx, &cy, &a,
                       &s);
    EXPECT_EQ(cx, 5);
    EXPECT_EQ(s, 5);
    // Both lines pass through the origin, so radius 1 puts the centre at (1, 1). The arc starts at
    // (1, 0), angle -pi/2, and turns by -pi/2 to (0, 1).
    ComputeFilletArc2D(GLPoint(0, 0), GLPoint(10, 0), GLPoint(0, 0), GLPoint(0, 10), 1, &cx, &cy,
                       &a, &s);
    EXPECT_DOUBLE_EQ(cx, 1);
    EXPECT_DOUBLE_EQ(cy, 1);
    EXPECT_DOUBLE_EQ(a, static_cast<float>(-M_PI / 2));
    EXPECT_DOUBLE_EQ(s, -M_PI / 2);

    double la, lb, lc;
    LineThroughPoints2D(&la, &lb, &lc, GLPoint(0, 1), GLPoint(2, 1));
    EXPECT_DOUBLE_EQ(SignedDistanceToLine2D(la, lb, lc, 5, 4), -3);
    // Coefficients a = b = 0 describe no line; the distance is then 0 and the foot, below, is the
    // origin.
    EXPECT_EQ(SignedDistanceToLine2D(0, 0, 1, 5, 4), 0);
    double fx, fy;
    FootOfPerpendicular2D(&fx, &fy, la, lb, lc, 5, 4);
    EXPECT_DOUBLE_EQ(fx, 5);
    EXPECT_DOUBLE_EQ(fy, 1);
    FootOfPerpendicular2D(&fx, &fy, 0, 0, 1, 5, 4);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
}

}  // namespace
