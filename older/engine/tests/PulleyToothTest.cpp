// Timing-pulley grooves and roller-chain sprocket spaces.
#include <gtest/gtest.h>

#include <cmath>

#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/PulleyTooth.h"
#include "older/engine/ToothSystem.h"
#include "older/engine/tests/OutlineCheck.h"
#include "older/engine/tests/ToothFormCheck.h"

namespace {

constexpr double kPi = 3.1415926538;

// One groove of the row, as the pulley builder leaves it.
void OneGroove(GearProfile& p, int row, double teeth, bool metric)
{
    // The two calls are made directly, not through BuildGearProfile, so m_outline holds one groove
    // and not a whole pulley. The fields go in first and the setup for the row runs before the
    // builder, which gets nothing but the profile.
    p.m_teeth = teeth;
    p.m_metric = metric;
    p.m_family = 1;
    SetupPulleyToothSystem(p, row);
    BuildPulleyTooth(p);
}

// Pairs point i with point n - 1 - i; with an odd count the middle point meets itself and so must
// lie on X. An empty outline passes without a comparison, so callers check the count first. A
// failed ASSERT leaves this helper but not the test that called it.
void ExpectSymmetricAboutX(const CArray<GLPoint>& o, double tol)
{
    const int n = o.GetSize();
    for (int i = 0; i < n; ++i) {
        const GLPoint& a = o[i];
        const GLPoint& b = o[n - 1 - i];
        ASSERT_NEAR(a.x, b.x, tol) << i;
        ASSERT_NEAR(a.y, -b.y, tol) << i;
    }
}

// The centre of the circle through three points.
GLPoint Circumcentre(const GLPoint& a, const GLPoint& b, const GLPoint& c)
{
    // d is four times the triangle's signed area, so the three points must not lie on one line.
    // For (1, 0), (0, 1), (-1, 0) d is 4, the three squares are 1, and both numerators cancel to
    // give the origin.
    const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    return GLPoint((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                   (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d);
}

}  // namespace

TEST(PulleyTooth, FilletCornerOnARightAndAnObtuseCorner)
{
    const double r = 2.0;
    // Shadows the file's constant, which is off by about 2.1e-10 and would break the 1e-12
    // comparisons of the angles.
    const double kPi = std::acos(-1.0);
    struct Case {
        const char* name;
        GLPoint b2;
        // tangent2 is where the arc ends on the second line. start is the angle from the centre to
        // the first tangent point, and sweep is signed, positive for a left turn.
        GLPoint centre, tangent2;
        double start, sweep;
    };
    // At the 120-degree corner the tangent points lie r * tan(30 degrees) = r / s3 = 1.155 from
    // the corner, so the centre is (-1.155, 2). The arc goes from -90 to -30 degrees and ends at
    // (-1.155 + 1.732, 2 - 1) = (0.577, 1).
    const double s3 = std::sqrt(3.0);
    const Case cases[] = {
        // A left turn by a right angle, and its mirror turning right.
        {"left", {0, 10}, {-r, r}, {0, r}, -kPi / 2, kPi / 2},
        {"right", {0, -10}, {-r, -r}, {0, -r}, kPi / 2, -kPi / 2},
        // A 120-degree corner: the path turns by 60 degrees.
        {"obtuse", {5, 5 * s3}, {-r / s3, r}, {r / s3 * 0.5, r / s3 * s3 / 2}, -kPi / 2, kPi / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two points give each line, so the corner is passed twice: as the end of the first and
        // the start of the second.
        const tessarina::FilletArc arc =
            FilletCorner(GLPoint(-10, 0), GLPoint(0, 0), GLPoint(0, 0), c.b2, r);
        EXPECT_NEAR(arc.centre.x, c.centre.x, 1e-12);
        EXPECT_NEAR(arc.centre.y, c.centre.y, 1e-12);
        EXPECT_NEAR(arc.startAngle, c.start, 1e-12);
        EXPECT_NEAR(arc.sweep, c.sweep, 1e-12);
        // The first tangent point lies on the first line, the second on the second.
        EXPECT_NEAR(arc.centre.y + r * std::sin(arc.startAngle), 0.0, 1e-12);
        const double end = arc.startAngle + arc.sweep;
        EXPECT_NEAR(arc.centre.x + r * std::cos(end), c.tangent2.x, 1e-12);
        EXPECT_NEAR(arc.centre.y + r * std::sin(end), c.tangent2.y, 1e-12);
    }
}

TEST(PulleyTooth, TrapezoidGroovesHaveFourFilletedCorners)
{
    HeldTolerance tol(1e-6);
    for (int row = 0; row <= 14; ++row) {
        for (bool metric : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << tessarina::kBeltTable[row].label << " metric " << metric);
            GearProfile p;
            OneGroove(p, row, 24, metric);
            const CArray<GLPoint>& o = p.m_outline;
            // Four arcs of 20 points each: every corner turns by far more
            // than 20 thousandths of a radian.
            ASSERT_EQ(o.GetSize(), 80);
            EXPECT_EQ(p.m_spaceOutline.GetSize(), 80);
            // The radii in the order of the arcs along the outline: edge, bottom, bottom, edge.
            const double radii[4] = {p.m_tipCornerRadius, p.m_rootCornerRadius,
                                     p.m_rootCornerRadius, p.m_tipCornerRadius};
            GLPoint centres[4];
            for (int k = 0; k < 4; ++k) {
                // The circle is recovered from the first, tenth and last points of the arc, spread
                // out to fix it well. The loop then holds the points between to the same circle.
                const GLPoint c = Circumcentre(o[20 * k], o[20 * k + 9], o[20 * k + 19]);
                centres[k] = c;
                for (int i = 20 * k; i < 20 * k + 20; ++i)
                    ASSERT_NEAR(o[i].Distance2D(c), radii[k], 1e-9 * (1 + radii[k])) << i;
            }
            // The corners lie symmetric about X.
            for (int k = 0; k < 2; ++k) {
                EXPECT_NEAR(centres[k].x, centres[3 - k].x, 1e-9);
                EXPECT_NEAR(centres[k].y, -centres[3 - k].y, 1e-9);
            }
            // Edge, bottom, edge: the groove runs round the gear the one way.
            for (int i = 1; i < 80; ++i)
                ASSERT_GT(std::atan2(o[i].y, o[i].x), std::atan2(o[i - 1].y, o[i - 1].x)) << i;
            // The edge fillets start on the lands' tangents, just outside
            // the outside circle.
            const double ro = p.m_outsideDiameter / 2;
            // A point t along a tangent lies about t * t / (2 * ro) outside the circle, so this
            // allowance covers fillets that start up to about 1.4 corner radii along it. With a
            // corner radius of 1 and ro of 20 it is 0.05.
            const double over = p.m_tipCornerRadius * p.m_tipCornerRadius / ro;
            // The bottom fillets end on the bottom's chord.
            const double rr = p.m_rootDiameter / 2;
            // m_basicThickness is taken as the width of the bottom, a chord of the root circle,
            // whose midpoint lies nearer the centre than rr. For rr = 20 and a width of 6 it is at
            // sqrt(400 - 9) = 19.77, so rr itself would be too strict a limit.
            const double chord = std::sqrt(rr * rr - p.m_basicThickness * p.m_basicThickness / 4);
            for (int i = 0; i < 80; ++i) {
                ASSERT_GE(Radius(o[i]), chord - 1e-9);
                ASSERT_LE(Radius(o[i]), ro + over);
            }
        }
    }
}

TEST(PulleyTooth, CurvedGroovesFromTheirTables)
{
    // Typed from the two shape tables: x, y of each point, x, y of the
    // centre, clockwise; inches.
    const double t15[8][5] = {
        {0.09547, -0.00578, -0.00060, -0.79200, 0}, {0.08672, -0.00476, 0.08434, -0.03740, 0},
        {0.07766, -0.00552, 0.08374, -0.02914, 0},  {0.06480, -0.01378, 0.09769, -0.03811, 0},
        {0.06053, -0.02098, 0.26282, -0.11087, 0},  {0.05445, -0.03615, 0.00148, -0.01879, 1},
        {0.04553, -0.05295, 0.00000, -0.01904, 1},  {0.00000, -0.07580, 0, 0, 0},
    };
    const double t16[11][5] = {
        {0.15325, -0.00927, 0.00002, -1.27141, 0},
        {0.14358, -0.00813, 0.13949, -0.04420, 0},
        {0.12793, -0.00979, 0.14016, -0.04468, 0},
        {0.11740, -0.01554, 0.13828, -0.04235, 0},
        {0.10897, -0.02517, 0.16955, -0.05812, 1},
        {0.10794, -0.02713, 0.15333, -0.05038, 1},
        {0.10473, -0.03492, -0.06933, 0.00061, 1},
        {0.08506, -0.08727, -0.06712, -0.00057, 1},
        {0.07427, -0.10394, 0.04545, -0.08224, 1},
        {0.06424, -0.11303, 0.00000, -0.00005, 1},
        {0.00000, -0.13002, 0, 0, 0},
    };
    // The comparison is exact, so the engine's tables must hold these very decimals, in inches and
    // unscaled.
    auto same = [](const tessarina::GrooveSegment* g, const double(*t)[5], int rows, int segments) {
        for (int i = 0; i < rows; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(g[i].startX, t[i][0]);
            EXPECT_EQ(g[i].startY, t[i][1]);
            if (i == segments) continue;
            EXPECT_EQ(g[i].centreX, t[i][2]);
            EXPECT_EQ(g[i].centreY, t[i][3]);
            EXPECT_EQ(g[i].clockwise, t[i][4] != 0);
        }
    };
    same(tessarina::kGroove15, t15, 8, tessarina::kGroove15Segments);
    same(tessarina::kGroove16, t16, 11, tessarina::kGroove16Segments);

    HeldTolerance tol(0.001);
    struct Case {
        int row;
        bool metric;
        double depth;  // inches
    };
    for (const Case& c : {Case{15, false, 0.0758}, Case{15, true, 0.0758}, Case{16, true, 0.13002},
                          Case{16, false, 0.13002}}) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " metric " << c.metric);
        // The tables stay in inches and are scaled for a metric profile: row 15 then has a root
        // diameter 2 * 0.0758 * 25.4 = 3.85 mm below the pitch diameter.
        const double s = c.metric ? 25.4 : 1.0;
        GearProfile p;
        OneGroove(p, c.row, 30, c.metric);
        EXPECT_NEAR(p.m_rootDiameter, p.m_pitchDiameter - 2 * c.depth * s, 1e-12);
        const CArray<GLPoint>& o = p.m_outline;
        const int n = o.GetSize();
        // An odd count lets the two halves share the bottom point, which then sits at index n / 2.
        ASSERT_EQ(n % 2, 1);
        // The groove bottom on +X at the root, then symmetric halves.
        EXPECT_NEAR(o[n / 2].x, p.m_rootDiameter / 2, 1e-9);
        EXPECT_NEAR(o[n / 2].y, 0.0, 1e-12);
        ExpectSymmetricAboutX(o, 1e-12);
        // One continuous groove from edge to edge: every step short, across
        // the groove one way, and nothing below the root.
        const double widest = (c.row == 16 ? 0.07 : 0.02) * s;
        for (int i = 1; i < n; ++i) {
            ASSERT_LT(o[i].Distance2D(o[i - 1]), widest) << i;
            ASSERT_GT(o[i].y, o[i - 1].y) << i;
            ASSERT_GE(Radius(o[i]), p.m_rootDiameter / 2 - 1e-9) << i;
        }
        // Every used segment's end points are on the groove.
        const tessarina::GrooveSegment* g =
            c.row == 15 ? tessarina::kGroove15 : tessarina::kGroove16;
        const int count = c.row == 15 ? 8 : 11;
        for (int i = 0; i < count; ++i) {
            // The table's x runs across the groove and becomes the outline's y. Its negative y is
            // a depth below the pitch circle, so it is added to the pitch radius.
            const GLPoint q(p.m_pitchDiameter / 2 + g[i].startY * s, g[i].startX * s);
            const bool skipped = c.row == 16 && (i == 5 || i == 6);
            if (skipped) {
                // A left-out point must be more than 0.001 inch off the groove, twice what a used
                // point is allowed, so one cannot pass for the other.
                EXPECT_GT(NearestPoint(o, q), 0.001 * s) << i;
            } else {
                EXPECT_LT(NearestPoint(o, q), 0.0005 * s) << i;
            }
        }
    }
}

TEST(PulleyTooth, HtdGrooveIsRoundAndTangentToTheOutsideCircle)
{
    HeldTolerance tol(0.001);
    for (int row = 17; row <= 20; ++row) {
        SCOPED_TRACE(tessarina::kBeltTable[row].label);
        GearProfile p;
        OneGroove(p, row, 22, true);
        const CArray<GLPoint>& o = p.m_outline;
        const int n = o.GetSize();
        ASSERT_GE(n, 9);
        EXPECT_NEAR(o[n / 2].x, p.m_rootDiameter / 2, 1e-12);
        EXPECT_NEAR(p.m_outsideDiameter - p.m_rootDiameter,
                    2 * tessarina::kBeltTable[row].grooveDepth, 1e-12);
        ExpectSymmetricAboutX(o, 1e-12);
        EXPECT_NEAR(Radius(o[0]), p.m_outsideDiameter / 2, 1e-9);
        // No corner: the direction turns by little more than a step anywhere.
        for (int i = 1; i + 1 < n; ++i) {
            // a and b are the directions of the steps into and out of point i. They wrap at pi:
            // 3.1 and -3.1 differ by 6.2, which the test below turns into the true 0.083.
            const double a = std::atan2(o[i].y - o[i - 1].y, o[i].x - o[i - 1].x);
            const double b = std::atan2(o[i + 1].y - o[i].y, o[i + 1].x - o[i].x);
            double turn = std::fabs(b - a);
            if (turn > kPi) turn = 2 * kPi - turn;
            ASSERT_LT(turn, 0.21) << i;
            ASSERT_LE(Radius(o[i]), p.m_outsideDiameter / 2 + 1e-9);
        }
    }
}

TEST(PulleyTooth, WholePulleysAreClosedWithTheirGrooves)
{
    HeldTolerance tol(0.01);
    // The rows take in the three groove shapes tested above: 0, 3, 8 and 14 trapezoids, 15 and 16
    // curved, 17 and 20 round.
    for (int row : {0, 3, 8, 14, 15, 16, 17, 20}) {
        SCOPED_TRACE(tessarina::kBeltTable[row].label);
        GearProfile p;
        p.m_family = 1;
        p.m_tableIndex = row;
        // The pitch value is not looked at for a pulley.
        BuildGearProfile(true, &p, false, 0.0, 20, 20);
        EXPECT_TRUE(PassesContourCheck(p.m_outline));
        // A circle halfway down the grooves gives one outward crossing per tooth, so a missing or
        // doubled groove changes the count.
        const double mid = (p.m_rootDiameter / 2 + p.m_outsideDiameter / 2) / 2;
        EXPECT_EQ(CrossingsOutward(p.m_outline, mid), 20);
    }
}

TEST(PulleyTooth, SprocketsOfTheStandardForm)
{
    HeldTolerance tol(0.0001, false);
    struct Case {
        int row;  // chain
        int teeth;
        // Inches, from the standard's formulas; the bottom is the pitch
        // diameter less the seating curve's diameter.
        double pitchDiameter, outsideDiameter, bottomDiameter;
    };
    // The bottom lies slightly more than a roller diameter below the pitch diameter: for #40,
    // 3.196 - 2.879 = 0.317 against a roller of 0.3125. The figures are rounded to three decimals,
    // so the checks allow 0.0015.
    const Case cases[] = {
        {2, 20, 3.196, 3.457, 2.879},  // #40
        {0, 12, 0.966, 1.083, 0.832},  // #25
        {4, 30, 5.979, 6.322, 5.574},  // #50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " teeth " << c.teeth);
        GearProfile p;
        p.m_family = 2;
        p.m_tableIndex = c.row;
        BuildGearProfile(false, &p, false, 1.0, c.teeth, 20);
        const tessarina::ChainRow& chain = tessarina::kChainTable[c.row];
        EXPECT_NEAR(p.m_pitchDiameter, c.pitchDiameter, 0.0015);
        EXPECT_NEAR(p.m_outsideDiameter, c.outsideDiameter, 0.0015);
        // For a sprocket m_pressureAngle carries the roller diameter, not an angle, so its meaning
        // depends on the family.
        EXPECT_DOUBLE_EQ(p.m_pressureAngle, chain.rollerDiameter);
        EXPECT_DOUBLE_EQ(p.m_thickness, chain.sprocketThickness);
        EXPECT_DOUBLE_EQ(p.m_dedendum, chain.rollerDiameter / 2);
        // This is below the real bottom of the seat: for #40 it is 3.196 - 1.5 * 0.3125 = 2.727,
        // while the outline reaches down to 2.879. That is why the lowest point is measured from
        // the outline.
        EXPECT_DOUBLE_EQ(p.m_rootDiameter, p.m_pitchDiameter - 1.5 * chain.rollerDiameter);
        EXPECT_DOUBLE_EQ(p.m_outsideRadius, p.m_outsideDiameter / 2);
        EXPECT_TRUE(PassesContourCheck(p.m_outline));
        double lowest = 1e9, highest = 0;
        for (int i = 0; i < p.m_outline.GetSize(); ++i) {
            lowest = std::fmin(lowest, Radius(p.m_outline[i]));
            highest = std::fmax(highest, Radius(p.m_outline[i]));
        }
        // The seat's bottom (pitch diameter less the seating curve) and
        // nothing beyond the outside circle.
        EXPECT_NEAR(2 * lowest, c.bottomDiameter, 0.0015);
        EXPECT_LT(highest, p.m_outsideDiameter / 2);
        EXPECT_EQ(CrossingsOutward(p.m_outline, p.m_pitchDiameter / 2), c.teeth);
    }
}

TEST(PulleyTooth, SprocketStyleAndMetricSizes)
{
    HeldTolerance tol(0.001);
    GearProfile standard, topped;
    standard.m_family = topped.m_family = 2;
    standard.m_tableIndex = topped.m_tableIndex = 2;
    // The style raises the outside diameter and leaves the pitch diameter, which the chain and
    // tooth count fix.
    topped.m_styleOption = 1;
    BuildGearProfile(false, &standard, false, 1.0, 20, 20);
    BuildGearProfile(false, &topped, false, 1.0, 20, 20);
    EXPECT_GT(topped.m_outsideDiameter, standard.m_outsideDiameter);
    EXPECT_DOUBLE_EQ(topped.m_pitchDiameter, standard.m_pitchDiameter);

    GearProfile mm;
    mm.m_family = 2;
    mm.m_tableIndex = 2;
    BuildGearProfile(true, &mm, false, 1.0, 20, 20);
    // The same chain row in a metric build has its sizes multiplied by 25.4, so the 0.3125 roller
    // becomes 7.9375 mm.
    EXPECT_DOUBLE_EQ(mm.m_pressureAngle, 0.3125 * 25.4);
    EXPECT_NEAR(mm.m_outsideDiameter, standard.m_outsideDiameter * 25.4, 1e-9);
    EXPECT_NEAR(mm.m_pitchDiameter, standard.m_pitchDiameter * 25.4, 1e-9);
    EXPECT_NEAR(mm.m_refPitchDiameter, mm.m_pitchDiameter, 1e-12);
    EXPECT_NEAR(mm.m_thickness, 0.284 * 25.4, 1e-12);
    EXPECT_NEAR(mm.m_rootDiameter, mm.m_pitchDiameter - 1.5 * 0.3125 * 25.4, 1e-9);
    double lowest = 1e9;
    for (int i = 0; i < mm.m_outline.GetSize(); ++i)
        lowest = std::fmin(lowest, Radius(mm.m_outline[i]));
    EXPECT_NEAR(2 * lowest, 2.879 * 25.4, 0.04);
}
