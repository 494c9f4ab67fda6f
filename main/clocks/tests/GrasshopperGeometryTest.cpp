// The grasshopper escapement's layout, its arm and frame outlines about their
// pivots, its wheel and the values that give no escapement.
#include <gtest/gtest.h>

#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/GrasshopperGeometry.h"
#include "main/clocks/tests/EscapementFixture.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

using esctest::Angle;
using esctest::Distance;
using esctest::Radius;
namespace ef = tessarin::escfields;

namespace {

// Rebuilds the grasshopper layout from its inputs and measures the result, without a dialog or a
// project. One rebuild fills both the geometry's own outlines and the fields of the attached
// wheel, so the tests read from both. The five construction points are, in order, the left
// contact, left pivot, frame pivot, right pivot and right contact, in wheel coordinates, whereas
// the arm and frame outlines are relative to their own pivots. Many expectations are worked out
// again here from the inputs and these points.
constexpr double kPiR = 3.1415926538;

double DegreesBetween(const GLPoint& a, const GLPoint& b)
{
    // The remainder folds the difference into half a turn either way, so the short way round is
    // measured: 170 and -170 degrees differ by 340, which folds to -20 and gives 20.
    return std::fabs(std::remainder(Angle(a) - Angle(b), 2.0 * M_PI)) * 180.0 / M_PI;
}

class GrasshopperGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bMetric = 1;
        geo.Attach(&wheel);
    }
    const CArray<GLPoint>& Points() { return ef::ConstructionPoints(&wheel); }
    // Worked out from the current inputs, so it follows a test's changes. The defaults give pi *
    // 100 / 30 * 0.65, about 6.81.
    double Width() const { return kPiR * geo.m_In.diameter / geo.m_In.teeth * geo.m_In.armScaling; }

    C3DObject wheel;
    tessarin::GrasshopperGeometry geo;
};

TEST_F(GrasshopperGeometryTest, DefaultLayout)
{
    ASSERT_TRUE(geo.Rebuild());
    ASSERT_EQ(Points().GetSize(), 5);
    const GLPoint expected[] = {
        {-47.62, 15.25, 0, 0}, {-23.81, 89.57, 0, 0}, {0.0, 81.95, 0, 0},
        {-10.07, 59.07, 0, 0}, {20.15, 45.76, 0, 0},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(Points()[i].x, expected[i].x, 0.01) << i;
        EXPECT_NEAR(Points()[i].y, expected[i].y, 0.01) << i;
    }
    EXPECT_NEAR(Points()[2].x, 0.0, 1e-7);
    EXPECT_NEAR(DegreesBetween(Points()[0], Points()[4]), 96.0, 1e-7);
    // The frame arm is R * 180 / (teeth * arc) long: 50 * 180 / (30 * 12) = 25.
    EXPECT_NEAR(Distance(Points()[2], Points()[3]), 25.0, 1e-9);
    // Each travel is the arm's length times half the arc in radians. The left arm is about 78.04
    // long, and 78.04 * 0.10472 gives 8.17.
    EXPECT_NEAR(geo.m_TravelL, 8.17, 0.005);
    EXPECT_NEAR(geo.m_TravelR, 3.46, 0.005);
    EXPECT_DOUBLE_EQ(geo.m_ToothDepth, geo.m_TravelL);
}

TEST_F(GrasshopperGeometryTest, SpanIsCappedBelowHalfTheTeeth)
{
    // The span is cut to whole teeth, so 8.5 and 8.9 both give 8 * 12 = 96 degrees. It may not
    // exceed half the teeth less one: 14 for 30 teeth, 168 degrees, and 14.5 for 31, where the cap
    // itself is not cut to a whole number.
    struct Case {
        double teeth, span, degrees;
    } cases[] = {
        {30, 8.5, 96.0}, {30, 8.9, 96.0},           {30, 20, 168.0},
        {30, 15, 168.0}, {31, 20, 14.5 * 360 / 31},
    };
    for (const Case& c : cases) {
        geo.m_In.teeth = c.teeth;
        geo.m_In.span = c.span;
        ASSERT_TRUE(geo.Rebuild()) << c.span;
        EXPECT_NEAR(DegreesBetween(Points()[0], Points()[4]), c.degrees, 1e-7) << c.span;
    }
}

TEST_F(GrasshopperGeometryTest, SmallArcCapsTheFrameArmAndTheNibTravels)
{
    // The longest frame arm is the radius over the cosine of half the 96 degree span, about 74.7.
    // An arc of 1 would ask for 300 and an arc of 0 for an endless arm, so both end at the cap.
    const double cap = 50.0 / std::cos(48.0 * kPiR / 180.0);
    for (double arc : {0.0, 1.0}) {
        geo.m_In.arc = arc;
        ASSERT_TRUE(geo.Rebuild()) << arc;
        EXPECT_NEAR(Distance(Points()[2], Points()[3]), cap, 1e-9) << arc;
        // The travels follow the arc the cap gives back; the setting stays.
        const double capped = 50.0 * 180.0 / (30.0 * cap);
        EXPECT_NEAR(geo.m_TravelL, Distance(Points()[0], Points()[1]) * capped / 2 * kPiR / 180,
                    1e-9)
            << arc;
        EXPECT_EQ(wheel.m_MotionParams[13], arc);
    }
}

TEST_F(GrasshopperGeometryTest, OutlinesAreKeptAboutTheirPivots)
{
    ASSERT_TRUE(geo.Rebuild());
    const GLPoint cl = Points()[0], pl = Points()[1], pf = Points()[2], pr = Points()[3],
                  cr = Points()[4];
    // Later checks reach into the outlines by fixed index, such as 128 and 311, so the sizes are
    // settled first.
    ASSERT_EQ(geo.m_LeftArm.GetSize(), 131);
    ASSERT_EQ(geo.m_RightArm.GetSize(), 98);
    ASSERT_EQ(geo.m_Frame.GetSize(), 312);
    // The left nib starts at its contact, the right one's face ends there.
    EXPECT_LT(Distance(geo.m_LeftArm[0], cl - pl), 1e-9);
    EXPECT_LT(Distance(geo.m_RightArm[1], cr - pr), 1e-9);
    EXPECT_NEAR(Distance(geo.m_RightArm[0], geo.m_RightArm[1]), geo.m_TravelR, 1e-9);
    // The saved hub ends close the hub arcs about their pivots.
    const double boss = std::max(5.0 * 2.1 / 2.0, Width() / 1.4);
    EXPECT_NEAR(Distance(geo.m_HubEndL, pl), boss, 1e-9);
    EXPECT_NEAR(Distance(geo.m_HubEndR, pr), boss, 1e-9);
    // The hub ends are saved in wheel coordinates and the arm relative to its pivot, hence the
    // added pivot.
    EXPECT_LT(Distance(geo.m_LeftArm[128] + pl, geo.m_HubEndL), 1e-9);
    // The frame opens with the boss round the right pivot and closes at its own.
    EXPECT_NEAR(Radius(geo.m_Frame[0] + pf - pr), boss, 1e-9);
    EXPECT_NEAR(Radius(geo.m_Frame[311]), boss, 1e-9);
}

TEST_F(GrasshopperGeometryTest, FrameTailIsPushedRightOfTheLeftArmsTail)
{
    for (double scaling : {0.3, 0.65, 1.0}) {
        geo.m_In.armScaling = scaling;
        ASSERT_TRUE(geo.Rebuild()) << scaling;
        const double w = Width();
        // The tail disc's rightmost point is its 26th, at angle 0 of the disc.
        const GLPoint right = geo.m_Frame[115 + 25] + Points()[2];
        EXPECT_GE(right.x - 4.0 * w, geo.m_TailL.x + 8.0 * w - 1e-9) << scaling;
    }
}

TEST_F(GrasshopperGeometryTest, ToothAndWheelFields)
{
    struct Case {
        double tip;
        // The tip relief adds points to the tooth: 11 with it, and 3 when it is 0.
        int toothPoints;
    } cases[] = {{0.5, 11}, {0.0, 3}};
    for (const Case& c : cases) {
        geo.m_In.tipRelief = c.tip;
        ASSERT_TRUE(geo.Rebuild()) << c.tip;
        const double R = 50.0, ht = geo.m_ToothDepth;
        ASSERT_EQ(geo.m_Tooth.GetSize(), c.toothPoints) << c.tip;
        // Turned so the back's tip lies on the x axis.
        EXPECT_NEAR(Angle(geo.m_Tooth[1]), 0.0, 1e-12);
        EXPECT_NEAR(Radius(geo.m_Tooth[1]), R, 1e-12);
        const GLPoint root = geo.m_Tooth[c.toothPoints - 1];
        EXPECT_NEAR(Radius(root), R - ht, 1e-9);
        // Without relief the root lies at the sum of the forward and back angles, 5 + 3 = 8
        // degrees from the back's tip.
        if (c.tip == 0.0) EXPECT_NEAR(Angle(root), (5.0 + 3.0) * kPiR / 180.0, 1e-12);

        EXPECT_EQ(wheel.m_Type, 9);
        EXPECT_EQ(wheel.m_SubType, 2);
        EXPECT_EQ(wheel.m_Teeth, 30.0);
        EXPECT_DOUBLE_EQ(wheel.m_PitchRadius, R);
        EXPECT_DOUBLE_EQ(ef::OutsideRadius(&wheel), R);
        EXPECT_NEAR(ef::RootRadius(&wheel), R - ht, 1e-9);
        EXPECT_DOUBLE_EQ(wheel.m_Addendum, ht / 2.0);
        EXPECT_DOUBLE_EQ(wheel.m_ToothAngle, 2.0 * kPiR / 30.0);
        const double* mp = wheel.m_MotionParams;
        EXPECT_EQ(mp[0], 0.0);
        // The arc is kept twice, in degrees in slot 13 and in radians in slot 2.
        EXPECT_EQ(mp[13], 12.0);
        EXPECT_DOUBLE_EQ(mp[2], 12.0 * kPiR / 180.0);
        EXPECT_EQ(mp[14], 0.0);
        EXPECT_EQ(mp[15], 0.0);
        // The offset goes into two slots with the same value, and the check below makes sure that
        // they do not agree merely by both being 0.
        EXPECT_EQ(mp[16], geo.m_RightOffset);
        EXPECT_EQ(mp[7], geo.m_RightOffset);
        EXPECT_NE(geo.m_RightOffset, 0.0);
        EXPECT_EQ(mp[11], 1.57);
        // Thirty teeth resampled in about 1500 steps.
        EXPECT_GT(wheel.m_Outline.GetSize(), 1450) << c.tip;
        EXPECT_LT(wheel.m_Outline.GetSize(), 1650) << c.tip;
    }
}

TEST_F(GrasshopperGeometryTest, ValuesWithoutAnEscapementLeaveEverythingEmpty)
{
    struct Case {
        const char* what;
        double arc, scaling, teeth;
    } cases[] = {
        {"arc past the arms' reach", 120.0, 0.65, 30},
        {"arms wider than their band", 12.0, 6.0, 30},
        {"no teeth", 12.0, 0.65, 0},
    };
    for (const Case& c : cases) {
        // A valid design comes first, so the empty results below show that a failed rebuild clears
        // the previous one and does not just leave fresh objects untouched.
        ASSERT_TRUE(geo.Rebuild());
        geo.m_In.arc = c.arc;
        geo.m_In.armScaling = c.scaling;
        geo.m_In.teeth = c.teeth;
        EXPECT_FALSE(geo.Rebuild()) << c.what;
        EXPECT_TRUE(wheel.m_Outline.IsEmpty()) << c.what;
        EXPECT_TRUE(Points().IsEmpty()) << c.what;
        EXPECT_TRUE(geo.m_LeftArm.IsEmpty() && geo.m_RightArm.IsEmpty() && geo.m_Frame.IsEmpty())
            << c.what;
        // Zero teeth would turn a division by the tooth count into infinity, which must not reach
        // the wheel.
        for (double v : wheel.m_MotionParams) EXPECT_TRUE(std::isfinite(v)) << c.what;
        // Back to the default inputs, or the valid rebuild at the start of the next case would
        // fail.
        geo.m_In = tessarin::GrasshopperInputs();
    }
}

}  // namespace
