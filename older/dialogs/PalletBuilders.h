#pragma once
// The pallets of a clock escape wheel: the Graham dead-beat anchor and the
// grasshopper frame, computed from the wheel's profile. Each builder fills
// its record and the wheel's pallet outline; the Graham builder also the
// angles at which the pallet faces meet the teeth.
#include "older/engine/GLPoint.h"

class GearProfile;

struct GrahamPalletRecord {
    GrahamPalletRecord();
    double pivotDistance;
    GLPoint E1, E2;  // entry and exit contact points
    GLPoint P;       // the pallet arbor
    double shaftDiameter, bossRatio, bossRadius;
    GLPoint A1, A2;  // entry impulse face
    GLPoint B1, B2;  // exit impulse face
    GLPoint spare[4];
    GLPoint C1, C2, C3, C4;  // on the boss circle
    GLPoint S1, S3, S2, S4;  // arm points at the pallets' radii
    double bossAngle;        // degrees
    double fixedAngle;
    double unused;
    double xMax, yMax, yMin;
};

struct GrasshopperRecord {
    GrasshopperRecord();
    GLPoint spareA[3];
    double span;      // degrees
    double halfSpan;  // degrees
    double armLength;
    GLPoint C;  // entry pallet
    GLPoint G;  // exit pallet
    GLPoint P;  // pivot
    GLPoint S;  // entry arm joint
    GLPoint V;  // exit arm joint
    GLPoint T;  // apex
    double pivotDistance, pivotDistance2;
    double rTan2a, rTan2b;
    double lOverSin;
    double lOverTan1, lOverTan2;
    double diagonal;
    double arcUsed;   // degrees
    double spanUsed;  // teeth
    GLPoint spareB[2];
    double xMax, yMax, yMin, xMin;
    double turn;  // radians
    double travel1, travel2;
};

// The meeting point on the right of the way from centre 1 to centre 2;
// false, and point untouched, when the circles do not meet.
bool IntersectCircles(const GLPoint& c1, double r1, const GLPoint& c2, double r2, GLPoint& point);

// span in teeth, dropLock in degrees.
void BuildGrahamPallet(GearProfile& wheel, double span, double shaftDiameter, double dropLock,
                       double bossRatio, GrahamPalletRecord& record);
void BuildGrahamPalletOutline(GearProfile& wheel, GrahamPalletRecord& record);
// span in teeth, pendulumArc in degrees.
void BuildGrasshopperEscapement(GearProfile& wheel, double span, double pendulumArc,
                                GrasshopperRecord& record);

namespace tessarina {
// Where the Graham engagement angles go in the wheel's geometry slots.
enum GrahamSlot {
    kExitFirstAnchor = 0,  // anchor, wheel per face end: B1, B2, A1, A2
    kSpanUsedSlot = 8,
    kPalletShaftSlot = 9,
    kDiagonalSlot = 10,
};
}  // namespace tessarina
