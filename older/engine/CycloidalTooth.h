#pragma once
// Teeth shaped by rolling circles: the clock-wheel tooth (epicycloidal
// addendum, radial flank below the pitch circle) and the wheels that mesh
// with the pins of a lantern pinion, external and internal. Each builds the
// whole outline; m_angularPitch is left in radians.
class GearProfile;

void BuildCycloidalTooth(GearProfile& profile);
// Hands over to BuildInternalPinWheel for an internal wheel.
void BuildPinWheel(GearProfile& profile);
void BuildInternalPinWheel(GearProfile& profile);
// The tooth allowance added to the tooth count of a clock wheel.
double CycloidalToothAllowance(double teeth);
