/*
 * Fits runs of points with the Bezier fitter and checks the lines and curves left in m_Results.
 * The helpers turn a vector into the array that Fit takes, test that pieces join end to start, and
 * measure how far the run strays from the pieces covering it. Small runs pin down exact pieces;
 * long noisy spirals are judged by the measured distance alone. The tolerance is a squared
 * distance, so 0.005 allows about 0.07.
 */
#include "companion/kernel/BezierFitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "companion/kernel/BezierNearest.h"

namespace {

CArray<GLPoint> Array(const std::vector<GLPoint>& v)
{
    CArray<GLPoint> a;
    for (const GLPoint& p : v) a.Add(p);
    return a;
}

// Kind 1 is a line and ends at its second point; otherwise the piece is a Bezier ending at its
// fourth. The result refers into piece, which must outlive it.
const GLPoint& EndOf(const CadObj& piece)
{
    return piece.points[piece.kind == 1 ? 1 : 3];
}

// Pieces must join end to start.
void ExpectChained(const CBezierFitter& f)
{
    for (int i = 1; i < f.m_Results.GetSize(); ++i)
        EXPECT_EQ(EndOf(f.m_Results[i - 1]), f.m_Results[i].points[0]) << "piece " << i;
}

// Squared plane distance from p to one fitted piece.
double DistanceSquared(const CadObj& o, const GLPoint& p)
{
    GLPoint n;
    if (o.kind == 1) {
        const GLPoint d = o.points[1] - o.points[0];
        // Projects p onto the line through both ends, then clamps so that points beyond an end are
        // measured to that end. The ends must differ, or d has no length to divide by.
        double t =
            ((p.x - o.points[0].x) * d.x + (p.y - o.points[0].y) * d.y) / (d.x * d.x + d.y * d.y);
        t = std::clamp(t, 0.0, 1.0);
        n = GLPoint(o.points[0].x + t * d.x, o.points[0].y + t * d.y);
    } else {
        double t = 0;
        n = NearestPointOnBezier(p, std::span<const GLPoint, 4>(o.points, 4), t);
    }
    return (p.x - n.x) * (p.x - n.x) + (p.y - n.y) * (p.y - n.y);
}

// The largest squared distance of a run's points from the piece that covers
// them (the pieces start and end on points of the run, in order).
double WorstDistanceSquared(const CBezierFitter& f, const std::vector<GLPoint>& run)
{
    double worst = 0;
    size_t at = 0;
    for (int i = 0; i < f.m_Results.GetSize(); ++i) {
        const CadObj& o = f.m_Results[i];
        EXPECT_EQ(run[at], o.points[0]) << "piece " << i;
        // Starting one past the piece's own start makes each piece cover at least one step. The
        // match is exact because pieces end on copies of run points, and a joint is measured
        // against both of its pieces.
        size_t end = at + 1;
        while (end < run.size() && run[end] != EndOf(o)) ++end;
        if (end == run.size()) {
            ADD_FAILURE() << "piece " << i << " ends off the run";
            // Infinity makes the caller's comparison with the tolerance fail too.
            return INFINITY;
        }
        for (size_t k = at; k <= end; ++k) worst = std::max(worst, DistanceSquared(o, run[k]));
        at = end;
    }
    // Without this check a tail that no piece covers would go unmeasured and unnoticed.
    EXPECT_EQ(at, run.size() - 1) << "the pieces stop short";
    return worst;
}

TEST(ZarnBezierFitter, PiecesFollowTheRun)
{
    CBezierFitter f;
    f.Fit(Array({{0, 0}, {3, 1}}), 0.005);
    ASSERT_EQ(f.m_Results.GetSize(), 1);
    EXPECT_EQ(f.m_Results[0].kind, 1);

    // The fitter is reused on purpose: a new Fit has to replace the earlier pieces, not add to
    // them.
    f.Fit(Array({{0, 0}, {1, 0}, {2, 0}}), 0.005);
    ASSERT_EQ(f.m_Results.GetSize(), 2) << "three points: two lines, straight or not";
    EXPECT_EQ(f.m_Results[1].points[0], GLPoint(1, 0));

    // Ten straight points fitted first: one Bezier with handles at the thirds.
    std::vector<GLPoint> line;
    for (int i = 0; i < 10; ++i) line.emplace_back(i, 2.0 * i);
    f.Fit(Array(line), 0.005);
    ASSERT_EQ(f.m_Results.GetSize(), 1);
    EXPECT_EQ(f.m_Results[0].kind, 0);
    EXPECT_NEAR(f.m_Results[0].points[1].x, 3.0, 1e-9);
    EXPECT_NEAR(f.m_Results[0].points[1].y, 6.0, 1e-9);
    EXPECT_NEAR(f.m_Results[0].points[2].x, 6.0, 1e-9);
    EXPECT_NEAR(f.m_Results[0].points[2].y, 12.0, 1e-9);

    std::vector<GLPoint> quarter;
    for (int d = 0; d <= 90; ++d)
        quarter.emplace_back(10 * std::cos(d * M_PI / 180), 10 * std::sin(d * M_PI / 180));
    f.Fit(Array(quarter), 0.005);
    ASSERT_EQ(f.m_Results.GetSize(), 1);
    EXPECT_EQ(f.m_Results[0].kind, 0);
    // Compared with the stored point, not with (0, 10), because 10 * cos(90 degrees) comes out
    // near 6e-16 in doubles.
    EXPECT_EQ(f.m_Results[0].points[3], quarter.back());

    // A corner splits the run there.
    std::vector<GLPoint> corner;
    // The parabola arrives at (10, 2) with slope 0.4 and the line leaves with slope -0.2, so no
    // smooth piece suits both sides.
    for (int i = 0; i <= 10; ++i) corner.emplace_back(i, 0.02 * i * i);
    for (int i = 1; i <= 10; ++i) corner.emplace_back(10 + i, 2 - 0.2 * i);
    f.Fit(Array(corner), 0.005);
    ASSERT_GE(f.m_Results.GetSize(), 2);
    ExpectChained(f);
}

TEST(ZarnBezierFitter, SplitsAtTheWorstPoint)
{
    // The spike at (4, 3) is the point the first try misses most.
    CBezierFitter f;
    f.Fit(Array({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}), 0.005);
    ExpectChained(f);
    // Stays -1 when no piece ends on the spike, and the assertion below then stops the test before
    // it is used as an index.
    int endsThere = -1;
    for (int i = 0; i < f.m_Results.GetSize(); ++i)
        if (EndOf(f.m_Results[i]) == GLPoint(4, 3)) endsThere = i;
    ASSERT_GE(endsThere, 0);
    ASSERT_LT(endsThere + 1, f.m_Results.GetSize());
    EXPECT_EQ(f.m_Results[endsThere + 1].points[0], GLPoint(4, 3));
}

TEST(ZarnBezierFitter, StraightRunsAlongAnAxisAreMeasuredAcrossIt)
{
    // Only once a piece is fitted is a chord this short taken as a line;
    // far-off chords make the first span straight as well.
    struct Case {
        const char* what;
        std::vector<GLPoint> run;
        bool oneLine;
    } cases[] = {
        {"horizontal: points past the ends still count as on it",
         {{0, 0}, {2e6, 0.001}, {-1e6, -0.001}, {1e6, 0}},
         true},
        {"vertical", {{0, 0}, {0.001, 2e6}, {0, -1e6}, {0, 1e6}}, true},
        {"slanted: past the end is off the chord",
         {{0, 0}, {2e6, 2e6}, {-1e6, -1e6}, {1e6, 1e6}},
         false},
    };
    // The horizontal run strays 0.001 from its axis, 1e-6 squared and far below 0.005, though two
    // points lie beyond the ends. In the slanted run (2e6, 2e6) is about 1.4e6 from the nearer
    // end, so one line must not be accepted.
    for (const Case& c : cases) {
        CBezierFitter f;
        f.Fit(Array(c.run), 0.005);
        const bool oneLine = f.m_Results.GetSize() == 1 && f.m_Results[0].kind == 1;
        EXPECT_EQ(oneLine, c.oneLine) << c.what;
        if (oneLine) EXPECT_EQ(f.m_Results[0].points[1], c.run.back()) << c.what;
    }
}

TEST(ZarnBezierFitter, RepeatedAndSinglePoints)
{
    CBezierFitter f;
    f.Fit(Array({{1, 1}}), 0.005);
    EXPECT_TRUE(f.m_Results.IsEmpty());
    f.Fit(Array({{1, 1}, {1, 1}, {1, 1}}), 0.005);
    EXPECT_TRUE(f.m_Results.IsEmpty()) << "one point repeated";

    // Repeats are merged: the straight run still gives handles at its thirds.
    std::vector<GLPoint> line;
    for (int i = 0; i < 10; ++i) {
        line.emplace_back(i, 2.0 * i);
        // Doubles points 0, 3, 6 and 9, so the first two and the last two coincide and give no
        // direction for an end handle.
        if (i % 3 == 0) line.emplace_back(i, 2.0 * i);
    }
    f.Fit(Array(line), 0.005);
    ASSERT_EQ(f.m_Results.GetSize(), 1);
    EXPECT_NEAR(f.m_Results[0].points[1].x, 3.0, 1e-9);
    EXPECT_NEAR(f.m_Results[0].points[2].y, 12.0, 1e-9);
}

TEST(ZarnBezierFitter, FitsRunsOfAnyLength)
{
    std::mt19937 rng(11);
    // Noise of up to 0.2 against an allowed distance of about 0.07 forces many splits.
    std::uniform_real_distribution<double> noise(-0.2, 0.2);
    const double tol = 0.005;
    for (int n : {2047, 2048, 20000}) {
        std::vector<GLPoint> spiral;
        for (int i = 0; i < n; ++i) {
            const double a = i * 0.01, r = 10 + 2 * a;
            spiral.emplace_back(r * std::cos(a) + noise(rng), r * std::sin(a) + noise(rng));
        }
        CBezierFitter f;
        f.Fit(Array(spiral), tol);
        ASSERT_FALSE(f.m_Results.IsEmpty()) << n;
        EXPECT_EQ(f.m_Results[0].points[0], spiral.front()) << n;
        EXPECT_EQ(EndOf(f.m_Results[f.m_Results.GetSize() - 1]), spiral.back()) << n;
        ExpectChained(f);
        EXPECT_LT(WorstDistanceSquared(f, spiral), tol) << n << " points";
    }
}

}  // namespace
