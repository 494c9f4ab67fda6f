#pragma once
// The gear-train simulation: one driver turned by a step and the motion
// carried down the tree of masters and followers (gear pairs, belts, shafts,
// non-circular and elliptical pairs, Geneva wheels, crank links, ratchets and
// the two pendulum escapements with their ticks).
#include <functional>
#include <optional>

#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"

namespace tessarina {

// The elliptical and Geneva follower functions live with the non-circular
// designers; until they are installed such a follower keeps its angle.
struct FollowerFunctions {
    // One follower-table entry: the follower angle for that driver angle
    // (distance: the pair's centre distance less the follower's clearance).
    std::function<double(const GearSolid& follower, const GearSolid& driver, double driverAngle,
                         double distance)>
        tableEntry;
    // The elliptical pitch radius of part at angle for lobes and size.
    std::function<double(const GearSolid& part, double angle, double lobes, double size)> radius;
    // A Geneva driven wheel's angle for the driver angle; the driven wheel
    // keeps what it works out once.
    std::function<double(double driverAngle, GearSolid& follower, const GearSolid& driver)> geneva;
};
FollowerFunctions& FollowerSeam();

// The follower table has one entry per tenth of a degree of the period.
constexpr int kFollowTableSize = 3600;

// Forgets the last pendulum values and the tick and tock latches.
void ResetSimulationState();

}  // namespace tessarina

// Turns the driver by step (radians) and propagates; swingDegrees is the
// swing mode's range. Drawing is the caller's (DrawMechanism of the view).
void StepMechanism(MechanismEngine& engine, double step, double swingDegrees = 90.0);
// A coaxial selected part takes the step as its own offset; then one step.
void NudgeSelected(MechanismEngine& engine, double step, double swingDegrees = 90.0);
// Sets the angles of every follower below driver, each once, in list order.
void PropagateFrom(MechanismEngine& engine, int driver);

void GrahamEscapementStep(GearSolid& wheel, double step, MechanismEngine& engine);
void GrasshopperEscapementStep(GearSolid& wheel, double step, MechanismEngine& engine);
void RatchetStep(GearSolid& wheel);
// The arm's turn, with the wheel angle H out; first: the entry arm.
double SolvePalletArm(bool first, double anchorAngle, const GLPoint& tooth, const GLPoint& armPivot,
                      const GLPoint& anchorPivot, double& wheelAngle);

double LinkageAngle(GearSolid& rocker, double crankAngle);
void ScanRockerRange(const GearSolid& crank, GearSolid& rocker);

// The follower angle of an elliptical or Geneva pair; empty while the
// functions it needs are missing (the follower then keeps its angle).
std::optional<double> GetFollowerAngle(GearSolid& follower, double driverAngle, double distance,
                                       GearSolid& driver);
double ComputePairCentreDistance(GearSolid& part, GearSolid& mate);
