#pragma once
// Turning a designer's gear into a part of the project: the design block is
// copied, the creation dialog names it, the designer's outlines are copied,
// the body is built and the part goes to placement.
#include <cstdint>

#include "older/engine/Decorate.h"
#include "older/engine/GLPoint.h"
#include "older/engine/GearProfile.h"
#include "platform/core/Array.h"

class GearSolid;

// Copies every stored design value (the block), never the mate, the outlines
// or the decoration; returns the destination.
GearProfileBlock& CopyGearProfile(GearProfileBlock& destination, const GearProfile& source);

// What the non-circular designer hands over: its pair's design block and,
// per gear, the outline (closed by a repeated first point), the bore and the
// decoration loops, filled from the first without gaps.
struct NonCircPairRecord {
    static constexpr int kLoops = 250;
    struct Gear {
        CArray<GLPoint> outline;
        CArray<GLPoint> bore;
        CArray<GLPoint> loops[kLoops];
    };
    GearProfile profile;
    Gear gears[2];
};

// What the general toothing designer's elliptical pair hands over.
struct EllipticalPairRecord {
    struct Gear {
        CArray<GLPoint> outline;
        CDecorate decorate;
        double lobes = 1.0;
        double centre = 0.0;  // goes to the block's escapement-centre slot
    };
    GearProfile profile;
    Gear gears[2];
    int loopCount = 0;
    int mode = 0;  // 0 to 3, 3 a rack
    bool internal = false;
    bool option = false;
    double linkValue = 0.0;  // read only with the option
    double values[3] = {};   // eccentricity, cone-distance and tip slots
    double toothValue = 0.0;
};

// The pin designer's wheel with the values beside it.
struct PinWheelSource {
    GearProfile* wheel = nullptr;
    std::int16_t geneva = 0;  // non-zero: a Geneva driven wheel
    double discMargin = 0.0;  // backing disc beyond the pins, percent of the pitch radius
};

// Each returns true when a part went to placement.
bool AddInvoluteGearToProject(GearProfile& profile);
bool AddEllipticalGearToProject(EllipticalPairRecord& pair, int gear);
// designerShaft: the escapement designer's own shaft diameter.
bool AddEscapeWheelToProject(GearProfile& profile, double designerShaft);
bool AddVarPitchGearToProject(GearProfile& profile);
bool AddPinWheelToProject(const PinWheelSource& designer);
bool AddLanternPinionToProject(GearProfile& profile);
bool AddNonCircGearToProject(NonCircPairRecord& pair, int gear);

namespace tessarina {
// The designer's outline thinned to points more than spacing apart (x, y, z),
// from its first point.
void ThinOutline(const CArray<GLPoint>& outline, double spacing, CArray<GLPoint>& out);
}  // namespace tessarina
