#include "older/engine/Placement.h"

#include "older/engine/Services.h"

bool AskCreateOptions(GearSolid&, int) { return false; }
void StartPartPlacement(GearSolid* part) { delete part; }
bool CheckMeshRules(MechanismEngine&) { return false; }
bool TakeTargetPick(MechanismEngine&) { return false; }
void TrackPlacement(MechanismEngine&, int) {}
void TrackShaftPlacement(int, MechanismEngine&) {}
bool CompletePlacement(MechanismEngine&) { return true; }
GLPoint IntersectRayPlane(const GLPoint& p1, const GLPoint&, const GLPoint&, const GLPoint&) { return p1; }
GLPoint ToPlaneFrame(const GLPoint& v, const GLPoint&) { return v; }
GLPoint FromPlaneFrame(const GLPoint& v, const GLPoint&) { return v; }
void UpdateMechanismExtents(MechanismEngine&) {}
double SnapPlacementAngle(double angle) { return angle; }
bool BeltToothCount(double, double, double, double, double&) { return false; }
