// The whole gear outline from its settings, the repetition with tooth
// removal, and the thinning within the program's tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/InvoluteTooth.h"
#include "older/engine/Simplify.h"
#include "older/engine/ToothSystem.h"
#include "older/engine/tests/OutlineCheck.h"

namespace {

constexpr double kPi = 3.1415926538;

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

struct Tolerance {
    explicit Tolerance(double t, bool metric = true)
    {
        tessarina::g_tolerance = t;
        tessarina::g_metric = metric;
    }
    ~Tolerance()
    {
        tessarina::g_tolerance = saved;
        tessarina::g_metric = savedMetric;
    }
    double saved = tessarina::g_tolerance;
    bool savedMetric = tessarina::g_metric;
};

void Ready(GearProfile& p)
{
    p.m_thicknessFactor = 0.5;
}

}  // namespace

TEST(GearBuild, SpurGearOutlineIsOneClosedContour)
{
    Tolerance tol(0.01);
    for (double teeth : {3.0, 12.0, 20.0, 61.0}) {
        SCOPED_TRACE(teeth);
        GearProfile p;
        Ready(p);
        EXPECT_EQ(BuildGearProfile(true, &p, false, 2.0, teeth, 20.0), 0);
        EXPECT_TRUE(PassesContourCheck(p.m_outline));
        EXPECT_TRUE(p.m_work.IsEmpty());
        EXPECT_TRUE(p.m_pitchOutline.IsEmpty());
        EXPECT_EQ(p.m_startAngle, 0.0);
        EXPECT_DOUBLE_EQ(p.m_endAngle, kPi / teeth + kPi);
        // The tooth space is centred on +Y.
        const GLPoint& a = p.m_spaceOutline[0];
        const GLPoint& b = p.m_spaceOutline[p.m_spaceOutline.GetUpperBound()];
        EXPECT_NEAR(a.x, -b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
    }
}

TEST(GearBuild, CountsPitchAndFamilies)
{
    GearProfile two;
    Ready(two);
    BuildGearProfile(true, &two, false, 2.0, 2.0, 20.0);
    EXPECT_EQ(two.m_teeth, 3.0);
    EXPECT_NEAR(two.m_angularPitch, 120.0, 1e-12);

    // 10.5 teeth are stored, but ten copies are placed 36 degrees apart.
    Tolerance tol(1e-9);
    GearProfile half;
    Ready(half);
    BuildGearProfile(true, &half, false, 2.0, 10.5, 20.0);
    EXPECT_EQ(half.m_teeth, 10.5);
    EXPECT_NEAR(half.m_angularPitch, 34.2857, 1e-4);
    const int n = half.m_outline.GetSize();
    ASSERT_EQ(n % 10, 0);
    const int c = n / 10;
    for (int k = 0; k < c; ++k) {
        GLPoint q = half.m_outline[k];
        q.Rotate(36.0, GLPoint());
        EXPECT_NEAR(q.x, half.m_outline[c + k].x, 1e-6);
        EXPECT_NEAR(q.y, half.m_outline[c + k].y, 1e-6);
    }

    // Pulleys and sprockets take no pitch value.
    for (int family : {1, 2}) {
        GearProfile a, b;
        a.m_family = b.m_family = family;
        a.m_tableIndex = b.m_tableIndex = 3;
        BuildGearProfile(true, &a, false, 2.0, 24, 20.0);
        BuildGearProfile(true, &b, false, 7.5, 24, 20.0);
        EXPECT_EQ(a.m_pitchDiameter, b.m_pitchDiameter);
        EXPECT_EQ(a.m_outsideDiameter, b.m_outsideDiameter);
    }
}

TEST(GearBuild, ModesThatKeepTheOutline)
{
    GearProfile p;
    Ready(p);
    p.m_outline.Add(GLPoint(1, 2, 3, 4));

    // An escape wheel is not a pin wheel nor a conjugate.
    p.m_escapeWheel = true;
    p.m_conjugate = true;
    p.m_startAngle = 5.0;
    EXPECT_EQ(BuildGearProfile(true, &p, true, 2.0, 20, 20.0), 0);
    EXPECT_FALSE(p.m_pinWheelBuilt);
    EXPECT_TRUE(p.m_conjugateDirty);
    EXPECT_EQ(p.m_startAngle, 0.0);
    EXPECT_DOUBLE_EQ(p.m_endAngle, kPi);

    // A clean conjugate keeps its outline whatever changed (the escape
    // wheel above built one of its own).
    p.m_outline.RemoveAll();
    p.m_outline.Add(GLPoint(1, 2, 3, 4));
    p.m_escapeWheel = false;
    p.m_conjugateDirty = false;
    EXPECT_EQ(BuildGearProfile(true, &p, false, 3.0, 31, 20.0), 0);
    ASSERT_EQ(p.m_outline.GetSize(), 1);
    EXPECT_EQ(p.m_outline[0], GLPoint(1, 2, 3, 4));

    // A tooth system deeper than the gear: negative root diameter.
    GearProfile deep;
    Ready(deep);
    deep.m_outline.Add(GLPoint(1, 2, 3, 4));
    deep.m_depthFactor = 20.0;
    EXPECT_EQ(BuildGearProfile(true, &deep, false, 2.0, 20, 20.0), 0);
    EXPECT_LT(deep.m_rootDiameter, 0.0);
    EXPECT_EQ(deep.m_outline.GetSize(), 1);

    // The pointed-tooth rule leaves a tip thickness of 0, never below.
    GearProfile pointed;
    pointed.m_thicknessFactor = 0.12;
    EXPECT_EQ(BuildGearProfile(true, &pointed, false, 2.0, 20, 20.0), 0);
    EXPECT_NEAR(pointed.m_tipThicknessAngle, 0.0, 1e-15);
    EXPECT_TRUE(PassesContourCheck(pointed.m_outline));
}

// A typed value that means no gear leaves the outline and returns at once:
// no endless roll at a steep pressure angle, no NaN points for a pitch of 0.
TEST(GearBuild, SettingsThatMakeNoGearLeaveTheOutline)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int family, row;
        double pitch, teeth, angle;
    };
    const Case cases[] = {
        {0, 0, 0.0, 20, 20},  {0, 0, -2.0, 20, 20}, {0, 0, nan, 20, 20},       {0, 0, inf, 20, 20},
        {0, 0, 2.0, nan, 20}, {0, 0, 2.0, inf, 20}, {0, 0, 2.0, 10001, 20},    {0, 0, 2.0, 20, nan},
        {0, 0, 2.0, 20, -1},  {0, 0, 2.0, 20, 90},  {0, 0, 2.0, 20, 200},      {1, 21, 2.0, 20, 20},
        {1, -1, 2.0, 20, 20}, {2, 53, 2.0, 20, 20}, {2, 1 << 20, 2.0, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << c.row << " " << c.pitch << " "
                                        << c.teeth << " " << c.angle);
        GearProfile p;
        Ready(p);
        p.m_family = c.family;
        p.m_tableIndex = c.row;
        p.m_teeth = 17;
        p.m_outline.Add(GLPoint(1, 2, 3, 4));
        EXPECT_EQ(BuildGearProfile(true, &p, false, c.pitch, c.teeth, c.angle), 0);
        EXPECT_EQ(p.m_outline.GetSize(), 1);
        EXPECT_EQ(p.m_teeth, 17.0);
    }
    // Steep angles that are still angles build a finite outline.
    Tolerance tol(0.01);
    for (double angle : {70.0, 80.0, 89.0}) {
        SCOPED_TRACE(angle);
        GearProfile p;
        Ready(p);
        BuildGearProfile(true, &p, false, 2.0, 8, angle);
        EXPECT_LT(p.m_outline.GetSize(), 200000);
        for (int i = 0; i < p.m_outline.GetSize(); ++i) {
            ASSERT_TRUE(std::isfinite(p.m_outline[i].x));
            ASSERT_LE(Radius(p.m_outline[i]), p.m_outsideRadius + 1e-9);
        }
    }
}

TEST(GearBuild, ToothRemovalCutsToTheRadius)
{
    GearProfile p;
    Ready(p);
    p.m_toothRemoval = 1.0;
    p.m_tableIndex = 1;
    p.m_missingToothRadius = 5.0;
    p.m_outline.RemoveAll();
    // One pitch of seven points at radius 4 to 6, all inside 60 degrees.
    const double radii[7] = {4, 6, 4, 5.5, 4, 6, 4};
    for (int k = 0; k < 7; ++k) {
        const double a = (5 + 8 * k) * kPi / 180.0;
        p.m_outline.Add(GLPoint(radii[k] * std::cos(a), radii[k] * std::sin(a), 7.0, 8.0));
    }
    p.m_teeth = 6;
    ReplicateTooth(p);
    ASSERT_EQ(p.m_outline.GetSize(), 42);
    const int c = 7;
    for (int j = 0; j < 6; ++j) {
        for (int k = 0; k < c; ++k) {
            SCOPED_TRACE(testing::Message() << "tooth " << j << " point " << k);
            const double r = Radius(p.m_outline[j * c + k]);
            double want = radii[k];
            const bool onCut = (j >= 2 && j <= 4 && k != c / 2) || (j == 1 && k > c / 2) ||
                               (j == 5 && k < c / 2) || (j != 0 && radii[k] > 5.0);
            if (onCut) want = 5.0;
            EXPECT_NEAR(r, want, 1e-12);
        }
    }
    EXPECT_EQ(p.m_outline[0].z, 7.0);  // a tooth kept whole keeps z and w
    EXPECT_EQ(p.m_outline[0].w, 8.0);
    EXPECT_TRUE(p.m_pitchOutline.IsEmpty());
}

// The mask has 32 bits: tooth j reads bit j mod 32, on any number of teeth.
TEST(GearBuild, RemovalMaskRepeatsPast32Teeth)
{
    GearProfile p;
    p.m_toothRemoval = 1.0;
    p.m_tableIndex = 0x7FFFFFFE;  // tooth 0 (and so 32) removed
    p.m_missingToothRadius = 1.0;
    for (int k = 0; k < 3; ++k) p.m_outline.Add(GLPoint(3.0, 0.1 * k, 0, 0));
    p.m_teeth = 40;
    ReplicateTooth(p);
    for (int j : {0, 32}) EXPECT_NEAR(Radius(p.m_outline[j * 3 + 1]), 1.0, 1e-12) << j;
    for (int j : {1, 33, 39}) EXPECT_GT(Radius(p.m_outline[j * 3 + 1]), 2.9) << j;
}

TEST(GearBuild, InternalGearDecoratesAtItsOutsideRadius)
{
    GearProfile p;
    Ready(p);
    p.m_internal = true;
    p.m_spokeCount = 5;
    BuildGearProfile(true, &p, false, 2.0, 40, 20.0);
    EXPECT_EQ(p.m_spokeCount, 0);
    EXPECT_EQ(p.m_decorate.m_radius, p.m_outsideRadius);
    EXPECT_EQ(p.m_decorate.m_internal, 1);
    EXPECT_TRUE(PassesContourCheck(p.m_outline));
}

TEST(SimplifyOutline, KeepsCornersAndDropsStraightRuns)
{
    Tolerance tol(1.0);
    CArray<GLPoint> two;
    two.Add(GLPoint(0, 0));
    two.Add(GLPoint(0.1, 0));
    SimplifyOutline(two, true);
    EXPECT_EQ(two.GetSize(), 2);

    // A square of side 0.5 keeps its four corners (each turn pi/2 >= 1).
    CArray<GLPoint> square;
    for (GLPoint q : {GLPoint(0, 0), GLPoint(0.5, 0), GLPoint(0.5, 0.5), GLPoint(0, 0.5)})
        square.Add(q);
    SimplifyOutline(square, true);
    EXPECT_EQ(square.GetSize(), 4);

    // A point on a straight run closer than the tolerance goes.
    CArray<GLPoint> run;
    for (GLPoint q : {GLPoint(0, 0), GLPoint(0.4, 0), GLPoint(5, 0), GLPoint(5, 5), GLPoint(0, 5)})
        run.Add(q);
    SimplifyOutline(run, true);
    ASSERT_EQ(run.GetSize(), 4);
    EXPECT_EQ(run[1], GLPoint(5, 0));
}

TEST(SimplifyOutline, ToleranceFollowsTheOutlineUnit)
{
    auto straight = [] {
        CArray<GLPoint> l;
        for (GLPoint q :
             {GLPoint(0, 0), GLPoint(0.03, 0), GLPoint(10, 0), GLPoint(10, 10), GLPoint(0, 10)})
            l.Add(q);
        return l;
    };
    struct Case {
        double tolerance;
        bool programMetric, outlineMillimetres;
        int left;
    };
    const Case cases[] = {
        {1.0, true, true, 4},     // 0.03 mm below 1 mm
        {0.5, true, false, 5},    // 0.5 mm is 0.0197 in: 0.03 in stays
        {0.002, false, true, 4},  // 0.002 in is 0.0508 mm
        {0.001, false, true, 5},  // 0.0254 mm
    };
    for (const Case& c : cases) {
        Tolerance tol(c.tolerance, c.programMetric);
        CArray<GLPoint> l = straight();
        SimplifyOutline(l, c.outlineMillimetres);
        EXPECT_EQ(l.GetSize(), c.left) << c.tolerance;
    }
}

// The turn at a point is the same whichever way its edges point: a gear's
// teeth all keep or all lose the same points.
TEST(SimplifyOutline, TurnedOutlineSimplifiesToTheSameShape)
{
    // Nearly straight runs of short steps with a 170-degree bend, and a
    // sharp corner, pointing across atan2's cut at pi once turned by 180.
    CArray<GLPoint> base;
    for (GLPoint q : {GLPoint(10, 0), GLPoint(10, 0.3), GLPoint(9.95, 0.6), GLPoint(9.85, 0.9),
                      GLPoint(0, 10), GLPoint(-10, 0.2), GLPoint(-10, -0.1), GLPoint(0, -10)})
        base.Add(q);
    Tolerance tol(0.5);
    int counts[4];
    for (int turn = 0; turn < 4; ++turn) {
        CArray<GLPoint> l;
        for (int i = 0; i < base.GetSize(); ++i) {
            GLPoint q = base[i];
            q.Rotate(90.0 * turn, GLPoint());
            l.Add(q);
        }
        SimplifyOutline(l, true);
        counts[turn] = l.GetSize();
        // Turned back, the kept points are the same.
        if (turn > 0) {
            ASSERT_EQ(counts[turn], counts[0]) << turn;
        }
    }
    EXPECT_LT(counts[0], base.GetSize());

    // A whole gear: the tooth tips on every side keep the same count.
    GearProfile p;
    p.m_thicknessFactor = 0.5;
    BuildGearProfile(true, &p, false, 2.0, 20, 20.0);
    ASSERT_EQ(p.m_outline.GetSize() % 20, 0) << "teeth thinned unevenly";
}

// The one-pass thinning keeps exactly the points that the plain walk, which
// moves the later points up at each removal, keeps.
TEST(SimplifyOutline, OnePassMatchesThePlainWalk)
{
    auto plain = [](CArray<GLPoint>& l, double t) {
        int n = l.GetSize(), k = 0;
        while (k < n && n >= 3) {
            const GLPoint a = l[k], b = l[(k + 1) % n], c = l[(k + 2) % n];
            if (!(a.Distance2D(b) < t)) {
                ++k;
                continue;
            }
            double v =
                std::fabs(std::atan2(b.y - a.y, b.x - a.x) - std::atan2(c.y - b.y, c.x - b.x));
            if (v > kPi) v = 2.0 * kPi - v;
            if (v < 1.0) {
                l.RemoveAt((k + 1) % n);
                --n;
            } else {
                ++k;
            }
        }
    };
    Tolerance tol(0.3);
    unsigned seed = 7;
    auto rnd = [&] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int round = 0; round < 200; ++round) {
        CArray<GLPoint> l;
        const int n = 3 + round % 40;
        double x = 0, y = 0;
        for (int i = 0; i < n; ++i) {
            x += (rnd() - 0.5) * (round % 3 == 0 ? 0.4 : 2.0);
            y += (rnd() - 0.5) * (round % 2 == 0 ? 0.4 : 2.0);
            l.Add(GLPoint(x, y));
        }
        CArray<GLPoint> want = l;
        plain(want, 0.3);
        SimplifyOutline(l, true);
        ASSERT_EQ(l.GetSize(), want.GetSize()) << round;
        for (int i = 0; i < l.GetSize(); ++i) ASSERT_EQ(l[i], want[i]) << round;
    }
}

// Spokes on a designed gear: the windows sit inside the root circle and,
// like the outline, pass the kernel's contour check.
TEST(GearBuild, GearWithStandardSpokes)
{
    Tolerance tol(0.01);
    GearProfile p;
    Ready(p);
    p.m_spokeCount = 5;
    p.m_spokeType = 0;
    p.m_shaftDiameter = 8.0;
    BuildGearProfile(true, &p, false, 2.0, 60, 20.0);
    EXPECT_TRUE(PassesContourCheck(p.m_outline));
    ASSERT_EQ(p.m_decorationCount, 5);
    EXPECT_EQ(p.m_decorate.m_boreOutline.GetSize(), 50);
    EXPECT_EQ(p.m_decorate.m_radius, p.m_rootDiameter / 2.0);
    for (int i = 0; i < 5; ++i) {
        const CArray<GLPoint>& w = p.m_decorate.m_outlines[i];
        EXPECT_TRUE(PassesContourCheck(w)) << i;
        for (int k = 0; k < w.GetSize(); ++k) EXPECT_LT(Radius(w[k]), p.m_rootDiameter / 2.0) << i;
    }
}
