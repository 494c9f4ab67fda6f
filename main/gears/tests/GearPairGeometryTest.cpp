// Circles and proportions of the gear kinds, against the textbook relations of
// involute gearing and the known values of standard pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main/gears/tests/GearPairTestFixture.h"

using namespace gearpairtest;

namespace {

constexpr double kTol = 1e-9;

// Module in millimetres and pressure angle in degrees; whatever is not set here keeps the GearSpec
// default. The bevel helper starts from this too.
GearSpec Spur(double teeth, double module, double alpha = 20.0, double shift = 0.0)
{
    GearSpec s;
    s.teeth = teeth;
    s.module = module;
    s.pressureAngle = alpha;
    s.shift = shift;
    return s;
}

// Pressure angles are stored in degrees, whereas Inv and the cone, face and root angles work in
// radians. Comparing without this conversion would be off by a factor of 57.
double Radians(const f::DoubleField& degrees)
{
    return Rad(static_cast<double>(degrees));
}

}  // namespace

TEST(GearPairInverseInvolute, RecoversTheAngleOfAnInvoluteValue)
{
    // The involute function tan a - a has no closed inverse. It is very flat near zero, where 0.05
    // rad gives only about 4.2e-5, so a small angle is the hard case for a 1e-12 result; 0.349
    // rad, about 20 degrees, gives 0.0149.
    for (double a : {0.05, 0.2, 0.349, 0.6, 0.8, 1.0})
        EXPECT_NEAR(InverseInvolute(Inv(a)), a, 1e-12) << a;
    // Whatever it is given, it returns after its bounded steps.
    EXPECT_TRUE(std::isnan(InverseInvolute(std::nan(""))));
}

TEST(GearPairSpur, StandardPairsHaveTheirReferenceCircles)
{
    struct Case {
        double z1, z2, m, alpha;
    };
    // Besides common pairs the list has two equal gears and the pressure angles 14.5 and 25, so
    // that nothing depends on a ratio above one or on 20 degrees.
    const Case cases[] = {{40, 20, 2, 20}, {30, 12, 3, 20}, {17, 17, 1.5, 14.5}, {60, 25, 1, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z1 << "/" << c.z2 << " m" << c.m << " a" << c.alpha);
        Pair pair(Spur(c.z1, c.m, c.alpha), Spur(c.z2, c.m, c.alpha));
        pair.Generate();
        for (C3DObject* g : {pair.wheel.get(), pair.pinion.get()}) {
            // Without shift the working circle is the reference circle. For 40 teeth of module 2
            // that is 40, with a tip radius of 42, a root radius of 37.5 and a base radius of
            // 37.588.
            const double R = c.m * f::Teeth(g) / 2.0;
            EXPECT_NEAR(f::ReferencePressureAngle(g), c.alpha, kTol);
            EXPECT_NEAR(f::PressureAngle(g), c.alpha, 1e-9);
            EXPECT_NEAR(f::ReferencePitchRadius(g), R, kTol);
            EXPECT_NEAR(f::BaseRadius(g), R * std::cos(Rad(c.alpha)), kTol);
            EXPECT_NEAR(f::PitchRadius(g), R, 1e-9);
            EXPECT_NEAR(f::CentreDistanceModification(g), 0.0, 1e-9);
            EXPECT_NEAR(f::Addendum(g), c.m, 1e-9);
            EXPECT_NEAR(f::Dedendum(g), 1.25 * c.m, 1e-9);
            EXPECT_NEAR(f::TipRadius(g), R + c.m, 1e-9);
            EXPECT_NEAR(f::RootRadius(g), R - 1.25 * c.m, 1e-9);
            EXPECT_NEAR(f::CircularPitch(g), 3.1415926538 * c.m, kTol);
            EXPECT_NEAR(f::ToothThickness(g), 0.5 * 3.1415926538 * c.m, kTol);
            EXPECT_NEAR(f::RootGapWidth(g), 0.55 * c.m, kTol);
        }
        // The pitch circles touch, so their radii add up to the centre distance: 40 + 20 = 60 in
        // the first case.
        EXPECT_NEAR(f::PitchRadius(pair.wheel.get()) + f::PitchRadius(pair.pinion.get()),
                    c.m * (c.z1 + c.z2) / 2.0, 1e-9);
    }
}

TEST(GearPairSpur, ShiftedPairMeshesAtTheWorkingPressureAngle)
{
    struct Case {
        double z1, z2, x1, x2, m, alpha;
    };
    // In each case the two shifts sum to more than zero, even with the -0.1 in the second, which
    // is why y can be required to be positive below.
    const Case cases[] = {{40, 20, 0.5, 0.5, 2, 20},
                          {30, 12, -0.1, 0.3, 3, 20},
                          {15, 15, 0.2, 0.4, 1, 20},
                          {50, 10, 0.0, 0.6, 2, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z1 << "/" << c.z2 << " x" << c.x1 << "/" << c.x2);
        Pair pair(Spur(c.z1, c.m, c.alpha, c.x1), Spur(c.z2, c.m, c.alpha, c.x2));
        pair.Generate();
        C3DObject* w = pair.wheel.get();
        C3DObject* p = pair.pinion.get();
        const double a0 = Rad(c.alpha);
        // The shift sum raises the involute of the working angle. For 40/20 teeth with 0.5 each it
        // is 0.01213 + 0.01490 = 0.02704, an angle of about 24.2 degrees.
        const double invW = 2.0 * std::tan(a0) * (c.x1 + c.x2) / (c.z1 + c.z2) + Inv(a0);
        // The spread of the centres in modules. In the first case it is about 0.907, less than the
        // shift sum of 1, and the addenda are shortened by the difference.
        const double y = f::CentreDistanceModification(w);
        EXPECT_NEAR(Inv(Radians(f::PressureAngle(w))), invW, 1e-12);
        EXPECT_NEAR(f::PressureAngle(p), f::PressureAngle(w), 1e-12);
        EXPECT_NEAR(f::CentreDistanceModification(p), y, 1e-12);
        EXPECT_GT(y, 0.0);
        // Working radii exceed the reference radii together by y modules, about 1.81 mm for the
        // first case.
        EXPECT_NEAR(f::PitchRadius(w) + f::PitchRadius(p),
                    f::ReferencePitchRadius(w) + f::ReferencePitchRadius(p) + y * c.m, 1e-9);
        for (C3DObject* g : {w, p}) {
            // The addendum depends on the mating gear's shift, so each gear needs its partner
            // here.
            C3DObject* o = g == w ? p : w;
            const double x = f::Shift(g);
            const double xo = f::Shift(o);
            EXPECT_NEAR(f::PitchRadius(g),
                        f::BaseRadius(g) / std::cos(Radians(f::PressureAngle(g))), kTol);
            EXPECT_NEAR(f::Addendum(g), (1.0 + y - xo) * c.m, 1e-9);
            // Put together with the addendum this reduces to (1.25 - x) m. With x = 0.5 and m = 2
            // the addendum is 2.81 and the dedendum 1.5.
            EXPECT_NEAR(f::Dedendum(g), (2.25 + y - x - xo) * c.m - f::Addendum(g), 1e-9);
            // Tip and root are measured from the reference radius, not from the working pitch
            // radius, which has moved outwards with the centre distance.
            EXPECT_NEAR(f::TipRadius(g), f::ReferencePitchRadius(g) + f::Addendum(g), 1e-9);
            EXPECT_NEAR(f::RootRadius(g), f::TipRadius(g) - f::Addendum(g) - f::Dedendum(g), 1e-9);
        }
    }
}

TEST(GearPairSpur, HeightFactorScalesAddendumAndDedendum)
{
    GearSpec w = Spur(40, 2);
    // Only the wheel gets the stub factor. Its addendum becomes 0.8 x 2 = 1.6 and its dedendum 0.8
    // x 1.25 x 2 = 2.0, around a radius of 40.
    w.heightFactor = 0.8;
    Pair pair(w, Spur(20, 2));
    pair.Generate();
    EXPECT_NEAR(f::Addendum(pair.wheel.get()), 1.6, 1e-9);
    EXPECT_NEAR(f::Dedendum(pair.wheel.get()), 2.0, 1e-9);
    EXPECT_NEAR(f::TipRadius(pair.wheel.get()), 41.6, 1e-9);
    EXPECT_NEAR(f::RootRadius(pair.wheel.get()), 38.0, 1e-9);
}

TEST(GearPairInternal, RingAndPlanetExchangeTheirToothHeights)
{
    GearSpec ring = Spur(60, 1);
    ring.planetary = true;
    Pair pair(ring, Spur(20, 1));
    pair.Generate();
    C3DObject* r = pair.wheel.get();
    C3DObject* p = pair.pinion.get();
    // The ring's teeth point inwards, so the 1.25 m of clearance lies outside its pitch circle of
    // 30, giving 31.25, and the working height of 1 m inside it, giving 29.
    EXPECT_NEAR(f::Addendum(r), 1.25, 1e-9);
    EXPECT_NEAR(f::Dedendum(r), 1.0, 1e-9);
    EXPECT_NEAR(f::TipRadius(r), 31.25, 1e-9);
    EXPECT_NEAR(f::RootRadius(r), 29.0, 1e-9);
    EXPECT_NEAR(f::Addendum(p), 1.0, 1e-9);
    EXPECT_NEAR(f::Dedendum(p), 1.25, 1e-9);
    EXPECT_NEAR(f::TipRadius(p), 11.0, 1e-9);
    EXPECT_NEAR(f::RootRadius(p), 8.75, 1e-9);
    // In an internal pair the pitch circles touch from inside, so the centre distance is the
    // difference of the radii, 30 - 10.
    EXPECT_NEAR(f::PitchRadius(r) - f::PitchRadius(p), 20.0, 1e-9);
}

TEST(GearPairInternal, ShiftedRingAndPlanetShareOneWorkingAngle)
{
    GearSpec ring = Spur(72, 1.5, 20, 0.5);
    ring.planetary = true;
    Pair pair(ring, Spur(18, 1.5, 20, 0.2));
    pair.Generate();
    C3DObject* r = pair.wheel.get();
    C3DObject* p = pair.pinion.get();
    const double a0 = Rad(20.0);
    // An internal pair uses the difference of the shifts over the difference of the teeth: 0.3
    // over 54 here. The sign convention matters, since with a sum the angle would come out too
    // large or too small.
    const double invW = 2.0 * std::tan(a0) * (0.5 - 0.2) / (72 - 18) + Inv(a0);
    EXPECT_NEAR(Inv(Radians(f::PressureAngle(r))), invW, 1e-12);
    EXPECT_NEAR(Inv(Radians(f::PressureAngle(p))), invW, 1e-12);
    const double y = f::CentreDistanceModification(r);
    EXPECT_NEAR(f::CentreDistanceModification(p), y, 1e-12);
    EXPECT_NEAR(f::PitchRadius(r) - f::PitchRadius(p),
                f::ReferencePitchRadius(r) - f::ReferencePitchRadius(p) + y * 1.5, 1e-9);
    // Ring: the heights of (1 - x) m and the rest of 2.25 m, exchanged.
    EXPECT_NEAR(f::Dedendum(r), 0.5 * 1.5, 1e-9);
    EXPECT_NEAR(f::Addendum(r), 2.25 * 1.5 - 0.5 * 1.5, 1e-9);
    // The planet's addendum is (1 + 0.2) x 1.5 = 1.8, without the term in y that an external pair
    // has.
    EXPECT_NEAR(f::Addendum(p), 1.2 * 1.5, 1e-9);
}

TEST(GearPairRackShift, PitchCircleMovesByTheShift)
{
    Pair pair(Spur(40, 2), Spur(20, 2, 20, 0.3));
    // The flag must be set before generating. It keeps the working angle at 20 degrees and takes
    // the shift straight into the pitch radius.
    pair.gen.m_bRackShift = true;
    pair.Generate();
    C3DObject* p = pair.pinion.get();
    EXPECT_NEAR(f::PressureAngle(p), 20.0, kTol);
    // The pitch radius is 20 + 0.3 x 2 = 20.6. The heights are still counted from the reference
    // radius of 20: the tip at 20 + 2.6 and the root at 20 - 1.9.
    EXPECT_NEAR(f::PitchRadius(p), 20.6, 1e-9);
    EXPECT_NEAR(f::Addendum(p), 2.6, 1e-9);
    EXPECT_NEAR(f::Dedendum(p), 1.9, 1e-9);
    EXPECT_NEAR(f::TipRadius(p), 22.6, 1e-9);
    EXPECT_NEAR(f::RootRadius(p), 18.1, 1e-9);
    // The base circle and the circular pitch belong to the tooth form and must not move with the
    // shift.
    EXPECT_NEAR(f::BaseRadius(p), 20.0 * std::cos(Rad(20.0)), kTol);
    EXPECT_NEAR(f::CircularPitch(p), 3.1415926538 * 2.0, kTol);
}

TEST(GearPairHelical, TransverseModuleAndCentreDistanceForEveryHelicalKind)
{
    const double beta = Rad(30.0);
    for (int kind : {1, 2, 3}) {
        for (bool noResize : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " no resize " << noResize);
            GearSpec w = Spur(40, 2, 20, 0.25);
            GearSpec p = Spur(20, 2, 20, 0.25);
            w.kind = p.kind = kind;
            w.helix = p.helix = beta;
            Pair pair(w, p);
            pair.gen.m_bNoResize = noResize;
            pair.Generate();
            C3DObject* pn = pair.pinion.get();
            C3DObject* wh = pair.wheel.get();
            // The transverse module is 2 / cos 30 = 2.309, which gives the 20 tooth pinion a
            // radius of 23.094. With m_bNoResize the module stays 2 and the radius 20.
            const double mt = noResize ? 2.0 : 2.0 / std::cos(beta);
            EXPECT_NEAR(f::ReferencePitchRadius(pn), mt * 20 / 2.0, 1e-9);
            EXPECT_NEAR(f::CircularPitch(pn), 3.1415926538 * mt, 1e-9);
            const double a0 = Rad(20.0);
            // The pressure angle in the transverse plane, 22.8 degrees instead of 20. Without
            // resizing the normal angle is used as it is.
            const double c = noResize ? a0 : std::atan(std::tan(a0) / std::cos(beta));
            EXPECT_NEAR(f::BaseRadius(pn), f::ReferencePitchRadius(pn) * std::cos(c), 1e-9);
            // The two terms use different angles: the shift term takes the normal 20 degrees, the
            // involute term the transverse angle. Resized, that is 0.00607 + 0.02241 = 0.02848.
            const double invW = 2.0 * std::tan(a0) * 0.5 / 60.0 + Inv(c);
            EXPECT_NEAR(Inv(Radians(f::PressureAngle(pn))), invW, 1e-12);
            // y is multiplied by the normal module 2 below, not by the transverse 2.309.
            const double y = f::CentreDistanceModification(pn);
            EXPECT_NEAR(f::PitchRadius(wh) + f::PitchRadius(pn),
                        f::ReferencePitchRadius(wh) + f::ReferencePitchRadius(pn) + y * 2.0, 1e-9);
            // For helical gears tip and root are counted from the working pitch radius, unlike the
            // spur gears above, where the reference radius is the base.
            EXPECT_NEAR(f::TipRadius(pn), f::PitchRadius(pn) + f::Addendum(pn), 1e-9);
            EXPECT_NEAR(f::RootRadius(pn), f::PitchRadius(pn) - f::Dedendum(pn), 1e-9);
        }
    }
}

TEST(GearPairHelical, UnshiftedGearWorksAtTheTransversePressureAngle)
{
    GearSpec w = Spur(20, 2);
    w.kind = 1;
    w.helix = Rad(30.0);
    GearSpec p = w;
    Pair pair(w, p);
    pair.Generate();
    C3DObject* g = pair.wheel.get();
    // With no shift the working circle falls on the reference circle: 20 x 2 / (2 cos 30) =
    // 23.094.
    EXPECT_NEAR(f::ReferencePitchRadius(g), 23.094010767585, 1e-9);
    EXPECT_NEAR(Radians(f::PressureAngle(g)), std::atan(std::tan(Rad(20.0)) / std::cos(Rad(30.0))),
                1e-12);
    EXPECT_NEAR(f::PitchRadius(g), f::ReferencePitchRadius(g), 1e-9);
}

namespace {

// The helix field carries the pitch cone angle for kind 4, handed in here in degrees and stored in
// radians. Type 0 is a straight bevel, type 1 a spiral one.
GearSpec Bevel(double teeth, double coneDegrees, int type = 0)
{
    GearSpec s = Spur(teeth, 2);
    s.kind = 4;
    s.helix = Rad(coneDegrees);
    s.bevelType = type;
    return s;
}

// Cone angles of a right-angle pair, as the designer sets them.
std::pair<double, double> RightAngleCones(double zw, double zp)
{
    // The general formula for a shaft angle, used with 90 degrees. For 40/20 teeth the pinion gets
    // atan(20 / 40) = 26.565 degrees and the wheel the remaining 63.435.
    const double pinion =
        std::atan(std::sin(Rad(90.0)) / (std::cos(Rad(90.0)) + zw / zp)) * 180.0 / 3.1415926538;
    // In degrees, wheel first, as Bevel expects them.
    return {90.0 - pinion, pinion};
}

}  // namespace

TEST(GearPairBevel, PlainProportionsOfAMitrePair)
{
    GearSpec w = Bevel(20, 45);
    // The two face widths lie on either side of the limit of 0.9 times the cone distance, so one
    // gear is clamped and the other keeps its value.
    w.faceWidthMM = 30.0;
    GearSpec p = Bevel(20, 45);
    p.faceWidthMM = 20.0;
    Pair pair(w, p);
    pair.Generate();
    // The cone distance is the pitch radius over the sine of the cone angle, 20 / 0.7071 = 28.284.
    const double A = 20.0 / std::sin(Rad(45.0));
    for (C3DObject* g : {pair.wheel.get(), pair.pinion.get()}) {
        const double delta = Rad(45.0);
        EXPECT_NEAR(f::ReferencePitchRadius(g), 20.0, kTol);
        EXPECT_NEAR(f::PitchRadius(g), 20.0, kTol);
        EXPECT_NEAR(f::ConeDistance(g), 28.2842712, 1e-6);
        EXPECT_NEAR(f::Addendum(g), 2.0, kTol);
        EXPECT_NEAR(f::Dedendum(g), 2.5, kTol);
        EXPECT_NEAR(f::TipRadius(g), 22.0, kTol);
        EXPECT_NEAR(f::RootRadius(g), 17.5, kTol);
        EXPECT_NEAR(f::PitchConeAngle(g), delta, kTol);
        EXPECT_NEAR(f::ConeAngleDegrees(g), 45.0, 1e-9);
        // In the plain proportions each gear takes both angles from its own heights; the Gleason
        // pair below exchanges them.
        EXPECT_NEAR(f::DedendumAngle(g), std::atan(2.5 / A), kTol);
        EXPECT_NEAR(f::AddendumAngle(g), std::atan(2.0 / A), kTol);
        EXPECT_NEAR(f::FaceAngle(g), delta + std::atan(2.0 / A), kTol);
        EXPECT_NEAR(f::RootAngle(g), delta - std::atan(2.5 / A), kTol);
        // The addendum leans with the cone, so the diameter grows by 2 x 2 x cos 45 = 2.828 to
        // 42.828.
        EXPECT_NEAR(f::OutsideDiameter(g), 4.0 * std::cos(delta) + 40.0, kTol);
        // Reads the face width back from the gear so that the clamped value counts: 25.456 x
        // 0.7071 = 18 for the wheel and 14.142 for the pinion.
        const double F = std::fabs(std::cos(delta) * f::FaceWidthMM(g));
        EXPECT_NEAR(f::AxialFaceWidth(g), F, kTol);
        // The face cone narrows along the axial width F, so the diameter at the inner end follows
        // from the face angle and not from the pitch cone angle.
        EXPECT_NEAR(f::InnerOutsideDiameter(g),
                    f::OutsideDiameter(g) -
                        2.0 * F * std::sin(f::FaceAngle(g)) / std::cos(f::AddendumAngle(g)),
                    kTol);
    }
    EXPECT_NEAR(f::FaceWidthMM(pair.wheel.get()), 25.4558441, 1e-6);  // clamped to 0.9 A
    EXPECT_NEAR(f::FaceWidthMM(pair.pinion.get()), 20.0, kTol);
}

TEST(GearPairBevel, BothGearsOfARightAnglePairShareOneCone)
{
    for (bool gleason : {false, true}) {
        SCOPED_TRACE(gleason ? "Gleason" : "plain");
        const auto [dw, dp] = RightAngleCones(40, 20);
        Pair pair(Bevel(40, dw), Bevel(20, dp));
        pair.gen.m_bGleason = gleason;
        pair.Generate();
        // Pitch radii 40 and 20; the gear code's pi is good to about 1e-10.
        const double A = std::hypot(40.0, 20.0);
        EXPECT_NEAR(f::ConeDistance(pair.wheel.get()), A, 1e-8);
        EXPECT_NEAR(f::ConeDistance(pair.pinion.get()), A, 1e-8);
        EXPECT_NEAR(f::PressureAngle(pair.pinion.get()), 20.0, 1e-9);
    }
}

TEST(GearPairBevel, SpiralBevelWorksAtTheSpiralPressureAngle)
{
    const auto [dw, dp] = RightAngleCones(30, 15);
    Pair pair(Bevel(30, dw, 1), Bevel(15, dp, 1));
    pair.Generate();
    for (C3DObject* g : {pair.wheel.get(), pair.pinion.get()}) {
        // The spec sets no spiral angle; 35 degrees comes with type 1.
        EXPECT_NEAR(f::SpiralAngle(g), 35.0, kTol);
        // The angle is atan(0.36397 / 0.81915), about 23.96 degrees. The factor is 180 /
        // 3.1415926538, not the exact 57.2957795131: the exact one would shift the expected value
        // by 1.6e-9, more than the bound allows.
        EXPECT_NEAR(f::PressureAngle(g),
                    std::atan(std::tan(Rad(20.0)) / std::cos(Rad(35.0))) * 57.29577950924861, 1e-9);
        EXPECT_NEAR(f::PitchRadius(g), f::Teeth(g), kTol);  // m z / 2 with m = 2
    }
}

TEST(GearPairBevel, GleasonAddendaAndCrossedConeAngles)
{
    for (int type : {0, 1}) {
        SCOPED_TRACE(type == 1 ? "spiral" : "straight");
        const auto [dw, dp] = RightAngleCones(40, 16);
        Pair pair(Bevel(40, dw, type), Bevel(16, dp, type));
        pair.gen.m_bGleason = true;
        pair.Generate();
        C3DObject* L = pair.wheel.get();
        C3DObject* S = pair.pinion.get();
        const double m = 2.0;
        // The ratio pairs each tooth count with the cosine of the other gear's cone angle. For a
        // right-angle pair this is the square of the gear ratio, here 2.5 x 2.5 = 6.25.
        const double q = (40 * std::cos(Rad(dp))) / (16 * std::cos(Rad(dw)));
        if (type == 1) {
            // The larger gear gets the short addendum, 0.78 / 6.25 + 0.92 = 1.0448. The pinion
            // gets the rest of 1.7 m = 3.4, which is 2.3552.
            EXPECT_NEAR(f::Addendum(L), 0.39 * m / q + 0.46 * m, 1e-9);
            EXPECT_NEAR(f::Addendum(L) + f::Addendum(S), 1.7 * m, 1e-9);
            EXPECT_NEAR(f::Dedendum(S), 1.888 * m - f::Addendum(S), 1e-9);
            EXPECT_NEAR(f::Dedendum(L), 1.888 * m - f::Addendum(L), 1e-9);
        } else {
            // For straight teeth the wheel has 0.92 / 6.25 + 1.08 = 1.2272 and the pinion the rest
            // of 2 m = 4, which is 2.7728.
            EXPECT_NEAR(f::Addendum(L), 0.46 * m / q + 0.54 * m, 1e-9);
            EXPECT_NEAR(f::Addendum(L) + f::Addendum(S), 2.0 * m, 1e-9);
            EXPECT_NEAR(f::Dedendum(S), 2.1888 * m - f::Addendum(S), 1e-9);
        }
        for (C3DObject* g : {L, S}) {
            C3DObject* o = g == L ? S : L;
            EXPECT_NEAR(f::DedendumAngle(g), std::atan(f::Dedendum(g) / f::ConeDistance(g)), 1e-12);
            // The addendum angle of one gear is the dedendum angle of its mate. Both gears'
            // dedenda must therefore be known before either face angle can be final.
            EXPECT_NEAR(f::AddendumAngle(g), f::DedendumAngle(o), 1e-12);
            // HelixAngle holds the pitch cone angle for bevel gears, so face and root angle are
            // offsets from it.
            EXPECT_NEAR(f::FaceAngle(g), f::HelixAngle(g) + f::AddendumAngle(g), 1e-12);
            EXPECT_NEAR(f::RootAngle(g), f::HelixAngle(g) - f::DedendumAngle(g), 1e-12);
        }
    }
}

TEST(GearPairBevel, GleasonPairGeneratedOnceHasBothInnerDiametersFromTheFinalAngles)
{
    // Generating the wheel reads the pinion's cone values, not yet made on a
    // fresh pair; the pinion's generation must leave the wheel consistent.
    const auto [dw, dp] = RightAngleCones(36, 18);
    Pair pair(Bevel(36, dw), Bevel(18, dp));
    pair.gen.m_bGleason = true;
    pair.Generate();
    for (C3DObject* g : {pair.wheel.get(), pair.pinion.get()}) {
        // Recomputed from the angles now in the record. An inner diameter worked out with an
        // earlier addendum angle would no longer match it.
        const double expected = f::OutsideDiameter(g) - 2.0 * f::AxialFaceWidth(g) *
                                                            std::sin(f::FaceAngle(g)) /
                                                            std::cos(f::AddendumAngle(g));
        EXPECT_TRUE(std::isfinite(f::InnerOutsideDiameter(g)));
        EXPECT_NEAR(f::InnerOutsideDiameter(g), expected, 1e-9);
    }
}

TEST(GearPairInches, ConvertsTheLengthsOfBothRecordsAndNothingElse)
{
    // A bevel pair, so that face widths, outside diameters and the cone distance hold real values
    // to convert.
    const auto [dw, dp] = RightAngleCones(30, 20);
    Pair pair(Bevel(30, dw), Bevel(20, dp));
    // Passing true here also yields the outline and tooth profile, which the conversion has to
    // scale as well.
    pair.Generate(true);

    using Get = std::function<double(C3DObject*)>;
    const std::vector<Get> lengths = {
        [](C3DObject* g) { return f::PitchRadius(g); },
        [](C3DObject* g) { return static_cast<double>(f::ReferencePitchRadius(g)); },
        [](C3DObject* g) { return static_cast<double>(f::CircularPitch(g)); },
        [](C3DObject* g) { return f::Addendum(g); },
        [](C3DObject* g) { return static_cast<double>(f::Dedendum(g)); },
        [](C3DObject* g) { return f::BaseRadius(g); },
        [](C3DObject* g) { return f::TipRadius(g); },
        [](C3DObject* g) { return f::RootRadius(g); },
        [](C3DObject* g) { return static_cast<double>(f::ToothThickness(g)); },
        [](C3DObject* g) { return static_cast<double>(f::RootGapWidth(g)); },
        [](C3DObject* g) { return static_cast<double>(f::FaceWidthMM(g)); },
        [](C3DObject* g) { return static_cast<double>(f::AxialFaceWidth(g)); },
        [](C3DObject* g) { return static_cast<double>(f::OutsideDiameter(g)); },
        [](C3DObject* g) { return static_cast<double>(f::InnerOutsideDiameter(g)); },
        [](C3DObject* g) { return f::ConeDistance(g); },
    };
    // Module, tooth count, angles and the coefficient y stay as they are. The module thus remains
    // in millimetres after the conversion and must not be combined with the converted radii
    // directly.
    const std::vector<Get> kept = {
        [](C3DObject* g) { return f::Module(g); },
        [](C3DObject* g) { return f::Teeth(g); },
        [](C3DObject* g) { return static_cast<double>(f::PressureAngle(g)); },
        [](C3DObject* g) { return static_cast<double>(f::CentreDistanceModification(g)); },
        [](C3DObject* g) { return static_cast<double>(f::FaceAngle(g)); },
    };

    // A snapshot by value, because the conversion overwrites the records in place.
    struct Before {
        std::vector<double> lengths, kept;
        CArray<GLPoint> outline, profile;
        GLPoint lo, hi;
    };
    std::vector<Before> before(2);
    C3DObject* records[2] = {pair.wheel.get(), pair.pinion.get()};
    for (int r = 0; r < 2; ++r) {
        for (const Get& get : lengths) before[r].lengths.push_back(get(records[r]));
        for (const Get& get : kept) before[r].kept.push_back(get(records[r]));
        before[r].outline.Copy(f::Outline(records[r]));
        before[r].profile.Copy(f::ToothProfile(records[r]));
        before[r].lo = f::ExtentMin(records[r]);
        before[r].hi = f::ExtentMax(records[r]);
        // An empty outline or profile would let the point loops below pass without a comparison,
        // so the test stops here instead.
        ASSERT_GT(before[r].outline.GetSize(), 0);
        ASSERT_GT(before[r].profile.GetSize(), 0);
    }

    // A single call converts both records of the pair; calling it again would divide the lengths
    // by 25.4 a second time.
    pair.gen.ConvertToInches();

    for (int r = 0; r < 2; ++r) {
        C3DObject* g = records[r];
        SCOPED_TRACE(r == 0 ? "wheel" : "pinion");
        for (size_t i = 0; i < lengths.size(); ++i)
            EXPECT_NEAR(lengths[i](g), before[r].lengths[i] / 25.4, 1e-12) << "length " << i;
        // Exact equality is right here: a value that is not touched keeps its bits, and even a
        // round trip through 25.4 could show.
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i](g), before[r].kept[i]) << "kept " << i;
        for (int i = 0; i < before[r].outline.GetSize(); ++i) {
            EXPECT_NEAR(f::Outline(g)[i].x, before[r].outline[i].x / 25.4, 1e-12);
            EXPECT_NEAR(f::Outline(g)[i].y, before[r].outline[i].y / 25.4, 1e-12);
        }
        for (int i = 0; i < before[r].profile.GetSize(); ++i)
            EXPECT_NEAR(f::ToothProfile(g)[i].y, before[r].profile[i].y / 25.4, 1e-12);
        EXPECT_NEAR(f::ExtentMin(g).x, before[r].lo.x / 25.4, 1e-12);
        EXPECT_NEAR(f::ExtentMax(g).y, before[r].hi.y / 25.4, 1e-12);
        // The z extents are left out of the conversion; only x and y are scaled.
        EXPECT_EQ(f::ExtentMin(g).z, before[r].lo.z);
        EXPECT_EQ(f::ExtentMax(g).z, before[r].hi.z);
    }
}

TEST(GearPairUnits, BothRecordsTakeTheProgramUnitFlag)
{
    for (BYTE metric : {BYTE{0}, BYTE{1}}) {
        MetricScope scope(metric);
        Pair pair(Spur(40, 2), Spur(20, 2));
        // Both records start with the opposite flag, so a match afterwards shows that generating
        // wrote it. With metric 0 they begin at 1 and must end at 0.
        pair.wheel->m_Metric = pair.pinion->m_Metric = BYTE(1 - metric);
        pair.gen.GenerateGear(pair.wheel.get(), pair.pinion.get());
        EXPECT_EQ(pair.wheel->m_Metric, metric);
        EXPECT_EQ(pair.pinion->m_Metric, metric);
    }
}
