// Ratchet wheels with their pawls, and the escape wheels of the Graham and
// grasshopper escapements.
#include <gtest/gtest.h>

#include <cmath>

#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/RatchetTooth.h"
#include "older/engine/tests/OutlineCheck.h"
#include "older/engine/tests/ToothFormCheck.h"

namespace {

// m_endAngle is compared with this value exactly, so the digits must match the engine's. Pi to
// full precision would differ by about 2e-10 and fail.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// The escapement designer's starting proportions.
void Wheel(GearProfile& p, int kind, bool optionA = false, bool optionB = false)
{
    p.m_thicknessFactor = 0.5;
    // The flag is set for ratchets too; the kind picks the form, 0 for a ratchet and 1 or 2 for an
    // escape wheel.
    p.m_escapeWheel = true;
    p.m_escapementKind = kind;
    // Face and back are fractions of the angle between teeth, the tip a multiple of the pitch
    // radius, and the depth a multiple of addendum plus dedendum. With 30 teeth a face of 0.1 is
    // 0.0209 radian.
    p.m_ratchetFace = 0.1;
    p.m_ratchetBack = 0.1;
    p.m_ratchetTip = 1.5;
    p.m_ratchetDepth = 1.0;
    p.m_ratchetOptionA = optionA;
    p.m_ratchetOptionB = optionB;
}

}  // namespace

TEST(RatchetTooth, WheelsAreClosedWithTheirTeethAndBores)
{
    HeldTolerance tol(0.01);
    struct Case {
        int kind;
        bool a, b;
        int teeth;
    };
    const Case cases[] = {{0, false, false, 30}, {0, true, false, 30},  {0, false, true, 24},
                          {0, true, true, 40},   {1, false, false, 30}, {2, false, false, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " A " << c.a << " B " << c.b);
        // The document's bore of 6 differs from the shaft diameter of 3 set below, so the bore
        // check can tell which one was used.
        DocumentServices doc(6.0);
        GearProfile p;
        Wheel(p, c.kind, c.a, c.b);
        p.m_shaftDiameter = 3.0;
        p.m_spokeCount = 4;
        // The pin-wheel flag and the conjugate mode are not looked at.
        p.m_conjugate = true;
        EXPECT_EQ(BuildGearProfile(true, &p, true, 2.0, c.teeth, 20), 0);
        EXPECT_FALSE(p.m_pinWheelBuilt);
        EXPECT_TRUE(PassesContourCheck(p.m_outline));
        EXPECT_DOUBLE_EQ(p.m_angularPitch, kTwoPi / c.teeth);
        EXPECT_EQ(p.m_startAngle, 0.0);
        EXPECT_EQ(p.m_endAngle, kPi);
        // The tips lie on the pitch circle and the teeth reach inward from it, so the crossings
        // are counted half a depth inside that circle.
        const double depth = p.m_addendum + p.m_dedendum;
        EXPECT_EQ(CrossingsOutward(p.m_outline, p.m_pitchDiameter / 2 - depth / 2), c.teeth);
        // The profile's bore for an escape wheel, the document's for a ratchet.
        EXPECT_EQ(p.m_decorate.m_boreDiameter, c.kind == 0 ? 6.0 : 3.0);
        EXPECT_DOUBLE_EQ(p.m_decorate.m_radius, p.m_pitchDiameter / 2 - depth);
        EXPECT_EQ(p.m_decorationCount, p.m_decorate.m_outlineCount);
        EXPECT_EQ(p.m_decorationCount, 4);
        EXPECT_TRUE(p.m_pitchOutline.IsEmpty());
    }
}

TEST(RatchetTooth, EscapeWheelToothHeightAndDepth)
{
    HeldTolerance tol(0.01);
    struct Case {
        int kind;
        double height;  // m_ratchetToothHeight
        bool raised;
    };
    // Module 2: addendum 2, dedendum 2.31.
    for (const Case& c :
         {Case{1, 20.0, true}, Case{2, 20.0, true}, Case{1, 1.0, false}, Case{0, 20.0, false}}) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " height " << c.height);
        GearProfile p;
        Wheel(p, c.kind, false, true);
        p.m_ratchetToothHeight = c.height;
        BuildGearProfile(true, &p, false, 2.0, 30, 20);
        // A height of 20 exceeds the normal depth of 0.6866 * 2 * pi = 4.314 and replaces it, half
        // to the addendum and half to the dedendum. A height of 1 is below 4.314 and changes
        // nothing, and a ratchet does not use the value.
        if (c.raised) {
            EXPECT_EQ(p.m_addendum, 10.0);
            EXPECT_EQ(p.m_dedendum, 10.0);
        } else {
            EXPECT_NEAR(p.m_addendum + p.m_dedendum, 0.6866 * 2 * kPi, 1e-9);
        }
        // The escape wheels clear option B; a ratchet keeps it.
        EXPECT_EQ(p.m_ratchetOptionB, c.kind == 0);
        if (c.kind != 0) {
            EXPECT_DOUBLE_EQ(p.m_rootDiameter,
                             p.m_pitchDiameter - 2 * (p.m_addendum + p.m_dedendum));
            // The tip point turned onto +X.
            bool onAxis = false;
            for (int i = 0; i < p.m_outline.GetSize(); ++i)
                onAxis |= std::fabs(p.m_outline[i].y) < 1e-9 &&
                          std::fabs(p.m_outline[i].x - p.m_pitchDiameter / 2) < 1e-9;
            EXPECT_TRUE(onAxis);
        }
    }
    // No depth: the root on the pitch circle.
    GearProfile flat;
    Wheel(flat, 1);
    flat.m_ratchetDepth = 0.0;
    BuildGearProfile(true, &flat, false, 2.0, 30, 20);
    EXPECT_EQ(flat.m_rootDiameter, flat.m_pitchDiameter);
    GearProfile flatRatchet;
    Wheel(flatRatchet, 0);
    // A depth factor of zero makes the pawl's unit of length zero, so its corners fall together at
    // the origin.
    flatRatchet.m_ratchetDepth = 0.0;
    BuildGearProfile(true, &flatRatchet, false, 2.0, 30, 20);
    for (int i = 0; i < flatRatchet.m_work.GetSize(); ++i)
        EXPECT_EQ(flatRatchet.m_work[i], GLPoint(0, 0, 0, 0)) << i;
}

TEST(RatchetTooth, PawlOutlinesOfBothForms)
{
    HeldTolerance tol(0.01);
    for (bool b : {false, true}) {
        SCOPED_TRACE(b);
        GearProfile p;
        Wheel(p, 0, false, b);
        BuildGearProfile(true, &p, false, 2.0, 30, 20);
        // H is 4.314 here, so with option B the corners are (0, 0), (8.628, 0), (8.628, 1.438) and
        // (5.393, 1.438).
        const double H = (p.m_addendum + p.m_dedendum) * p.m_ratchetDepth;
        const GLPoint set[4] = {{0, 0}, {2 * H, 0}, {2 * H, H / 3}, {1.25 * H, H / 3}};
        // The same corners mirrored across X and taken in reverse. The reversal makes up for the
        // mirroring, so both forms run round the same way.
        const GLPoint clear[4] = {{1.25 * H, -H / 3}, {2 * H, -H / 3}, {2 * H, 0}, {0, 0}};
        ASSERT_EQ(p.m_work.GetSize(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.m_work[i], b ? set[i] : clear[i]) << i;
        // The face angle 0.1 * 2 pi / 30 = 0.0209 plus 0.01 gives 0.0309 radian, or 1.773 degrees.
        // Without option B the pawl is not turned.
        const double d = p.m_ratchetFace * kTwoPi / 30;
        EXPECT_EQ(p.m_pawlRotation, b ? (d + 0.01) * 180 / kPi : 0.0);
    }
}

TEST(RatchetTooth, ArcCentreAndHalfCircle)
{
    HeldTolerance tol(0.01);
    struct Case {
        bool a;
        double tip;
    };
    for (const Case& c :
         {Case{false, 1.5}, Case{true, 1.5}, Case{false, 0.001}, Case{true, 0.001}}) {
        SCOPED_TRACE(::testing::Message() << "A " << c.a << " tip " << c.tip);
        GearProfile p;
        Wheel(p, 0, c.a, false);
        p.m_ratchetTip = c.tip;
        BuildGearProfile(true, &p, false, 2.0, 30, 20);
        // The face arc runs from (R, 0) down to the root at theta.
        const double a = kTwoPi / 30, R = p.m_pitchDiameter / 2;
        const double r = R - (p.m_addendum + p.m_dedendum);
        // With face and back both 0.1, theta is one whole tooth angle, 12 degrees. R is 30 and r
        // 25.686, so half the chord is 3.616. A tip of 1.5 asks for a radius of 45, which spans
        // it; 0.001 asks for 0.03, which cannot.
        const double theta = p.m_ratchetBack * a + (a - p.m_ratchetFace * a);
        const GLPoint e1(R, 0), e2(r * std::cos(theta), r * std::sin(theta));
        const GLPoint& C = p.m_escapePoint;
        // The three values are the arc's start angle, end angle and radius; the centre is kept in
        // m_escapePoint.
        const double rho = p.m_escapeValues560[2];
        EXPECT_NEAR(C.Distance2D(e1), rho, 1e-9);
        EXPECT_NEAR(C.Distance2D(e2), rho, 1e-9);
        EXPECT_NEAR(p.m_escapeValues560[0], std::atan2(e1.y - C.y, e1.x - C.x), 1e-12);
        EXPECT_NEAR(p.m_escapeValues560[1], std::atan2(e2.y - C.y, e2.x - C.x), 1e-12);
        const GLPoint m((e1.x + e2.x) / 2, (e1.y + e2.y) / 2);
        // Two circles of one radius pass through e1 and e2, with centres opposite each other about
        // the midpoint m. This is the centre that was not chosen.
        const GLPoint other(2 * m.x - C.x, 2 * m.y - C.y);
        const double half = e1.Distance2D(e2) / 2;
        if (R * c.tip < half) {
            // Too short a radius: the half circle on the chord.
            EXPECT_DOUBLE_EQ(rho, half);
            EXPECT_NEAR(C.x, m.x, 1e-9);
            EXPECT_NEAR(C.y, m.y, 1e-9);
        } else {
            EXPECT_DOUBLE_EQ(rho, R * c.tip);
            // The centre nearer the wheel's without option A, farther with it.
            if (c.a) {
                EXPECT_GT(Radius(C), Radius(other));
            } else {
                EXPECT_LT(Radius(C), Radius(other));
            }
        }
    }
}

// Proportions a designer's edits can reach, however odd, end the build
// with finite points.
TEST(RatchetTooth, OddProportionsEndWithFinitePoints)
{
    HeldTolerance tol(0.01);
    // Zero, negative and far too large. As a depth, -0.5 asks for a root outside the pitch circle,
    // and 5 for teeth 21.6 deep on a radius of 30.
    const double values[] = {0.0, -0.5, 5.0};
    for (int kind : {0, 1, 2})
        for (bool b : {false, true})
            for (double v : values) {
                SCOPED_TRACE(::testing::Message() << "kind " << kind << " B " << b << " " << v);
                GearProfile p;
                // p varies the face and tip without option A, q the back and depth with it. The
                // check is for finite coordinates, not for a closed contour.
                Wheel(p, kind, false, b);
                p.m_ratchetFace = v;
                p.m_ratchetTip = v;
                BuildGearProfile(true, &p, false, 2.0, 30, 20);
                EXPECT_TRUE(AllFinite(p.m_outline));
                GearProfile q;
                Wheel(q, kind, true, b);
                q.m_ratchetBack = v;
                q.m_ratchetDepth = v;
                BuildGearProfile(true, &q, false, 2.0, 30, 20);
                EXPECT_TRUE(AllFinite(q.m_outline));
            }
}
