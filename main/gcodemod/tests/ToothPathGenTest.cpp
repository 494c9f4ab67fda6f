// The tooth-space passes of the rotary-axis gear cutting, on gears whose
// spaces are known exactly.
#include "main/gcodemod/ToothPathGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/gcodemod/tests/GearCutFixture.h"
#include "main/mechanism/MechanismServices.h"

namespace {

using gearcuttest::CurvedSpace;
using gearcuttest::Gear;
using gearcuttest::kPi;
using gearcuttest::StraightSpace;
namespace f = tessarin::cutfields;

std::vector<CString>& Overlay()
{
    static std::vector<CString> lines;
    return lines;
}

class ToothPathGenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Overlay().clear();
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            Overlay().push_back(t);
        };
        g_bMetric = 1;
        gen.m_ToolDiameter = 2.0;
        gen.m_ClearFraction = 0.25;
        gen.m_BlankThickness = 6.0;
        gen.m_SafeZ = 5.0;
        gen.m_StepOver = 0.5;
        gen.m_DepthPerPass = 1.0;
    }
    void TearDown() override
    {
        GetMechanismServices().ShowMessage = nullptr;
        g_bMetric = 1;
    }
    bool Said(const char* text) const
    {
        for (const CString& l : Overlay())
            if (l == text) return true;
        return false;
    }
    // The cutter clear of the blank: half the face, half the cutter, the clearance.
    double Off(double face, double d) const { return face / 2 + d / 2 + gen.m_ClearFraction * d; }
    static void ExpectPoint(const GLPoint& p, double x, double y, double z, double a)
    {
        EXPECT_NEAR(p.x, x, 1e-9);
        EXPECT_NEAR(p.y, y, 1e-9);
        EXPECT_NEAR(p.z, z, 1e-9);
        EXPECT_NEAR(p.w, a, 1e-9);
    }

    CToothPathGen gen;
};

TEST_F(ToothPathGenTest, ShapedCutterStepsDownOnAlternateSidesAndRepeatsForEverySpace)
{
    auto g = Gear(f::kSpur, 3);
    StraightSpace(*g, 2.3);
    gen.m_pObject = g.get();
    gen.m_bShaped = true;
    ASSERT_TRUE(gen.Generate());
    const double o = Off(6.0, 2.0);
    // approach, a sweep at -1, -2 and -2.3 stepping down at alternate ends, retract
    const std::vector<std::vector<double>> space = {{o, 5},  {o, -1},   {-o, -1},   {-o, -2},
                                                    {o, -2}, {o, -2.3}, {-o, -2.3}, {-o, 5}};
    ASSERT_EQ(gen.m_Path.GetSize(), 3 * 8);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << "space " << k << " point " << i);
            ExpectPoint(gen.m_Path[k * 8 + i], space[i][0], 0, space[i][1], k * 2 * kPi / 3);
        }

    // A pass deeper than the tooth: one level, at the bottom.
    gen.m_DepthPerPass = 5;
    ASSERT_TRUE(gen.Generate());
    ASSERT_EQ(gen.m_Path.GetSize(), 3 * 4);
    ExpectPoint(gen.m_Path[1], o, 0, -2.3, 0);
    ExpectPoint(gen.m_Path[2], -o, 0, -2.3, 0);

    // No depth per pass: no levels at all.
    gen.m_DepthPerPass = 0;
    gen.Generate();
    EXPECT_EQ(gen.m_Path.GetSize(), 0);
}

TEST_F(ToothPathGenTest, NothingToCutWithoutAGearOrItsProfile)
{
    EXPECT_FALSE(gen.Generate());
    auto g = Gear(f::kSpur, 10);
    gen.m_pObject = g.get();
    EXPECT_FALSE(gen.Generate());
    EXPECT_TRUE(Said("No Tooth Data availbable in object"));
    // A tangential cutter needs three profile segments to walk.
    g->m_Outline3.Add(GLPoint(1, 0));
    g->m_Outline3.Add(GLPoint(1, 0));
    g->m_Outline3.Add(GLPoint(-1, -1));
    gen.m_bRooting = true;
    EXPECT_FALSE(gen.Generate());
    EXPECT_EQ(g->m_Outline3.GetSize(), 2) << "the coincident point went";
    EXPECT_EQ(gen.m_Path.GetSize(), 0);
}

TEST_F(ToothPathGenTest, RootingWithACutterWiderThanTheSpaceCutsOnlyTheRootWalls)
{
    auto g = Gear(f::kSpur, 2);
    CurvedSpace(*g);
    gen.m_pObject = g.get();
    gen.m_bRooting = true;
    gen.m_ToolDiameter = 8.0;
    gen.m_bRootWalls = true;
    ASSERT_TRUE(gen.Generate());
    EXPECT_TRUE(Said("Diameter too large for rooting step. Use smaller bit"));
    // Two wall passes in one loop: approach, two sweeps, retract; twice for two teeth.
    ASSERT_EQ(gen.m_Path.GetSize(), 2 * 6);
    const GLPoint F = g->m_Outline3[gen.m_FlankEnd];
    const double psi = kPi / 2 - std::atan2(F.y + 20.0, F.x);
    const double v = 8.0 * (0.25 + 0.5);
    const double o = Off(6.0, 8.0);
    ExpectPoint(gen.m_Path[0], o, -v, 5, psi);
    ExpectPoint(gen.m_Path[1], o, -v, -2.3, psi);
    ExpectPoint(gen.m_Path[2], -o, -v, -2.3, psi);
    ExpectPoint(gen.m_Path[3], -o, v, -2.3, -psi);
    ExpectPoint(gen.m_Path[4], o, v, -2.3, -psi);
    ExpectPoint(gen.m_Path[5], o, v, 5, -psi);

    // Without root walls, or on a gear that is no involute gear, nothing is cut.
    for (bool walls : {false, true}) {
        gen.m_bRootWalls = walls;
        g->m_Type = walls ? 13 : 0;
        Overlay().clear();
        gen.Generate();
        EXPECT_EQ(gen.m_Path.GetSize(), 0);
        EXPECT_TRUE(Said("Diameter too large for rooting step. Use smaller bit"));
    }
}

TEST_F(ToothPathGenTest, RootingLevelsStepAcrossTheSpaceUntilTheClearanceIsReached)
{
    auto g = Gear(f::kSpur, 1);
    CurvedSpace(*g);
    gen.m_pObject = g.get();
    gen.m_bRooting = true;
    gen.m_ToolDiameter = 0.5;
    gen.m_ClearFraction = 0.1;
    ASSERT_TRUE(gen.Generate());
    // Levels -1, -2 and the bottom; each a centre pass and pairs out to the limit.
    std::vector<double> levels;
    for (int i = 0; i < gen.m_Passes.GetSize(); ++i) {
        const GLPoint& p = gen.m_Passes[i];
        if (p.y == 0 && (levels.empty() || levels.back() != p.z)) levels.push_back(p.z);
    }
    EXPECT_EQ(levels, (std::vector<double>{-1, -2, gen.m_ProfileBottom}));
    // At the first level: steps of 0.25 up to w - (0.05 + 0.25), w the half width at -1.
    double angle = 0;
    const double lim = gen.ProfilePointAtHeight(-1, angle).x - 0.3;
    ASSERT_GE(gen.m_Passes.GetSize(), 3);
    EXPECT_DOUBLE_EQ(gen.m_Passes[1].y, 0.25);
    int i = 1;
    while (gen.m_Passes[i + 2].z == -1) i += 2;
    EXPECT_DOUBLE_EQ(gen.m_Passes[i].y, lim);
    // Root clearing is one loop per space (the mirrored loop is for the flanks).
    EXPECT_EQ(gen.m_Path.GetSize(), gen.m_Passes.GetSize() * 2 + 2);

    // A clearance wider than the space: the centre pass and two at s = 0.
    gen.m_ClearFraction = 1.0;
    gen.m_ToolDiameter = 1.5;
    ASSERT_TRUE(gen.Generate());
    ASSERT_EQ(gen.m_Passes.GetSize() % 3, 0);
    for (int k = 0; k < gen.m_Passes.GetSize(); ++k) EXPECT_EQ(gen.m_Passes[k].y, 0.0);
}

TEST_F(ToothPathGenTest, ABitTooSmallForTheRootsLeavesTheShaving)
{
    auto g = Gear(f::kSpur, 1);
    CurvedSpace(*g);
    gen.m_pObject = g.get();
    gen.m_bRooting = true;
    gen.m_ToolDiameter = 0.01;
    ASSERT_TRUE(gen.Generate());
    EXPECT_TRUE(Said("Too many passes, diameter of bit too small for roots"));
    EXPECT_EQ(gen.m_Path.GetSize(), 0);
    gen.m_bToothing = true;
    ASSERT_TRUE(gen.Generate());
    EXPECT_GT(gen.m_Path.GetSize(), 0);
}

TEST_F(ToothPathGenTest, ShavingTurnsEachFlankHeightUpAndSkipsTheUndercut)
{
    auto g = Gear(f::kSpur, 1);
    CurvedSpace(*g);
    gen.m_pObject = g.get();
    gen.m_bToothing = true;
    gen.m_Segments = 10;
    ASSERT_TRUE(gen.Generate());
    EXPECT_EQ(gen.m_FlankEnd, 7);
    const int kept = gen.m_Passes.GetSize();
    // Four heights lie where the flank leans outwards (normal beyond pi).
    EXPECT_GE(kept, 6);
    EXPECT_LE(kept, 7);
    for (int i = 0; i < kept; ++i) {
        const GLPoint& p = gen.m_Passes[i];
        EXPECT_GE(p.w, 0.0) << i;
        EXPECT_LT(p.w, kPi / 2) << i;
    }
    // Two loops (the opposite flank first): approach, sweeps, retract each.
    EXPECT_EQ(gen.m_Path.GetSize(), 2 * (2 * kept + 2));
    ExpectPoint(gen.m_Path[1], gen.m_Path[0].x, -gen.m_Passes[0].y, gen.m_Passes[0].z,
                -gen.m_Passes[0].w);

    // The flank turned without undercut keeps every height; no segments count as one.
    CurvedSpace(*g, {40, 50, 60, 70, 80, 85});
    ASSERT_TRUE(gen.Generate());
    EXPECT_GE(gen.m_Passes.GetSize(), 10);
    gen.m_Segments = 0;
    ASSERT_TRUE(gen.Generate());
    const int none = gen.m_Passes.GetSize();
    gen.m_Segments = 1;
    ASSERT_TRUE(gen.Generate());
    EXPECT_EQ(none, gen.m_Passes.GetSize());
    EXPECT_GE(none, 1);
}

TEST_F(ToothPathGenTest, TheHelixTurnsTheSweepEndsUnlessTheInvoluteSawCuts)
{
    const double beta = 0.3;
    auto g = Gear(f::kHelical, 1);
    g->m_HelixAngle = beta;
    StraightSpace(*g, 2.0);
    gen.m_pObject = g.get();
    gen.m_bShaped = true;
    gen.m_DepthPerPass = 5;
    const double D = 2.0 / std::sin(kPi / 2 - beta);
    const double o = Off(6.0, D);
    const double e = o * std::tan(beta) / 19.0;
    struct Case {
        bool saw;
        BYTE leftHand;
        double e;
    };
    for (const Case& c : {Case{false, 0, e}, Case{false, 1, -e}, Case{true, 0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << "saw " << c.saw << " left " << int(c.leftHand));
        gen.m_bInvoluteSaw = c.saw;
        g->m_Hand = c.leftHand;
        ASSERT_TRUE(gen.Generate());
        ASSERT_EQ(gen.m_Path.GetSize(), 4);
        ExpectPoint(gen.m_Path[1], o, 0, -2, c.e);
        ExpectPoint(gen.m_Path[2], -o, 0, -2, -c.e);
    }
}

TEST_F(ToothPathGenTest, KnuckleSweepsFollowTheArcTurnedByTheHand)
{
    auto g = Gear(f::kKnuckle, 1);
    StraightSpace(*g, 2.0);
    gen.m_pObject = g.get();
    gen.m_bShaped = true;
    gen.m_DepthPerPass = 5;
    // Face 6: b = 9, off = 3 + 1 + 0.5 = 4.5 -> nine steps of 1 mm.
    ASSERT_TRUE(gen.Generate());
    ASSERT_EQ(gen.m_Path.GetSize(), 1 + 10 + 1);
    const double b = 9, o = 4.5;
    for (int j = 0; j <= 9; ++j) {
        const double X = o - j;
        const double k = std::atan((b - b * std::cos(std::asin(X / b))) / 19.0);
        ExpectPoint(gen.m_Path[1 + j], X, 0, -2, k);
    }
    const double right = gen.m_Path[1].w;
    g->m_Hand = 1;
    ASSERT_TRUE(gen.Generate());
    EXPECT_DOUBLE_EQ(gen.m_Path[1].w, -right);

    // A cutter wider than the arc's radius: the turn stops at the arc's end.
    gen.m_ToolDiameter = 20;
    ASSERT_TRUE(gen.Generate());
    for (int i = 0; i < gen.m_Path.GetSize(); ++i) EXPECT_TRUE(std::isfinite(gen.m_Path[i].w));
}

TEST_F(ToothPathGenTest, HerringboneSweepsRunToMidFaceAndBack)
{
    auto g = Gear(f::kHerringbone, 1);
    g->m_HelixAngle = 0.2;
    StraightSpace(*g, 2.0);
    gen.m_pObject = g.get();
    gen.m_bShaped = true;
    gen.m_DepthPerPass = 1;
    ASSERT_TRUE(gen.Generate());
    const double o = Off(6.0, 2.0), e = o * std::tan(0.2) / 19.0;
    ASSERT_EQ(gen.m_Path.GetSize(), 1 + 2 * 3 + 1);
    ExpectPoint(gen.m_Path[0], o, 0, 5, e);
    ExpectPoint(gen.m_Path[1], o, 0, -1, e);
    ExpectPoint(gen.m_Path[2], 0, 0, -1, 0);
    ExpectPoint(gen.m_Path[3], -o, 0, -1, e);
    ExpectPoint(gen.m_Path[4], -o, 0, -2, e);
    ExpectPoint(gen.m_Path[6], o, 0, -2, e);
    ExpectPoint(gen.m_Path[7], o, 0, 5, e);
}

TEST_F(ToothPathGenTest, SprocketsTakeTheirCuttingDepthFromTheProfile)
{
    auto g = Gear(f::kSpur, 1);
    g->m_Type = 14;
    StraightSpace(*g, 3.0);
    gen.m_pObject = g.get();
    gen.m_bShaped = true;
    gen.Generate();
    EXPECT_DOUBLE_EQ(f::Addendum(*g), 1.5);
    EXPECT_DOUBLE_EQ(f::Dedendum(*g), 1.5);
    gen.m_bShaped = false;
    gen.m_bToothing = true;
    gen.Generate();
    EXPECT_DOUBLE_EQ(f::Addendum(*g), -1.5);
    EXPECT_DOUBLE_EQ(f::Dedendum(*g), -1.5);
}

}  // namespace
