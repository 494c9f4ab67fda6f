/*
 * Checks the plane geometry helpers on cases that can be worked out by hand, including the
 * degenerate ones. Outputs are preset to 7 or 9, so a value that was written can be told from one
 * left alone.
 */
#include "platform/core/LineCircle2D.h"

#include <gtest/gtest.h>

namespace {

// Serves as an input point and also as the result for two hits, where z receives the x of the
// second one.
struct Pt {
    double x = 0, y = 0, z = 0, w = 0;
};

TEST(LineCircle2D, LineFromTwoPoints)
{
    double f = 9, g = 9, x0 = 9, y0 = 9;
    // The difference (3, 4) has length 5, which gives the unit direction (0.6, 0.8) from the first
    // point.
    platform::LineExplicitToParametric2D(Pt{1, 1}, Pt{4, 5}, &f, &g, &x0, &y0);
    EXPECT_DOUBLE_EQ(f, 0.6);
    EXPECT_DOUBLE_EQ(g, 0.8);
    EXPECT_EQ(x0, 1.0);
    EXPECT_EQ(y0, 1.0);
    platform::LineExplicitToParametric2D(Pt{2, 3}, Pt{2, 3}, &f, &g, &x0, &y0);
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(y0, 3.0);
}

TEST(LineCircle2D, CircleLine)
{
    int n = -1;
    Pt pts{7, 7, 7, 7};
    // On x = -5 + 2t the hits lie at t = 2 and t = 3, so the direction need not have unit length.
    platform::IntersectCircleLine2D(1, Pt{0, 0}, -5, 0, 2, 0, &n, &pts);
    ASSERT_EQ(n, 2);
    EXPECT_DOUBLE_EQ(pts.x, -1);
    EXPECT_DOUBLE_EQ(pts.z, 1);
    EXPECT_DOUBLE_EQ(pts.y, 0);
    pts = Pt{7, 7, 7, 7};
    platform::IntersectCircleLine2D(1, Pt{0, 0}, -5, 1, 1, 0, &n, &pts);
    EXPECT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(pts.x, 0);
    EXPECT_DOUBLE_EQ(pts.y, 1);
    EXPECT_EQ(pts.z, 7);  // a tangent writes only the foot point
    pts = Pt{7, 7, 7, 7};
    platform::IntersectCircleLine2D(1, Pt{0, 0}, -5, 2, 1, 0, &n, &pts);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pts.x, 7);
    // A zero direction is no line: no NaN point reported as a tangent.
    platform::IntersectCircleLine2D(1, Pt{0, 0}, 0.5, 0, 0, 0, &n, &pts);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pts.x, 7);
}

TEST(LineCircle2D, ExplicitLines)
{
    int r = 9;
    Pt p{9, 9, 9, 9};
    platform::IntersectExplicitLines2D(Pt{0, 0}, Pt{2, 2}, Pt{0, 2}, Pt{2, 0}, &r, &p);
    EXPECT_EQ(r, 1);
    EXPECT_DOUBLE_EQ(p.x, 1);
    EXPECT_DOUBLE_EQ(p.y, 1);
    EXPECT_EQ(p.z, 0);
    // Parallel lines give 0 and reset the point, which still held 1; coinciding lines below give
    // 2.
    platform::IntersectExplicitLines2D(Pt{0, 0}, Pt{1, 0}, Pt{0, 1}, Pt{1, 1}, &r, &p);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(p.x, 0);
    platform::IntersectExplicitLines2D(Pt{0, 0}, Pt{1, 1}, Pt{3, 3}, Pt{5, 5}, &r, &p);
    EXPECT_EQ(r, 2);
}

}  // namespace
