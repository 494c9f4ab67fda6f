/*
 * Checks how a run of points is thinned by SimplifyPoints and how CBezierFitter turns a run into
 * pieces. Each Fit replaces m_Results, where kind 1 is a line with two points and kind 0 a cubic
 * Bezier with four. One fitter serves all the runs, so results left from an earlier run would show
 * up as wrong counts.
 */
#include "companion/document/BezierFitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "companion/document/SimplifyPoints.h"

namespace {

TEST(ZarnSimplifyPoints, DropsTheFirstPointAndKeepsTheOrder)
{
    using Run = std::vector<GLPoint>;
    // In the closed case the ends coincide and give no chord to measure from. (3, 0) is 3 away
    // from the common end and splits the run; (0, 0.2) then lies 0.2 off the new piece, under the
    // tolerance of 0.5, and is dropped.
    struct Case {
        const char* what;
        Run in;
        double tol;
        Run out;
    } cases[] = {
        {"nearly straight", {{0, 0}, {1, 0.001}, {2, 0}}, 0.01, {{2, 0}}},
        {"a peak", {{0, 0}, {1, 1}, {2, 0}}, 0.5, {{1, 1}, {2, 0}}},
        {"two points", {{0, 0}, {5, 5}}, 1.0, {{0, 0}, {5, 5}}},
        {"closed: measured from the common end",
         {{0, 0}, {3, 0}, {0, 0.2}, {0, 0}},
         0.5,
         {{3, 0}, {0, 0}}},
        {"both sides of a kept point",
         {{0, 0}, {1, 0.5}, {2, 0}, {3, 3}, {4, 0}, {5, -0.5}, {6, 0}},
         0.1,
         {{1, 0.5}, {2, 0}, {3, 3}, {4, 0}, {5, -0.5}, {6, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SimplifyPoints(c.in, c.tol, false), c.out) << c.what;
        EXPECT_EQ(SimplifyPoints(c.in, c.tol, true), c.out) << c.what;
    }
    // A zigzag keeps every point.
    Run zig;
    for (int i = 0; i < 3000; ++i) zig.emplace_back(i, i % 2);
    EXPECT_EQ(SimplifyPoints(zig, 0.1, false).size(), zig.size() - 1);
}

CArray<GLPoint> Array(const std::vector<GLPoint>& v)
{
    CArray<GLPoint> a;
    for (const GLPoint& p : v) a.Add(p);
    return a;
}

TEST(ZarnBezierFitter, PiecesFollowTheRun)
{
    CBezierFitter f;
    f.Fit(Array({{0, 0}, {3, 1}}), 0.005);
    ASSERT_EQ(f.m_Results.GetSize(), 1);
    EXPECT_EQ(f.m_Results[0].kind, 1);

    f.Fit(Array({{0, 0}, {1, 0}, {2, 0}}), 0.005);
    ASSERT_EQ(f.m_Results.GetSize(), 2) << "three points: two lines, straight or not";
    EXPECT_EQ(f.m_Results[1].points[0], GLPoint(1, 0));

    // Ten straight points fitted first: one Bezier with handles at the thirds.
    std::vector<GLPoint> line;
    for (int i = 0; i < 10; ++i) line.emplace_back(i, 2.0 * i);
    f.Fit(Array(line), 0.005);
    ASSERT_EQ(f.m_Results.GetSize(), 1);
    EXPECT_EQ(f.m_Results[0].kind, 0);
    // The run goes from (0, 0) to (9, 18), so its thirds are (3, 6) and (6, 12).
    EXPECT_NEAR(f.m_Results[0].points[1].x, 3.0, 1e-9);
    EXPECT_NEAR(f.m_Results[0].points[1].y, 6.0, 1e-9);
    EXPECT_NEAR(f.m_Results[0].points[2].x, 6.0, 1e-9);
    EXPECT_NEAR(f.m_Results[0].points[2].y, 12.0, 1e-9);

    std::vector<GLPoint> quarter;
    for (int d = 0; d <= 90; ++d)
        quarter.emplace_back(10 * std::cos(d * M_PI / 180), 10 * std::sin(d * M_PI / 180));
    // One cubic can follow a quarter circle to within about 0.00027 of the radius, here 0.0027, so
    // a single piece is enough for 0.005.
    f.Fit(Array(quarter), 0.005);
    ASSERT_EQ(f.m_Results.GetSize(), 1);
    EXPECT_EQ(f.m_Results[0].kind, 0);
    EXPECT_EQ(f.m_Results[0].points[3], quarter.back());

    // A corner splits the run there; pieces join end to start.
    std::vector<GLPoint> corner;
    for (int i = 0; i <= 10; ++i) corner.emplace_back(i, 0.02 * i * i);
    // At (10, 2) the slope jumps from about 0.4 upward to 0.2 downward.
    for (int i = 1; i <= 10; ++i) corner.emplace_back(10 + i, 2 - 0.2 * i);
    f.Fit(Array(corner), 0.005);
    ASSERT_GE(f.m_Results.GetSize(), 2);
    for (int i = 1; i < f.m_Results.GetSize(); ++i) {
        const CadObj& prev = f.m_Results[i - 1];
        // A line ends in points[1], a Bezier in points[3]. The comparison is exact, so
        // neighbouring pieces share the very same point.
        EXPECT_EQ(prev.points[prev.kind == 1 ? 1 : 3], f.m_Results[i].points[0]) << i;
    }

    std::vector<GLPoint> longRun;
    for (int i = 0; i < 2048; ++i) longRun.emplace_back(i, std::sin(i * 0.1));
    f.Fit(Array(longRun), 0.005);
    EXPECT_TRUE(f.m_Results.IsEmpty()) << "2048 points are more than the fitter takes";
    longRun.pop_back();
    f.Fit(Array(longRun), 0.005);
    EXPECT_FALSE(f.m_Results.IsEmpty());
}

}  // namespace
