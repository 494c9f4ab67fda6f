// The reference wheel of the rolling-wheel generator and the generator itself:
// tooth system, tooth tests, wheel outlines, frames, levels, chaining and
// cancelling, and the teeth it cuts on a circle against the round-gear code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "main/cam/CamServices.h"
#include "main/cam/PathArraySet.h"
#include "main/gears/tests/GearPairTestFixture.h"
#include "main/geometry/GeomRoutines2D.h"
#include "platform/ui/ScreenInput.h"
#include "platform/ui/WinMessages.h"

namespace {

constexpr double kPi = CPathArraySet::kPi;
constexpr double kTwoPi = CPathArraySet::kTwoPi;

// Module 2, 20 teeth, 20 degrees: the wheel most cases use.
void SetupWheel(CPathArraySet& g, int form = 0, double teeth = 20.0)
{
    g.m_CancelPoll = nullptr;
    g.Setup(2.0, 20.0, teeth, true, 0.0);
    g.SetToothForm(form);
}

CArray<GLPoint> Circle(double radius, int points, bool clockwise = false)
{
    CArray<GLPoint> c;
    for (int i = 0; i < points; ++i) {
        const double a = (clockwise ? -1.0 : 1.0) * i * 2.0 * M_PI / points;
        c.Add(GLPoint(radius * std::cos(a), radius * std::sin(a)));
    }
    return c;
}

GLPoint Polar(double r, double a)
{
    return GLPoint(r * std::cos(a), r * std::sin(a));
}

double Distance(const GLPoint& a, const GLPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

const GLPoint kUnset(-77.0, 55.0, 3.0, 4.0);

}  // namespace

TEST(ReferenceWheel, SetupGivesTheToothSystemInMillimetresOrInches)
{
    CPathArraySet mm;
    mm.Setup(2.0, 20.0, 20.0, true, 0.25);
    EXPECT_EQ(mm.m_PassKind, 0);
    EXPECT_DOUBLE_EQ(mm.m_PitchDiameter, 40.0);
    EXPECT_DOUBLE_EQ(mm.m_PitchDiameterMM, 40.0);
    EXPECT_DOUBLE_EQ(mm.m_CircularPitch, 6.2831853076);
    EXPECT_DOUBLE_EQ(mm.m_CircularPitchCopy, 6.2831853076);
    EXPECT_NEAR(mm.m_Addendum, 1.99993, 1e-5);
    EXPECT_NEAR(mm.m_Dedendum, 2.31409, 1e-5);
    EXPECT_NEAR(mm.m_OutsideRadius, 21.99993, 1e-5);
    EXPECT_NEAR(mm.m_RootDiameter / 2.0, 17.68590, 1e-5);
    EXPECT_DOUBLE_EQ(mm.m_OutsideDiameter, 2.0 * mm.m_OutsideRadius);
    EXPECT_DOUBLE_EQ(mm.m_WholeDepth, mm.m_Addendum + mm.m_Dedendum);
    EXPECT_NEAR(mm.m_BaseDiameter, 40.0 * std::cos(20.0 * M_PI / 180.0), 1e-9);
    EXPECT_DOUBLE_EQ(mm.m_DiametralPitch, 12.7);
    EXPECT_DOUBLE_EQ(mm.m_Module, 2.0);
    EXPECT_DOUBLE_EQ(mm.m_AngularPitch, kTwoPi / 20.0);
    EXPECT_DOUBLE_EQ(mm.m_ProfileShift, 0.25);
    EXPECT_TRUE(mm.m_bMetric);

    // The same wheel by its diametral pitch: lengths in inches, the module and
    // the pitch diameter's copy in millimetres.
    CPathArraySet in;
    in.Setup(12.7, 20.0, 20.0, false, 0.25);
    EXPECT_FALSE(in.m_bMetric);
    EXPECT_DOUBLE_EQ(in.m_Module, 2.0);
    EXPECT_DOUBLE_EQ(in.m_PitchDiameterMM, 40.0);
    EXPECT_DOUBLE_EQ(in.m_DiametralPitch, 12.7);
    double CPathArraySet::*lengths[] = {
        &CPathArraySet::m_CircularPitch,   &CPathArraySet::m_CircularPitchCopy,
        &CPathArraySet::m_WholeDepth,      &CPathArraySet::m_PitchDiameter,
        &CPathArraySet::m_RootDiameter,    &CPathArraySet::m_BaseDiameter,
        &CPathArraySet::m_OutsideDiameter, &CPathArraySet::m_OutsideRadius,
        &CPathArraySet::m_Addendum,        &CPathArraySet::m_Dedendum};
    for (auto m : lengths) EXPECT_NEAR(in.*m, mm.*m / 25.4, 1e-12);
    for (auto m : {&CPathArraySet::m_Teeth, &CPathArraySet::m_PressureAngle,
                   &CPathArraySet::m_ProfileShift, &CPathArraySet::m_AngularPitch})
        EXPECT_EQ(in.*m, mm.*m);
}

TEST(ReferenceWheel, InvoluteFormsTestPointsAgainstTheirTeeth)
{
    const double theta = kPi / 40.0;  // form 0's half tooth at the pitch circle
    struct Case {
        const char* what;
        int form;
        double teeth, r, v;
        bool inside;
        bool flankSet;
        double flankAngle, distance;
    };
    const Case cases[] = {
        {"just inside tooth 0 at rp", 0, 20, 20.0, theta - 1e-6, true, true, theta, 1e-6},
        {"just past its flank", 0, 20, 20.0, theta + 1e-6, false, false, 0, 0},
        {"straddle, below angle 0", 0, 20, 20.0, -0.01, true, true, kTwoPi - theta, theta - 0.01},
        {"straddle, above angle 0", 0, 20, 20.0, 0.01, true, true, theta, theta - 0.01},
        {"tooth 3 near its left flank", 0, 20, 20.0, 3 * kTwoPi / 20 - theta + 0.002, true, true,
         3 * kTwoPi / 20 - theta, 0.002},
        {"form 2's tip at rp is half a radian wide", 2, 20, 20.0, 0.49, true, true, 0.5, 0.01},
        {"midway on tooth 1 takes the larger angle", 2, 2, 2.0, kPi, true, true, kPi + 0.5, 0.5},
        {"midway on the straddling tooth", 2, 20, 20.0, 0.0, true, true, 0.5, 0.5},
        {"form 0 below the root", 0, 20, 17.0, 0.3, true, false, 0, 0},
        {"form 2 below the root", 2, 20, 17.0, 0.3, true, false, 0, 0},
        {"beyond the outside radius", 0, 20, 22.5, 0.0, false, false, 0, 0},
        {"no such form", 3, 20, 20.0, 0.0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPathArraySet g;
        SetupWheel(g, c.form, c.teeth);
        g.m_LastFlank = kUnset;
        g.m_LastDistance = -1.0;
        EXPECT_EQ(g.IsInsideTooth(c.r, c.v), c.inside);
        if (c.flankSet) {
            EXPECT_NEAR(g.m_LastFlank.x, c.r * std::cos(c.flankAngle), 1e-9);
            EXPECT_NEAR(g.m_LastFlank.y, c.r * std::sin(c.flankAngle), 1e-9);
            EXPECT_EQ(g.m_LastFlank.z, 0.0);
            EXPECT_EQ(g.m_LastFlank.w, 0.0);
            EXPECT_NEAR(g.m_LastDistance, c.distance, 1e-9);
        } else {
            EXPECT_FALSE(g.m_LastFlank != kUnset);
            EXPECT_EQ(g.m_LastDistance, -1.0);
        }
    }
    CPathArraySet g;
    SetupWheel(g);
    EXPECT_NEAR(g.HalfToothAngle(0, 20.0), kPi / 40.0, 1e-12);
    // Form 2's sine-law tip starts at the pitch circle: -2c for the outline.
    EXPECT_NEAR(g.HalfToothAngle(2, 20.0, true), -0.5, 1e-12);
    EXPECT_NEAR(g.HalfToothAngle(2, 20.0), 0.5, 1e-12);
}

TEST(ReferenceWheel, RoundTeethAndGapsAreCirclesOnThePitchCircle)
{
    const double rp = 20.0;
    const double g = rp * std::tan(kPi / 40.0);
    const GLPoint tooth0 = Polar(rp, 0.0);
    const GLPoint gapAfter = Polar(rp, kPi / 20.0);
    struct Case {
        const char* what;
        GLPoint q;
        bool inside;
        const GLPoint* circle;  // the flank lies on this circle; null: the flank is q
    };
    const Case cases[] = {
        {"in the tooth circle above rp", tooth0 + Polar(g / 2.0, 1.0), true, &tooth0},
        {"in the gap above rp", Polar(20.5, -kPi / 20.0), false, nullptr},
        {"below rp inside the tooth's sector", Polar(rp - g / 2.0, 0.02), true, &gapAfter},
        {"below rp in the gap circle", Polar(19.5, kPi / 20.0), false, nullptr},
        {"below rp - g", Polar(18.0, 0.3), true, nullptr},
        {"beyond rp + g", Polar(rp + g + 0.01, 0.0), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPathArraySet w;
        SetupWheel(w, 1);
        w.m_LastFlank = kUnset;
        w.m_LastDistance = -1.0;
        const double r = Radius(c.q);
        EXPECT_EQ(w.IsInsideTooth(r, std::atan2(c.q.y, c.q.x)), c.inside);
        EXPECT_EQ(w.m_LastDistance, -1.0);
        if (!c.inside) {
            EXPECT_FALSE(w.m_LastFlank != kUnset);
        } else if (!c.circle) {
            EXPECT_NEAR(Distance(w.m_LastFlank, c.q), 0.0, 1e-12);
        } else {
            EXPECT_NEAR(Radius(w.m_LastFlank), r, 1e-9);
            EXPECT_NEAR(Distance(w.m_LastFlank, *c.circle), g, 1e-9);
            // The nearer of the two crossings.
            EXPECT_LT(Distance(w.m_LastFlank, c.q), g);
        }
    }
}

TEST(ReferenceWheel, FlankPointAtAndTestPointTurnWithTheWheel)
{
    CPathArraySet w;
    SetupWheel(w);
    CPathArraySet::GData frame;
    frame.centre = GLPoint(10.0, 5.0, 1.0, 2.0);
    frame.roll = 0.25;
    frame.normalAngle = 0.5;
    w.m_GData.Add(frame);
    // A wheel point given in the wheel's own frame, placed in the world.
    auto world = [&](double r, double a) {
        const GLPoint p = Polar(r, a + 0.75);
        return GLPoint(p.x + 10.0, p.y + 5.0, 0.0, 0.0);
    };
    const double theta = kPi / 40.0;
    struct Case {
        const char* what;
        double r, a;
        bool inside;
        double flankAngle;
    };
    const Case cases[] = {
        {"near the right flank", 20.0, 0.01, true, theta},
        {"near the left flank of tooth 2", 20.0, 2 * kTwoPi / 20 - theta + 0.01, true,
         2 * kTwoPi / 20 - theta},
        {"in a gap", 20.0, kPi / 20.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GLPoint f = w.FlankPointAt(world(c.r, c.a), 0);
        if (!c.inside) {
            EXPECT_FALSE(f != GLPoint());
            continue;
        }
        const GLPoint e = world(c.r, c.flankAngle);
        EXPECT_NEAR(f.x, e.x, 1e-8);
        EXPECT_NEAR(f.y, e.y, 1e-8);
        EXPECT_EQ(f.z, 1.0);
        EXPECT_EQ(f.w, 2.0);
        // The generator's own test finds the same flank, lifted by the centre's z and w.
        w.m_LastFlank = kUnset;
        EXPECT_TRUE(w.TestPoint(world(c.r, c.a), 0));
        EXPECT_FALSE(w.m_LastFlank != f);
    }
    EXPECT_FALSE(w.FlankPointAt(world(20.0, 0.01), 1) != GLPoint());
    EXPECT_FALSE(w.FlankPointAt(world(20.0, 0.01), -1) != GLPoint());

    // A point below the root leaves the last flank found, in world terms.
    ASSERT_TRUE(w.TestPoint(world(20.0, 0.01), 0));
    const GLPoint found = w.m_LastFlank;
    EXPECT_TRUE(w.TestPoint(world(5.0, 0.01), 0));
    EXPECT_FALSE(w.m_LastFlank != found);

    w.Setup(2.0, 20.0, 0.5, true, 0.0);
    EXPECT_FALSE(w.FlankPointAt(world(1.0, 0.0), 0) != GLPoint());
}

TEST(ReferenceWheel, OutlinesByForm)
{
    const double teeth = 20.0;
    // Forms 0 and 2: levels from the root circle up in fortieths of the depth,
    // each with a left and a right flank point per tooth.
    for (int form : {0, 2}) {
        SCOPED_TRACE(form);
        CPathArraySet w;
        SetupWheel(w, form, teeth);
        CArray<GLPoint> out;
        out.Add(kUnset);
        w.BuildReferenceWheel(out);
        const int perLevel = 2 * static_cast<int>(teeth);
        ASSERT_EQ(out.GetSize() % perLevel, 0);
        const int levels = out.GetSize() / perLevel;
        const double rr = w.m_RootDiameter / 2.0;
        const double step = (w.m_OutsideRadius - rr) / 40.0;
        EXPECT_GE(levels, 40);
        EXPECT_LE(levels, 41);
        for (int i = 0; i < out.GetSize(); ++i) {
            const int level = i / perLevel;
            const int tooth = (i % perLevel) / 2;
            const double r = rr + level * step;
            ASSERT_NEAR(Radius(out[i]), r, 1e-9) << i;
            ASSERT_LT(Radius(out[i]), w.m_OutsideRadius) << i;
            if (i % 2 == 0) continue;
            // The pair sits about its tooth's angle, left first; form 2's tip
            // above the pitch circle swaps it.
            const double centre = tooth * kTwoPi / teeth;
            const double left = std::atan2(out[i - 1].y, out[i - 1].x);
            const double right = std::atan2(out[i].y, out[i].x);
            const GLPoint mid = Polar(1.0, left) + Polar(1.0, right);
            EXPECT_NEAR(std::remainder(std::atan2(mid.y, mid.x) - centre, kTwoPi), 0.0, 1e-9);
            const bool swapped = form == 2 && r >= 20.0;
            EXPECT_EQ(std::remainder(right - left, kTwoPi) < 0.0, swapped) << i;
        }
    }
    // Form 1: per tooth its outer semicircle counter-clockwise, then the inner
    // half of the gap circle before it clockwise, both in 0.01 radian steps.
    CPathArraySet w;
    SetupWheel(w, 1, teeth);
    CArray<GLPoint> out;
    w.BuildReferenceWheel(out);
    const double g = 20.0 * std::tan(kPi / 40.0);
    ASSERT_EQ(out.GetSize(), 20 * (315 + 315));
    for (int i = 0; i < out.GetSize(); ++i) {
        const int k = i / 630;
        const bool gap = i % 630 >= 315;
        const int j = i % 315;
        const double centreAngle = k * kTwoPi / teeth - (gap ? kPi / teeth : 0.0);
        const double a = centreAngle - kPi / 2.0 + (gap ? -0.01 : 0.01) * j;
        const GLPoint e = Polar(20.0, centreAngle) + Polar(g, a);
        ASSERT_NEAR(Distance(out[i], e), 0.0, 1e-9) << i;
    }
    // No wheel for fewer than one tooth or an unknown form.
    for (int form : {0, 1, 2, 3}) {
        CPathArraySet none;
        SetupWheel(none, form, form == 3 ? 20.0 : 0.5);
        CArray<GLPoint> empty;
        empty.Add(kUnset);
        none.BuildReferenceWheel(empty);
        EXPECT_EQ(empty.GetSize(), 0) << form;
    }
}

namespace {

// Progress calls and a scripted Escape for the generator's runs.
struct GeneratorTest : testing::Test {
    static std::vector<std::pair<int, int>>& Calls()
    {
        static std::vector<std::pair<int, int>> calls;
        return calls;
    }
    static bool& AbortFlag()
    {
        static bool flag = false;
        return flag;
    }
    // Sets the abort flag when frame 3 is reported, as Escape in the view would.
    static bool& AbortAtFrame3()
    {
        static bool on = false;
        return on;
    }
    void SetUp() override
    {
        Calls().clear();
        AbortFlag() = false;
        AbortAtFrame3() = false;
        GetCamServices().ShowProgress = [](int pos, int range) {
            Calls().emplace_back(pos, range);
            if (AbortAtFrame3() && pos == 3) AbortFlag() = true;
        };
        GetCamServices().AbortFlag = [] { return &AbortFlag(); };
        previousInput = platform::SetScreenInput(&input);
    }
    void TearDown() override
    {
        platform::SetScreenInput(previousInput);
        GetCamServices().ShowProgress = nullptr;
        GetCamServices().AbortFlag = nullptr;
    }
    platform::ScriptedScreenInput input;
    platform::ScreenInput* previousInput = nullptr;
};

}  // namespace

TEST_F(GeneratorTest, RefusedRunsLeaveTheOutputAlone)
{
    struct Case {
        const char* what;
        int points, divisor;
    };
    const Case cases[] = {
        {"empty pitch curve", 0, 36}, {"divisor 0", 360, 0}, {"negative divisor", 360, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPathArraySet g;
        SetupWheel(g);
        CArray<GLPoint> curve = Circle(40.0, c.points);
        CArray<GLPoint> out;
        out.Add(kUnset);
        EXPECT_FALSE(g.Generate(curve, out, c.divisor, 10, 0.0, false));
        ASSERT_EQ(out.GetSize(), 1);
        EXPECT_FALSE(out[0] != kUnset);
        EXPECT_TRUE(g.m_GData.IsEmpty());
    }
}

TEST_F(GeneratorTest, FirstWheelCentreByTraversalAndSide)
{
    struct Case {
        const char* what;
        bool clockwise, inside;
        double centreX;
    };
    const Case cases[] = {{"counter-clockwise, outside", false, false, 60.0},
                          {"clockwise", true, false, 20.0},
                          {"counter-clockwise with the side flag", false, true, 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPathArraySet g;
        SetupWheel(g);
        CArray<GLPoint> curve = Circle(40.0, 360, c.clockwise);
        CArray<GLPoint> out;
        ASSERT_TRUE(g.Generate(curve, out, 36, 1, 0.0, c.inside));
        ASSERT_EQ(g.m_GData.GetSize(), 360);
        EXPECT_NEAR(g.m_GData[0].centre.x, c.centreX, 1e-9);
        EXPECT_NEAR(g.m_GData[0].centre.y, 0.0, 1e-9);
        EXPECT_EQ(g.m_GData[0].roll, 0.0);
        // The wheel turns by twice the rolled length over its pitch diameter.
        const double rolled = 90.0 * 2.0 * std::sin(M_PI / 360.0) * 40.0;
        EXPECT_NEAR(g.m_GData[90].roll, (c.inside ? -1.0 : 1.0) * rolled / 20.0, 1e-9);
    }
    // The phase factor starts the roll that many circular pitches on.
    CPathArraySet g;
    SetupWheel(g);
    CArray<GLPoint> curve = Circle(40.0, 360);
    CArray<GLPoint> out;
    ASSERT_TRUE(g.Generate(curve, out, 36, 1, 0.5, false));
    EXPECT_NEAR(g.m_GData[0].roll, 0.5 * 6.2831853076 / 20.0, 1e-12);
}

TEST_F(GeneratorTest, EachBlankPointTriesAtMostItsWindowOfFrames)
{
    CPathArraySet g;
    SetupWheel(g);
    CArray<GLPoint> curve = Circle(40.0, 360);
    CArray<GLPoint> out;
    ASSERT_TRUE(g.Generate(curve, out, 36, 150, 0.0, false));
    EXPECT_EQ(g.m_Levels, 100.0);
    // 360 frames over 36: ten either side.
    g.CheckLevel(0);
    ASSERT_EQ(g.m_InCheck.GetSize(), 360);
    int inside = 0;
    for (int k = 0; k < 360; ++k) {
        const CPathArraySet::InCheck& c = g.m_InCheck[k];
        const int off = ((c.frame - k) % 360 + 360 + 180) % 360 - 180;
        EXPECT_LE(std::abs(off), 10) << k;
        if (c.inside) {
            ++inside;
        } else {
            EXPECT_EQ(off, 10) << k;
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, 360);
}

TEST_F(GeneratorTest, ChainingStartsAtTheSmallestPositiveAngleAndStopsAtAFarJump)
{
    CPathArraySet g;
    CArray<GLPoint> out;
    g.m_pOutput = &out;
    auto put = [&](int level, const GLPoint& p) {
        g.m_Keys[level].Add(CPathArraySet::keys{GLPoint(), GLPoint(), p});
    };
    // Forty unit steps along y = 1, then the jump, then more points.
    struct Case {
        double jump;
        int points;
    };
    for (const Case& c : {Case{30.0, 45}, Case{50.0, 40}}) {
        SCOPED_TRACE(c.jump);
        g.m_Levels = 2;
        for (int i = 0; i < 40; ++i) put(i % 2, GLPoint(40.0 - i, 1.0));
        for (int i = 0; i < 5; ++i) put(0, GLPoint(1.0 - c.jump - i, 1.0));
        g.ChainEnvelope();
        EXPECT_EQ(out.GetSize(), c.points);
        for (int i = 1; i < out.GetSize(); ++i) EXPECT_LT(out[i].x, out[i - 1].x);
        g.m_Keys[0].RemoveAll();
        g.m_Keys[1].RemoveAll();
    }
    // The start: first entries only, angles above 0, the later level on a tie;
    // 999 or more away is no neighbour.
    g.m_Levels = 4;
    put(0, GLPoint(10.0, -1.0));
    put(1, GLPoint(1.0, 3.0));
    put(2, GLPoint(1.0, 1.0));
    put(2, GLPoint(10.0, 0.5));
    put(3, GLPoint(1.0, 1.0, 7.0, 0.0));
    g.ChainEnvelope();
    ASSERT_GE(out.GetSize(), 1);
    EXPECT_EQ(out[0].z, 7.0);
    EXPECT_EQ(out.GetSize(), 5);
    g.m_Keys[0].RemoveAll();
    put(0, GLPoint(1.0, 1.0));
    put(0, GLPoint(1.0, 1000.0));
    g.ChainEnvelope();
    EXPECT_EQ(out.GetSize(), 1);
    g.m_Keys[0].RemoveAll();
    put(0, GLPoint(1.0, 1.0));
    put(0, GLPoint(1.0, 998.0));
    g.ChainEnvelope();
    EXPECT_EQ(out.GetSize(), 2);
}

TEST_F(GeneratorTest, ChainingFollowsTheCrossingsLevelByLevel)
{
    CPathArraySet g;
    CArray<GLPoint> out;
    g.m_pOutput = &out;
    g.m_CircularPitch = 2.0 * kPi;  // half a pitch: pi
    auto put = [&](int level, const GLPoint& crossing, const GLPoint& envelope) {
        g.m_Keys[level].Add(CPathArraySet::keys{crossing, crossing, envelope});
    };
    // One flank crossing ten levels straight down; its flank points fold back
    // from level 5 on, so that level 7's lies nearest level 4's.
    g.m_Levels = 10;
    std::vector<GLPoint> flank;
    for (int l = 0; l < 10; ++l) {
        const GLPoint e =
            l < 5 ? GLPoint(-5.0, 10.0 - 0.1 * l) : GLPoint(-5.01, 10.0 - 0.1 * (l - 3) - 0.001);
        put(l, GLPoint(-5.0, 10.0 - 0.1 * l), e);
        flank.push_back(e);
    }
    g.ChainEnvelope();
    ASSERT_EQ(out.GetSize(), 10);
    for (int l = 0; l < 10; ++l) EXPECT_FALSE(out[l] != flank[l]) << l;

    // A neighbouring level's crossing more than half a pitch away is not
    // followed: the nearest flank point of all comes first.
    g.m_Levels = 4;
    put(0, GLPoint(1.0, 0.1), GLPoint(1.0, 0.1));
    put(1, GLPoint(5.0, 1.0), GLPoint(3.0, 1.0));
    put(3, GLPoint(6.0, 1.0), GLPoint(2.0, 1.0));
    g.ChainEnvelope();
    ASSERT_EQ(out.GetSize(), 3);
    EXPECT_EQ(out[1].x, 2.0);
    EXPECT_EQ(out[2].x, 3.0);
}

TEST_F(GeneratorTest, CancelledRunsLeaveTheOutputAsItWas)
{
    // Injected: the poll answers yes on its n-th call; frames poll first, one
    // call each, then one per level.
    for (int stopAt : {5, 360 + 3}) {
        SCOPED_TRACE(stopAt);
        CPathArraySet g;
        SetupWheel(g);
        int polls = 0;
        g.m_CancelPoll = [&] { return ++polls == stopAt; };
        CArray<GLPoint> curve = Circle(40.0, 360);
        CArray<GLPoint> out;
        out.Add(kUnset);
        Calls().clear();
        EXPECT_FALSE(g.Generate(curve, out, 36, 10, 0.0, false));
        EXPECT_EQ(polls, stopAt);
        ASSERT_EQ(out.GetSize(), 1);
        EXPECT_FALSE(out[0] != kUnset);
        ASSERT_FALSE(Calls().empty());
        EXPECT_EQ(Calls().back(), std::make_pair(0, -1));
    }
    // By default: Escape held now, or the view's abort flag set meanwhile; a
    // flag left from before the run is cleared as it starts.
    struct Case {
        const char* what;
        bool escape, flagBefore, flagDuring, done;
    };
    const Case cases[] = {{"Escape held", true, false, false, false},
                          {"abort flag set during the run", false, false, true, false},
                          {"abort flag left from before", false, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPathArraySet g;
        g.Setup(2.0, 20.0, 20.0, true, 0.0);
        input.keys.clear();
        if (c.escape) input.keys.insert(VK_ESCAPE);
        AbortFlag() = c.flagBefore;
        AbortAtFrame3() = c.flagDuring;
        CArray<GLPoint> curve = Circle(40.0, 360);
        CArray<GLPoint> out;
        out.Add(kUnset);
        EXPECT_EQ(g.Generate(curve, out, 36, 2, 0.0, false), c.done);
        EXPECT_EQ(out.GetSize() != 1 || out[0] != kUnset, c.done);
        AbortAtFrame3() = false;
    }
}

namespace {

// The outline a 20-tooth module-2 wheel cuts rolling round a 40-tooth pitch
// circle, outside it (a spur gear) or inside (a ring gear).
struct CircleGear {
    static constexpr double R = 40.0;
    CPathArraySet g;
    CArray<GLPoint> out;
    explicit CircleGear(bool inside = false)
    {
        SetupWheel(g);
        CArray<GLPoint> curve = Circle(R, 1440);
        ok = g.Generate(curve, out, 144, 20, 0.0, inside);
    }
    bool ok = false;
};

double DistanceToSegment(const GLPoint& p, const GLPoint& a, const GLPoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t =
        len2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

}  // namespace

TEST_F(GeneratorTest, TeethOnACircleNumberItsCircumferenceOverThePitch)
{
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "ring gear" : "spur gear");
        CircleGear c(inside);
        ASSERT_TRUE(c.ok);
        const CArray<GLPoint>& out = c.out;
        ASSERT_GT(out.GetSize(), 100);
        int teeth = 0;
        double lowest = 1e9, highest = 0.0;
        for (int i = 0; i < out.GetSize(); ++i) {
            const double r = Radius(out[i]);
            lowest = std::min(lowest, r);
            highest = std::max(highest, r);
            if (r < CircleGear::R && Radius(out[(i + 1) % out.GetSize()]) >= CircleGear::R) ++teeth;
        }
        EXPECT_EQ(teeth, std::lround(2.0 * kPi * CircleGear::R / c.g.m_CircularPitch));
        // Tips on the tip circle, away from the wheel's centre for a ring gear;
        // roots where the wheel's addendum reaches, to within one level, which
        // leaves the system's clearance above its root circle.
        const double a = c.g.m_Addendum;
        const double level = (a + c.g.m_Dedendum) / 20.0;
        const double tip = inside ? CircleGear::R - lowest : highest - CircleGear::R;
        const double root = inside ? highest - CircleGear::R : CircleGear::R - lowest;
        EXPECT_NEAR(tip, a, 1e-3);
        EXPECT_LE(root, a);
        EXPECT_GE(root, a - level);
        EXPECT_LT(root, c.g.m_Dedendum);
    }
}

TEST_F(GeneratorTest, InvoluteFlanksFollowTheRoundGearCodesFlanks)
{
    using namespace gearpairtest;
    MetricScope metric(1);
    GearSpec gear;
    gear.teeth = 40;
    gear.module = 2;
    GearSpec wheel;
    wheel.teeth = 20;
    wheel.module = 2;
    CGearPair pair;
    auto g = MakeGear(gear);
    auto partner = MakeGear(wheel);
    pair.GenerateGear(g.get(), partner.get());
    pair.BuildToothProfile();
    // One tooth centred on the x axis.
    const CArray<GLPoint> tooth = f::Outline(g.get());
    ASSERT_GT(tooth.GetSize(), 20);

    CircleGear c;
    ASSERT_TRUE(c.ok);
    const double a = c.g.m_Addendum;
    int flank = 0;
    double worst = 0.0, sum = 0.0;
    for (int i = 0; i < c.out.GetSize(); ++i) {
        const GLPoint& p = c.out[i];
        const double r = Radius(p);
        if (r < CircleGear::R - a + 0.3 || r > CircleGear::R + a - 0.3) continue;
        // The wheel's tooth sits on the first pitch point: the gear's teeth
        // are centred half a pitch on, and each flank point is folded onto the
        // tooth about the x axis.
        const double pitch = kTwoPi / 40.0;
        const double u = std::remainder(std::atan2(p.y, p.x) - pitch / 2.0, pitch);
        const GLPoint folded = Polar(r, std::fabs(u));
        double best = 1e9;
        for (int j = 1; j < tooth.GetSize(); ++j)
            best = std::min(best, DistanceToSegment(folded, tooth[j - 1], tooth[j]));
        worst = std::max(worst, best);
        sum += best;
        ++flank;
    }
    EXPECT_GT(flank, 20 * 40);
    // Each flank point is found at a whole frame: it can be off by as far as
    // the wheel's tip turns from one frame to the next (the turn is the roll
    // plus the normal's turn: three step angles on this circle).
    const double frameTurn = 3.0 * 2.0 * M_PI / 1440.0;
    EXPECT_LT(worst, frameTurn * c.g.m_OutsideRadius);
    EXPECT_LT(sum / flank, 0.05 * 2.0);
}

namespace {

CArray<GLPoint> Ellipse(double a, double b, int points)
{
    CArray<GLPoint> c;
    for (int i = 0; i < points; ++i) {
        const double t = i * 2.0 * M_PI / points;
        c.Add(GLPoint(a * std::cos(t), b * std::sin(t)));
    }
    return c;
}

}  // namespace

TEST_F(GeneratorTest, TheWholeGearIsChainedAtEveryLevelCount)
{
    // More levels shorten the flank steps, not the lands between them; coarse
    // frames scatter each flank's points about its crossings.
    struct Case {
        const char* what;
        double a, b;  // the pitch curve's half axes
        int points, divisor, levels, form;
        bool inside;
        int teeth;
    };
    const Case cases[] = {
        {"circle, 20 levels", 40, 40, 1440, 144, 20, 0, false, 40},
        {"circle, 50 levels", 40, 40, 1440, 144, 50, 0, false, 40},
        {"circle, 100 levels", 40, 40, 1440, 144, 100, 0, false, 40},
        {"ellipse, 20 levels", 50, 35, 1440, 144, 20, 0, false, 43},
        {"ellipse, 50 levels", 50, 35, 1440, 144, 50, 0, false, 43},
        {"ellipse, 100 levels", 50, 35, 1440, 144, 100, 0, false, 43},
        {"ellipse of 360 points, 100 levels", 50, 35, 360, 36, 100, 0, false, 43},
        {"the same rolled inside", 50, 35, 360, 36, 100, 0, true, 43},
        {"the same with round teeth", 50, 35, 360, 36, 100, 1, false, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPathArraySet g;
        SetupWheel(g, c.form);
        CArray<GLPoint> curve = Ellipse(c.a, c.b, c.points);
        CArray<GLPoint> out;
        ASSERT_TRUE(g.Generate(curve, out, c.divisor, c.levels, 0.0, c.inside));
        const int n = out.GetSize();
        ASSERT_GT(n, 2);
        // Where the outline is above or below the pitch curve, by a margin
        // well inside the addendum so that flank points near it do not count.
        auto height = [&](const GLPoint& p) {
            return std::sqrt(p.x * p.x / (c.a * c.a) + p.y * p.y / (c.b * c.b)) - 1.0;
        };
        // A closed outline round the whole gear winds once about its centre.
        double winding = 0.0;
        int teeth = 0;
        // The outline may start mid-flank: it is above or below as its last
        // point clearly away from the curve left it.
        bool up = false;
        for (int i = n - 1; i >= 0; --i) {
            if (std::fabs(height(out[i])) > 0.02) {
                up = height(out[i]) > 0.0;
                break;
            }
        }
        for (int i = 0; i < n; ++i) {
            const GLPoint& p = out[i];
            const GLPoint& q = out[(i + 1) % n];
            winding += std::remainder(std::atan2(q.y, q.x) - std::atan2(p.y, p.x), kTwoPi);
            if (!up && height(q) > 0.02) {
                up = true;
                ++teeth;
            } else if (up && height(q) < -0.02) {
                up = false;
            }
        }
        EXPECT_NEAR(std::fabs(winding), kTwoPi, 1e-6);
        EXPECT_EQ(teeth, c.teeth);
    }
}
