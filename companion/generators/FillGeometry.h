#pragma once
// Point rotation and number comparison shared by the Celtic fill's stages.
#include "companion/kernel/GLPoint.h"

// 2^-52, the spacing of doubles at 1.
double MachineEpsilon();

// Equal within ulp steps of the pair's magnitude, or closer than the float 1e-7
// that keeps points near the origin from never matching.
bool AlmostEqual(double a, double b, int ulp);

// Turns x, y, z of point about the axis through the origin, worked in single
// precision like the previews' rotations; w is kept.
void RotateAboutAxis(GLPoint& point, double degrees, const GLPoint& axis);
