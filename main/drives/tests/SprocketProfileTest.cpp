// Sprocket tooth spaces and outlines: the chain table, the pitch diameter in
// both units, the whole-degree turn of the outline, pointed teeth, and the
// diameters read back from the outline.
#include "main/drives/SprocketProfile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/mechanism/MechanismServices.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kDegree = 3.141592653589793 / 180.0;

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

GLPoint Turned(const GLPoint& p, double radians)
{
    return GLPoint(p.x * std::cos(radians) - p.y * std::sin(radians),
                   p.x * std::sin(radians) + p.y * std::cos(radians));
}

class SprocketProfileTest : public ::testing::Test {
protected:
    void SetUp() override { m_Metric = g_bMetric; }
    void TearDown() override { g_bMetric = m_Metric; }
    void Build(int chain, int teeth, bool pointed = false)
    {
        ASSERT_TRUE(sprocket.SetChain(chain, teeth));
        sprocket.m_bPointed = pointed;
        sprocket.BuildToothSpace();
    }
    CSprocketProfile sprocket;
    BYTE m_Metric = 0;
};

TEST_F(SprocketProfileTest, ChainTableRows)
{
    struct Row {
        int index;
        const char* text;
        int number;
        double pitch, roller;
    };
    const Row rows[] = {
        {0, "#25", 25, 0.25, 0.13},
        {2, "#40", 40, 0.5, 0.3125},
        {13, "#630", 630, 0.75, 0.46875},
        {14, "Bicy-wth-Derail", 1, 0.5, 0.3125},
        {15, "Bicy-no-Derail", 2, 0.5, 0.3125},
        {16, "British-41", 41, 0.2362, 0.1574},
        {17, "British-51", 51, 0.31459, 0.1968},
        {28, "British-481", 481, 3, 1.9},
        {29, "British-52", 52, 0.31459, 0.1968},
        {41, "British-53", 53, 0.31459, 0.1968},
        {52, "British-483", 483, 3, 1.9},
        {53, "British-08B2", 82, 0.5, 0.335},
    };
    for (const Row& r : rows) {
        const tessarin::ChainRow& c = tessarin::kChains[r.index];
        EXPECT_STREQ(c.text, r.text);
        EXPECT_EQ(c.number, r.number);
        EXPECT_EQ(c.pitch, r.pitch);
        EXPECT_EQ(c.roller, r.roller);
    }
    // The list texts follow the numbers: "#%d" up to row 13, "British-%d" from 16 to 52.
    for (int i = 0; i < tessarin::kChainCount; ++i) {
        const tessarin::ChainRow& c = tessarin::kChains[i];
        CString want;
        if (i <= 13) want.Format("#%d", c.number);
        if (i >= 16 && i <= 52) want.Format("British-%d", c.number);
        if (!want.IsEmpty()) {
            EXPECT_EQ(CString(c.text), want) << i;
        }
    }
}

TEST_F(SprocketProfileTest, PitchDiameterOfNumberFortyWithTwentyTeeth)
{
    for (BYTE metric : {BYTE(0), BYTE(1)}) {
        g_bMetric = metric;
        ASSERT_TRUE(sprocket.SetChain(2, 20));
        EXPECT_DOUBLE_EQ(sprocket.m_PitchDiameter, 0.5 / std::sin(kPi / 20));
        sprocket.BuildToothSpace();
        EXPECT_NEAR(sprocket.m_PitchDiameter, (metric ? 25.4 : 1.0) * 0.5 / std::sin(9 * kDegree),
                    1e-8);
    }
    EXPECT_FALSE(sprocket.SetChain(54, 20));
    EXPECT_FALSE(sprocket.SetChain(-1, 20));
    EXPECT_FALSE(sprocket.SetChain(2, 3));
    EXPECT_EQ(sprocket.m_Teeth, 20);
}

TEST_F(SprocketProfileTest, ToothSpaceIsSymmetricAndSeatsTheRoller)
{
    for (BYTE metric : {BYTE(0), BYTE(1)}) {
        g_bMetric = metric;
        const double s = metric ? 25.4 : 1.0;
        Build(2, 20);
        const CArray<GLPoint>& p = sprocket.m_Profile;
        const int n = p.GetSize();
        ASSERT_GT(n, 40);
        // From the middle of one tooth (negative y) to the middle of the next.
        EXPECT_LT(p[0].y, 0.0);
        EXPECT_NEAR(p[0].y, -p[n - 1].y, 1e-9);
        EXPECT_NEAR(p[0].x, p[n - 1].x, 1e-9);
        // The seat is the roller's circle enlarged a little, centred on the pitch circle.
        const double seat = (1.005 * 0.3125 + 0.003) / 2.0 * s;
        double deepest = 1e9;
        for (int i = 0; i < n; ++i) deepest = std::fmin(deepest, Radius(p[i]));
        EXPECT_NEAR(deepest, sprocket.m_PitchDiameter / 2.0 - seat, 1e-3 * s);
        // No point closer to the last kept one than the tolerance.
        const double tolerance = metric ? 0.01 : 0.005;
        for (int i = 1; i < n; ++i)
            EXPECT_GE(std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y), tolerance) << i;
        // The tooth stays within half a tooth's angle of the middle of the space.
        for (int i = 0; i < n; ++i)
            EXPECT_LE(std::fabs(std::atan2(p[i].y, p[i].x)), kPi / 20 + 1e-9) << i;
    }
}

TEST_F(SprocketProfileTest, OutlineTurnsFurtherByWholeDegrees)
{
    g_bMetric = 1;
    for (auto [teeth, degrees] : {std::pair{14, 12}, {7, 25}, {20, 9}, {200, 0}}) {
        SCOPED_TRACE(teeth);
        Build(2, teeth);
        CArray<GLPoint> space;
        space.Copy(sprocket.m_Profile);
        sprocket.BuildFullOutline();
        EXPECT_EQ(sprocket.m_Scratch.GetSize(), 0);
        const int u = space.GetSize();
        ASSERT_EQ(sprocket.m_Profile.GetSize(), teeth * u);
        for (int k : {0, 1, teeth - 1}) {
            const double a = (360.0 * k / teeth + degrees) * kDegree;
            for (int i = 0; i < u; i += 5) {
                const GLPoint want = Turned(space[i], a);
                EXPECT_NEAR(sprocket.m_Profile[k * u + i].x, want.x, 1e-9);
                EXPECT_NEAR(sprocket.m_Profile[k * u + i].y, want.y, 1e-9);
            }
        }
        // Diameters from the actual tooth space; the box before the further turn.
        double rmin = 1e9, rmax = 0;
        for (int i = 0; i < u; ++i) {
            rmin = std::fmin(rmin, Radius(space[i]));
            rmax = std::fmax(rmax, Radius(space[i]));
        }
        EXPECT_DOUBLE_EQ(sprocket.m_OutsideDiameter, 2 * rmax);
        EXPECT_DOUBLE_EQ(sprocket.m_RootDiameter, 2 * rmin);
        EXPECT_LE(sprocket.m_BoxMax.x, rmax + 1e-9);
        EXPECT_NEAR(sprocket.m_BoxMax.x, space[0].x, 1e-9);  // tooth k = 0 unturned
        EXPECT_EQ(sprocket.m_BoxMax.z, 1.0);
    }
}

TEST_F(SprocketProfileTest, PointedTeethOnlyMoveTheToppingCurvesLimit)
{
    g_bMetric = 0;
    for (int teeth : {9, 20, 40}) {
        Build(4, teeth, false);
        CArray<GLPoint> plain;
        plain.Copy(sprocket.m_Profile);
        const double plainOd = sprocket.m_OutsideDiameter;
        Build(4, teeth, true);
        EXPECT_NE(sprocket.m_OutsideDiameter, plainOd);
        const CArray<GLPoint>& shorter =
            plain.GetSize() <= sprocket.m_Profile.GetSize() ? plain : sprocket.m_Profile;
        const CArray<GLPoint>& longer =
            plain.GetSize() <= sprocket.m_Profile.GetSize() ? sprocket.m_Profile : plain;
        // Every point of the shorter space lies on the longer: the two share the
        // seating, working and straight parts and the start of the topping curve.
        const int extra = longer.GetSize() - shorter.GetSize();
        ASSERT_EQ(extra % 2, 0);
        for (int i = 0; i < shorter.GetSize(); ++i) {
            EXPECT_NEAR(shorter[i].x, longer[i + extra / 2].x, 1e-12) << i;
            EXPECT_NEAR(shorter[i].y, longer[i + extra / 2].y, 1e-12) << i;
        }
    }
}

TEST_F(SprocketProfileTest, SimplexDuplexAndTriplexShareOneToothForm)
{
    g_bMetric = 1;
    Build(17, 15);
    CArray<GLPoint> simplex;
    simplex.Copy(sprocket.m_Profile);
    for (int row : {29, 41}) {
        Build(row, 15);
        ASSERT_EQ(sprocket.m_Profile.GetSize(), simplex.GetSize());
        for (int i = 0; i < simplex.GetSize(); ++i) {
            EXPECT_EQ(sprocket.m_Profile[i].x, simplex[i].x);
            EXPECT_EQ(sprocket.m_Profile[i].y, simplex[i].y);
        }
    }
}

}  // namespace
