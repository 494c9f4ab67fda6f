// The follower rules of non-circular and intermittent parts: the pitch
// radius with its asymmetric lobe, the two integrals against a fine
// integration of the same law, the even-order phase, the masked follower's
// turn and windows, and the rules reached through the simulation's seam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>

#include "older/dialogs/FollowerRules.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Simulation.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

using tessarina::g_followDriver;
using tessarina::g_followFollower;

class FollowerRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver = std::make_unique<GearSolid>();
        follower = std::make_unique<GearSolid>();
        Lobes(*driver, 1, 0.4, 20);
        Lobes(*follower, 2, 0.4, 20);
        g_followDriver = driver.get();
        g_followFollower = follower.get();
    }
    void TearDown() override
    {
        g_followDriver = g_followFollower = nullptr;
        tessarina::FollowerSeam() = tessarina::FollowerFunctions();
    }
    static void Lobes(GearSolid& part, double order, double e, double size)
    {
        part.m_lobes = order;
        part.m_profile.m_eccentricity = e;
        part.m_profile.m_coneDistance = size;
    }
    // The same law integrated finely by the midpoint rule.
    static double Fine(double from, double to, double k, double a, double c)
    {
        const int n = 200000;
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const double t = from + (to - from) * (i + 0.5) / n;
            const double rho = tessarina::NonCircRadius(t, k, a);
            sum += rho / (c - rho) * (to - from) / n;
        }
        return sum;
    }
    std::unique_ptr<GearSolid> driver, follower;
};

TEST_F(FollowerRules, PitchRadiusPlainAndAsymmetric)
{
    const double e = 0.4, k = 2, a = 20;
    const double n = k * k * (1 - e * e) * a, q = std::sqrt(e * e + (1 - e * e) * k * k);
    EXPECT_NEAR(tessarina::NonCircRadius(0.3, k, a), n / (e * std::cos(0.6) + q), 1e-12);
    // Only a driver with a sub-style and a skew takes the asymmetric lobe.
    driver->m_profile.m_tipInvolute = 1.5;
    EXPECT_NEAR(tessarina::NonCircRadius(0.3, k, a), n / (e * std::cos(0.6) + q), 1e-12);
    driver->m_profile.m_subStyle = 1;
    EXPECT_NEAR(tessarina::NonCircRadius(0.3, k, a), n / (e * std::cos(1.5 * 0.6) + q), 1e-12);
    const double o = 5.0;  // beyond pi / s
    EXPECT_NEAR(tessarina::NonCircRadius(o / k, k, a),
                n / (q + e * std::cos(1.5 / 2.0 * (kTwoPi - o))), 1e-12);
    // The two parts of the lobe meet at o = pi / s.
    const double joint = kPi / 1.5 / k;
    EXPECT_NEAR(tessarina::NonCircRadius(joint - 1e-9, k, a),
                tessarina::NonCircRadius(joint + 1e-9, k, a), 1e-6);
}

TEST_F(FollowerRules, SumStartsAtTheLobePhaseAndFollowsTheIntegral)
{
    driver->m_lobes = 2;
    const double c = 60;
    EXPECT_NEAR(tessarina::SumFollowerAngle(false, 0.0, c), kPi - kPi / 2, 1e-12);
    EXPECT_NEAR(tessarina::SumFollowerAngle(false, 1.0, c) - (kPi - kPi / 2),
                Fine(0.0, 1.0, 2, 20, c), 1e-2);
    // An asymmetric follower's phase by the driver's skew.
    driver->m_profile.m_tipInvolute = 1.5;
    EXPECT_NEAR(tessarina::SumFollowerAngle(true, 0.0, c), kPi - kPi / 2 / 1.5, 1e-12);
    driver->m_profile.m_tipInvolute = 3.0;  // pi / s below pi / kd
    EXPECT_NEAR(tessarina::SumFollowerAngle(true, 0.0, c), kPi - (kTwoPi - kPi / 2 / (3.0 / 5.0)),
                1e-12);
}

TEST_F(FollowerRules, RollInBothDirections)
{
    const double c = 60;
    // The follower rolls: its own law summed up to x.
    follower->m_profile.m_internal = true;
    const double forward = tessarina::RollFollowerAngle(1.2, c);
    EXPECT_NEAR(forward, Fine(0.0, 1.2, 2, 20, c), 2e-3);
    EXPECT_EQ(tessarina::RollFollowerAngle(0.0, c), 0.0);
    // The driver rolls: the angle whose integral reaches x, backwards.
    follower->m_profile.m_internal = false;
    driver->m_profile.m_internal = true;
    const double back = tessarina::RollFollowerAngle(0.5, c);
    ASSERT_LT(back, 0.0);
    EXPECT_NEAR(Fine(0.0, -back, 1, 20, c), 0.5, 3e-3);
    // Never past the driver's lobes, and nothing without them.
    EXPECT_NEAR(tessarina::RollFollowerAngle(1e9, c), -(kTwoPi - 0.001), 2e-3);
    driver->m_lobes = 0;
    const double none = tessarina::RollFollowerAngle(0.5, c);
    EXPECT_EQ(none, 0.0);
    EXPECT_TRUE(std::signbit(none));
}

TEST_F(FollowerRules, EvenOrderFollowersTakeHalfALobe)
{
    struct {
        double order, x, want;
    } cases[] = {{2, 0.3, 0.3 + kPi / 2}, {4, 0.3, 0.3 + kPi / 4}, {3, 0.3, 0.3}, {1, -1.0, -1.0}};
    for (const auto& c : cases) {
        follower->m_lobes = c.order;
        EXPECT_NEAR(tessarina::EvenOrderFollowerAngle(c.x), c.want, 1e-12) << c.order;
    }
}

class MaskedFollower : public ::testing::Test {
protected:
    void Slots(double n, std::uint32_t mask)
    {
        follower.m_profile.m_teeth = n;
        follower.m_profile.m_angularPitch = kTwoPi / n;
        follower.m_profile.m_tableIndex = static_cast<std::int32_t>(mask);
        driver.m_profile.m_teeth = n;
        driver.m_storedDouble = 0;
    }
    double At(double x) { return tessarina::MaskedFollowerAngle(x, driver, follower); }
    GearSolid driver, follower;
};

TEST_F(MaskedFollower, TurnTotals)
{
    struct {
        double n;
        std::uint32_t mask;
        double slotsWorth;  // T in slot angles
    } cases[] = {
        {8, 0xFFu, 8},          // all filled: each window overlaps the next
        {8, 0x01u, 2},          // one slot
        {8, 0x05u, 4},          // two apart
        {8, 0x03u, 3},          // two side by side
        {40, 0x08u, 4},         // bit 3 counts for slots 3 and 35
        {40, 0xFFFFFFFFu, 40},  // all of 40 through 32 bits
        {0.5, 0xFFu, 0},        // no slot
    };
    for (const auto& c : cases) {
        Slots(c.n, c.mask);
        tessarina::MaskTurnTotal(follower, driver);
        const double phi = c.n >= 1 ? kTwoPi / c.n : 0;
        EXPECT_NEAR(driver.m_storedDouble, c.slotsWorth * phi, 1e-12) << c.n << " " << c.mask;
    }
}

TEST_F(MaskedFollower, OneSlotMovesOnlyInItsWindow)
{
    for (auto [n, mask, windows] : {std::tuple{8.0, 0x08u, 1}, std::tuple{40.0, 0x08u, 2}}) {
        Slots(n, mask);
        const double phi = kTwoPi / n;
        int moving = 0;
        for (int i = 1; i < 4000; ++i) {
            const double x = kTwoPi * i / 4000, step = 1e-5;
            const double v = kTwoPi - x;
            const bool inWindow =
                (v >= 2 * phi && v < 4 * phi) || (windows == 2 && v >= 34 * phi && v < 36 * phi);
            const bool moved = std::fabs(At(x + step) - At(x)) > 1e-9;
            // The window's edges are left out of the check.
            const bool nearEdge = [&] {
                for (double edge : {2.0, 4.0, 34.0, 36.0})
                    if (std::fabs(v - edge * phi) < 2 * step) return true;
                return false;
            }();
            if (!nearEdge) {
                EXPECT_EQ(moved, inWindow) << n << " at x " << x;
            }
            moving += moved;
        }
        EXPECT_GT(moving, 0);
        // A whole turn of the driver adds the turn's total, taken back.
        EXPECT_NEAR(At(0.3 + kTwoPi) - At(0.3), -driver.m_storedDouble, 1e-9);
    }
}

TEST_F(MaskedFollower, AllSlotsFilledTurnEvenly)
{
    Slots(8, 0xFFu);
    // Every window is two slots wide and overlaps the next: the follower
    // turns with the driver.
    const double a = At(1.0), b = At(1.2);
    EXPECT_NEAR(a - b, 0.2, 1e-9);
    EXPECT_NEAR(driver.m_storedDouble, 8 * kTwoPi / 8, 1e-12);
}

TEST_F(FollowerRules, TheSeamReachesTheRulesByTheDriversSubStyle)
{
    tessarina::InstallFollowerRules();
    const auto& seam = tessarina::FollowerSeam();
    ASSERT_TRUE(seam.tableEntry && seam.radius && seam.geneva);
    const double c = 60;
    // The train's driver turns the table's part: the rules see the pair from
    // the part being turned.
    GearSolid& turned = *driver;     // one lobe
    GearSolid& turning = *follower;  // two lobes
    // Sub-style 2: the even-order phase of the turning part's lobes.
    turning.m_profile.m_subStyle = 2;
    EXPECT_NEAR(seam.tableEntry(turned, turning, 0.3, c), 0.3 + kPi / 2, 1e-12);
    // Sub-style 1: the summed angle, or the rolled one for an internal pair.
    turning.m_profile.m_subStyle = 1;
    g_followDriver = &turned;
    g_followFollower = &turning;
    const double summed = tessarina::SumFollowerAngle(false, 0.7, c);
    EXPECT_EQ(seam.tableEntry(turned, turning, 0.7, c), summed);
    turned.m_profile.m_internal = true;
    g_followDriver = &turned;
    g_followFollower = &turning;
    const double rolled = tessarina::RollFollowerAngle(0.7, c);
    EXPECT_EQ(seam.tableEntry(turned, turning, 0.7, c), rolled);
    // The radius takes the part's own eccentricity.
    GearSolid round;
    Lobes(round, 3, 0.0, 10);
    EXPECT_NEAR(seam.radius(round, 0.4, 3, 10), 30, 1e-12);
    // The Geneva function: the pin wheel's slots engage, the driven wheel
    // keeps the total.
    GearSolid wheel, pins;
    pins.m_profile.m_teeth = 6;
    pins.m_profile.m_angularPitch = kTwoPi / 6;
    pins.m_profile.m_tableIndex = 0x3F;
    wheel.m_profile.m_teeth = 6;
    EXPECT_TRUE(std::isfinite(seam.geneva(0.5, wheel, pins)));
    EXPECT_NEAR(wheel.m_storedDouble, kTwoPi, 1e-12);
    EXPECT_EQ(pins.m_storedDouble, 0.0);
}

TEST_F(FollowerRules, TableEntriesKeepBothPitchCurvesInContact)
{
    // Pairs of the designers' law: the turning part's radius at its angle and
    // the turned part's at its table angle past the half turn add up to the
    // centre distance all the way round.
    tessarina::InstallFollowerRules();
    const auto& seam = tessarina::FollowerSeam();
    const double e = 0.4, a = 20;
    for (auto [ld, lf] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{1, 1}, std::pair{2, 3}}) {
        GearSolid turning, turned;
        Lobes(turning, ld, e, a);
        Lobes(turned, lf, e, a);
        turning.m_profile.m_subStyle = turned.m_profile.m_subStyle = 1;
        g_followDriver = &turning;
        const double c =
            tessarina::NonCircRadius(0, ld, a) + tessarina::NonCircRadius(kPi / lf, lf, a);
        for (int i = 1; i < 60; ++i) {
            const double x = i * 0.1;
            const double g = seam.tableEntry(turned, turning, x, c);
            g_followDriver = &turning;
            const double sum =
                tessarina::NonCircRadius(x, ld, a) + tessarina::NonCircRadius(kPi + g, lf, a);
            ASSERT_NEAR(sum, c, 5e-3 * c) << ld << ":" << lf << " at " << x;
        }
    }
}

}  // namespace
