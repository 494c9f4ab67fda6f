/*
 * Checks three numeric helpers against tables of hand-worked values: a rotation about an axis, a
 * floating-point comparison with a relative and an absolute limit, and the envelope curve of
 * CPocket. Each test walks its table and compares the result with the wanted value; no state
 * passes between tests. The tolerances tell which precision is expected: 1e-6 for the
 * single-precision rotation, 1e-15 for the curve.
 */
#include "companion/generators/FillGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "companion/generators/Pocket.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(ZarnFillGeometry, RotateAboutAxis)
{
    struct Case {
        GLPoint point;
        double degrees;
        GLPoint axis;
        GLPoint want;
    };
    const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
    const GLPoint y(0, 1, 0, 0), x(1, 0, 0, 0), z(0, 0, 1, 0);
    // Positive degrees turn clockwise when the axis points at the viewer: about z, (2, 0) goes to
    // (0, -2) at 90 degrees. This is the opposite of the usual right-handed sense, so a changed
    // sign in the helper shows up here.
    const Case cases[] = {
        {GLPoint(1, 0, 0, 0), 30, y, GLPoint(c30, 0, s30, 0)},
        {GLPoint(1, 0, 0, 0), 90, y, GLPoint(0, 0, 1, 0)},
        {GLPoint(0, 0, 1, 0), 90, y, GLPoint(-1, 0, 0, 0)},
        {GLPoint(0, 1, 0, 0), 30, x, GLPoint(0, c30, -s30, 0)},
        {GLPoint(0, 1, 0, 0), -90, x, GLPoint(0, 0, 1, 0)},
        {GLPoint(2, 0, 0, 7), 90, z, GLPoint(0, -2, 0, 7)},  // w is kept
        {GLPoint(1, 2, 3, 0), 0, y, GLPoint(1, 2, 3, 0)},
        {GLPoint(1, 0, 0, 0), 30, GLPoint(0, 5, 0, 0), GLPoint(c30, 0, s30, 0)},  // any length
    };
    for (const Case& c : cases) {
        GLPoint p = c.point;
        RotateAboutAxis(p, c.degrees, c.axis);
        EXPECT_NEAR(p.x, c.want.x, 1e-6) << c.degrees;
        EXPECT_NEAR(p.y, c.want.y, 1e-6) << c.degrees;
        EXPECT_NEAR(p.z, c.want.z, 1e-6) << c.degrees;
        EXPECT_EQ(p.w, c.want.w);
    }
    // Worked in single precision: the result is a float.
    GLPoint p(1, 0, 0, 0);
    RotateAboutAxis(p, 30, y);
    // A value that survives the round trip through float has no digits beyond single precision;
    // cos 30 in double does, hence the inequality below.
    EXPECT_EQ(p.x, static_cast<double>(static_cast<float>(p.x)));
    EXPECT_NE(p.x, c30);
}

TEST(ZarnFillGeometry, AlmostEqual)
{
    const double eps = std::numeric_limits<double>::epsilon();
    const double kBig = 1073741824.0, kStep = std::ldexp(1.0, -22);
    EXPECT_EQ(MachineEpsilon(), eps);
    struct Case {
        double a, b;
        int ulp;
        bool want;
    };
    // The relative limit is eps * |a + b| * ulp. At 2^30 that is 2^-52 * 2^31 * 2 = 2^-20, four
    // steps of 2^-22; ulp 3 allows six. Near zero this limit vanishes and the absolute one
    // decides, which must be strictly undercut.
    const Case cases[] = {
        {1.0, 1.0, 2, true},
        {1000.0, 1000.0 + 1000.0 * eps, 2, true},
        // At 2^30 one step is 2^-22 and |a + b| is twice the magnitude: ulp 2
        // allows four steps.
        {kBig, kBig + 4 * kStep, 2, true},
        {kBig, kBig + 5 * kStep, 2, false},
        {kBig, kBig + 5 * kStep, 3, true},
        {0.0, 1.0e-7, 2, true},  // below the float 1e-7, 1.0000000116860974e-7
        {0.0, 1.0000000116860974e-7, 2, false},
        {0.0, -1.1e-7, 2, false},
        {1.0, 1.0 + 2e-7, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlmostEqual(c.a, c.b, c.ulp), c.want) << c.a << " " << c.b << " " << c.ulp;
}

TEST(ZarnFillGeometry, SigmoidRisesAndFalls)
{
    struct Case {
        double t;
        int asymmetric;
        double want;
    };
    // With asymmetric 0 the curve rises over 0..1 and falls over 1..2. With 1 it jumps to 0 just
    // past t = 1 and rises again, so t = 2 gives 1.
    const Case cases[] = {
        {0.0, 0, 0.0},
        {0.5, 0, 0.5},
        {1.0, 0, 1.0},
        {1.5, 0, 0.5},
        {2.0, 0, 0.0},
        {0.25, 1, (std::sin(-kPi / 4) + 1) / 2},
        {1.0, 1, 1.0},
        {1.5, 1, 0.5},
        {2.0, 1, 1.0},
        {1.0 + 1e-9, 1, 0.0},  // drops straight away
        {1.25, 0, 1.0 - (std::sin(-0.25 * kPi - kPi / 2) + 1) / 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CPocket::Sigmoid(c.t, c.asymmetric), c.want, 1e-15)
            << "t " << c.t << " asymmetric " << c.asymmetric;
    // The fall mirrors the rise.
    for (double t = 0.0; t <= 1.0; t += 0.125)
        EXPECT_NEAR(CPocket::Sigmoid(2.0 - t, 0), CPocket::Sigmoid(t, 0), 1e-15) << t;
}

}  // namespace
