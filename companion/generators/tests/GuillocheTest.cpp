// The guilloche geometry: the default envelopes and fill, circles at k = 1,
// which modifiers enter the amplitude sums, the skip styles and a maximum
// radius of 0.
#include "companion/generators/Guilloche.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

// Local maxima of the radius around a closed run: the lobes.
int Lobes(const std::vector<GLPoint>& run)
{
    int lobes = 0;
    const size_t n = run.size();
    for (size_t i = 0; i < n; ++i) {
        const double r = Radius(run[i]);
        // Strict on one side and not on the other, so a peak shared by two equal samples counts
        // once. Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0. A
        // perfect circle gives no lobes.
        if (r > Radius(run[(i + n - 1) % n]) && r >= Radius(run[(i + 1) % n])) ++lobes;
    }
    return lobes;
}

TEST(GuillocheGeometry, DefaultsAreTwoAndFourLobedEnvelopesWithTenSineLinesOfTwentyFiveWaves)
{
    const GuillocheSettings s;
    const CGuillocheGeometry g(s);
    EXPECT_DOUBLE_EQ(g.outerRadius, 50.0);
    EXPECT_DOUBLE_EQ(g.innerRadius, 37.5);
    const std::vector<GLPoint> outer = g.OuterEnvelope(), inner = g.InnerEnvelope();
    // The envelopes hold 3000 points without repeating the first, which is what the modulo in
    // Lobes relies on. The fill runs further down do repeat it and so have 2001 points for 2000
    // steps.
    ASSERT_EQ(outer.size(), 3000u);
    ASSERT_EQ(inner.size(), 3000u);
    EXPECT_EQ(Lobes(outer), 2);
    EXPECT_EQ(Lobes(inner), 4);
    // On the ray at each angle, lobes turned by the phase (a full turn here).
    for (int m : {0, 250, 1234, 2999}) {
        const double theta = m * 2 * kPi / 3000;
        EXPECT_NEAR(Radius(outer[m]),
                    CGuillocheGeometry::ConicRadius(theta + 2 * kPi, 50.0, 0.75, 2), 1e-9);
        // atan2 answers within -pi..pi while theta runs up to 2 pi, so remainder folds theta into
        // the same range: point 2999 lies at -0.12 degrees, not 359.88.
        EXPECT_NEAR(std::atan2(outer[m].y, outer[m].x), std::remainder(theta, 2 * kPi), 1e-9);
    }

    const auto runs = g.Fill();
    ASSERT_EQ(runs.size(), 12u) << "two envelopes and ten lines";
    // An assertion rather than an expectation, because the loops below index up to point 1999 of
    // these runs.
    for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].size(), 2001u) << i;
    // Each line swings between 2.5 % and 97.5 % of the band, 25 waves around,
    // line j a tenth of a wave after line j - 1.
    for (int j = 0; j < 10; ++j) {
        // Runs 0 and 1 are the envelopes, so line j sits at index 2 + j.
        const auto& line = runs[2 + j];
        for (int k : {0, 17, 500, 1999}) {
            const double theta = k * kPi / 1000;
            const GLPoint o = g.OuterPoint(theta), i = g.InnerPoint(theta);
            const double t = line[k].Distance2D(o) / i.Distance2D(o);
            EXPECT_NEAR(t, 0.5 * (1 + 0.95 * std::sin(25 * theta + 2 * kPi * j / 10)), 1e-9)
                << j << " " << k;
        }
        EXPECT_NEAR(line.back().Distance2D(line.front()), 0.0, 1e-9) << "closed at 2 pi";
    }
}

TEST(GuillocheGeometry, CoefficientOneGivesCirclesOfTheBandRadii)
{
    // At coefficient 1 neither the lobe count nor the phase may show, so several orders and an odd
    // phase are tried; a formula that lets either leak in moves points off the circle.
    for (int order : {1, 2, 3, 7}) {
        GuillocheSettings s;
        s.outerCoeff = s.innerCoeff = 1.0;
        s.outerOrder = s.innerOrder = order;
        s.outerPhasePercent = 37;
        const CGuillocheGeometry g(s);
        for (const GLPoint& p : g.OuterEnvelope()) ASSERT_NEAR(Radius(p), 50.0, 1e-9) << order;
        for (const GLPoint& p : g.InnerEnvelope()) ASSERT_NEAR(Radius(p), 37.5, 1e-9) << order;
    }
}

TEST(GuillocheGeometry, WhichModifiersEnterTheAmplitudeSums)
{
    const GuillocheSettings plain;
    const std::vector<GLPoint> unmodulated = CGuillocheGeometry(plain).OuterEnvelope();
    // A level holds an outer modifier in its first three values and an inner one in the last
    // three, frequency before amplitude. sumA collects outer amplitudes and sumB inner ones. The
    // first two rows pin the summing threshold between 0.05 and 0.10; a smaller amplitude still
    // bends the curve. The last two show that an inner modifier needs an outer one, and an
    // amplitude needs a frequency.
    struct Case {
        const char* what;
        EnvelopeLevel level;
        double sumA, sumB;
        bool modulated;
    } cases[] = {
        {"5 % at 3 waves: acts, not summed", {3, 0.05, 0, 0, 0, 0}, 0, 0, true},
        {"10 % at 3 waves: summed", {3, 0.10, 0, 0, 0, 0}, 0.10, 0, true},
        {"inner summed behind an outer one", {3, 0.10, 0, 2, 0.2, 0}, 0.10, 0.2, true},
        {"inner alone is not summed", {0, 0, 0, 2, 0.2, 0}, 0, 0, false},
        {"amplitude without frequency", {0, 0.3, 0, 0, 0, 0}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuillocheSettings s;
        s.levels[2] = c.level;
        const CGuillocheGeometry g(s);
        EXPECT_DOUBLE_EQ(g.sumA, c.sumA);
        EXPECT_DOUBLE_EQ(g.sumB, c.sumB);
        const std::vector<GLPoint> outer = g.OuterEnvelope();
        double most = 0;
        for (size_t i = 0; i < outer.size(); ++i)
            most = std::max(most, outer[i].Distance2D(unmodulated[i]));
        // A modifier that acts must move some point by more than 0.5, one percent of the outer
        // radius. One that is ignored must leave the points exactly as they were, so that
        // comparison has no tolerance.
        if (c.modulated)
            EXPECT_GT(most, 0.5);
        else
            EXPECT_EQ(most, 0.0);
    }
}

TEST(GuillocheGeometry, SkipStylesKeepTheirLines)
{
    auto drawn = [](int count, int style) {
        std::vector<int> lines;
        for (int j = 0; j < count; ++j)
            if (CGuillocheGeometry::LineDrawn(j, count, style)) lines.push_back(j);
        return lines;
    };
    std::vector<int> first13;
    for (int j = 0; j <= 12; ++j) first13.push_back(j);
    EXPECT_EQ(drawn(10, GuillocheSettings::quarterSkip), (std::vector<int>{0, 1, 5, 6, 7, 8}));
    EXPECT_EQ(drawn(25, GuillocheSettings::halfPattern), first13);
    EXPECT_EQ(drawn(10, GuillocheSettings::quarterPattern), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(drawn(4, GuillocheSettings::fullPattern), (std::vector<int>{0, 1, 2, 3}));

    // A style that leaves out line 0 leaves the envelopes out of the fill.
    GuillocheSettings s;
    s.fillType = GuillocheSettings::lineFill;
    s.densityFreq = 2;
    s.skipStyle = GuillocheSettings::quarterSkip;
    const auto runs = CGuillocheGeometry(s).Fill();
    // A skipped line adds no run at all, while the two envelope slots stay in place but empty.
    // Callers can therefore still find the first drawn line at index 2.
    ASSERT_EQ(runs.size(), 3u) << "line 1 alone";
    EXPECT_TRUE(runs[0].empty());
    EXPECT_TRUE(runs[1].empty());
}

TEST(GuillocheGeometry, LineFillDividesTheBandAndShiftsItsModulation)
{
    GuillocheSettings s;
    s.fillType = GuillocheSettings::lineFill;
    s.densityFreq = 4;
    const CGuillocheGeometry flat(s);
    const auto runs = flat.Fill();
    ASSERT_EQ(runs.size(), 6u);
    for (int j = 0; j < 4; ++j) {
        ASSERT_EQ(runs[2 + j].size(), 4001u);
        const double theta = 733 * kPi / 2000;
        const GLPoint o = flat.OuterPoint(theta), i = flat.InnerPoint(theta);
        // Four lines split the band into five equal strips, so they lie at 0.2, 0.4, 0.6 and 0.8
        // of the way in and none falls on an envelope. Index 733 is just a point away from the
        // axes.
        EXPECT_NEAR(runs[2 + j][733].Distance2D(o) / i.Distance2D(o), (j + 1) / 5.0, 1e-9);
    }
    // 10 % of the amplitude slider is a hundredth of the outer radius.
    s.lineFreq = 3;
    s.lineAmpPercent = 10;
    const auto waved = CGuillocheGeometry(s).Fill();
    double most = 0;
    for (size_t k = 0; k < waved[2].size(); ++k)
        most = std::max(most, waved[2][k].Distance2D(runs[2][k]));
    // The shift is 50 * 0.01 = 0.5 at its peak. The tolerance is wide because the sampled points
    // need not hit the peak exactly.
    EXPECT_NEAR(most, 0.5, 1e-3);
}

TEST(GuillocheGeometry, MaximumRadiusZeroGivesNoEnvelopes)
{
    GuillocheSettings s;
    s.maxRadius = 0;
    const CGuillocheGeometry g(s);
    // A zero radius has to give empty runs rather than thousands of points at the origin.
    EXPECT_TRUE(g.OuterEnvelope().empty());
    EXPECT_TRUE(g.InnerEnvelope().empty());
}

}  // namespace
