/*
 * Evaluates and differentiates polynomials and searches an interval for their roots. Coefficients
 * go in through Assign, highest power first, and the other calls work on what it stored.
 * RootsBetween splits the interval at the critical points and bisects each piece, which explains
 * the repeated and the borderline roots in the table.
 */
#include "companion/kernel/Polynomial.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ZarnPolynomial, EvaluatesAndDifferentiates)
{
    CPolynomial p;
    p.Assign({2, -3, 0, 5});  // 2t^3 - 3t^2 + 5
    EXPECT_EQ(p.Degree(), 3);
    // 2 * 8 - 3 * 4 + 5 = 9. With no coefficients the value is 0 and the degree -1, which tells it
    // from a constant.
    EXPECT_EQ(p.Value(2), 9);
    const CPolynomial d = p.Derivative();  // 6t^2 - 6t
    EXPECT_EQ(d.Degree(), 2);
    EXPECT_EQ(d.Value(3), 36);
    EXPECT_EQ(CPolynomial().Value(4), 0);
    EXPECT_EQ(CPolynomial().Degree(), -1);
}

TEST(ZarnPolynomial, RootsTable)
{
    // t^2 splits at 0, and both -1..0 and 0..1 report that end, hence two equal roots. An end
    // whose value is within 1e-6 of zero counts as the root itself: t - 1e-7 gives 0.
    struct Case {
        const char* what;
        std::vector<double> coeffs;  // highest power first
        double min, max;
        std::vector<double> want;
    } cases[] = {
        {"t - 0.5: first midpoint", {1, -0.5}, 0, 1, {0.5}},
        {"t^2 - 0.25: empty piece 0..0", {1, 0, -0.25}, 0, 1, {0.5}},
        {"t^2: root on the critical point twice", {1, 0, 0}, -1, 1, {0, 0}},
        {"end within the tolerance", {1, -1e-7}, 0, 1, {0}},
        {"upper end within the tolerance", {1, -1 + 5e-7}, 0, 1, {1}},
        {"three roots", {1, -1.7, 0.84, -0.108}, 0, 1, {0.2, 0.6, 0.9}},
        {"no sign change", {1, 0, 1}, -2, 2, {}},
        {"root outside", {1, -3}, 0, 1, {}},
        {"constant", {4}, 0, 1, {}},
        {"nothing", {}, 0, 1, {}},
        {"empty interval", {1, -0.5}, 0.5, 0.5, {0.5}},
    };
    // The bisection stops once |value| is within 1e-6, so roots sit within
    // that value's reach, not to the last digit.
    for (const auto& c : cases) {
        CPolynomial p;
        p.Assign(c.coeffs);
        const std::vector<double> roots = p.RootsBetween(c.min, c.max);
        ASSERT_EQ(roots.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], c.want[i], 1e-5) << c.what;
    }
    CPolynomial p;
    p.Assign({1, 0, 1});
    // t^2 + 1 is 2 at both ends, so there is no sign change to bisect and the marker value comes
    // back.
    EXPECT_EQ(p.RootBetween(-1, 1), CPolynomial::kNoRoot);
    EXPECT_EQ(p.RootBetween(1, -1), CPolynomial::kNoRoot);  // reversed: no steps
}

}  // namespace
