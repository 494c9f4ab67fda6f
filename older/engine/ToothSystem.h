#pragma once
// The four ways of sizing a toothed part (module, diametral pitch, a timing
// belt, a roller chain) and the radius where the involute flank starts. The
// belt table is in millimetres, the chain table in inches.
class GearProfile;

namespace tessarina {

struct BeltRow {
    const char* label;
    double pitch;
    double flankAngle;
    double odReduction;
    double grooveDepth;
    double bottomWidth;
    double edgeCornerRadius;
    double bottomCornerRadius;
};

struct ChainRow {
    int number;  // 0 for the two bicycle chains, which have a label
    const char* label;
    double pitch;
    double rollerDiameter;
    double rollerWidth;
    double sprocketThickness;
};

constexpr int kBeltRows = 21;
constexpr int kChainRows = 53;
extern const BeltRow kBeltTable[kBeltRows];
extern const ChainRow kChainTable[kChainRows];

}  // namespace tessarina

void SetupMetricToothSystem(GearProfile& profile, double module);
void SetupInchToothSystem(GearProfile& profile, double diametralPitch);
// The row must lie in its table; the dispatcher checks it.
void SetupPulleyToothSystem(GearProfile& profile, int row);
void SetupSprocketToothSystem(GearProfile& profile, int row);
double ComputeFormRadius(const GearProfile& profile);
