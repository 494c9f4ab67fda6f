/*
 * Checks the escapement construction against fixed reference numbers, from the geometry and the
 * refusal of impossible inputs to the written contours and the animation. A test sets inputs on
 * the engine and calls Regen, then reads the engine's members and the drawing's preview; writing
 * contours or stepping the simulation builds on that good Regen. Preview lines and styles share
 * one index: 0 is the wheel, 3 the pallet, 4 to 8 the fork assembly. The geometry tests run on a
 * document's drawing because contours are written there, while the simulation tests need a bare
 * drawing and cleared static state.
 */
#include "companion/clubfoot/ClubFootEngine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"

namespace {

using zarn::ClubFootEngine;

constexpr double kPi = 3.14159265358979323846;

// The direction of p from the origin, in degrees. atan2 keeps the quadrant, which matters because
// the wheel's tooth lies left of the Y axis: at 122.5 degrees a plain arctangent of y/x would give
// -57.5.
double AngDeg(const GLPoint& p)
{
    return std::atan2(p.y, p.x) * 180.0 / kPi;
}

void ExpectAt(const GLPoint& p, double x, double y, const char* what)
{
    // A failure is reported at the lines below, the same for every caller, so the trace tells
    // which point was off.
    SCOPED_TRACE(what);
    // The expected coordinates are rounded to three decimals, an error of up to 0.0005, which 1e-3
    // covers.
    EXPECT_NEAR(p.x, x, 1e-3);
    EXPECT_NEAR(p.y, y, 1e-3);
}

// True if no preview point holds a NaN or an infinity; a drawing without preview lines passes too,
// so callers check the line count first.
bool AllFinite(const CDrawing& d)
{
    for (const auto& line : d.m_PreviewLines)
        for (const GLPoint& p : line)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

class ClubFootEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        // WriteContours takes no drawing and reaches the document's through this global, so it
        // must point here before a test writes.
        g_pPlumoDoc = &m_doc;
        e.SetDefaults(true);
    }
    // Cleared while m_doc still exists, as the fixture's members are destroyed only after
    // TearDown; the global never dangles between tests.
    void TearDown() override { g_pPlumoDoc = nullptr; }
    CPlumoDoc m_doc;
    // Bound to a member of m_doc, so it is declared after it. Preview and written contours thus
    // end up in the same drawing.
    CDrawing& d = m_doc.m_Drawing;
    ClubFootEngine e;
};

TEST_F(ClubFootEngineTest, WheelAndPalletOverParameterSets)
{
    // Ties each row of inputs to its own block of expectations in the switch below.
    enum Check { kDefaults, kSixteen, kNoBoss, kLargeBoss, kInch };
    struct Case {
        Check check;
        int teeth;
        double boss;
        bool metric;
    } cases[] = {
        {kDefaults, 15, 100, true},   {kSixteen, 16, 100, true}, {kNoBoss, 15, 0, true},
        {kLargeBoss, 15, 1500, true}, {kInch, 15, 100, false},
    };
    // Serves as the yardstick for the inch case. Its preview is overwritten by the loop's Regens,
    // but its members stay.
    ClubFootEngine metric;
    metric.SetDefaults(true);
    ASSERT_TRUE(metric.Regen(d));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        e.SetDefaults(c.metric);
        e.m_nTeeth = c.teeth;
        e.m_dPalletBossPct = c.boss;
        ASSERT_TRUE(e.Regen(d));
        ASSERT_EQ(d.m_PreviewLines.size(), 4u);
        ASSERT_EQ(d.m_PreviewStyles.size(), 4u);
        EXPECT_TRUE(AllFinite(d));
        const GLPoint P = e.m_ptPalletCentre;
        // The styles carry the centres the animation turns about: the wheel's is the origin, the
        // pallet's is P.
        EXPECT_EQ(d.m_PreviewStyles[0].centre, GLPoint());
        EXPECT_EQ(d.m_PreviewStyles[3].centre, P);
        const auto& wheel = d.m_PreviewLines[0];
        switch (c.check) {
            case kDefaults:
                // 2.5 tooth pitches of 360 / 15 = 24 degrees span 60 degrees, half of which is 30.
                EXPECT_DOUBLE_EQ(e.m_dHalfSpan, 30.0);
                EXPECT_DOUBLE_EQ(e.m_dLift, 5.0);
                ExpectAt(P, 0.0, 160.0, "pallet centre");
                // 160 * cos(30 degrees) = 138.564: the corner's radius is the shaft distance times
                // the cosine of the half span.
                EXPECT_NEAR(e.m_ptToothCorner.Length(), 138.564, 1e-3);
                EXPECT_NEAR(AngDeg(e.m_ptToothCorner), 122.5, 1e-3);
                EXPECT_NEAR(e.m_ptToothHeel.Length(), 144.737, 1e-3);
                EXPECT_NEAR(AngDeg(e.m_ptToothHeel), 128.0, 1e-3);
                EXPECT_NEAR(e.m_dRootRadius, 116.968, 1e-3);
                EXPECT_NEAR(AngDeg(e.m_ptToothRoot), 127.305, 1e-3);
                // 173 points for each of the 15 teeth; a changed arc subdivision shows up here.
                EXPECT_EQ(wheel.size(), 2595u);
                EXPECT_EQ(d.m_PreviewLines[1].size(), 64u);
                EXPECT_EQ(d.m_PreviewLines[2].size(), 64u);
                ExpectAt(e.m_ptEntryLock, -73.365, 115.042, "entry lock");
                ExpectAt(e.m_ptExitLock, 68.762, 132.772, "exit lock");
                {
                    // The pallet's angles where its corners meet the wheel.
                    const double degrees[] = {-1.412, -5.398, -10.181, -8.500,
                                              -4.101, -3.716, 0.000};
                    // The angles are compared by position and are not sorted, so their order is
                    // part of what is checked. The size is asserted first because the loop indexes
                    // up to 6.
                    ASSERT_EQ(e.m_PhaseAngles.size(), 7u);
                    for (int i = 0; i < 7; ++i)
                        EXPECT_NEAR(e.m_PhaseAngles[i] * 180.0 / kPi, degrees[i], 1e-3) << i;
                }
                // The outer bridge bulges slightly downwards about a centre far above P.
                EXPECT_GT(e.m_ptOuterArcCentre.y, P.y + 100.0);
                break;
            case kSixteen: {
                // 2.5 pitches of 22.5 degrees, halved.
                EXPECT_DOUBLE_EQ(e.m_dHalfSpan, 28.125);
                // Exactly sixteen teeth, each a copy of the first a pitch on.
                ASSERT_EQ(wheel.size() % 16, 0u);
                const size_t tooth = wheel.size() / 16;
                for (int k = 1; k < 16; ++k) {
                    GLPoint q = wheel[0];
                    // Rotate takes degrees. Tooth k is the first one turned by minus k pitches, so
                    // for k = 4 the first point is turned by -90 degrees and must land on point 4
                    // * tooth.
                    q.Rotate(-k * 22.5, GLPoint());
                    EXPECT_NEAR(q.x, wheel[k * tooth].x, 1e-9);
                    EXPECT_NEAR(q.y, wheel[k * tooth].y, 1e-9);
                }
                break;
            }
            case kNoBoss: {
                // Both bridges pass half the shaft diameter above and below P.
                const double r = e.m_dPalletShaftDia / 2;
                // Equal distances from the arc's centre put the point r below P on the same circle
                // as the entry arm's inner corner, so the inner bridge clears the shaft hole's
                // edge exactly at the axis.
                EXPECT_NEAR(e.m_ptInnerArcCentre.Distance2D(GLPoint(0, P.y - r)),
                            e.m_ptInnerArcCentre.Distance2D(e.m_ptEntryInner), 1e-9);
                EXPECT_NEAR(e.m_ptOuterArcCentre.Distance2D(GLPoint(0, P.y + r)),
                            e.m_ptOuterArcCentre.Distance2D(e.m_ptEntryOuter), 1e-9);
                break;
            }
            case kLargeBoss: {
                // The outer bridge's centre lies below P and the arc bulges up
                // the short way from the exit arm to the entry arm.
                EXPECT_LT(e.m_ptOuterArcCentre.y, P.y);
                const auto& pallet = d.m_PreviewLines[3];
                double top = -1e9;
                // The outer bridge's arc is the tail of the pallet's outline, so its last 20
                // points are enough to find the crown.
                for (size_t i = pallet.size() - 20; i < pallet.size(); ++i)
                    top = std::max(top, pallet[i].y);
                EXPECT_GT(top, std::max(e.m_ptEntryOuter.y, e.m_ptExitOuter.y));
                // The arc is a chain of points that need not include the crown itself, hence the
                // wide tolerance of 0.5.
                EXPECT_NEAR(top, P.y + e.m_dBoss / 2, 0.5);
                EXPECT_NEAR(pallet.back().x, e.m_ptEntryOuter.x, 1e-9);
                break;
            }
            case kInch: {
                // The ratio of the two default shaft distances, 0.0375. The points compared scale
                // with that distance alone, and the number of wheel points does not depend on
                // size.
                const double f = 6.0 / 160.0;
                EXPECT_NEAR(e.m_ptToothHeel.x, metric.m_ptToothHeel.x * f, 1e-9);
                EXPECT_NEAR(e.m_ptExitOuter.y, metric.m_ptExitOuter.y * f, 1e-9);
                EXPECT_NEAR(e.m_dRootRadius, metric.m_dRootRadius * f, 1e-9);
                EXPECT_EQ(wheel.size(), 2595u);
                break;
            }
        }
    }
}

TEST_F(ClubFootEngineTest, ForkAssemblyOverDistanceAndRotation)
{
    e.m_bAddFork = 1;
    ASSERT_TRUE(e.Regen(d));
    ASSERT_EQ(d.m_PreviewLines.size(), 9u);
    ASSERT_EQ(d.m_PreviewStyles.size(), 9u);
    // The point counts of the five fork lines, at preview indices 4 to 8.
    const size_t counts[] = {101, 305, 170, 6, 21};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.m_PreviewLines[4 + i].size(), counts[i]) << i;
    ExpectAt(e.m_ptBalanceCentre, 0.0, 0.0, "balance centre");
    EXPECT_NEAR(e.m_dRollerRadius, 42.833, 1e-3);
    EXPECT_NEAR(e.m_dHornRadius, 44.538, 1e-3);
    EXPECT_NEAR(e.m_dSafetyRadius, 24.476, 1e-3);
    EXPECT_NEAR(e.m_dGuardDist, 137.503, 1e-3);
    ExpectAt(e.m_ptPinCentre, 0.0, 44.538, "pin centre");
    ExpectAt(e.m_ptPinRight, 4.546, 44.306, "pin right");
    ExpectAt(e.m_ptGuardTip, 11.984, 23.020, "guard tip");
    ExpectAt(e.m_ptSlotMouthRight, 15.519, 42.125, "slot mouth");
    ExpectAt(e.m_ptHornTipRight, 32.161, 34.713, "right horn");
    ExpectAt(e.m_ptHornTipLeft, -9.916, 31.032, "left horn");
    // The flanks are single segments: the lever's corners follow the left
    // horn's tip, the right horn's tip follows them.
    const auto& lever = d.m_PreviewLines[8];
    size_t high = 0;
    while (high < lever.size() && lever[high] != e.m_ptLeverLeftHigh) ++high;
    // Reaching the end means the corner was not found; the bound also keeps the reads up to high +
    // 3 inside the line.
    ASSERT_LT(high + 3, lever.size());
    EXPECT_EQ(lever[high - 1], e.m_ptLeverLeftLow);
    EXPECT_NEAR(lever[high - 2].Distance2D(e.m_ptHornTipLeft), 0.0, 1e-9);
    EXPECT_EQ(lever[high + 2], e.m_ptLeverRightLow);
    EXPECT_NEAR(lever[high + 3].Distance2D(e.m_ptHornTipRight), 0.0, 1e-6);

    e.m_dDistancePct = 60.0;
    ASSERT_TRUE(e.Regen(d));
    // The distance is measured from P downwards: 160 - 0.6 * 160 = 64. The roller and horn radii
    // shrink by the same factor, 42.833 * 0.6 = 25.700.
    ExpectAt(e.m_ptBalanceCentre, 0.0, 64.0, "balance centre at 60 %");
    EXPECT_NEAR(e.m_dRollerRadius, 25.700, 1e-3);
    EXPECT_NEAR(e.m_dHornRadius, 26.723, 1e-3);
    // The pin centre sits one horn radius above the balance centre: 64 + 26.723 = 90.723.
    ExpectAt(e.m_ptPinCentre, 0.0, 90.723, "pin centre");
    ExpectAt(e.m_ptGuardTip, 7.191, 77.812, "guard tip");
    ExpectAt(e.m_ptHornTipRight, 19.296, 84.828, "right horn");
    ExpectAt(e.m_ptLeverLeftHigh, -2.797, 159.837, "lever left high");
    ExpectAt(e.m_ptLeverRightLow, 6.997, 112.157, "lever right low");

    // Within 2 degrees the preview stays put but the balance centre turns.
    const std::vector<GLPoint> unturned = d.m_PreviewLines[7];
    const GLPoint P = e.m_ptPalletCentre;
    // Both signs of exactly 2 degrees are tried because the limit itself still counts as within; 3
    // shows the turned side.
    for (double r : {2.0, -2.0, 3.0}) {
        SCOPED_TRACE(r);
        e.m_dRotation = r;
        ASSERT_TRUE(e.Regen(d));
        GLPoint b(0.0, 64.0), tip = unturned[0];
        b.Rotate(r, P);
        tip.Rotate(r, P);
        ExpectAt(e.m_ptBalanceCentre, b.x, b.y, "turned balance centre");
        const GLPoint shown = d.m_PreviewLines[7][0];
        if (std::fabs(r) > 2.0)
            ExpectAt(shown, tip.x, tip.y, "turned guard");
        else
            ExpectAt(shown, unturned[0].x, unturned[0].y, "guard left alone");
    }
}

// Each case starts from a good Regen, spoils the inputs and runs again, so that there is an
// earlier result which the failure must neither overwrite nor leave writable.
TEST_F(ClubFootEngineTest, ValuesWithoutEscapementKeepThePreviewAndWriteNothing)
{
    struct Case {
        const char* what;
        void (*spoil)(ClubFootEngine&);
    } cases[] = {
        {"no teeth", [](ClubFootEngine& x) { x.m_nTeeth = 0; }},
        {"no shaft distance", [](ClubFootEngine& x) { x.m_dShaftDist = 0.0; }},
        {"half span of 90 degrees", [](ClubFootEngine& x) { x.m_dToothSpan = 12.0; }},
        {"arcsine beyond 1",
         [](ClubFootEngine& x) {
             // One pitch of 60 degrees again gives a half span of 30, as with the defaults, so the
             // refusal must come from something other than the span.
             x.m_nTeeth = 6;
             x.m_dToothSpan = 1.0;
         }},
        {"horns out of reach",
         [](ClubFootEngine& x) {
             x.m_bAddFork = 1;
             x.m_dDistancePct = 40.0;
             x.m_dDropAngle = 30.0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClubFootEngine x;
        x.SetDefaults(true);
        CDrawing& drawing = d;
        ASSERT_TRUE(x.Regen(drawing));
        // A copy, not a reference, as it has to survive the second Regen for the comparison.
        const auto before = drawing.m_PreviewLines;
        c.spoil(x);
        EXPECT_FALSE(x.Regen(drawing));
        EXPECT_FALSE(x.HasResult());
        EXPECT_EQ(drawing.m_PreviewLines.size(), before.size());
        EXPECT_EQ(drawing.m_PreviewLines[0][5], before[0][5]);
        EXPECT_EQ(x.WriteContours(), 0);
        EXPECT_EQ(drawing.GetContourCount(), 0);
        // A run that stops partway must not leave NaN or infinity in the members either, since
        // they are public and can be read after a failure.
        for (double v : {x.m_ptToothHeel.x, x.m_dRootRadius, x.m_ptExitOuter.y})
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(ClubFootEngineTest, ContoursOfTheEscapement)
{
    ASSERT_TRUE(e.Regen(d));
    EXPECT_EQ(e.WriteContours(), 4);
    ASSERT_EQ(d.GetContourCount(), 4);
    // Each tooth gives four objects, two arcs and two lines; the holes are one object each.
    EXPECT_EQ(d.GetContour(0)->GetCount(), 4 * 15);
    EXPECT_EQ(d.GetContour(1)->GetCount(), 1);
    EXPECT_EQ(d.GetContour(2)->GetCount(), 1);
    EXPECT_EQ(d.GetContour(3)->GetCount(), 8);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(d.GetContour(i)->IsClosed()) << i;

    // Empties the drawing so that the count of 10 below belongs to the second writing alone.
    d.DeleteAll();
    e.m_bAddFork = 1;
    ASSERT_TRUE(e.Regen(d));
    EXPECT_EQ(e.WriteContours(), 10);
    ASSERT_EQ(d.GetContourCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(d.GetContour(i)->IsClosed()) << i;
}

// At exactly 2 degrees the preview is still unturned while the contours already turn, so the two
// limits differ at that value. The guard tip lies 137.5 from P and moves by about 4.8, far more
// than the tolerance.
TEST_F(ClubFootEngineTest, WrittenForkTurnsFromTwoDegrees)
{
    e.m_bAddFork = 1;
    e.m_dRotation = 2.0;
    ASSERT_TRUE(e.Regen(d));
    const GLPoint tip = d.m_PreviewLines[7][0];
    ASSERT_EQ(e.WriteContours(), 10);
    GLPoint turned = tip;
    turned.Rotate(2.0, e.m_ptPalletCentre);
    const GLPoint written = d.GetContour(4)->GetObject(0)->GetPoint(0);
    ExpectAt(written, turned.x, turned.y, "guard tip");
}

}  // namespace

namespace {

// Steps the animation on a drawing without a document, since nothing here writes contours.
class ClubFootSimulation : public testing::Test {
protected:
    void SetUp() override
    {
        e.SetDefaults(true);
        // The accumulator and last pallet angle are static and outlive an engine, so without this
        // reset a test would depend on those run before it, above all the tick counts.
        ClubFootEngine::s_dSpeedAccumulator = 0.0;
        ClubFootEngine::s_dLastPalletAngle = 0.0;
    }
    CDrawing d;
    ClubFootEngine e;
};

TEST_F(ClubFootSimulation, StepBeforeRegenChangesNothing)
{
    d.m_PreviewStyles.resize(4);
    // An arbitrary mark that a step would overwrite if it did not stop early.
    d.m_PreviewStyles[3].angle = 0.25;
    EXPECT_FALSE(e.SimulationStep(d));
    EXPECT_EQ(d.m_PreviewStyles[3].angle, 0.25);
    EXPECT_EQ(e.WheelAngleForPallet(0.1), 0.0);
    EXPECT_EQ(ClubFootEngine::s_dSpeedAccumulator, 0.0);
}

TEST_F(ClubFootSimulation, PalletStartsAtTheOffsetAndTimeFollowsTheSpeed)
{
    ASSERT_TRUE(e.Regen(d));
    e.m_dSimSpeed = 1.0;
    ASSERT_TRUE(e.SimulationStep(d));
    EXPECT_EQ(e.m_dSimTime, 0.0);
    // Without the fork the pallet begins at the offset angle, 0.5 degrees or about 0.0087 radians,
    // rather than at 0.
    EXPECT_NEAR(d.m_PreviewStyles[3].angle, 0.5 * kPi / 180.0, 1e-12);
    EXPECT_EQ(d.m_PreviewStyles[3].centre, e.m_ptPalletCentre);
    // Speed 1 without the fork: the 11th tick, then every 100th.
    std::vector<int> advances;
    double last = e.m_dSimTime;
    // Tick 1 was the step above. Running to 211 takes in two full intervals of 100 ticks after the
    // first advance.
    for (int tick = 2; tick <= 211; ++tick) {
        e.SimulationStep(d);
        if (e.m_dSimTime != last) advances.push_back(tick);
        last = e.m_dSimTime;
    }
    EXPECT_EQ(advances, (std::vector<int>{11, 111, 211}));
    EXPECT_EQ(d.m_PreviewStyles.size(), 4u) << "no fork records without the fork";
}

TEST_F(ClubFootSimulation, LeverRestsUntilThePinComesRound)
{
    e.m_bAddFork = 1;
    ASSERT_TRUE(e.Regen(d));
    ASSERT_EQ(d.m_PreviewStyles.size(), 9u);
    e.m_dSimSpeed = 10.0;
    // The balance below pi/2 - 14 degrees: the lever and pallet at rest at 0.
    for (int i = 0; i < 20; ++i) e.SimulationStep(d);
    const double f = e.m_dSimTime;
    // 14 degrees is half the roller angle of 28, so the lever is free until the balance reaches 76
    // degrees, about 1.326 radians. The assertion makes sure the 20 steps have not gone past that.
    ASSERT_LT(f, kPi / 2 - 14.0 * kPi / 180.0);
    EXPECT_NEAR(d.m_PreviewStyles[4].angle, f - kPi / 2, 1e-12);
    EXPECT_EQ(d.m_PreviewStyles[6].centre, e.m_ptBalanceCentre);
    // Pallet, guard and lever move as one piece, so all three must rest together.
    for (int i : {3, 7, 8}) EXPECT_EQ(d.m_PreviewStyles[i].angle, 0.0) << i;
    // Past it, swung over by twice the lift.
    e.m_dSimTime = kPi / 2 + 15.0 * kPi / 180.0;
    e.SimulationStep(d);
    EXPECT_NEAR(d.m_PreviewStyles[8].angle, -2 * 5.0 * kPi / 180.0, 1e-12);
}

TEST_F(ClubFootSimulation, ThousandStepsKeepEveryAngleFinite)
{
    // Regen puts the time back to 0 for the second pass, but the static accumulator and last angle
    // carry over from the first.
    for (int fork : {0, 1}) {
        e.m_bAddFork = fork;
        ASSERT_TRUE(e.Regen(d));
        bool wheelTurned = false;
        for (int i = 0; i < 1000; ++i) {
            e.SimulationStep(d);
            for (const PreviewStyle& s : d.m_PreviewStyles) ASSERT_TRUE(std::isfinite(s.angle));
            // A wheel stuck at 0 would pass the finite check as well, so at least one turn away
            // from 0 is required.
            wheelTurned |= d.m_PreviewStyles[0].angle != 0.0;
        }
        EXPECT_TRUE(wheelTurned) << fork;
    }
}

}  // namespace
