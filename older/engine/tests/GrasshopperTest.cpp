// The grasshopper escapement's two pallet arms and anchor.
#include <gtest/gtest.h>

#include <cmath>

#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/Grasshopper.h"
#include "older/engine/tests/ToothFormCheck.h"

namespace {

constexpr double kPi = 3.1415926538;

// The designer's reference points for its starting escapement (30 teeth of
// module 5, a span of 8 teeth, a 12 degree pendulum arc): the wheel
// contact, the first arm's pivot, the anchor's, the second arm's, and the
// second arm's wheel point.
const GLPoint kReference[5] = {
    {-71.424643, 22.880567}, {-35.712322, 134.361188}, {0.0, 122.920905},
    {-15.110567, 88.600054}, {30.221133, 68.641701},
};

void EscapeWheel(GearProfile& p, double armWidth)
{
    p.m_thicknessFactor = 0.5;
    p.m_escapeWheel = true;
    p.m_escapementKind = 2;
    p.m_ratchetFace = 0.1;
    p.m_ratchetBack = 0.1;
    p.m_ratchetTip = 1.5;
    p.m_ratchetDepth = 1.0;
    BuildGearProfile(true, &p, false, 5.0, 30, 20);
    const double sizes[5] = {12.26, 5.19, 1.0, 0.45, armWidth};
    for (int i = 0; i < 5; ++i) p.m_grasshopperSizes[i] = sizes[i];
    p.m_palletAngles[3] = 12.0;
    p.m_work.RemoveAll();
    for (const GLPoint& q : kReference) p.m_work.Add(q);
}

}  // namespace

TEST(Grasshopper, PartsAboutTheirPivots)
{
    HeldTolerance tol(0.01);
    struct Case {
        double armWidth, e;  // e: the arms' boss radius
    };
    // c = 75 x 2 pi / 30 x 0.45; the boss is half the width times (1 + the
    // length factor), but never below c / 1.4.
    const double c = 75.0 * 2 * kPi / 30 * 0.45;
    for (const Case& k : {Case{5.0, c / 1.4}, Case{12.0, 12.0}}) {
        SCOPED_TRACE(k.armWidth);
        GearProfile p;
        EscapeWheel(p, k.armWidth);
        ASSERT_EQ(p.m_outsideRadius, 75.0);
        BuildGrasshopperParts(p);
        const CArray<GLPoint>& arm1 = p.m_palletOutline1;
        const CArray<GLPoint>& arm2 = p.m_palletOutline2;
        const CArray<GLPoint>& anchor = p.m_palletOutline3;
        ASSERT_GE(arm1.GetSize(), 31);
        ASSERT_GE(arm2.GetSize(), 33);
        ASSERT_GE(anchor.GetSize(), 115);
        for (const CArray<GLPoint>* o : {&arm1, &arm2, &anchor}) EXPECT_TRUE(AllFinite(*o));
        for (const GLPoint* q : {&p.m_grasshopperPoint1, &p.m_grasshopperPoint2,
                                 &p.m_grasshopperPoint3, &p.m_grasshopperPoint4})
            EXPECT_TRUE(std::isfinite(q->x) && std::isfinite(q->y));
        EXPECT_TRUE(std::isfinite(p.m_palletAngles[2]));
        EXPECT_EQ(p.m_palletAngles[2], p.m_escapeGeometry[1]);

        // The first arm's outer edge on the circle through the wheel contact
        // about its pivot, now the origin.
        const double reach = kReference[0].Distance2D(kReference[1]);
        for (int i = 0; i <= 30; ++i) ASSERT_NEAR(Radius(arm1[i]), reach, 1e-9) << i;
        EXPECT_NEAR(arm1[0].x, kReference[0].x - kReference[1].x, 1e-9);
        EXPECT_NEAR(arm1[0].y, kReference[0].y - kReference[1].y, 1e-9);
        // The second arm: its nib a reach from its wheel point, then the boss
        // about its pivot.
        EXPECT_NEAR(arm2[0].x + kReference[3].x, p.m_grasshopperPoint1.x, 1e-9);
        EXPECT_NEAR(arm2[0].y + kReference[3].y, p.m_grasshopperPoint1.y, 1e-9);
        EXPECT_NEAR(p.m_grasshopperPoint1.Distance2D(kReference[4]), 5.19, 1e-9);
        for (int i = 2; i <= 32; ++i) ASSERT_NEAR(Radius(arm2[i]), k.e, 1e-9) << i;
        // The anchor's boss about its own pivot, and its closing point.
        for (int i = 94; i <= 114; ++i) ASSERT_NEAR(Radius(anchor[i]), k.e, 1e-9) << i;
        const double beta = std::asin(c / 2 / k.e);
        const GLPoint& last = anchor[anchor.GetUpperBound()];
        EXPECT_NEAR(last.x, k.e * std::cos(beta + kPi), 1e-9);
        EXPECT_NEAR(last.y, k.e * std::sin(beta + kPi), 1e-9);
        EXPECT_EQ(p.m_palletAngles[0], 0.0);
        EXPECT_EQ(p.m_palletAngles[1], 0.0);
    }
}

TEST(Grasshopper, BuiltOnceAndOnlyFromFivePoints)
{
    HeldTolerance tol(0.01);
    GearProfile p;
    EscapeWheel(p, 5.0);
    EXPECT_TRUE(EnsureGrasshopperParts(p));
    const CArray<GLPoint> arm1 = p.m_palletOutline1, anchor = p.m_palletOutline3;
    // A second preview of the same wheel, after a rebuild of the wheel and
    // with other reference points, keeps the parts.
    BuildGearProfile(true, &p, false, 5.0, 30, 20);
    p.m_work[0].x += 3.0;
    EXPECT_FALSE(EnsureGrasshopperParts(p));
    ASSERT_EQ(p.m_palletOutline1.GetSize(), arm1.GetSize());
    for (int i = 0; i < arm1.GetSize(); ++i) ASSERT_EQ(p.m_palletOutline1[i], arm1[i]) << i;
    ASSERT_EQ(p.m_palletOutline3.GetSize(), anchor.GetSize());

    // Four points are not enough: the parts go and nothing else changes.
    const GLPoint kept = p.m_grasshopperPoint2;
    const double swing = p.m_palletAngles[2];
    p.m_work.SetSize(4);
    BuildGrasshopperParts(p);
    EXPECT_TRUE(p.m_palletOutline1.IsEmpty());
    EXPECT_TRUE(p.m_palletOutline2.IsEmpty());
    EXPECT_TRUE(p.m_palletOutline3.IsEmpty());
    EXPECT_EQ(p.m_grasshopperPoint2, kept);
    EXPECT_EQ(p.m_palletAngles[2], swing);
    p.m_work.RemoveAll();
    EXPECT_TRUE(EnsureGrasshopperParts(p));
    EXPECT_TRUE(p.m_palletOutline1.IsEmpty());
}
