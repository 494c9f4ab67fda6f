/*
 * Checks the four-component point type, its bounds type and SafeSqrt. The main concern is w, which
 * some operations carry along, some reset to 0 and others leave alone. The tests give w a value of
 * its own so that these cases can be told apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/geometry/GLPoint.h"
#include "main/geometry/SafeSqrt.h"

namespace {

void ExpectPoint(const GLPoint& p, double x, double y, double z, double w)
{
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
    EXPECT_DOUBLE_EQ(p.z, z);
    EXPECT_DOUBLE_EQ(p.w, w);
}

TEST(GLPoint, IsFourPackedDoubles)
{
    // Four doubles of 8 bytes make 32, which leaves no room for padding or a virtual table
    // pointer.
    static_assert(sizeof(GLPoint) == 32);
    static_assert(std::is_trivially_copyable_v<GLPoint>);
    ExpectPoint(GLPoint(), 0, 0, 0, 0);
    ExpectPoint(GLPoint(1, 2), 1, 2, 0, 0);
}

TEST(GLPoint, SumsCarryWScalingsDropIt)
{
    GLPoint p(1, 2, 3, 9);
    ExpectPoint(p + GLPoint(1, 1, 1, 1), 2, 3, 4, 10);
    ExpectPoint(p - GLPoint(1, 1, 1, 1), 0, 1, 2, 8);
    ExpectPoint(-p, -1, -2, -3, -9);
    ExpectPoint(2.0 * p, 2, 4, 6, 0);
    ExpectPoint(p * 2.0, 2, 4, 6, 0);
    ExpectPoint(p * 2.0f, 2, 4, 6, 0);
    ExpectPoint(p / 2.0, 0.5, 1, 1.5, 0);
    GLPoint q = p;
    q.ScaleXYZ(2);
    ExpectPoint(q, 2, 4, 6, 9);
    q.SubtractXYZ(GLPoint(1, 1, 1, 1));
    ExpectPoint(q, 1, 3, 5, 9);
    q += GLPoint(1, 1, 1, 1);
    ExpectPoint(q, 2, 4, 6, 10);
    // All four components count here: 1 + 2 + 3 + 9 = 15.
    EXPECT_DOUBLE_EQ(Dot4(p, GLPoint(1, 1, 1, 1)), 15);
    ExpectPoint(Cross(GLPoint(1, 0, 0, 5), GLPoint(0, 1, 0, 5)), 0, 0, 1, 0);
}

TEST(GLPoint, InequalityLooksAtWAndNaN)
{
    EXPECT_TRUE(GLPoint(1, 2, 3, 4) != GLPoint(1, 2, 3, 5));
    EXPECT_FALSE(GLPoint(1, 2, 3, 4) != GLPoint(1, 2, 3, 4));
    GLPoint n(std::numeric_limits<double>::quiet_NaN(), 0, 0, 0);
    GLPoint m = n;
    // NaN differs from itself, so even an exact copy has to compare as unequal.
    EXPECT_TRUE(n != m);
}

TEST(GLPoint, NormalizeCases)
{
    // A vector too short to have a direction becomes (0, 0, -1) and keeps its w. Tiny components
    // are set to zero: 1e-8 / 0.5 would be 2e-8, but exactly 0 is wanted.
    struct Case {
        GLPoint in;
        GLPoint want;
    } cases[] = {
        {{0, 0, 0, 5}, {0, 0, -1, 5}},
        {{1e-8, 0, 0.5, 3}, {0, 0, 1, 3}},
        {{3, 4, 0, 7}, {0.6, 0.8, 0, 7}},
        {{1e-7, 0, 0, 0}, {0, 0, -1, 0}},  // below the float tolerance 1.00000001e-7
    };
    for (const auto& c : cases) {
        GLPoint p = c.in;
        p.Normalize();
        ExpectPoint(p, c.want.x, c.want.y, c.want.z, c.want.w);
    }
    GLPoint p(0, 3, 0, 4);
    // Here w takes part in the length, sqrt(9 + 16) = 5, and is scaled too. In the fallback below
    // it is overwritten with 0, whereas Normalize keeps it.
    p.Normalize4();
    ExpectPoint(p, 0, 0.6, 0, 0.8);
    GLPoint z(0, 0, 0, 1e-9);
    z.Normalize4();
    ExpectPoint(z, 0, 0, -1, 0);
    EXPECT_DOUBLE_EQ(GLPoint(3, 4, 0, 100).Length(), 5);
    EXPECT_DOUBLE_EQ(GLPoint(0, 3, 0, 4).Length4(), 5);
}

TEST(GLPoint, RotateAboutAxisTurnsXyzAndKeepsW)
{
    struct Case {
        GLPoint p, axis;
        double degrees;
        GLPoint want;
    };
    // The quaternion's matrix: a positive angle turns the other way from glRotated's.
    const Case cases[] = {
        {GLPoint(1, 0, 0, 7), GLPoint(0, 0, 1, 0), 90, GLPoint(0, -1, 0, 7)},
        {GLPoint(1, 0, 0, 0), GLPoint(0, 0, -1, 0), 90, GLPoint(0, 1, 0, 0)},
        {GLPoint(0, 2, 0, 0), GLPoint(1, 0, 0, 0), 90, GLPoint(0, 0, -2, 0)},
        {GLPoint(1, 2, 3, 0), GLPoint(0, 1, 0, 0), 360, GLPoint(1, 2, 3, 0)},
    };
    for (const Case& c : cases) {
        // RotateAboutAxis changes the point in place, so it works on a copy of the table's entry.
        GLPoint p = c.p;
        p.RotateAboutAxis(c.degrees, c.axis);
        EXPECT_NEAR(p.x, c.want.x, 1e-6);
        EXPECT_NEAR(p.y, c.want.y, 1e-6);
        EXPECT_NEAR(p.z, c.want.z, 1e-6);
        EXPECT_EQ(p.w, c.want.w);
    }
}

TEST(GLBounds, StartsInverted)
{
    // With min above max the box is empty, and the first point merged by minimum and maximum
    // within this range sets both corners.
    GLBounds b;
    ExpectPoint(b.min, 9999, 9999, 9999, 0);
    ExpectPoint(b.max, -9999, -9999, -9999, 0);
}

TEST(SafeSqrt, ZeroForNonPositiveAndNaN)
{
    // The last three inputs would give NaN from std::sqrt; an exact zero is expected instead.
    EXPECT_EQ(SafeSqrt(4.0), 2.0);
    EXPECT_EQ(SafeSqrt(0.0), 0.0);
    EXPECT_EQ(SafeSqrt(-1e-300), 0.0);
    EXPECT_EQ(SafeSqrt(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(SafeSqrt(-std::numeric_limits<double>::infinity()), 0.0);
}

}  // namespace
