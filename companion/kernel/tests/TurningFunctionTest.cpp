/*
 * Builds the turning function of a run of points and checks its steps, their midpoints and its
 * lowest and highest level. x is the length travelled, scaled by the global unit flag, and y is
 * the turning summed so far, lowered by left bends and raised by right ones. Build can be called
 * again on the same object and replaces the earlier result.
 */
#include "companion/kernel/TurningFunction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Holds the global unit flag for one scope and restores it on the way out; it has to be alive when
// Build runs.
class MetricFlag {
public:
    explicit MetricFlag(bool metric) : m_saved(g_bPlumoMetric) { g_bPlumoMetric = metric; }
    ~MetricFlag() { g_bPlumoMetric = m_saved; }

private:
    bool m_saved;
};

// A wrong count leaves only this helper, not the calling test, but it does so before the loop can
// index past the end.
void ExpectPoints(const std::vector<GLPoint>& got, const std::vector<GLPoint>& want,
                  const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << what << " " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << what << " " << i;
        EXPECT_EQ(got[i].z, 0.0);
        EXPECT_EQ(got[i].w, 0.0);
    }
}

TEST(ZarnTurningFunction, SquareInEitherUnit)
{
    // Four points give three sides, as the run is not closed. The two left turns take the level to
    // -pi/2 and -pi, and the last point repeats -pi because nothing turns there. Each midpoint
    // lies halfway along its side at that side's level.
    const std::vector<GLPoint> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        bool metric;
        double scale;
    } cases[] = {{true, 2.0}, {false, 25.4}};
    for (const Case& c : cases) {
        MetricFlag unit(c.metric);
        CTurningFunction f;
        f.Build(square);
        const double s = c.scale;
        ExpectPoints(f.m_FunctionPoints, {{0, 0}, {s, -M_PI / 2}, {2 * s, -M_PI}, {3 * s, -M_PI}},
                     "function");
        ExpectPoints(f.m_StepMidpoints, {{s / 2, 0}, {1.5 * s, -M_PI / 2}, {2.5 * s, -M_PI}},
                     "midpoints");
        EXPECT_DOUBLE_EQ(f.m_dMinimum, -M_PI);
        EXPECT_EQ(f.m_dMaximum, 0.0);
    }
}

TEST(ZarnTurningFunction, TurnsAcrossTheWrapAndShortRuns)
{
    MetricFlag unit(true);
    // The slopes are chosen to give headings of 350 and then 10 degrees, so the plain difference
    // of -340 has to be wrapped to 20.
    const double d = 10 * M_PI / 180, dy = std::tan(d);
    CTurningFunction f;
    // From 350 to 10 degrees is a left bend of 20, not a right one of 340.
    f.Build({{0, 0}, {1, -dy}, {2, 0}});
    ASSERT_EQ(f.m_FunctionPoints.size(), 3u);
    EXPECT_NEAR(f.m_FunctionPoints[1].y, -2 * d, 1e-12);
    EXPECT_NEAR(f.m_dMinimum, -2 * d, 1e-12);
    f.Build({{0, 0}, {1, dy}, {2, 0}});
    EXPECT_NEAR(f.m_FunctionPoints[1].y, 2 * d, 1e-12) << "a right bend raises it";
    EXPECT_NEAR(f.m_dMaximum, 2 * d, 1e-12);
    EXPECT_EQ(f.m_dMinimum, 0.0) << "a new build starts from 0";

    // With fewer than two points there is no side: one point at the origin remains, and the
    // midpoints of the previous build must be gone.
    f.Build({{5, 5}});
    ExpectPoints(f.m_FunctionPoints, {{0, 0}}, "one point");
    EXPECT_TRUE(f.m_StepMidpoints.empty());
    f.Build({});
    ExpectPoints(f.m_FunctionPoints, {{0, 0}}, "no points");
    EXPECT_TRUE(f.m_StepMidpoints.empty());
}

}  // namespace
