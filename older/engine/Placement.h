#pragma once
// Bringing a new part into the mechanism: the creation options, the first
// part as master, the target pick with the mesh rules, the part following the
// mouse round its target or along a shaft, and the click that fixes it.
#include "older/engine/GLPoint.h"
#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"

// The creation dialog before a designer's gear is added (code: 0 involute,
// 1 lantern pinion, 2 non-circular, 3 pin wheel, 5 variable pitch, 6 or 9
// escapement, 12 elliptical); false on Cancel, which changes nothing.
bool AskCreateOptions(GearSolid& part, int code);

// Takes ownership of a new part: the first one becomes the master at the
// origin with its shaft, any later one waits for its target pick.
void StartPartPlacement(GearSolid* part);

// The click choosing the target (g_Mechanism.m_selectedPart); false refuses
// it with the rule's message and leaves the part waiting for another pick.
bool CheckMeshRules(MechanismEngine& engine);
// What the picked-point handler does while the view awaits a target pick:
// the rules, then on success the target kept as partner, the pick ended and
// the selection cleared.
bool TakeTargetPick(MechanismEngine& engine);

// Once per frame while a part is placed: it follows the mouse round its
// target, or along the shaft it goes on.
void TrackPlacement(MechanismEngine& engine, int partIndex);
void TrackShaftPlacement(int partIndex, MechanismEngine& engine);

// The click fixing the part (a linked part first takes its phase click).
bool CompletePlacement(MechanismEngine& engine);

// The line through p1 and p2 meets the plane; a parallel line gives p1.
GLPoint IntersectRayPlane(const GLPoint& p1, const GLPoint& p2, const GLPoint& normal,
                          const GLPoint& planePoint);
// Into, and back out of, the frame in which normal is (0, 0, -1).
GLPoint ToPlaneFrame(const GLPoint& v, const GLPoint& normal);
GLPoint FromPlaneFrame(const GLPoint& v, const GLPoint& normal);

// The box the view fits, from the toothed parts.
void UpdateMechanismExtents(MechanismEngine& engine);

// The raw angle round a target (radians) cut to a whole degree and caught by
// the axes within 3 degrees.
double SnapPlacementAngle(double angle);
// The teeth of a belt or chain round two wheels of pitch diameters d1 and d2
// with centres c apart, at circular pitch p; false (count untouched) when the
// wheels overlap so that no belt fits.
bool BeltToothCount(double d1, double d2, double c, double pitch, double& teeth);

// Shafts: a new shaft under the part (its number), the shaft of a number,
// and the part's shaft refitted to every part on it, then the plates.
int CreateShaftFor(MechanismEngine& engine, GearSolid& part);
GearSolid* FindShaftByNumber(MechanismEngine& engine, int number);
void AttachToShaft(GearSolid& part, MechanismEngine& engine);
// The point on the shaft's axis that the view's eye looks along.
GLPoint AxisPointNearRay(const GLPoint& eye, const GLPoint& shaftPosition,
                         const GLPoint& shaftAxis);

// Plates (up to six, at list positions 0 Front, 1 Back, 2 Left, 3 Right,
// 4 Top, 5 Bottom), from the plates tab's record.
void RebuildPlates(MechanismEngine& engine);
void DrillPlate(int plateIndex, MechanismEngine& engine, GearSolid& plate);
void BuildPlateHoles(GearSolid& plate);
void MovePlates(const GLPoint& offset);
// After a load: the plates tab takes the loaded plates' sides and sizes.
void RestorePlateSettings(MechanismEngine& engine);

// The stored plate values kept in a plate's design block.
namespace tessarina {
struct PlateValues {
    double boxWidth, boxHeight, boxDepth, tabWidth;
    int tabbed, topCut, plateFlag, plateValue;
};
PlateValues GetPlateValues(const GearSolid& plate);
void SetPlateValues(GearSolid& plate, const PlateValues& values);
}  // namespace tessarina
