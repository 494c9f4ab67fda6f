// The chronometer: escape wheel and impulse roller, then the detents of both
// variants with their pins, springs and locking stones.
#include <cmath>

#include "main/clocks/tests/EscapementFixture.h"
#include "main/gears/DecorateFields.h"

using esctest::Angle;
using esctest::Distance;
using esctest::EscapementTest;
using esctest::Radius;
namespace ef = tessarin::escfields;

namespace {

// Checks both chronometer variants, types 2 and 3, against worked numbers and geometric relations.
// A test changes geo.m_In, calls Build with a type, and reads the wheel, the roller (pallet), the
// detent (third) and the construction points it left. Inputs stay as they are from one Build to
// the next within a test, so loops set or reset what they vary. The last three tests take in types
// 0 and 1 as well, for counts and for designs that must be refused with nothing left in the
// objects.
constexpr double kDeg = 3.141592653589793 / 180.0;

class ChronoTest : public EscapementTest {
protected:
    void SetUp() override
    {
        // The base runs first so that the values below have the last word.
        EscapementTest::SetUp();
        geo.m_In.tipRelief = 0.5;
        geo.m_In.forward = 24;
        geo.m_In.chronoPercent = 50;
        geo.m_In.decoration.bossRatio = 10;
    }
};

}  // namespace

TEST_F(ChronoTest, WheelAndRollerOfThirtyTeethAtHalfTheWheel)
{
    ASSERT_TRUE(Build(2));
    EXPECT_EQ(wheel.m_SubType, 5);
    ASSERT_EQ(Points().GetSize(), 7);
    EXPECT_NEAR(ef::Swing(&wheel), 0.2007129, 1e-7);
    EXPECT_NEAR(ef::CentreDistance(&wheel), 89.09585, 1e-5);
    EXPECT_DOUBLE_EQ(ef::RollerRatio(&wheel), 2.0);
    // The formula gives 58.19; the root radius keeps to 0.8 of the tip radius.
    EXPECT_DOUBLE_EQ(wheel.m_PitchRadius, 48.0);
    const struct {
        int index;
        // Point 0 is the roller's centre on the 45 degree line: 63.00028 times the root of 2 is
        // the centre distance 89.0959. The others lie on the tip circle of 60 at 50.75, 2.75 and
        // -69.25 degrees, whole 12 degree pitches apart.
        double x, y;
    } points[] = {{0, 63.00028, 63.00028},
                  {1, 37.96232, 46.46356},
                  {2, 59.93090, 2.87869},
                  {3, 21.25746, -56.10811}};
    for (const auto& p : points) {
        EXPECT_NEAR(Points()[p.index].x, p.x, 1e-5) << p.index;
        EXPECT_NEAR(Points()[p.index].y, p.y, 1e-5) << p.index;
    }
    EXPECT_NEAR(ef::ContactAngle(&wheel), 0.8857546, 1e-7);
    // A quarter of 3.1415926538, the shortened pi these expectations use, so an exact comparison
    // with a full-precision pi / 4 would not do.
    EXPECT_DOUBLE_EQ(ef::QuarterTurn(&wheel), 0.78539816345);
    EXPECT_NEAR(ef::TipReliefAngle(&wheel), 0.5 * 3.1415926538 / 180, 1e-15);

    // The roller: where the tooth tip touches it, its hub and the notch corner.
    EXPECT_EQ(pallet.m_SubType, 7);
    EXPECT_TRUE(esctest::Same(pallet.m_Position, Points()[0]));
    // The distance from point 0 to the tooth tip at point 1. The hub is 0.3 of it at a boss ratio
    // of 10, and the small roller 0.45 of it.
    EXPECT_NEAR(ef::OutsideRadius(&pallet), 30.00604, 1e-5);
    EXPECT_NEAR(ef::RootRadius(&pallet), 9.00181, 1e-5);
    EXPECT_NEAR(ef::CarriedRollerRadius(&third), 13.50272, 1e-5);
    EXPECT_NEAR(pallet.m_Outline[0].x, -16.84404, 1e-5);
    EXPECT_NEAR(pallet.m_Outline[0].y, -11.12492, 1e-5);
    // The direction from the roller's centre to the touching tip, so the notch corner lies on that
    // line.
    EXPECT_NEAR(Angle(pallet.m_Outline[0]), -2.557895, 1e-6);
    // The discharging roller, 1.1 r3, and the shaft hole the decoration cut.
    const CArray<GLPoint>& disc = *pallet.m_Contours.GetPolyline(0);
    ASSERT_EQ(disc.GetSize(), 100);
    for (const GLPoint& q : disc) EXPECT_NEAR(Radius(q), 1.1 * 13.50272, 1e-4);
    EXPECT_FALSE(pallet.m_Outline2.IsEmpty());
}

TEST_F(ChronoTest, RollerRimSparesANotchOfOneAndAHalfPitches)
{
    ASSERT_TRUE(Build(2));
    const CArray<GLPoint>& o = pallet.m_Outline;
    const double rr = ef::OutsideRadius(&pallet);
    const double phiV = Angle(Points()[1] - Points()[0]);
    // P1, then the rim from P2 on the face's line round the long way to P3.
    EXPECT_NEAR(Radius(o[1]), 0.99 * rr, 1e-9);
    EXPECT_NEAR(Angle(o[1]), phiV, 1e-9);
    const GLPoint& last = o[o.GetSize() - 1];
    EXPECT_NEAR(Radius(last), 0.99 * rr, 1e-9);
    // One and a half wheel pitches are 18 degrees; the radius ratio 60 / 30.006 stretches them to
    // about 36 on the roller.
    const double notch = 1.5 * (2 * 3.1415926538 / 30) * (60.0 / rr);
    // The remainder folds the difference into half a turn either way, since the two angles may lie
    // on opposite sides of the jump at pi.
    EXPECT_NEAR(std::remainder(phiV - Angle(last), 2 * M_PI), notch, 1e-9);
    EXPECT_GT(o.GetSize(), 300) << "the rim runs over all but the notch";
}

TEST_F(ChronoTest, LockingToothFallsOnePitchWhenTwiceTheForwardAngleIsBelowTheTip)
{
    // The tip nearest 0 lies at 2.75 degrees.
    const struct {
        double forward, angle;
    } cases[] = {{1, -9.25}, {2, 2.75}, {24, 2.75}};
    // Forward 1 doubles to 2, below 2.75, so the tooth one 12 degree pitch back is taken: 2.75 -
    // 12 = -9.25. Forward 2 doubles to 4 and keeps the nearest.
    for (const auto& c : cases) {
        geo.m_In.forward = c.forward;
        ASSERT_TRUE(Build(2));
        EXPECT_NEAR(Angle(Points()[2]) / kDeg, c.angle, 1e-6) << c.forward;
        EXPECT_NEAR(Radius(Points()[2]), 60.0, 1e-9);
    }
}

TEST_F(ChronoTest, HubRadiusReachesHalfTheRollerFromBossFifty)
{
    // Two ratios with the same result show a cap, not a value that is merely passed through at 50.
    for (double boss : {50.0, 80.0}) {
        geo.m_In.decoration.bossRatio = boss;
        ASSERT_TRUE(Build(2));
        EXPECT_DOUBLE_EQ(ef::RootRadius(&pallet), 0.5 * ef::OutsideRadius(&pallet)) << boss;
    }
    geo.m_In.decoration.bossRatio = 40;
    ASSERT_TRUE(Build(2));
    EXPECT_LT(ef::RootRadius(&pallet), 0.5 * ef::OutsideRadius(&pallet));
}

TEST_F(ChronoTest, ToothIsTipLandAndAClockwiseBackArc)
{
    ASSERT_TRUE(Build(2));
    // Running the tooth step on its own leaves a single tooth to inspect: points 0 and 1 are the
    // land, 2 to 22 the arc.
    geo.BuildChronoTooth();
    const CArray<GLPoint>& t = wheel.m_Outline;
    ASSERT_EQ(t.GetSize(), 23);
    EXPECT_TRUE(esctest::Same(t[0], Points()[1]));
    EXPECT_NEAR(Angle(t[1]) - Angle(t[0]), 0.5 * kDeg, 1e-12);
    EXPECT_NEAR(Distance(t[2], t[1]), 0.0, 1e-9) << "the arc starts at the land's end";
    // The root circle is 0.8 of the tip radius 60.
    EXPECT_NEAR(Radius(t[22]), 48.0, 1e-9);
    // The back ends at the forward angle plus one pitch from the tip, 24 + 12 = 36 degrees.
    EXPECT_NEAR(std::remainder(Angle(t[22]) - Angle(t[0]), 2 * M_PI), (24 + 12) * kDeg, 1e-9);
}

TEST_F(ChronoTest, DetentSizesAndThePinTouchingTheSmallRoller)
{
    ASSERT_TRUE(Build(2));
    const double r3 = 13.50272;
    EXPECT_NEAR(ef::PinDiameter(&pallet), 2.04478, 1e-5);
    // An angle in radians, not a length. The sine of its half is the pin's radius over the small
    // roller's, 1.02239 / 13.50272.
    EXPECT_NEAR(ef::PinWidth(&pallet), 2 * 0.0757900, 1e-7);
    const GLPoint o = pallet.m_Position;
    EXPECT_EQ(third.m_SubType, 8);
    EXPECT_NEAR(third.m_Position.x, o.x, 1e-9);
    // The detent's pivot stands straight below the roller, so the whole distance shows in y.
    EXPECT_NEAR(o.y - third.m_Position.y, 108.24265, 1e-4);
    EXPECT_TRUE(esctest::Same(Points()[5], third.m_Position));
    // The pin circle, centre point 6 relative to the roller, inside r3 and touching it.
    const GLPoint pc = Points()[6];
    // Touching from inside means that centre distance and pin radius add up to r3: 12.48033 +
    // 1.02239 = 13.50272.
    EXPECT_NEAR(Radius(pc) + 1.02239, r3, 1e-4);
    // The pin's edge, not its centre, lies on the downward line, hence the offset by half the
    // pin's angle.
    EXPECT_NEAR(Angle(pc), -M_PI / 2 - 0.0757900, 1e-6);
    const CArray<GLPoint>& pin = *pallet.m_Contours.GetPolyline(1);
    EXPECT_GE(pin.GetSize(), 99);
    for (const GLPoint& q : pin) {
        EXPECT_LE(Radius(q), r3 + 1e-4);
        EXPECT_NEAR(Distance(q, pc), 1.02239, 1e-4);
    }
    // The passing spring from the top of the pivot circle up to the lever length.
    const CArray<GLPoint>& spring = *third.m_Contours.GetPolyline(0);
    ASSERT_EQ(spring.GetSize(), 2);
    EXPECT_NEAR(spring[1].y, 96.78471, 1e-4);
    EXPECT_TRUE(esctest::Same(spring[1], Points()[4]));
    // The wheel's centre is the origin, so the length of a part's position is its distance from
    // the wheel.
    EXPECT_NEAR(ef::RollerDistance(&wheel), Radius(o), 1e-9);
    EXPECT_NEAR(ef::DetentDistance(&wheel), Radius(third.m_Position), 1e-9);
}

TEST_F(ChronoTest, LockingStonesAreClosedBandsThroughTheLockingTooth)
{
    for (int type : {2, 3}) {
        ASSERT_TRUE(Build(type));
        const CArray<GLPoint>& stone = *third.m_Contours.GetPolyline(1);
        ASSERT_EQ(stone.GetSize(), 60) << type;
        // The stone's points are relative to the detent, so the tooth is brought into the same
        // coordinates before radii and angles are compared.
        const GLPoint tooth = Points()[2] - third.m_Position;
        const double dT = Radius(tooth);
        // Inner edge first, reversed; the outer edge through the tip's circle.
        for (int i = 0; i < 30; ++i) {
            // Points 0 to 29 are the inner edge and 30 to 59 the outer. Counting outwards from the
            // middle pairs points of equal angle, 29 with 30 and 0 with 59.
            EXPECT_NEAR(Radius(stone[30 + i]), dT, 1e-9);
            EXPECT_NEAR(Angle(stone[29 - i]), Angle(stone[30 + i]), 1e-9);
            EXPECT_LT(Radius(stone[29 - i]), dT);
        }
        EXPECT_NEAR(Radius(stone[0]), Radius(stone[29]), 1e-9) << "one inner radius";
        // The stone starts the lock angle beyond the tip: on the far side for
        // the dead detent, the near side for the recoil one.
        const double start = std::remainder(Angle(stone[30]) - Angle(tooth), 2 * M_PI);
        EXPECT_NEAR(start, (type == 2 ? 0.5 : -0.5) * 3.1415926538 / 180, 1e-9) << type;
    }
}

TEST_F(ChronoTest, RecoilDetentMeetsTheToothNearestTheTopFromTheSide)
{
    ASSERT_TRUE(Build(3));
    EXPECT_EQ(wheel.m_SubType, 6);
    ASSERT_EQ(Points().GetSize(), 7);
    // The tooth nearest the top of the wheel, and a further tip below pi.
    const double pitch = 2 * 3.1415926538 / 30;
    // Half a pitch, 6 degrees, is the furthest the nearest tooth can be; the small allowance
    // covers rounding at a tie.
    EXPECT_LE(std::fabs(Angle(Points()[2]) - M_PI / 2), pitch / 2 + 1e-9);
    EXPECT_LT(Angle(Points()[3]), M_PI);
    const GLPoint o = pallet.m_Position;
    // The same pivot distance as in the other variant, now measured along x because the detent
    // lies to the roller's left.
    EXPECT_NEAR(o.x - third.m_Position.x, 108.24265, 1e-4);
    EXPECT_NEAR(third.m_Position.y, o.y, 1e-9);
    const CArray<GLPoint>& spring = *third.m_Contours.GetPolyline(0);
    ASSERT_EQ(spring.GetSize(), 2);
    EXPECT_NEAR(spring[1].x, 96.78471, 1e-4);
    // The pin turned a quarter to the right about the roller.
    const GLPoint pc = Points()[6];
    EXPECT_NEAR(Angle(pc), 0.0757900 - M_PI, 1e-6);
    EXPECT_GE(pallet.m_Contours.GetPolyline(1)->GetSize(), 99);
    // The roller turned by half a wheel pitch at the roller: its notch corner with it.
    C3DObject plain;
    tessarin::EscapementGeometry dead;
    C3DObject w2, t2;
    dead.Attach(&w2, &plain, &t2);
    dead.m_In = geo.m_In;
    // Has to follow the copy of the inputs, which brings type 3 along.
    dead.m_In.type = 2;
    ASSERT_TRUE(dead.Rebuild());
    // Half a wheel pitch is 6 degrees; with the roller at half the wheel's size it becomes 12 on
    // the roller.
    EXPECT_NEAR(std::remainder(Angle(pallet.m_Outline[0]) - Angle(plain.m_Outline[0]), 2 * M_PI),
                pitch * 2.0 * 0.5, 1e-6);
}

TEST_F(ChronoTest, ConstructionPointCountsOfEveryFamily)
{
    const struct {
        int type;
        int points;
        int wheelSubType;
        int contours;  // the detent's
    } cases[] = {{0, 6, 3, 0}, {1, 6, 4, 0}, {2, 7, 5, 2}, {3, 7, 6, 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Build(c.type));
        EXPECT_EQ(Points().GetSize(), c.points) << c.type;
        EXPECT_EQ(wheel.m_SubType, c.wheelSubType) << c.type;
        int n = 0;
        // Counts filled contours only, since an empty slot may stay in the list.
        for (int i = 0; i < third.m_Contours.GetSize(); ++i)
            n += !third.m_Contours.GetPolyline(i)->IsEmpty();
        EXPECT_EQ(n, c.contours) << c.type << ": no stone left over from a chronometer";
        // The third object has an outline only for the chronometers, types 2 and 3.
        EXPECT_EQ(third.m_Outline.IsEmpty(), c.type < 2);
    }
}

TEST_F(ChronoTest, DesignsThatGiveNoNumbersLeaveTheObjectsEmpty)
{
    const struct {
        const char* what;
        int type;
        double teeth, shaft, forward;
        // Cases that leave this out take 0.5. The value has to come from the table because the
        // reset at the loop's end discards what SetUp chose.
        double tipRelief = 0.5;
    } cases[] = {
        {"no teeth", 0, 0, 5, 24},
        {"no teeth", 2, 0, 5, 24},
        {"a hub wider than the anchor's arm", 0, 30, 400, 24},
        {"a hub wider than the anchor's arm", 1, 30, 400, 24},
        // The root half a turn from the tip: the back's chord is longer than
        // the arc's diameter.
        {"a tooth arc without a centre", 2, 30, 5, 170},
        {"a tooth arc without a centre", 3, 30, 5, 170},
        {"a tooth arc without a centre, tip relief 1.5", 2, 30, 5, 170, 1.5},
    };
    for (const auto& c : cases) {
        // A good design is built first so that the refused one has points to clear away.
        ASSERT_TRUE(Build(c.type)) << c.what;
        geo.m_In.teeth = c.teeth;
        geo.m_In.palletShaft = c.shaft;
        geo.m_In.forward = c.forward;
        geo.m_In.tipRelief = c.tipRelief;
        EXPECT_FALSE(Build(c.type)) << c.what;
        for (C3DObject* o : {&wheel, &pallet, &third}) {
            EXPECT_TRUE(o->m_Outline.IsEmpty()) << c.what;
            EXPECT_TRUE(o->m_Outline2.IsEmpty()) << c.what;
            // Stricter than finding empty contours: the list itself must have no entries left.
            EXPECT_EQ(o->m_Contours.GetSize(), 0) << c.what;
        }
        EXPECT_TRUE(Points().IsEmpty()) << c.what;
        geo.m_In = tessarin::EscapementInputs();
    }
}

TEST_F(ChronoTest, DesignsBeyondReachAreRefusedAtOnce)
{
    const struct {
        const char* what;
        int type;
        double teeth, diameter, percent;
    } cases[] = {
        {"a billion teeth", 0, 1e9, 120, 50},
        {"a wheel of a thousand kilometres", 1, 30, 1e9, 50},
        {"a roller of a billion wheels", 2, 30, 120, 1e11},
        {"no whole tooth", 3, 0.5, 120, 50},
        {"fewer than no teeth", 0, -5, 120, 50},
    };
    for (const auto& c : cases) {
        // The valid build gives the refusal something to empty, and shows that it is the changed
        // values that are turned down.
        ASSERT_TRUE(Build(c.type)) << c.what;
        geo.m_In.teeth = c.teeth;
        geo.m_In.diameter = c.diameter;
        geo.m_In.chronoPercent = c.percent;
        EXPECT_FALSE(Build(c.type)) << c.what;
        EXPECT_TRUE(wheel.m_Outline.IsEmpty()) << c.what;
        EXPECT_TRUE(pallet.m_Outline.IsEmpty()) << c.what;
        EXPECT_TRUE(Points().IsEmpty()) << c.what;
        // Restores the defaults, so an extreme value from one case cannot make the next case's
        // first build fail.
        geo.m_In = tessarin::EscapementInputs();
    }
}
