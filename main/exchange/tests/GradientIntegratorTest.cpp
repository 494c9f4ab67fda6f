/*
 * Feeds slope fields to the integrator and checks the heights it returns, stored row by row. In
 * each record x is the slope along a row, y the slope down a column and z the weight, where zero
 * means the cell carries no information. The cases cover the grid levels, the progress callback,
 * cells without weight and grids that cannot be solved.
 */
#include "main/exchange/GradientIntegrator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<GLPoint> Field(int w, int h, GLPoint record)
{
    // The cast comes before the product so that it is computed in size_t, not int.
    return std::vector<GLPoint>(static_cast<size_t>(w) * h, record);
}

TEST(GradientIntegrator, ZeroSlopesAreFlatOnEveryLevel)
{
    CGradientIntegrator integ;
    std::vector<int> progress;
    integ.m_Progress = [&](int sweep, int maximum) {
        EXPECT_EQ(maximum, 100);
        progress.push_back(sweep);
    };
    std::vector<double> h;
    EXPECT_TRUE(integ.Integrate(Field(150, 112, {0, 0, 1, 0}), h, 150, 112));
    ASSERT_EQ(h.size(), 150u * 112u);
    for (double v : h) EXPECT_EQ(v, 0.0);
    // Coarsest level first; each side is half the next one rounded down, as 75 / 2 = 37 and 37 / 2
    // = 18.
    const int sizes[][2] = {{9, 7}, {18, 14}, {37, 28}, {75, 56}, {150, 112}};
    ASSERT_EQ(integ.m_Levels.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(integ.m_Levels[i].x, sizes[i][0]);
        EXPECT_EQ(integ.m_Levels[i].y, sizes[i][1]);
    }
    // Flat levels settle on their first sweep: nothing reaches the fourth.
    EXPECT_TRUE(progress.empty());
}

TEST(GradientIntegrator, RampRisesByItsSlopeAndShowsProgressEveryFourthSweep)
{
    CGradientIntegrator integ;
    std::vector<int> progress;
    integ.m_Progress = [&](int sweep, int) { progress.push_back(sweep); };
    std::vector<double> h;
    const int w = 64, hh = 48;
    integ.Integrate(Field(w, hh, {0.5, 0, 1, 0}), h, w, hh);
    // The heights climb along every row (a hundred sweeps a level leave the middle a little
    // short of the full slope) and stay level down every column.
    for (int r = 0; r < hh; ++r)
        for (int c = 0; c + 1 < w; ++c) {
            const size_t i = static_cast<size_t>(r) * w + c;
            EXPECT_GT(h[i + 1] - h[i], 0.3) << r << "," << c;
            EXPECT_LT(h[i + 1] - h[i], 0.6) << r << "," << c;
            if (r + 1 < hh) EXPECT_NEAR(h[i + w], h[i], 0.1) << r << "," << c;
        }
    ASSERT_FALSE(progress.empty());
    for (int s : progress) {
        EXPECT_EQ(s % 4, 0);
        EXPECT_LE(s, 100);
    }
}

TEST(GradientIntegrator, CellsWithoutWeightTakeTheLowestHeight)
{
    const int w = 40, hh = 32;
    std::vector<GLPoint> g = Field(w, hh, {0.3, 0.2, 1, 0});
    const size_t hole = static_cast<size_t>(16) * w + 20;
    g[hole] = GLPoint(0, 0, 0, 0);
    CGradientIntegrator integ;
    std::vector<double> h;
    integ.Integrate(g, h, w, hh);
    EXPECT_EQ(h[hole], *std::min_element(h.begin(), h.end()));
    // At full slope the cell left of the hole stands about 19 * 0.3 = 5.7 above the start of its
    // row, so a drop to the lowest height easily exceeds 1.
    EXPECT_LT(h[hole], h[hole - 1] - 1.0);
}

TEST(GradientIntegrator, NoInformationOrTooSmallAGridGivesZeros)
{
    struct Case {
        int w, h;
        GLPoint record;
    } cases[] = {{64, 48, {1, -1, 0, 0}}, {15, 40, {1, 1, 1, 0}}, {40, 12, {1, 1, 1, 0}}};
    for (const Case& c : cases) {
        CGradientIntegrator integ;
        std::vector<double> h;
        integ.Integrate(Field(c.w, c.h, c.record), h, c.w, c.h);
        // The result still has one height per cell when nothing could be integrated.
        ASSERT_EQ(h.size(), static_cast<size_t>(c.w) * c.h);
        for (double v : h) EXPECT_EQ(v, 0.0) << c.w << "x" << c.h;
    }
}

}  // namespace
