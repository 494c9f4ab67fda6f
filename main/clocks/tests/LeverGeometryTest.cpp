// The dead-beat and recoil escapements: construction points, the teeth before
// and after the wheel is made of them, the anchors and their hubs.
#include <cmath>

#include "main/clocks/tests/EscapementFixture.h"

using esctest::Angle;
using esctest::Distance;
using esctest::EscapementTest;
using esctest::Radius;
namespace ef = tessarin::escfields;

namespace {
constexpr double kDeg = 3.141592653589793 / 180.0;
}

TEST_F(EscapementTest, DeadBeatConstructionForThirtyTeethSpanSevenAndAHalf)
{
    ASSERT_TRUE(Build(0));
    EXPECT_EQ(wheel.m_Name, CString("DeadBeat"));
    EXPECT_EQ(wheel.m_Type, 9);
    EXPECT_EQ(wheel.m_SubType, 3);
    ASSERT_EQ(Points().GetSize(), 6);
    // The tangents at the pallet points, 45 degrees either side of the top, meet at P.
    const GLPoint p = Points()[0];
    EXPECT_NEAR(p.x, 0.0, 1e-12);
    EXPECT_NEAR(p.y, 84.852814, 1e-5);
    for (int i : {1, 5}) EXPECT_NEAR(Radius(Points()[i]), 60.0, 1e-9);
    // The pallet points on the tip circle lie either side of the y axis alike.
    EXPECT_NEAR(Points()[1].x, -Points()[5].x, 1e-6);
    EXPECT_NEAR(wheel.m_PitchRadius, 0.9 * Radius(Points()[3]), 1e-12);
    EXPECT_DOUBLE_EQ(ef::OutsideRadius(&wheel), 60.0);
    EXPECT_NEAR(ef::Swing(&wheel), 3.1415926538 / 30 / 4, 1e-15);
    EXPECT_NEAR(ef::DropAngle(&wheel), 1.0 * 3.1415926538 / 180, 1e-15);
    EXPECT_NEAR(ef::LockAngle(&wheel), 0.5 * 3.1415926538 / 180, 1e-15);
    EXPECT_TRUE(esctest::Same(pallet.m_Position, p));
}

TEST_F(EscapementTest, DeadBeatWheelIsThirtyFourPointTeethResampledWithTheirCorners)
{
    ASSERT_TRUE(Build(0));
    // One tooth again, as the wheel was made of it.
    geo.BuildDeadBeatTooth();
    ASSERT_EQ(wheel.m_Outline.GetSize(), 4);
    CArray<GLPoint> tooth;
    tooth.Copy(wheel.m_Outline);
    EXPECT_TRUE(esctest::Same(tooth[0], Points()[1]));
    EXPECT_NEAR(Radius(tooth[1]), 60.0, 1e-9);
    EXPECT_NEAR(Radius(tooth[2]), wheel.m_PitchRadius, 1e-9);
    EXPECT_NEAR(Radius(tooth[3]), wheel.m_PitchRadius, 1e-9);
    ASSERT_TRUE(Build(0));
    const CArray<GLPoint>& out = wheel.m_Outline;
    // 1500 steps over the perimeter; the 120 corners survive the resampling.
    EXPECT_GT(out.GetSize(), 1400);
    EXPECT_LT(out.GetSize(), 1700);
    for (int k = 0; k < 30; ++k)
        for (const GLPoint& t : tooth)
            EXPECT_LT(esctest::NearestDistance(out, esctest::Turned(t, k * 12.0 * kDeg)), 1e-6);
    EXPECT_NEAR(ef::RootRadius(&wheel), wheel.m_PitchRadius, 1e-9);
    EXPECT_NEAR(ef::OutsideRadius(&wheel), 60.0, 1e-9);
}

TEST_F(EscapementTest, LockTurnsTheOuterLeftCornerAboutThePivot)
{
    for (double lock : {0.0, 2.0, -4.0}) {
        geo.m_In.lock = lock;
        ASSERT_TRUE(Build(0));
        const GLPoint p = Points()[0], xa = Points()[1], q1 = Points()[2];
        EXPECT_NEAR(Distance(q1, p), Distance(xa, p), 1e-9) << lock;
        EXPECT_NEAR(std::remainder(Angle(q1 - p) - Angle(xa - p), 2 * M_PI), lock * kDeg, 1e-9)
            << lock;
    }
}

TEST_F(EscapementTest, ZeroToothAnglesPutTheFeetOnTheTipAndOnePitchOn)
{
    geo.m_In.forward = 0;
    geo.m_In.back = 0;
    ASSERT_TRUE(Build(0));
    geo.BuildDeadBeatTooth();
    const CArray<GLPoint>& t = wheel.m_Outline;
    EXPECT_NEAR(Angle(t[2]), Angle(t[1]), 1e-12);
    EXPECT_NEAR(std::remainder(Angle(t[3]) - Angle(t[0]), 2 * M_PI), 2 * 3.1415926538 / 30, 1e-9);
    // Forward and back angles lean those feet on.
    geo.m_In.forward = 10;
    geo.m_In.back = 20;
    ASSERT_TRUE(Build(0));
    geo.BuildDeadBeatTooth();
    EXPECT_GT(Angle(t[2]), Angle(t[1]) + 1e-3);
    EXPECT_GT(std::remainder(Angle(t[3]) - Angle(t[0]), 2 * M_PI), 2 * M_PI / 30 + 1e-3);
}

TEST_F(EscapementTest, AnchorsHangOnTheirHubsWithTheRecoilHubSmaller)
{
    geo.m_In.palletShaft = 6;
    geo.m_In.decoration.bossRatio = 10;
    ASSERT_TRUE(Build(0));
    EXPECT_DOUBLE_EQ(ef::RootRadius(&pallet), 6 * 3.0);
    const double deadHub = ef::RootRadius(&pallet);
    // The anchor's outline about its pivot reaches out to the pallet corners.
    double far = 0;
    for (const GLPoint& q : pallet.m_Outline) far = std::max(far, Radius(q));
    EXPECT_NEAR(far, Distance(Points()[2], Points()[0]), 0.05);
    EXPECT_FALSE(pallet.m_Outline2.IsEmpty()) << "the shaft hole";

    ASSERT_TRUE(Build(1));
    EXPECT_DOUBLE_EQ(ef::RootRadius(&pallet), 6 * 2.0);
    EXPECT_LT(ef::RootRadius(&pallet), deadHub);
    EXPECT_EQ(pallet.m_SubType, 11);
    EXPECT_TRUE(esctest::Same(pallet.m_Position, Points()[0]));
}

TEST_F(EscapementTest, RecoilToothHasARadialBackAndATwentyStepFront)
{
    ASSERT_TRUE(Build(1));
    EXPECT_EQ(wheel.m_Name, CString("Recoil"));
    EXPECT_EQ(wheel.m_SubType, 4);
    ASSERT_EQ(Points().GetSize(), 6);
    EXPECT_NEAR(wheel.m_PitchRadius, 0.85 * Radius(Points()[3]), 1e-12);
    // Points 2 and 4 are K2 reflected through Xa and Eb through K1.
    EXPECT_NEAR(Distance(Points()[2], Points()[1]), Distance(Points()[1], Points()[3]), 1e-9);
    geo.BuildRecoilTooth();
    const CArray<GLPoint>& t = wheel.m_Outline;
    ASSERT_EQ(t.GetSize(), 22);
    EXPECT_NEAR(Angle(t[1]), Angle(t[2]), 1e-12);
    EXPECT_NEAR(Radius(t[1]), 60.0, 1e-9);
    EXPECT_NEAR(Radius(t[2]), wheel.m_PitchRadius, 1e-9);
    // The front: an arc of radius 2 (Ro - Ri) from T2 to the next tooth's tip,
    // in twenty equal steps.
    const double rho = 2 * (60.0 - wheel.m_PitchRadius);
    const GLPoint next = esctest::Turned(t[0], 12 * kDeg);
    const double a = Distance(t[3], t[2]);
    for (int j = 3; j < 21; ++j) EXPECT_NEAR(Distance(t[j + 1], t[j]), a, 1e-9);
    EXPECT_NEAR(Distance(next, t[21]), a, 1e-9);
    EXPECT_LT(a * 20, M_PI * rho) << "less than half a circle";
}

TEST_F(EscapementTest, RecoilToothArcLongerThanItsDiameterCentresOnTheChord)
{
    // Six teeth: the chord from T2 to the next tip exceeds twice the radius.
    geo.m_In.teeth = 6;
    geo.m_In.span = 2.5;
    ASSERT_TRUE(Build(1));
    geo.BuildRecoilTooth();
    const CArray<GLPoint>& t = wheel.m_Outline;
    ASSERT_EQ(t.GetSize(), 22);
    const GLPoint next = esctest::Turned(t[0], 60 * kDeg);
    const double rho = 2 * (ef::OutsideRadius(&wheel) - wheel.m_PitchRadius);
    ASSERT_GT(Distance(next, t[2]), 2 * rho);
    const GLPoint mid((t[2].x + next.x) / 2, (t[2].y + next.y) / 2);
    for (int j = 3; j < 22; ++j) EXPECT_NEAR(Distance(t[j], mid), rho, 1e-9);
}

TEST_F(EscapementTest, RecoilHubOuterArcShrinksWhenItWouldRunBackwards)
{
    // The hub's outer arc ends 0.01 degree after it starts when its start lies
    // counter-clockwise of its end: two hub points that close on the outline.
    auto tinyHubStep = [&] {
        const double rh = ef::RootRadius(&pallet) / 2;
        const CArray<GLPoint>& o = pallet.m_Outline;
        for (int i = 0; i + 1 < o.GetSize(); ++i)
            if (std::fabs(Radius(o[i]) - rh) < 1e-9 && std::fabs(Radius(o[i + 1]) - rh) < 1e-9 &&
                std::fabs(Distance(o[i], o[i + 1]) - rh * 0.01 * kDeg) < 1e-9)
                return true;
        return false;
    };
    ASSERT_TRUE(Build(1));
    EXPECT_FALSE(tinyHubStep());
    geo.m_In.span = 1.5;
    ASSERT_TRUE(Build(1));
    EXPECT_TRUE(tinyHubStep());
}
