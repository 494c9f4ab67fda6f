// One involute tooth pitch, built by the builders in the dispatcher's order.
#include <gtest/gtest.h>

#include <cmath>

#include "older/engine/GearProfile.h"
#include "older/engine/InvoluteTooth.h"
#include "older/engine/ToothSystem.h"

namespace {

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

// Set-up and the tooth as the dispatcher runs them, without the turn.
void BuildTooth(GearProfile& p, double module, double teeth, double angle)
{
    p.m_teeth = teeth;
    p.m_pressureAngle = angle;
    if (p.m_thicknessFactor == 0.0) p.m_thicknessFactor = 0.5;
    SetupMetricToothSystem(p, module);
    p.m_formRadius = ComputeFormRadius(p);
    if (p.m_rootDiameter > p.m_baseDiameter) p.m_formRadius = p.m_rootDiameter / 2.0;
    p.m_angularPitch = 360.0 / teeth;
    BuildInvoluteFlank(p);
    p.m_work.RemoveAll();
    p.m_work.Append(p.m_spaceOutline);
    p.m_spaceOutline.RemoveAll();
    BuildTipArc(p);
    BuildSecondFlank(p);
    BuildRootSegment(p);
    p.m_spaceOutline.Append(p.m_work);
}

double MinRadius(const CArray<GLPoint>& l)
{
    double r = 1e300;
    for (int i = 0; i < l.GetSize(); ++i) r = std::min(r, Radius(l[i]));
    return r;
}

}  // namespace

TEST(InvoluteTooth, SmallGearBuildsItsRootFromTheFillets)
{
    GearProfile p;
    BuildTooth(p, 2.0, 20, 20.0);
    const double rb = p.m_baseDiameter / 2.0, rr = p.m_rootDiameter / 2.0;
    EXPECT_NEAR(rr, 17.69, 0.01);
    EXPECT_NEAR(rb, 18.79, 0.01);
    int belowBase = 0;
    for (int i = 0; i < p.m_outline.GetSize(); ++i)
        if (Radius(p.m_outline[i]) < rb) ++belowBase;
    EXPECT_GT(belowBase, 20);  // two fillets, not two root points
    EXPECT_NEAR(MinRadius(p.m_outline), rr, 0.01);
    // The tooth stays inside its pitch: nothing beyond the tip, every point
    // between angle 0 and one pitch.
    for (int i = 0; i < p.m_outline.GetSize(); ++i) {
        const GLPoint& q = p.m_outline[i];
        EXPECT_LE(Radius(q), p.m_outsideRadius + 1e-9);
        const double a = std::atan2(q.y, q.x);
        EXPECT_GT(a, -0.01);
        EXPECT_LT(a, 2 * 3.1415926538 / 20 + 0.01);
    }
}

TEST(InvoluteTooth, RootCircleOutsideTheBaseGivesThePlainRoot)
{
    GearProfile p;
    BuildTooth(p, 2.0, 60, 20.0);
    ASSERT_GT(p.m_rootDiameter, p.m_baseDiameter);
    const int n = p.m_outline.GetSize();
    const double rr = p.m_rootDiameter / 2.0;
    const double f = std::tan(std::acos(p.m_baseDiameter / p.m_rootDiameter)) -
                     std::acos(p.m_baseDiameter / p.m_rootDiameter);
    const GLPoint& a = p.m_outline[n - 2];
    const GLPoint& b = p.m_outline[n - 1];
    EXPECT_NEAR(Radius(a), rr, 1e-9);
    EXPECT_NEAR(Radius(b), rr, 1e-9);
    EXPECT_NEAR(std::atan2(a.y, a.x), p.m_mirrorAngle - f, 1e-9);
    EXPECT_NEAR(std::atan2(b.y, b.x), 6.0 * 3.1415926538 / 180.0 + f, 1e-9);
}

TEST(InvoluteTooth, EdgeCasesOfTheFlank)
{
    // A base circle above the tip raises the tip to it.
    GearProfile low;
    low.m_profileShift = -2.0;
    BuildTooth(low, 2.0, 20, 20.0);
    EXPECT_DOUBLE_EQ(low.m_outsideRadius, low.m_baseDiameter / 2.0);
    EXPECT_EQ(low.m_tipInvolute, 0.0);

    // A thin tooth is made pointed: its flank span is cut to half the
    // tooth's angle and nothing is left of the tip land.
    GearProfile thin;
    thin.m_thicknessFactor = 0.15;
    BuildTooth(thin, 2.0, 20, 20.0);
    EXPECT_NEAR(thin.m_flankSpan, thin.m_pitchThicknessAngle / 2.0, 1e-12);
    EXPECT_NEAR(thin.m_tipThicknessAngle, 0.0, 1e-12);
    EXPECT_NEAR(thin.m_mirrorAngle, 2.0 * thin.m_tipInvolute, 1e-12);

    // An internal gear built on its own ends with its second flank.
    GearProfile ring;
    ring.m_internal = true;
    BuildTooth(ring, 2.0, 40, 20.0);
    const GLPoint last = ring.m_outline[ring.m_outline.GetUpperBound()];
    const int before = ring.m_outline.GetSize();
    BuildRootSegment(ring);
    EXPECT_EQ(ring.m_outline.GetSize(), before);
    EXPECT_GE(Radius(last), ring.m_formRadius);
}

TEST(InvoluteTooth, SpacingRuleKeepsTheFirstFlankPoint)
{
    GearProfile p;
    p.m_teeth = 20;
    p.m_pressureAngle = 20;
    p.m_thicknessFactor = 0.5;
    SetupMetricToothSystem(p, 0.05);  // tiny: many roll steps closer than 0.001
    p.m_formRadius = 0.0;
    p.m_rootDiameter = 0.0;
    p.m_angularPitch = 18.0;
    BuildInvoluteFlank(p);
    ASSERT_GE(p.m_outline.GetSize(), 2);
    EXPECT_DOUBLE_EQ(p.m_outline[0].x, p.m_baseDiameter / 2.0);
    EXPECT_EQ(p.m_outline[0].y, 0.0);
    EXPECT_EQ(p.m_firstRollAngle, 0.0);
    for (int i = 1; i < p.m_outline.GetSize(); ++i)
        EXPECT_GE(p.m_outline[i].Distance2D(p.m_outline[i - 1]), 0.001);
    EXPECT_EQ(p.m_spaceOutline.GetSize(), p.m_outline.GetSize());
}
