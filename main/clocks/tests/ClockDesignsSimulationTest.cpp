// What the ratchet and grasshopper modules hand over runs in the database's
// simulation: the Geneva cross indexes one slot per driver turn, the gravity
// pawl rides each tooth and drops, the grasshopper wheel steps with its pallets.
#include <algorithm>
#include <cmath>
#include <vector>

#include "main/clocks/GrassHopper.h"
#include "main/clocks/RatchetDlg.h"
#include "main/clocks/tests/ClockModuleFixture.h"
#include "main/mechanism/MotionRules.h"
#include "main/mechanism/Simulation.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

using RatchetSimulation = clockmodtest::ClockModuleTest<CRatchetDlg, tessarin::RatchetDlgTemplate>;
using GrassSimulation = clockmodtest::ClockModuleTest<CGrassHopper, tessarin::GrassHopperTemplate>;

TEST_F(RatchetSimulation, GenevaCrossIndexesOneSlotPerDriverTurn)
{
    CRatchetDlg& d = Open();
    C3DObject* driver = d.m_pWheel;
    d.UserClick(1180);
    C3DObject* cross = d.m_pPinion;
    const double centres = cross->m_MotionParams[1];
    d.UserClick(1063);
    C3DDatabase& db = host.db;
    ASSERT_EQ(db.m_pPending, cross);
    // The user picks the driver and clicks the cross down beside it.
    db.m_pPlaceTarget = driver;
    db.PlacementStep();
    cross->m_Position = GLPoint(centres, 0.0, 0.0, 0.0);
    db.PlacePendingObject();
    ASSERT_EQ(db.FindObject("GenevaCross"), cross);
    ASSERT_EQ(db.m_pSelected, driver);

    const int perTurn = 400;
    double atTurn = cross->m_Angle;
    for (int turn = 1; turn <= 3; ++turn) {
        int still = 0;
        double last = cross->m_Angle;
        for (int i = 0; i < perTurn; ++i) {
            db.RotateSelected(kTwoPi / perTurn);
            still += cross->m_Angle == last;
            last = cross->m_Angle;
        }
        SCOPED_TRACE(turn);
        EXPECT_NEAR(cross->m_Angle - atTurn, -kTwoPi / 4, 1e-6) << "one of four slots";
        // Locked by the disc for the three quarters of the turn the pin is out.
        EXPECT_GT(still, perTurn / 2);
        atTurn = cross->m_Angle;
    }
}

TEST_F(RatchetSimulation, GravityPawlRidesEachToothAndDrops)
{
    WriteProfileInt("Settings", "LastRat", 1);
    WriteProfileInt("Settings", "LastRatTeeth", 10);
    CRatchetDlg& d = Open();
    C3DObject* wheel = d.m_pWheel;
    d.UserClick(1180);
    C3DDatabase& db = host.db;
    C3DObject* pawl = db.FindObject("GravPawl");
    ASSERT_NE(pawl, nullptr);
    ASSERT_EQ(db.m_pSelected, wheel);
    g_RatchetLastA = g_RatchetLastB = 0.0;

    const int steps = 1000;
    std::vector<double> angles;
    for (int i = 0; i < steps; ++i) {
        db.RotateSelected(kTwoPi / steps);
        ASSERT_TRUE(std::isfinite(pawl->m_Angle)) << i;
        angles.push_back(pawl->m_Angle);
    }
    const auto [lo, hi] = std::minmax_element(angles.begin(), angles.end());
    const double lift = *hi - *lo;
    EXPECT_GT(lift, 0.01);
    int drops = 0;
    for (size_t i = 1; i < angles.size(); ++i)
        drops += std::fabs(angles[i] - angles[i - 1]) > lift / 2;
    EXPECT_NEAR(drops, 10, 1) << "one drop per tooth";
}

TEST_F(GrassSimulation, GrasshopperWheelStepsWithItsPallets)
{
    tessarin::ResetEscapementState();
    CGrassHopper& d = Open();
    C3DObject* wheel = d.m_pWheel;
    d.UserClick(1015);
    C3DDatabase& db = host.db;
    ASSERT_EQ(db.m_pSelected, wheel);
    C3DObject* main = db.FindObject("MainPallet");
    C3DObject* left = db.FindObject("LeftPallet");
    C3DObject* right = db.FindObject("RightPallet");
    ASSERT_TRUE(main && left && right);

    const double pitch = kTwoPi / 30;
    const double arc = 12 * kTwoPi / 360;
    double frameLow = 0, leftSpread = 0, rightSpread = 0;
    const double left0 = left->m_Angle, right0 = right->m_Angle;
    double start = 0, end = 0;
    // The rule's phase falls by 0.05 a step.
    const double period = kTwoPi / 0.05;
    for (int i = 0; i <= static_cast<int>(9 * period); ++i) {
        db.RotateSelected(0.01);
        if (i == static_cast<int>(period)) start = wheel->m_Angle;
        end = wheel->m_Angle;
        frameLow = std::fmin(frameLow, main->m_Angle);
        leftSpread = std::fmax(leftSpread, std::fabs(left->m_Angle - left0));
        rightSpread = std::fmax(rightSpread, std::fabs(right->m_Angle - right0));
    }
    EXPECT_NEAR(end - start, -8 * pitch, pitch / 4) << "a tooth a swing";
    EXPECT_NEAR(frameLow, -arc, 1e-3) << "the frame swings with the pendulum";
    EXPECT_GT(leftSpread, 0.01);
    EXPECT_GT(rightSpread, 0.01);
    // The arms ride on the frame: their pivots swing about the frame's.
    const GLPoint pf = d.m_Geometry.m_PivotF;
    EXPECT_NEAR(std::hypot(left->m_Position.x - pf.x, left->m_Position.y - pf.y),
                std::hypot(d.m_Geometry.m_PivotL.x - pf.x, d.m_Geometry.m_PivotL.y - pf.y), 1e-6);
}

}  // namespace
