/*
 * Checks the arithmetic behind a lit screen pattern without drawing anything. Factors turns a
 * screen size into two scale factors, which LitRect combines with a normalised mode and an offset
 * to give the rectangle to light. Handshake is driven with made-up times, and its state lives in
 * the globals g_FlashCaptureTime and g_FlashPaintPhase, so that test sets both before its first
 * call.
 */
#include "main/exchange/ReliefPattern.h"

#include <gtest/gtest.h>

#include <cmath>

using tessarin::ReliefPattern;

TEST(ReliefPattern, FactorsKeepPixelsSquare)
{
    double a = 0, b = 0;
    ReliefPattern::Factors(1920, 1080, a, b);
    EXPECT_DOUBLE_EQ(a, 0.5625);
    EXPECT_DOUBLE_EQ(b, 1.0);
    ReliefPattern::Factors(1080, 1920, a, b);
    EXPECT_DOUBLE_EQ(a, 1.0);
    EXPECT_DOUBLE_EQ(b, 0.5625);
    // A screen without a size would give 0 / 0; a product of 1 shows that both factors are still
    // finite and not zero.
    ReliefPattern::Factors(0, 0, a, b);
    EXPECT_DOUBLE_EQ(a * b, 1.0);
}

TEST(ReliefPattern, EachModeLightsItsSide)
{
    // With a = 0.5625 the view reaches xs = 1.7778 to either side, so u = 0.25 puts the left edge
    // at 0.25 * 2 * 1.7778 = 0.8889.
    const double a = 0.5625, b = 1.0, xs = 1 / a;
    const struct {
        double mode, u;
        bool lit;
        double rect[4];
    } cases[] = {
        {0, 0.25, true, {0.25 * 2 * xs, xs, -1, 1}},  // the right quarter of a 1920 x 1080 screen
        {0, 0, true, {0, xs, -1, 1}},
        {1, 0, true, {-xs, xs, 0, 1}},
        {2, 0, true, {-xs, 0, -1, 1}},
        {3, 0, true, {-xs, xs, -1, 0}},
        {3, 0.25, true, {-xs, xs, -1, -0.5}},
        {5.7, 0, true, {-xs, xs, 0, 1}},  // 5 -> 1
        {-1, 0, false, {}},
        {-6, 0, false, {}},  // stays negative
    };
    for (const auto& c : cases) {
        double r[4] = {};
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " u " << c.u);
        ASSERT_EQ(ReliefPattern::LitRect(ReliefPattern::Normalise(c.mode), c.u, a, b, r), c.lit);
        if (!c.lit) continue;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.rect[i], 1e-12) << i;
    }
    double r[4];
    ASSERT_TRUE(ReliefPattern::LitRect(0, 0.25, a, b, r));
    EXPECT_NEAR(r[0], 0.8889, 1e-4);
    EXPECT_NEAR(r[1], 1.7778, 1e-4);
    EXPECT_EQ(ReliefPattern::Normalise(std::nan("")), -1);
}

TEST(ReliefPattern, NewPatternIsPaintedTwiceBeforeTheSettleDelayCounts)
{
    g_FlashCaptureTime = -1.0;
    g_FlashPaintPhase = 0;
    EXPECT_TRUE(ReliefPattern::Handshake(10.0, 0.5)) << "first paint asks for a second";
    EXPECT_EQ(g_FlashCaptureTime.load(), -1.0);
    EXPECT_EQ(g_FlashPaintPhase.load(), 1);
    EXPECT_FALSE(ReliefPattern::Handshake(10.25, 0.5));
    // The delay runs from the second paint, 10.25 + 0.5, not from the first, which would give
    // 10.5.
    EXPECT_DOUBLE_EQ(g_FlashCaptureTime.load(), 10.75);
    EXPECT_EQ(g_FlashPaintPhase.load(), 0);
    // Until the photograph is taken further paints change nothing.
    EXPECT_FALSE(ReliefPattern::Handshake(11.0, 0.5));
    EXPECT_DOUBLE_EQ(g_FlashCaptureTime.load(), 10.75);
    g_FlashCaptureTime = 0.0;
}
