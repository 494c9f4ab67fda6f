// The four tooth-system set-ups and the standard tables, with values worked
// out by hand from the tables and formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "older/engine/GearProfile.h"
#include "older/engine/ToothSystem.h"

namespace {

// Expected values depend on these exact digits: a closer pi would move the 8 mm pulley's 20 * 8 /
// kPi = 50.93 by about 3.4e-9, more than the 1e-9 tolerance allows.
constexpr double kPi = 3.1415926538;

// Fills in only the inputs the cases share. Call it before a set-up function, and set a shift or
// the internal flag between the two calls.
void Spur(GearProfile& p, double teeth, double angle)
{
    p.m_teeth = teeth;
    p.m_pressureAngle = angle;
    p.m_thicknessFactor = 0.5;
}

}  // namespace

TEST(ToothSystem, SetUpsGiveTheWorkedValues)
{
    struct Case {
        const char* what;
        int system;  // 0 metric, 1 inch
        double pitch, teeth, shift;
        bool internal;
        double pitchDiameter, addendum, dedendum, outsideRadius, rootDiameter;
    };
    // Module 2 has a circular pitch of 2 * pi = 6.2832, so a0 is about 1.9999 and d0 about 2.3141.
    const double a0 = 0.3183 * 2.0 * kPi, d0 = 0.3683 * 2.0 * kPi;
    // With shift 2 the metric pitch diameter grows to 40 + 4 * a0 = 48, while the outside radius
    // counts from the unshifted 20: 20 + 3 * a0 = 26. The inch row has pitch diameter 20 / 10 = 2,
    // and a0 / 25.4 * 1.27 = 0.1 is its addendum before the shift, giving 2.4, 0.3 and 1.3. Its
    // dedendum, 0.1157 - 0.2, is held at 0, so the root diameter stays 2.
    const Case cases[] = {
        {"module 2 spur", 0, 2.0, 20, 0.0, false, 40.0, a0, d0, 20.0 + a0, 40.0 - 2.0 * d0},
        {"internal swaps", 0, 2.0, 20, 0.0, true, 40.0, d0, a0, 20.0 + d0, 40.0 - 2.0 * a0},
        // Shift 2: s = 2A; the metric dedendum goes below 0, the inch one stops there.
        {"metric shift", 0, 2.0, 20, 2.0, false, 40.0 + 4.0 * a0, 3.0 * a0, d0 - 2.0 * a0,
         20.0 + 3.0 * a0, 40.0 - 2.0 * (d0 - 2.0 * a0)},
        {"inch shift", 1, 10.0, 20, 2.0, false, 2.0 + 4.0 * a0 / 25.4 * 1.27,
         3.0 * a0 / 25.4 * 1.27, 0.0, 1.0 + 3.0 * a0 / 25.4 * 1.27, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh profile for each row, so that no shift or internal flag carries over from the
        // row before.
        GearProfile p;
        Spur(p, c.teeth, 20.0);
        p.m_profileShift = c.shift;
        p.m_internal = c.internal;
        if (c.system == 0)
            SetupMetricToothSystem(p, c.pitch);
        else
            SetupInchToothSystem(p, c.pitch);
        EXPECT_NEAR(p.m_pitchDiameter, c.pitchDiameter, 1e-9);
        EXPECT_NEAR(p.m_addendum, c.addendum, 1e-9);
        EXPECT_NEAR(p.m_dedendum, c.dedendum, 1e-9);
        EXPECT_NEAR(p.m_outsideRadius, c.outsideRadius, 1e-9);
        EXPECT_NEAR(p.m_rootDiameter, c.rootDiameter, 1e-9);
        // No row sets m_metric, yet both outcomes are expected, so the flag has to come from the
        // set-up. The pulley test below sets it by hand instead.
        EXPECT_EQ(p.m_metric, c.system == 0);
    }
    GearProfile spur;
    Spur(spur, 20, 20.0);
    SetupMetricToothSystem(spur, 2.0);
    // The factor 0.3183 is a rounded 1 / pi, which leaves the radius about 0.00006 short of 22;
    // hence the wider tolerance.
    EXPECT_NEAR(spur.m_outsideRadius, 22.0, 0.001);
    EXPECT_NEAR(spur.m_baseDiameter / 2.0, 18.7939, 1e-4);
    EXPECT_NEAR(spur.m_rootDiameter / 2.0, 17.686, 1e-3);
    EXPECT_NEAR(spur.m_undercutClearance, 1.1, 1e-12);
    // r = 20 at 20 degrees, addendum 1.99995: sqrt(4.8405^2 + 18.7939^2) - 1.1.
    EXPECT_NEAR(ComputeFormRadius(spur), 18.3073, 1e-3);

    // The dedendum is 2.3141 - 4.0 = -1.686, which puts the root diameter at 40 + 2 * 1.686 =
    // 43.37. That is still below the shifted pitch diameter of 48, so the comparison uses the
    // reference one.
    GearProfile shifted;
    Spur(shifted, 20, 20.0);
    shifted.m_profileShift = 2.0;
    SetupMetricToothSystem(shifted, 2.0);
    EXPECT_LT(shifted.m_dedendum, 0.0);
    EXPECT_GT(shifted.m_rootDiameter, shifted.m_refPitchDiameter);
}

TEST(ToothSystem, PulleyAndSprocketSetUps)
{
    // The second argument is a position in the belt table: 15 is GT2-5 and 16 is GT2-8, so
    // reordering the table breaks these checks. Both rows have no outside reduction, hence equal
    // outside and pitch diameters. The root lies two groove depths of 1.15 lower.
    GearProfile gt;
    gt.m_teeth = 20;
    gt.m_metric = true;
    SetupPulleyToothSystem(gt, 15);
    EXPECT_NEAR(gt.m_pitchDiameter, 20 * 5 / kPi - 1.143, 1e-9);
    EXPECT_DOUBLE_EQ(gt.m_outsideDiameter, gt.m_pitchDiameter);
    EXPECT_NEAR(gt.m_rootDiameter, gt.m_pitchDiameter - 2.3, 1e-9);
    SetupPulleyToothSystem(gt, 16);
    EXPECT_NEAR(gt.m_pitchDiameter, 20 * 8 / kPi - 1.3716, 1e-9);
    EXPECT_DOUBLE_EQ(gt.m_outsideDiameter, gt.m_pitchDiameter);
    EXPECT_NEAR(gt.m_angularPitch, 2 * kPi / 20, 1e-12);

    // The table is in millimetres, so with m_metric off the lengths come out divided by 25.4: 10 *
    // 5.08 / pi = 16.17 mm becomes 0.6366 in. The flank angle of 25 is not scaled.
    GearProfile xl;
    xl.m_teeth = 10;
    xl.m_metric = false;
    SetupPulleyToothSystem(xl, 10);
    EXPECT_NEAR(xl.m_pitchDiameter, 10 * 5.08 / kPi / 25.4, 1e-9);
    EXPECT_NEAR(xl.m_dedendum, 1.65 / 25.4, 1e-12);
    EXPECT_NEAR(xl.m_basicThickness, 1.29 / 25.4, 1e-12);
    EXPECT_DOUBLE_EQ(xl.m_pressureAngle, 25.0);

    GearProfile chain;
    chain.m_teeth = 20;
    // A leftover value, so that the zero expected below shows the set-up cleared it.
    chain.m_rootDiameter = 7.0;
    SetupSprocketToothSystem(chain, 2);
    EXPECT_NEAR(chain.m_pitchDiameter, 0.5 / std::sin(kPi / 20), 1e-12);
    EXPECT_NEAR(chain.m_outsideDiameter, 0.5 * (0.6 + 1 / std::tan(kPi / 20)), 1e-12);
    EXPECT_EQ(chain.m_rootDiameter, 0.0);
    EXPECT_DOUBLE_EQ(chain.m_thickness, 0.284);
    // For a sprocket this field and the base diameter carry the chain row's 0.3125 roller size,
    // not an angle or a base circle.
    EXPECT_DOUBLE_EQ(chain.m_pressureAngle, 0.3125);
    EXPECT_DOUBLE_EQ(chain.m_baseDiameter, 0.3125);
}

TEST(ToothSystem, BeltTableRows)
{
    struct Row {
        const char* label;
        double v[7];
    };
    const Row rows[] = {
        {"T2.5SE", {2.5, 25, 0.6, 0.75, 0.945, 0.3, 0.2}},
        {"T2.5N", {2.5, 25, 0.6, 1, 0.801, 0.3, 0.2}},
        {"T5SE", {5, 25, 1, 1.25, 1.61, 0.6, 0.4}},
        {"T5N", {5, 25, 1, 1.95, 1.35, 0.6, 0.4}},
        {"T10SE", {10, 25, 2, 2.6, 3.231, 0.8, 0.6}},
        {"T10N", {10, 25, 2, 3.4, 3.051, 0.8, 0.6}},
        {"T20SE", {20, 25, 3, 5.2, 6.12, 1.2, 0.8}},
        {"T20N", {20, 25, 3, 6, 6.3, 1.2, 0.8}},
        {"MXL", {2.032, 20, 0.508, 0.69, 0.54, 0.13, 0.13}},
        {"XXL", {3.175, 25, 0.508, 0.84, 1.14, 0.3, 0.35}},
        {"XL", {5.08, 25, 0.508, 1.65, 1.29, 0.61, 0.61}},
        {"L", {9.525, 20, 0.762, 2.67, 3.05, 1.17, 1.19}},
        {"H", {12.7, 20, 1.3716, 2.35, 4.19, 1.6, 1.6}},
        {"XH", {22.225, 20, 2.794, 7.14, 7.9, 2.39, 1.98}},
        {"XXH", {31.75, 20, 3.048, 10.31, 12.17, 3.18, 3.96}},
        {"GT2-5", {5, 20, 0, 1.15, 0.4, 0.9, 0.25}},
        {"GT2-8", {8, 20, 0, 1.15, 0.4, 0.9, 0.25}},
        {"HTD3m", {3, 14, 0.762, 1.28, 1.9, 0.3, 0.91}},
        {"HTD5m", {5, 14, 1.143, 2.16, 3.25, 0.48, 1.56}},
        {"HTD8m", {8, 14, 1.397, 3.54, 5.35, 0.8, 2.57}},
        {"HTD14m", {14, 14, 3, 6.2, 9.8, 1.4, 4.65}},
    };
    // An assertion, not an expectation: the loop runs to kBeltRows and would read past the end of
    // rows if the table were longer.
    ASSERT_EQ(std::size(rows), static_cast<size_t>(tessarina::kBeltRows));
    for (int i = 0; i < tessarina::kBeltRows; ++i) {
        SCOPED_TRACE(i);
        const tessarina::BeltRow& b = tessarina::kBeltTable[i];
        EXPECT_STREQ(b.label, rows[i].label);
        // The order must match the columns of v above. The comparison is exact because both sides
        // come from plain decimal literals, so one changed digit fails.
        const double got[7] = {
            b.pitch,       b.flankAngle,       b.odReduction,       b.grooveDepth,
            b.bottomWidth, b.edgeCornerRadius, b.bottomCornerRadius};
        for (int k = 0; k < 7; ++k) EXPECT_EQ(got[k], rows[i].v[k]) << "column " << k;
    }
}

TEST(ToothSystem, ChainTableRows)
{
    struct Row {
        int number;
        double v[4];
    };
    // The three groups from row 17 on carry the same sizes.
    const double groups[12][4] = {
        {0.31459, 0.1968, 0.1181, 0.1031},
        {0.375, 0.25, 0.225, 0.21},
        {0.5, 0.335, 0.3051, 0.2901},
        {0.625, 0.4, 0.3799, 0.36},
        {0.75, 0.4751, 0.4598, 0.4},
        {1, 0.625, 0.67, 0.62},
        {1.25, 0.75, 0.77, 0.72},
        {1.5, 1, 1, 0.95},
        {1.75, 1.1, 1.22, 1.17},
        {2, 1.15, 1.22, 1.17},
        {2.5, 1.55, 1.5, 1.45},
        {3, 1.9, 1.801, 1.75},
    };
    const int groupNumbers[12] = {5, 6, 8, 10, 12, 16, 20, 24, 28, 32, 40, 48};
    // Rows 14 and 15 have number 0 and are told apart by label alone. Number 41 occurs twice, with
    // pitch 0.5 in row 3 and 0.2362 in row 16, so a number does not identify a row.
    const Row first[17] = {
        {25, {0.25, 0.13, 0.125, 0.11}},        {35, {0.375, 0.2, 0.1875, 0.168}},
        {40, {0.5, 0.3125, 0.3125, 0.284}},     {41, {0.5, 0.306, 0.25, 0.227}},
        {50, {0.625, 0.4, 0.375, 0.345}},       {60, {0.75, 0.46875, 0.5, 0.459}},
        {80, {1, 0.625, 0.625, 0.575}},         {420, {0.5, 0.3125, 0.25, 0.227}},
        {425, {0.5, 0.3125, 0.3125, 0.284}},    {428, {0.5, 0.335, 0.3125, 0.284}},
        {520, {0.625, 0.4, 0.25, 0.227}},       {525, {0.625, 0.4, 0.3125, 0.284}},
        {530, {0.625, 0.4, 0.375, 0.343}},      {630, {0.75, 0.46875, 0.375, 0.343}},
        {0, {0.5, 0.3125, 0.125, 0.11}},        {0, {0.5, 0.3125, 0.09375, 0.084}},
        {41, {0.2362, 0.1574, 0.1102, 0.0952}},
    };
    for (int i = 0; i < tessarina::kChainRows; ++i) {
        SCOPED_TRACE(i);
        const tessarina::ChainRow& c = tessarina::kChainTable[i];
        int number;
        const double* v;
        if (i < 17) {
            number = first[i].number;
            v = first[i].v;
        } else {
            // Row 30 is 13 past the start of the groups: g = 1, k = 1, number 6 * 10 + 1 + 1 = 62,
            // sizes from groups[1].
            const int g = (i - 17) / 12, k = (i - 17) % 12;
            number = groupNumbers[k] * 10 + g + 1;
            v = groups[k];
        }
        EXPECT_EQ(c.number, number);
        const double got[4] = {c.pitch, c.rollerDiameter, c.rollerWidth, c.sprocketThickness};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], v[k]) << "column " << k;
    }
    EXPECT_STREQ(tessarina::kChainTable[14].label, "Bicy-wth-Derail");
    EXPECT_STREQ(tessarina::kChainTable[15].label, "Bicy-no-Derail");
}
