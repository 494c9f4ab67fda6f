/*
 * Checks the Bezier helpers against values worked out by hand: factorials and binomials, single
 * curve points, sampling of a whole curve, and the tridiagonal solvers. Each test builds its own
 * input, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/geometry/Bezier.h"

namespace {

CArray<GLPoint> Points(std::initializer_list<GLPoint> pts)
{
    CArray<GLPoint> a;
    for (const GLPoint& p : pts) a.Add(p);
    return a;
}

TEST(Bezier, FactorialAndBinomial)
{
    // Negative arguments are expected to give 1, just as 0 does.
    struct Case {
        int n;
        double f;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {5, 120}, {10, 3628800}};
    for (const Case& c : cases) EXPECT_EQ(Factorial(c.n), c.f) << c.n;
    EXPECT_EQ(Binomial(5, 2), 10);
    EXPECT_EQ(Binomial(4, 0), 1);
    EXPECT_EQ(PowReal(2, 0.5), std::sqrt(2.0));
}

TEST(Bezier, PointsOfQuadraticAndCubic)
{
    // The controls carry w = 5 so that the check for w = 0 shows the result does not inherit it.
    // At 0.5 the weights are 1/4, 1/2, 1/4, so z = 4/4 = 1.
    CArray<GLPoint> quad = Points({GLPoint(0, 0, 0, 5), GLPoint(1, 2, 0, 5), GLPoint(2, 0, 4, 5)});
    GLPoint m = BezierPoint(quad, 0.5);
    EXPECT_DOUBLE_EQ(m.x, 1.0);
    EXPECT_DOUBLE_EQ(m.y, 1.0);
    EXPECT_DOUBLE_EQ(m.z, 1.0);
    EXPECT_EQ(m.w, 0.0);
    GLPoint end = BezierPoint(quad, 1.0);
    EXPECT_DOUBLE_EQ(end.x, 2.0);

    // The weights are 1/8, 3/8, 3/8, 1/8: x = 12/8 + 4/8 = 2 and y = 12/8 + 12/8 = 3.
    GLPoint c = CubicBezierPoint(0.5, GLPoint(0, 0), GLPoint(0, 4), GLPoint(4, 4), GLPoint(4, 0));
    EXPECT_DOUBLE_EQ(c.x, 2.0);
    EXPECT_DOUBLE_EQ(c.y, 3.0);
}

TEST(Bezier, EvaluateAppendsTwentyPointsWithoutEndsAndKeepsEarlierContent)
{
    CArray<GLPoint> controls = Points({GLPoint(0, 0), GLPoint(1, 0)});
    CArray<GLPoint> out = Points({GLPoint(-5, -5)});
    EvaluateBezierPoints(controls, out, 0.05);
    ASSERT_EQ(out.GetSize(), 21);
    EXPECT_EQ(out[0].x, -5);
    // On this straight line x equals the parameter, so the samples run from 0.01 to 0.96; the
    // next, 1.01, would pass the end.
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(out[i + 1].x, 0.01 + 0.05 * i, 1e-12) << i;
}

// Mended: a step of 0, below 0 or NaN appended points forever.
TEST(Bezier, EvaluateStepTable)
{
    struct Case {
        double step;
        int count;
    } cases[] = {{1.0, 1},   {5.0, 1},   {0.5, 2},
                 {0.0, 0},   {-0.05, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
                 {1e-300, 1}};
    CArray<GLPoint> controls = Points({GLPoint(0, 0), GLPoint(0, 1), GLPoint(1, 1)});
    // A step of 0.5 samples 0.01 and 0.51. Adding 1e-300 leaves 0.01 unchanged in a double, and
    // one point is expected then.
    for (const Case& c : cases) {
        CArray<GLPoint> out;
        EvaluateBezierPoints(controls, out, c.step);
        EXPECT_EQ(out.GetSize(), c.count) << c.step;
    }
}

TEST(Bezier, TridiagonalSolvers)
{
    // 2x + y = 3; x + 2y + z = 4; y + 2z = 3  ->  (1, 1, 1)
    double sub[] = {0, 1, 1}, diag[] = {2, 2, 2}, sup[] = {1, 1, 0}, rhs[] = {3, 4, 3};
    std::vector<double> x = SolveTridiagonal(sub, diag, sup, rhs, 3);
    ASSERT_EQ(x.size(), 3u);
    for (double v : x) EXPECT_NEAR(v, 1.0, 1e-12);

    // Cyclic: 4 on the diagonal, 1 beside and in the corners; x = (1, 2, 3, 4).
    double ones[] = {1, 1, 1, 1}, fours[] = {4, 4, 4, 4};
    double want[] = {1, 2, 3, 4};
    double b[4];
    // (i + 3) % 4 is the previous index, wrapped around; the right-hand side becomes 10, 12, 18,
    // 20.
    for (int i = 0; i < 4; ++i) b[i] = 4 * want[i] + want[(i + 1) % 4] + want[(i + 3) % 4];
    std::vector<double> cx = SolveCyclicTridiagonal(ones, fours, ones, 1, 1, b, 4);
    ASSERT_EQ(cx.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(cx[i], want[i], 1e-12);
    // Two unknowns are too few for the cyclic form, and an empty vector reports that.
    EXPECT_TRUE(SolveCyclicTridiagonal(ones, fours, ones, 1, 1, b, 2).empty());

    // Open spline rows: [2 1], [1 4 1], [1 3.5]... with the first row halved.
    double orhs[] = {4, 12, 9};
    std::vector<double> o = SolveOpenSplineControls(orhs, 3);
    ASSERT_EQ(o.size(), 3u);
    // The solution is put back into each row instead of being compared with known values.
    EXPECT_NEAR(2 * o[0] + o[1], 4, 1e-12);
    EXPECT_NEAR(o[0] + 4 * o[1] + o[2], 12, 1e-12);
    EXPECT_NEAR(o[1] + 3.5 * o[2], 9, 1e-12);
}

}  // namespace
