#pragma once
// How a non-circular or intermittent follower turns with its driver in the
// project's animation. Every rule reads the current driver and follower,
// which the caller sets first. Angles in radians.
//
// What a part keeps for these rules: its order in m_lobes; the eccentricity
// and the size of its pitch law in the block's m_eccentricity and
// m_coneDistance; the skew of an asymmetric lobe in m_tipInvolute (a lobe is
// asymmetric while the part has a sub-style and a skew above 1/2); its
// rolling direction in m_internal; for an intermittent follower its teeth,
// slot angle (m_angularPitch) and slot mask (m_tableIndex); the driver's
// per-turn total in m_storedDouble (0 until worked out).
class GearSolid;

namespace tessarina {

extern const GearSolid* g_followDriver;
extern const GearSolid* g_followFollower;

// The pitch radius at theta of a part of order k and size a, with the current
// driver's eccentricity and lobe shape.
double NonCircRadius(double theta, double k, double a);
// x, or x + PI / k for a follower of even order k.
double EvenOrderFollowerAngle(double x);
// The rolled angle in steps of 0.001, in the direction the rolling flags give.
double RollFollowerAngle(double x, double c);
// The summed angle in steps of 0.01 with the phase of the driver's lobes.
double SumFollowerAngle(bool asymmetric, double x, double c);
// An intermittent follower's angle for the driver's angle x.
double MaskedFollowerAngle(double x, GearSolid& driver, const GearSolid& follower);
// The driver's per-turn total for the follower's filled slots.
void MaskTurnTotal(const GearSolid& follower, GearSolid& driver);

// The part's lobes are asymmetric.
bool AsymmetricLobes(const GearSolid& part);

// The rules into the simulation's follower seam.
void InstallFollowerRules();

}  // namespace tessarina
