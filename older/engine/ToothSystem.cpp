/*
 * Sizes a toothed part in one of four ways and writes the results into the GearProfile it is
 * given. The two gear setups derive a reference diameter d and two tooth depths, let SetupCommon
 * apply depth factor and profile shift, then work out the remaining diameters from its results.
 * The pulley and sprocket setups start from a table row instead and borrow some gear fields for
 * other quantities. m_teeth must be set and non-zero before a setup runs, and the gear setups also
 * read the angles, factors and flags already in the profile. ComputeFormRadius reads what a gear
 * setup left behind.
 */
#include "older/engine/ToothSystem.h"

#include <cmath>

#include "older/engine/GearProfile.h"

namespace tessarina {

// The row index is the key: it is stored in m_tableIndex, and SetupPulleyToothSystem treats rows
// 15 and 16, the two GT2 belts, specially, so an added belt must not shift them.
const BeltRow kBeltTable[kBeltRows] = {
    {"T2.5SE", 2.5, 25, 0.6, 0.75, 0.945, 0.3, 0.2},
    {"T2.5N", 2.5, 25, 0.6, 1, 0.801, 0.3, 0.2},
    {"T5SE", 5, 25, 1, 1.25, 1.61, 0.6, 0.4},
    {"T5N", 5, 25, 1, 1.95, 1.35, 0.6, 0.4},
    {"T10SE", 10, 25, 2, 2.6, 3.231, 0.8, 0.6},
    {"T10N", 10, 25, 2, 3.4, 3.051, 0.8, 0.6},
    {"T20SE", 20, 25, 3, 5.2, 6.12, 1.2, 0.8},
    {"T20N", 20, 25, 3, 6, 6.3, 1.2, 0.8},
    {"MXL", 2.032, 20, 0.508, 0.69, 0.54, 0.13, 0.13},
    {"XXL", 3.175, 25, 0.508, 0.84, 1.14, 0.3, 0.35},
    {"XL", 5.08, 25, 0.508, 1.65, 1.29, 0.61, 0.61},
    {"L", 9.525, 20, 0.762, 2.67, 3.05, 1.17, 1.19},
    {"H", 12.7, 20, 1.3716, 2.35, 4.19, 1.6, 1.6},
    {"XH", 22.225, 20, 2.794, 7.14, 7.9, 2.39, 1.98},
    {"XXH", 31.75, 20, 3.048, 10.31, 12.17, 3.18, 3.96},
    {"GT2-5", 5, 20, 0, 1.15, 0.4, 0.9, 0.25},
    {"GT2-8", 8, 20, 0, 1.15, 0.4, 0.9, 0.25},
    {"HTD3m", 3, 14, 0.762, 1.28, 1.9, 0.3, 0.91},
    {"HTD5m", 5, 14, 1.143, 2.16, 3.25, 0.48, 1.56},
    {"HTD8m", 8, 14, 1.397, 3.54, 5.35, 0.8, 2.57},
    {"HTD14m", 14, 14, 3, 6.2, 9.8, 1.4, 4.65},
};

// Rows are picked by index because the number is not unique: 41 stands at rows 3 and 16 with
// different pitches, and both bicycle rows carry 0.
const ChainRow kChainTable[kChainRows] = {
    {25, nullptr, 0.25, 0.13, 0.125, 0.11},
    {35, nullptr, 0.375, 0.2, 0.1875, 0.168},
    {40, nullptr, 0.5, 0.3125, 0.3125, 0.284},
    {41, nullptr, 0.5, 0.306, 0.25, 0.227},
    {50, nullptr, 0.625, 0.4, 0.375, 0.345},
    {60, nullptr, 0.75, 0.46875, 0.5, 0.459},
    {80, nullptr, 1, 0.625, 0.625, 0.575},
    {420, nullptr, 0.5, 0.3125, 0.25, 0.227},
    {425, nullptr, 0.5, 0.3125, 0.3125, 0.284},
    {428, nullptr, 0.5, 0.335, 0.3125, 0.284},
    {520, nullptr, 0.625, 0.4, 0.25, 0.227},
    {525, nullptr, 0.625, 0.4, 0.3125, 0.284},
    {530, nullptr, 0.625, 0.4, 0.375, 0.343},
    {630, nullptr, 0.75, 0.46875, 0.375, 0.343},
    {0, "Bicy-wth-Derail", 0.5, 0.3125, 0.125, 0.11},
    {0, "Bicy-no-Derail", 0.5, 0.3125, 0.09375, 0.084},
    {41, nullptr, 0.2362, 0.1574, 0.1102, 0.0952},
    // Rows 17 to 52: the same chains three times, numbered ...1, ...2 and ...3.
    {51, nullptr, 0.31459, 0.1968, 0.1181, 0.1031},
    {61, nullptr, 0.375, 0.25, 0.225, 0.21},
    {81, nullptr, 0.5, 0.335, 0.3051, 0.2901},
    {101, nullptr, 0.625, 0.4, 0.3799, 0.36},
    {121, nullptr, 0.75, 0.4751, 0.4598, 0.4},
    {161, nullptr, 1, 0.625, 0.67, 0.62},
    {201, nullptr, 1.25, 0.75, 0.77, 0.72},
    {241, nullptr, 1.5, 1, 1, 0.95},
    {281, nullptr, 1.75, 1.1, 1.22, 1.17},
    {321, nullptr, 2, 1.15, 1.22, 1.17},
    {401, nullptr, 2.5, 1.55, 1.5, 1.45},
    {481, nullptr, 3, 1.9, 1.801, 1.75},
    {52, nullptr, 0.31459, 0.1968, 0.1181, 0.1031},
    {62, nullptr, 0.375, 0.25, 0.225, 0.21},
    {82, nullptr, 0.5, 0.335, 0.3051, 0.2901},
    {102, nullptr, 0.625, 0.4, 0.3799, 0.36},
    {122, nullptr, 0.75, 0.4751, 0.4598, 0.4},
    {162, nullptr, 1, 0.625, 0.67, 0.62},
    {202, nullptr, 1.25, 0.75, 0.77, 0.72},
    {242, nullptr, 1.5, 1, 1, 0.95},
    {282, nullptr, 1.75, 1.1, 1.22, 1.17},
    {322, nullptr, 2, 1.15, 1.22, 1.17},
    {402, nullptr, 2.5, 1.55, 1.5, 1.45},
    {482, nullptr, 3, 1.9, 1.801, 1.75},
    {53, nullptr, 0.31459, 0.1968, 0.1181, 0.1031},
    {63, nullptr, 0.375, 0.25, 0.225, 0.21},
    {83, nullptr, 0.5, 0.335, 0.3051, 0.2901},
    {103, nullptr, 0.625, 0.4, 0.3799, 0.36},
    {123, nullptr, 0.75, 0.4751, 0.4598, 0.4},
    {163, nullptr, 1, 0.625, 0.67, 0.62},
    {203, nullptr, 1.25, 0.75, 0.77, 0.72},
    {243, nullptr, 1.5, 1, 1, 0.95},
    {283, nullptr, 1.75, 1.1, 1.22, 1.17},
    {323, nullptr, 2, 1.15, 1.22, 1.17},
    {403, nullptr, 2.5, 1.55, 1.5, 1.45},
    {483, nullptr, 3, 1.9, 1.801, 1.75},
};

}  // namespace tessarina

namespace {

// The program's own short pi for the gear geometry.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// The profile shift is a fraction of the scaled addendum and moves height from dedendum to
// addendum. With depth factor 1, shift 0.5, addendum 1 and dedendum 1.157 the results are 1.5 and
// 0.657, the same total, and a reference diameter of 20 gives a pitch diameter of 21.
void SetupCommon(GearProfile& p, double refPitch, double addendum0, double dedendum0,
                 bool floorDedendum)
{
    const double a = p.m_depthFactor * addendum0;
    const double b = p.m_depthFactor * dedendum0;
    const double shift = p.m_profileShift * a;
    p.m_addendum = a + shift;
    p.m_dedendum = b - shift;
    // A profile shift above b / a, about 1.157 for an external gear, would make the dedendum
    // negative and put the root circle outside the reference circle.
    if (floorDedendum && p.m_dedendum < 0.0) p.m_dedendum = 0.0;
    p.m_refPitchDiameter = refPitch;
    p.m_pitchDiameter = refPitch + 2.0 * shift;
}

}  // namespace

void SetupMetricToothSystem(GearProfile& p, double module)
{
    p.m_metric = true;
    p.m_diametralPitch = 25.4 / module;
    p.m_module = module;
    const double cb = std::cos(p.m_helixAngle * kPi / 180.0);
    // The helix enlarges the gear: 20 teeth of module 1 at 30 degrees give 23.09 instead of 20.
    const double d = module / cb * p.m_teeth;
    const double pitch = d / p.m_teeth * kPi;
    // Multiplying by cb cancels the helix again, and 0.3183 is close to 1 / pi, so the addendum is
    // about one module and the dedendum about 1.157 modules whatever the helix angle.
    double a0 = 0.3183 * pitch * cb;
    double d0 = 0.3683 * pitch * cb;
    if (p.m_cycloidal) {
        a0 = 1.38 * module;
        d0 = 1.57 * module;
    }
    // Teeth of an internal gear point inwards, so the two depths trade places. This has to precede
    // SetupCommon, which scales the shift by the addendum it is handed.
    if (p.m_internal) std::swap(a0, d0);
    SetupCommon(p, d, a0, d0, false);
    p.m_undercutClearance = 0.55 * module;
    p.m_circularPitch = p.m_pitchDiameter / p.m_teeth * kPi;
    p.m_toothThickness = p.m_circularPitch * p.m_thicknessFactor;
    p.m_basicThickness = module * kPi * p.m_thicknessFactor;
    p.m_wholeDepth = p.m_addendum + p.m_dedendum;
    p.m_outsideDiameter = p.m_pitchDiameter + 2.0 * p.m_addendum;
    // Taken from d and not from m_pitchDiameter, because a profile shift leaves the base circle
    // where it is: d = 20 at 20 degrees gives 18.79.
    p.m_baseDiameter = d * std::cos(p.m_pressureAngle * kPi / 180.0);
    p.m_outsideRadius = d / 2.0 + p.m_addendum;
    p.m_rootDiameter = d - 2.0 * p.m_dedendum;
}

void SetupInchToothSystem(GearProfile& p, double diametralPitch)
{
    // The module is in millimetres here and in m_module; dividing by 25.4 further down brings
    // lengths to inches. A diametral pitch of 10 gives module 2.54, and 20 spur teeth then give d
    // = 2.
    const double module = 25.4 / diametralPitch;
    p.m_metric = false;
    p.m_diametralPitch = diametralPitch;
    p.m_module = module;
    const double cb = std::cos(p.m_helixAngle * kPi / 180.0);
    const double d = (module / cb * p.m_teeth) / 25.4;
    const double pitch = d / p.m_teeth * kPi;
    double a0 = 0.3183 * pitch * cb;
    double d0 = 0.3683 * pitch * cb;
    if (p.m_internal) std::swap(a0, d0);
    SetupCommon(p, d, a0, d0, true);
    p.m_undercutClearance = 0.55 * module / 25.4;
    p.m_circularPitch = p.m_pitchDiameter / p.m_teeth * kPi;
    p.m_toothThickness = p.m_circularPitch * p.m_thicknessFactor;
    p.m_wholeDepth = p.m_addendum + p.m_dedendum;
    p.m_outsideDiameter = module * (p.m_teeth + 2.0) / 25.4;
    p.m_baseDiameter = d * std::cos(p.m_pressureAngle * kPi / 180.0);
    p.m_outsideRadius = d / 2.0 + p.m_addendum;
    p.m_rootDiameter = d - 2.0 * p.m_dedendum;
}

void SetupPulleyToothSystem(GearProfile& p, int row)
{
    const tessarina::BeltRow& b = tessarina::kBeltTable[row];
    p.m_tableIndex = row;
    p.m_diametralPitch = p.m_module = 0.0;
    p.m_pressureAngle = b.flankAngle;
    p.m_pitchDiameter = p.m_teeth * b.pitch / kPi;
    // Both corrections are in millimetres, so they belong before the inch conversion, and the
    // outside and root diameters below inherit them.
    if (row == 16) p.m_pitchDiameter -= 1.3716;
    if (row == 15) p.m_pitchDiameter -= 1.143;
    p.m_circularPitch = p.m_toothThickness = b.pitch / 2.0;
    p.m_basicThickness = b.bottomWidth;
    p.m_angularPitch = kTwoPi / p.m_teeth;
    p.m_addendum = 0.0;
    p.m_dedendum = b.grooveDepth;
    // For 20 teeth of T5SE the pitch diameter is 31.83, the outside diameter 30.83 and the root
    // diameter 28.33.
    p.m_outsideDiameter = p.m_pitchDiameter - b.odReduction;
    p.m_rootDiameter = p.m_outsideDiameter - 2.0 * b.grooveDepth;
    p.m_outsideRadius = p.m_outsideDiameter / 2.0;
    p.m_baseDiameter = p.m_rootDiameter;
    p.m_tipCornerRadius = b.edgeCornerRadius;
    p.m_rootCornerRadius = b.bottomCornerRadius;
    // The conversion waits until the listed lengths have been derived from the millimetre row;
    // earlier, it would mix units. m_metric is read and not set here, so the caller must have
    // chosen it.
    if (!p.m_metric) {
        for (double* v :
             {&p.m_pitchDiameter, &p.m_circularPitch, &p.m_dedendum, &p.m_outsideDiameter,
              &p.m_rootDiameter, &p.m_baseDiameter, &p.m_outsideRadius, &p.m_tipCornerRadius,
              &p.m_rootCornerRadius, &p.m_basicThickness})
            *v /= 25.4;
    }
    p.m_refPitchDiameter = p.m_pitchDiameter;
}

// Gear fields are borrowed: m_pressureAngle holds the roller diameter, m_baseDiameter the roller
// width, and both module and diametral pitch the chain pitch. Results stay in the table's inches.
// The tooth count must exceed 1, as the sine of pi / teeth nearly vanishes at 1.
void SetupSprocketToothSystem(GearProfile& p, int row)
{
    const tessarina::ChainRow& c = tessarina::kChainTable[row];
    p.m_tableIndex = row;
    p.m_diametralPitch = p.m_module = c.pitch;
    p.m_pressureAngle = c.rollerDiameter;
    p.m_thickness = c.sprocketThickness;
    p.m_baseDiameter = c.rollerWidth;
    // The chain pitch is a chord of the pitch circle, not an arc: pitch 0.5 on 20 teeth gives 0.5
    // / sin 9 degrees = 3.196, and the outside diameter below comes to 3.457.
    p.m_pitchDiameter = c.pitch / std::sin(kPi / p.m_teeth);
    p.m_angularPitch = kTwoPi / p.m_teeth;
    p.m_outsideDiameter = c.pitch * (0.6 + 1.0 / std::tan(kPi / p.m_teeth));
    p.m_outsideRadius = p.m_outsideDiameter / 2.0;
    p.m_rootDiameter = 0.0;
}

double ComputeFormRadius(const GearProfile& p)
{
    const double r = p.m_pitchDiameter / 2.0;
    const double alpha = p.m_pressureAngle * kPi / 180.0;
    const double a = r * std::sin(alpha) - p.m_addendum;
    const double b = r * std::cos(alpha);
    return std::sqrt(a * a + b * b) - p.m_undercutClearance;
}
