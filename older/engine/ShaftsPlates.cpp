#include "older/engine/Placement.h"
#include "older/engine/Services.h"

namespace tessarina {
PlateSettings& Plates()
{
    static PlateSettings settings;
    return settings;
}
PlateValues GetPlateValues(const GearSolid&) { return {}; }
void SetPlateValues(GearSolid&, const PlateValues&) {}
}  // namespace tessarina

int CreateShaftFor(MechanismEngine&, GearSolid&) { return -1; }
GearSolid* FindShaftByNumber(MechanismEngine&, int) { return nullptr; }
void AttachToShaft(GearSolid&, MechanismEngine&) {}
GLPoint AxisPointNearRay(const GLPoint&, const GLPoint& p, const GLPoint&) { return p; }
void RebuildPlates(MechanismEngine&) {}
void DrillPlate(int, MechanismEngine&, GearSolid&) {}
void BuildPlateHoles(GearSolid&) {}
void MovePlates(const GLPoint&) {}
void RestorePlateSettings(MechanismEngine&) {}
