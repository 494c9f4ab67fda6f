// Pulley tooth spaces and outlines: the diameters of every belt type in both
// units, the four tooth-space families, and the outline repeated round the pulley.
#include "main/drives/BeltProfile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/mechanism/MechanismServices.h"
#include "main/view/ChordTolerance.h"

namespace {

// The tests call SetBelt(), which fixes the diameters, then BuildToothSpace(), which fills
// m_Groove with the space to be cut and m_Unit with the piece that is repeated, and in two cases
// BuildFullOutline(), which replaces m_Unit by the whole pulley. That order matters, since each
// step works on what the one before left in the object. The results also depend on the globals
// g_bMetric and g_ChordTolerance, which the fixture saves and restores around each test. Expected
// values are worked out here from millimetre or inch figures and scaled to the unit in force.
constexpr double kPi = 3.1415926538;

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

class BeltProfileTest : public ::testing::Test {
protected:
    // Tests here change both globals, so they are saved first. Millimetres are the starting unit
    // unless a test sets another.
    void SetUp() override
    {
        m_Metric = g_bMetric;
        m_Tolerance = g_ChordTolerance;
        g_bMetric = 1;
    }
    void TearDown() override
    {
        g_bMetric = m_Metric;
        g_ChordTolerance = m_Tolerance;
    }
    void Build(int type, int teeth)
    {
        // ASSERT_TRUE returns from the enclosing function, so this helper has to return void.
        ASSERT_TRUE(belt.SetBelt(type, teeth));
        belt.BuildToothSpace();
    }
    CBeltProfile belt;
    BYTE m_Metric = 0;
    double m_Tolerance = 0.0;
};

TEST_F(BeltProfileTest, DiametersOfEveryTypeInBothUnits)
{
    struct Row {
        const char* name;
        double pitch, offset, depth, reduction;
    };
    const Row rows[tessarin::kBeltTypeCount] = {
        {"T2.5SE", 2.5, 0.6, 0.75, 0},   {"T2.5N", 2.5, 0.6, 1, 0},
        {"T5SE", 5, 1, 1.25, 0},         {"T5N", 5, 1, 1.95, 0},
        {"T10SE", 10, 2, 2.6, 0},        {"T10N", 10, 2, 3.4, 0},
        {"T20SE", 20, 3, 5.2, 0},        {"T20N", 20, 3, 6, 0},
        {"MXL", 2.032, 0.508, 0.69, 0},  {"XXL", 3.175, 0.508, 0.84, 0},
        {"XL", 5.08, 0.508, 1.65, 0},    {"L", 9.525, 0.762, 2.67, 0},
        {"H", 12.7, 1.3716, 3.05, 0},    {"XH", 22.225, 2.794, 7.14, 0},
        {"XXH", 31.75, 3.048, 10.31, 0}, {"GT2-5", 5, 0, 1.15, 1.143},
        {"GT2-8", 8, 0, 1.15, 1.3716},   {"HTD3mm", 3, 0.762, 1.28, 0},
        {"HTD5mm", 5, 1.143, 2.16, 0},   {"HTD8mm", 8, 1.397, 3.54, 0},
        {"HTD14mm", 14, 3, 6.2, 0},      {"GT2-2mm", 2, 0.508, 2, 0},
        {"GT2-3mm", 3, 0.762, 3, 0},
    };
    for (BYTE metric : {BYTE(1), BYTE(0)}) {
        g_bMetric = metric;
        // The rows are in millimetres, so inch results are the same figures divided by 25.4.
        // kBeltPitch is compared unscaled because it stays in millimetres in both units.
        const double s = metric ? 1.0 : 25.4;
        for (int t = 0; t < tessarin::kBeltTypeCount; ++t) {
            SCOPED_TRACE(rows[t].name);
            EXPECT_EQ(tessarin::BeltTypeNames()[t], CString(rows[t].name));
            EXPECT_DOUBLE_EQ(tessarin::kBeltPitch[t], rows[t].pitch);
            ASSERT_TRUE(belt.SetBelt(t, 37));
            // The shortened kPi matters: it is about 2e-10 off the true value, which moves a
            // diameter of 59 by some 4e-9, far more than the 1e-12 allowed. For T5N, 37 * 5 / kPi
            // = 58.887; less the offset 1 the outside is 57.887, and less twice 1.95 the root is
            // 53.987.
            const double pd = 37 * rows[t].pitch / kPi - rows[t].reduction;
            EXPECT_NEAR(belt.m_PitchDiameter, pd / s, 1e-12);
            EXPECT_NEAR(belt.m_OutsideDiameter, (pd - rows[t].offset) / s, 1e-12);
            EXPECT_NEAR(belt.m_RootDiameter, (pd - rows[t].offset - 2 * rows[t].depth) / s, 1e-12);
            EXPECT_NEAR(belt.m_Depth, rows[t].depth / s, 1e-15);
        }
    }
    // XL's fillets and bottom width in inches; the flank angle stays in degrees.
    ASSERT_TRUE(belt.SetBelt(10, 10));
    // The loop above ended with g_bMetric at 0, which is why these widths are in inches.
    EXPECT_DOUBLE_EQ(belt.m_BottomWidth, 1.29 / 25.4);
    EXPECT_DOUBLE_EQ(belt.m_TopFillet, 0.61 / 25.4);
    EXPECT_DOUBLE_EQ(belt.m_FlankAngle, 25.0);
}

TEST_F(BeltProfileTest, TypesOutsideTheTableAndTooFewTeethAreRefused)
{
    ASSERT_TRUE(belt.SetBelt(10, 10));
    const double pd = belt.m_PitchDiameter;
    // 23 is the first index past the table and 3 teeth are one short of the minimum. A refusal
    // must leave the earlier belt as it was.
    for (auto [type, teeth] : {std::pair{-1, 10}, {23, 10}, {10, 3}, {10, 0}}) {
        EXPECT_FALSE(belt.SetBelt(type, teeth));
        EXPECT_EQ(belt.m_BeltType, 10);
        EXPECT_EQ(belt.m_Teeth, 10);
        EXPECT_EQ(belt.m_PitchDiameter, pd);
    }
}

TEST_F(BeltProfileTest, TrapezoidSpaceIsFourFilletsOfTwentyPointsRunningAcrossTheGroove)
{
    for (BYTE metric : {BYTE(1), BYTE(0)}) {
        g_bMetric = metric;
        for (int type : {0, 5, 8, 10, 12, 14}) {
            SCOPED_TRACE(type);
            Build(type, 30);
            ASSERT_EQ(belt.m_Groove.GetSize(), 80);
            ASSERT_EQ(belt.m_Unit.GetSize(), 80);
            // The top land: the flank's top end, a depth above the groove bottom's ends.
            const double rr = belt.m_RootDiameter / 2.0;
            // The groove bottom is a chord of the root circle. Half its width over the root radius
            // gives the half angle, whose cosine gives the x of the chord's ends; the depth is
            // added to that.
            const double top =
                rr * std::cos(std::asin(belt.m_BottomWidth / 2.0 / rr)) + belt.m_Depth;
            for (int i = 0; i < 80; ++i) {
                const GLPoint& p = belt.m_Groove[i];
                EXPECT_EQ(p.x, belt.m_Unit[i].x);
                if (i > 0) {
                    // y rises strictly, so the points cross the groove without doubling back or
                    // repeating.
                    EXPECT_GT(p.y, belt.m_Groove[i - 1].y) << i;
                }
                // Inside the top land, and no deeper than the groove bottom's chord.
                EXPECT_LE(p.x, top + 1e-9) << i;
                // The middle of a chord lies inside its circle. The bound allows for a half angle
                // of up to 0.2 radians, about 2 percent of the root radius.
                EXPECT_GE(Radius(p), belt.m_RootDiameter / 2.0 * std::cos(0.2)) << i;
                EXPECT_EQ(p.z, 0.0);
                EXPECT_EQ(p.w, 0.0);
            }
            // The groove is symmetric to within one fillet step.
            EXPECT_NEAR(belt.m_Groove[0].y, -belt.m_Groove[79].y, 0.1 * belt.m_TopFillet);
            EXPECT_NEAR(belt.m_Groove[0].x, top, 1e-9);
        }
    }
}

TEST_F(BeltProfileTest, HtdUnitHasSixtyFourPointsWhateverTheSize)
{
    for (BYTE metric : {BYTE(1), BYTE(0)}) {
        g_bMetric = metric;
        for (int type = 17; type <= 20; ++type) {
            // 4 is the fewest teeth that SetBelt() accepts, so the fixed count is checked at the
            // low end too.
            for (int teeth : {4, 25, 200}) {
                Build(type, teeth);
                ASSERT_EQ(belt.m_Unit.GetSize(), 64);
                ASSERT_EQ(belt.m_Groove.GetSize(), 64);
                const double ro = belt.m_OutsideDiameter / 2.0;
                // From the outside circle at -e round the groove, whose bottom
                // is e below the outside circle.
                EXPECT_NEAR(belt.m_Unit[0].x, ro, 1e-12);
                EXPECT_NEAR(belt.m_Unit[0].y, -belt.m_Depth, 1e-12);
                double deepest = ro;
                for (int i = 0; i < 64; ++i) deepest = std::fmin(deepest, belt.m_Unit[i].x);
                // The points are samples of the arc and may miss its lowest place, hence a margin
                // of a thousandth of the depth.
                EXPECT_NEAR(deepest, ro - belt.m_Depth, 1e-3 * belt.m_Depth);
                // The unit starts at exactly minus the depth, but its last point is only required
                // to come within a tenth of plus the depth.
                EXPECT_GT(belt.m_Unit[63].y, 0.9 * belt.m_Depth);
            }
        }
    }
}

TEST_F(BeltProfileTest, Gt2ArcsFollowTheChordToleranceAndMirrorIntoTheGroove)
{
    struct Case {
        int type;
        BYTE metric;
        double tolerance;
        // The two tolerances push n to its limits: 1e-9 asks for more than 50 steps and gives 49
        // points, 10 asks for fewer than 10 and gives 9.
        int perArc;  // n clamped to 10 .. 50 gives n - 1 inner points
    };
    const Case cases[] = {
        {15, 1, 1e-9, 49}, {16, 1, 1e-9, 49}, {15, 1, 10.0, 9}, {16, 0, 10.0, 9}, {15, 0, 1e-9, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.metric);
        g_bMetric = c.metric;
        g_ChordTolerance = c.tolerance;
        Build(c.type, 20);
        // This scale runs the other way from the tests above: the tooth depths below are in inches
        // and are multiplied by 25.4 for millimetres.
        const double s = c.metric ? 25.4 : 1.0;
        const double pd = (20 * (c.type == 15 ? 5 : 8) / kPi - (c.type == 15 ? 1.143 : 1.3716)) /
                          (c.metric ? 1.0 : 25.4);
        EXPECT_NEAR(belt.m_PitchDiameter, pd, 1e-12);
        EXPECT_NEAR(belt.m_OutsideDiameter, pd, 1e-12);
        // Building the space moves the root circle of these two types. After SetBelt() alone type
        // 15 is 1.15 mm deep; here it is 0.0758 * 25.4 = 1.925 mm.
        EXPECT_NEAR(belt.m_RootDiameter, pd - 2 * s * (c.type == 15 ? 0.0758 : 0.13002), 1e-12);

        // Half a groove is seven arcs. With 49 points each m is 343, so the groove has 686 points
        // and the unit 684.
        const int m = c.perArc * 7;
        ASSERT_EQ(belt.m_Groove.GetSize(), 2 * m);
        ASSERT_EQ(belt.m_Unit.GetSize(), 2 * m - 2);
        for (int i = 0; i < m; ++i) {
            const GLPoint& p = belt.m_Unit[i];
            // The groove is the first half of the unit mirrored in y and in reverse order,
            // followed by that half itself. Read from index m - 1 downwards, the mirrored part
            // pairs up with the unit from its start.
            const GLPoint& q = belt.m_Groove[m - 1 - i];
            EXPECT_EQ(belt.m_Groove[m + i].x, p.x);
            EXPECT_NEAR(q.x, p.x, 1e-9);
            EXPECT_NEAR(q.y, -p.y, 1e-9);
            // Between the groove bottom and the outside circle.
            EXPECT_GE(Radius(p), belt.m_RootDiameter / 2.0 - 1e-9);
            EXPECT_LE(p.x, belt.m_OutsideDiameter / 2.0 + 0.01 * s);
        }
        // The far half of the tooth mirrors the near one about the top point.
        const GLPoint& top = belt.m_Unit[m - 1];
        const double tTop = std::atan2(top.y, top.x);
        // The mirror line runs from the centre through the top point, so radii match and angles
        // are equally far from tTop. The far half leaves out the top point and the mirror image of
        // point 0, which is why the unit has 2 * m - 2 points.
        for (int i = 1; i <= m - 2; ++i) {
            const GLPoint& near = belt.m_Unit[m - 1 - i];
            const GLPoint& far = belt.m_Unit[m - 1 + i];
            EXPECT_NEAR(Radius(far), Radius(near), 1e-9);
            EXPECT_NEAR(std::atan2(far.y, far.x) - tTop, tTop - std::atan2(near.y, near.x), 1e-9);
        }
    }
}

TEST_F(BeltProfileTest, PointTablesSitBelowTheOutsideCircle)
{
    struct Case {
        int type;
        int count;
        double first[2], middle[2];
    };
    const Case cases[] = {{21, 21, {0, -0.747183}, {0.76447, 0}},
                          {22, 25, {0, -1.155171}, {1.168577, 0}}};
    for (BYTE metric : {BYTE(1), BYTE(0)}) {
        g_bMetric = metric;
        const double s = metric ? 1.0 : 25.4;
        for (const Case& c : cases) {
            Build(c.type, 40);
            ASSERT_EQ(belt.m_Groove.GetSize(), c.count);
            ASSERT_EQ(belt.m_Unit.GetSize(), c.count);
            const double ro = belt.m_OutsideDiameter / 2.0;
            // The table's first number is a depth below the outside circle and is taken from ro;
            // the second is y, measured from the middle of the groove. Both are in millimetres.
            EXPECT_DOUBLE_EQ(belt.m_Groove[0].x, ro - c.first[0] / s);
            EXPECT_DOUBLE_EQ(belt.m_Groove[0].y, c.first[1] / s);
            EXPECT_DOUBLE_EQ(belt.m_Groove[c.count / 2].x, ro - c.middle[0] / s);
            EXPECT_DOUBLE_EQ(belt.m_Groove[c.count / 2].y, 0.0);
        }
    }
    // The halves of the 2 mm table differ a little, as the belt maker's data does.
    g_bMetric = 1;
    Build(21, 40);
    EXPECT_DOUBLE_EQ(belt.m_Groove[15].y, 0.504797);
    // In a table of 21 points the middle is index 10, so 5 is the counterpart of 15. Building one
    // half by mirroring the other would lose the difference of 0.000148.
    EXPECT_DOUBLE_EQ(belt.m_Groove[5].y, -0.504649);
}

TEST_F(BeltProfileTest, FullOutlineRepeatsTheCleanedUnitRoundThePulley)
{
    for (auto [type, teeth] : {std::pair{10, 10}, {15, 20}, {18, 7}, {22, 60}}) {
        SCOPED_TRACE(type);
        Build(type, teeth);
        CArray<GLPoint> unit;
        // Copied first because BuildFullOutline() overwrites m_Unit with the result.
        unit.Copy(belt.m_Unit);
        belt.BuildFullOutline();
        EXPECT_EQ(belt.m_Scratch.GetSize(), 0);
        // The exact product also shows that the clean-up drops no point from these units.
        ASSERT_EQ(belt.m_Unit.GetSize(), teeth * unit.GetSize());
        const int u = unit.GetSize();
        // These starting values are enough because the outline goes round the axis and reaches
        // beyond 1 below and -1 above.
        double minX = 1, minY = 1, maxX = -1, maxY = -1;
        for (int k = 0; k < teeth; ++k) {
            // The rotation is checked against full-precision pi and not kPi, tooth k being turned
            // by k / teeth of a full turn.
            const double a = 2 * 3.141592653589793 * k / teeth;
            for (int i = 0; i < u; i += 7) {
                const GLPoint& p = belt.m_Unit[k * u + i];
                EXPECT_NEAR(p.x, unit[i].x * std::cos(a) - unit[i].y * std::sin(a), 1e-9);
                EXPECT_NEAR(p.y, unit[i].x * std::sin(a) + unit[i].y * std::cos(a), 1e-9);
            }
        }
        for (int i = 0; i < belt.m_Unit.GetSize(); ++i) {
            minX = std::fmin(minX, belt.m_Unit[i].x);
            minY = std::fmin(minY, belt.m_Unit[i].y);
            maxX = std::fmax(maxX, belt.m_Unit[i].x);
            maxY = std::fmax(maxY, belt.m_Unit[i].y);
        }
        EXPECT_EQ(belt.m_BoxMin.x, minX);
        EXPECT_EQ(belt.m_BoxMin.y, minY);
        EXPECT_EQ(belt.m_BoxMax.x, maxX);
        EXPECT_EQ(belt.m_BoxMax.y, maxY);
        EXPECT_EQ(belt.m_BoxMin.z, 0.0);
        // The outline itself is flat; the box is given a height of 1 in z.
        EXPECT_EQ(belt.m_BoxMax.z, 1.0);
    }
}

TEST_F(BeltProfileTest, NearDuplicatePointsLeaveTheOutline)
{
    Build(10, 4);
    // Build() is needed only for the 4 teeth; its unit is replaced by hand-made points.
    belt.m_Unit.RemoveAll();
    for (GLPoint p : {GLPoint(5, 0), GLPoint(5 + 5e-7, 0), GLPoint(5, 1), GLPoint(5, 1 + 2e-6),
                      GLPoint(5, 1 + 2.5e-6)})
        belt.m_Unit.Add(p);
    belt.BuildFullOutline();
    // (5, 0), (5, 1), (5, 1 + 2e-6) survive: each is measured from the last kept point.
    ASSERT_EQ(belt.m_Unit.GetSize(), 4 * 3);
    // 1 + 2.5e-6 is 2.5e-6 away from (5, 1) but only 5e-7 from the point kept last, so it goes.
    EXPECT_DOUBLE_EQ(belt.m_Unit[2].y, 1 + 2e-6);
    // A quarter turn for the second unit.
    EXPECT_NEAR(belt.m_Unit[3].x, 0.0, 1e-12);
    // Three points remain per unit, so index 3 is (5, 0) turned by 90 degrees.
    EXPECT_NEAR(belt.m_Unit[3].y, 5.0, 1e-12);
}

}  // namespace
