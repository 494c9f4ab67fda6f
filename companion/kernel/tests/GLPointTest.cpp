/*
 * Pins down the four-double point: its memory layout, its operators, normalizing, lengths,
 * equality and nearness. Much of it turns on w, which some operations carry along, some drop and
 * some leave out of the result. Tables pair an input or a small function with the expected point,
 * compared through ExpectPoint with a tiny tolerance. Nearness also depends on the global unit
 * flag, which MetricFlag sets for one scope at a time.
 */
#include "companion/kernel/GLPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

namespace {

// Sets the global unit flag for one scope. The destructor puts the earlier value back however the
// scope is left, so a case can't change the unit for the tests after it.
class MetricFlag {
public:
    explicit MetricFlag(bool metric) : m_saved(g_bPlumoMetric) { g_bPlumoMetric = metric; }
    ~MetricFlag() { g_bPlumoMetric = m_saved; }

private:
    bool m_saved;
};

// The 1e-12 allowance is needed where sines, cosines or divisions round, as in Rotate and
// Normalize. A NaN coordinate fails, as it is near nothing.
void ExpectPoint(const GLPoint& p, const GLPoint& want, const char* what)
{
    EXPECT_NEAR(p.x, want.x, 1e-12) << what;
    EXPECT_NEAR(p.y, want.y, 1e-12) << what;
    EXPECT_NEAR(p.z, want.z, 1e-12) << what;
    EXPECT_NEAR(p.w, want.w, 1e-12) << what;
}

TEST(ZarnGLPoint, IsARaw32ByteRecordXFirst)
{
    // 32 bytes are exactly four doubles, so there is no room for padding or a virtual table, and
    // the memcpy below may read the point as a plain array.
    static_assert(sizeof(GLPoint) == 32);
    static_assert(std::is_trivially_copyable_v<GLPoint>);
    const GLPoint p(1, 2, 3, 4);
    double raw[4];
    std::memcpy(raw, &p, sizeof raw);
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[3], 4);
}

// Every operation with its w rule: in-place ones carry or scale w, new points from a
// scaling drop it, sums and differences keep it.
TEST(ZarnGLPoint, OperatorsAndTheirWRules)
{
    const GLPoint a(1, 2, 3, 4);
    const GLPoint one(1, 1, 1, 1);
    // Each operation is held as a function and works on its own copy of a, so the in-place ones
    // can't affect later rows. SetMax and SetMin work per coordinate, w too: against (0, 5, -3,
    // 9), SetMin turns (1, 2, 3, 4) into (0, 2, -3, 4).
    struct Case {
        const char* what;
        std::function<GLPoint()> run;
        GLPoint want;
    } cases[] = {
        {"default", [] { return GLPoint(); }, {0, 0, 0, 0}},
        {"two values", [] { return GLPoint(2, 3); }, {2, 3, 0, 0}},
        {"copy", [&] { return GLPoint(a); }, {1, 2, 3, 4}},
        {"self assignment",
         [&] {
             GLPoint p = a;
             GLPoint& r = p;
             p = r;
             return p;
         },
         {1, 2, 3, 4}},
        {"write through X and W",
         [&] {
             GLPoint p = a;
             p.X() = 7;
             p.W() = 8;
             return p;
         },
         {7, 2, 3, 8}},
        {"+=", [&] { return GLPoint(a) += one; }, {2, 3, 4, 5}},
        {"-=", [&] { return GLPoint(a) -= one; }, {0, 1, 2, 3}},
        {"*= scales w", [&] { return GLPoint(a) *= 2; }, {2, 4, 6, 8}},
        {"/= scales w", [&] { return GLPoint(a) /= 2; }, {0.5, 1, 1.5, 2}},
        {"Scale by f.w",
         [&] {
             return GLPoint(a).Scale({2, 3, 4, 5});
         },
         {2, 6, 12, 20}},
        {"SetMax",
         [&] {
             return GLPoint(a).SetMax({0, 5, 3, 9});
         },
         {1, 5, 3, 9}},
        {"SetMin",
         [&] {
             return GLPoint(a).SetMin({0, 5, -3, 9});
         },
         {0, 2, -3, 4}},
        {"a + b", [&] { return a + one; }, {2, 3, 4, 5}},
        {"a - b", [&] { return a - one; }, {0, 1, 2, 3}},
        {"s * p drops w", [&] { return 2.0 * a; }, {2, 4, 6, 0}},
        {"p * float drops w", [&] { return a * 0.5f; }, {0.5, 1, 1.5, 0}},
        {"p / s drops w", [&] { return a / 2.0; }, {0.5, 1, 1.5, 0}},
        {"Cross",
         [] {
             return Cross({1, 0, 0, 5}, {0, 1, 0, 7});
         },
         {0, 0, 1, 0}},
        {"Rotate 90 about (1, 1)",
         [] {
             // Relative to the centre the point is (1, 0), which turns counterclockwise to (0, 1)
             // and lands on (1, 2). z and w pass through.
             return GLPoint(2, 1, 3, 4).Rotate(90, {1, 1});
         },
         {1, 2, 3, 4}},
        {"Rotate -90 about origin",
         [] { return GLPoint(0, 1, 0, 0).Rotate(-90, {}); },
         {1, 0, 0, 0}},
    };
    for (const Case& c : cases) ExpectPoint(c.run(), c.want, c.what);
}

TEST(ZarnGLPoint, FloatFactorIsWidenedNotRounded)
{
    // 0.1f is not 0.1: the product shows the float factor exactly.
    EXPECT_EQ((GLPoint(1, 0) * 0.1f).x, static_cast<double>(0.1f));
    EXPECT_NE((GLPoint(1, 0) * 0.1f).x, 0.1);
}

TEST(ZarnGLPoint, NormalizeThresholdsAreTheFloatTolerance)
{
    const double tiny = static_cast<double>(1e-7f);  // 1.0000000116860974e-7
    // Components below the limit become 0 first, then the rest is divided by its length. If that
    // length doesn't exceed the limit, the result is the fallback direction (0, 0, -1), which NaN
    // input gets too. w is kept throughout: (3, 4, 0, 9) has length 5 and gives (0.6, 0.8, 0, 9).
    struct Case {
        GLPoint in;
        GLPoint want;
    } cases[] = {
        {{0, 0, 0, 6}, {0, 0, -1, 6}},
        {{5e-8, 5e-8, 5e-8, 6}, {0, 0, -1, 6}},
        {{3, 4, 0, 9}, {0.6, 0.8, 0, 9}},
        {{1e-7, 0, 0.5, 2}, {0, 0, 1, 2}},  // 1e-7 lies below the widened float
        {{tiny, 0, 0.5, 0}, {tiny / std::hypot(tiny, 0.5), 0, 0.5 / std::hypot(tiny, 0.5), 0}},
        // The component is kept, but a length equal to the limit does not exceed it.
        {{tiny, 0, 0, 3}, {0, 0, -1, 3}},
        {{2 * tiny, 0, 0, 3}, {1, 0, 0, 3}},
        {{std::numeric_limits<double>::quiet_NaN(), 0, 0, 1}, {0, 0, -1, 1}},
    };
    for (const auto& c : cases) {
        GLPoint p = c.in;
        p.Normalize();
        ExpectPoint(p, c.want, "Normalize");
    }
}

TEST(ZarnGLPoint, LengthsAndDistances)
{
    // The large w shows where it counts: the length is the root of 9 + 16 + 144 = 169, without it,
    // while Dot4 adds it, 3 + 4 + 12 + 100 = 119. Distance2D leaves out z as well and gives 5.
    const GLPoint a(3, 4, 12, 100);
    EXPECT_DOUBLE_EQ(a.Length(), 13);
    EXPECT_DOUBLE_EQ(a.LengthSquared(), 169);
    EXPECT_DOUBLE_EQ(Dot4(a, {1, 1, 1, 1}), 119);
    EXPECT_DOUBLE_EQ(GLPoint().Distance2D(a), 5);
    EXPECT_DOUBLE_EQ(GLPoint().Distance(a), 13);
    EXPECT_DOUBLE_EQ(GLPoint().DistanceSquared(a), 169);
    EXPECT_EQ(a.Distance(a), 0.0);
    EXPECT_EQ(SafeSqrt(0.0), 0.0);
    // Negative and NaN arguments give 0 instead of NaN, so a value rounded just below zero doesn't
    // spoil a later sum.
    EXPECT_EQ(SafeSqrt(-4.0), 0.0);
    EXPECT_EQ(SafeSqrt(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(SafeSqrt(9.0), 3.0);
    EXPECT_EQ(DegreesToRadians(90), 90.0 / 180.0 * 3.141592653589793);
    EXPECT_EQ(DegreesToRadians(180), 3.141592653589793);
    EXPECT_EQ(DegreesToRadians(-90), -1.5707963267948966);
}

TEST(ZarnGLPoint, PointsDifferingOnlyInWAreUnequalButNear)
{
    // Equality looks at w, nearness and distance do not, so two points at distance 0 can still be
    // unequal.
    const GLPoint a(1, 2, 3, 4), b(1, 2, 3, 5);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == GLPoint(1, 2, 3, 4));
    EXPECT_FALSE(a != GLPoint(1, 2, 3, 4));
    EXPECT_TRUE(a.IsNear(b, 1e-9));
    EXPECT_EQ(a.Distance(b), 0.0);
}

TEST(ZarnGLPoint, IsNearReadsTheUnitAndIsStrict)
{
    // The tolerance passed is 0.01 mm. With the flag off coordinates count as inches and the limit
    // shrinks to match: 0.01 / 25.4 is about 0.00039, so 0.0003 is near and 0.0005 is not. A
    // distance equal to the limit is not near.
    struct Case {
        bool metric;
        double dx;
        double dz;
        bool near;
    } cases[] = {
        {true, 0.005, 0, true},   {true, 0.01, 0, false},    {true, 0.0099, 0, true},
        {false, 0.0003, 0, true}, {false, 0.0005, 0, false}, {false, 0.005, 0, false},
        {true, 0, 50, true},  // z plays no part
    };
    for (const auto& c : cases) {
        // Must be set before IsNear runs, which reads the global, and is undone at the end of each
        // pass.
        MetricFlag unit(c.metric);
        EXPECT_EQ(GLPoint(0, 0).IsNear(GLPoint(c.dx, 0, c.dz, 0), 0.01), c.near)
            << (c.metric ? "mm " : "inch ") << c.dx;
    }
}

}  // namespace
