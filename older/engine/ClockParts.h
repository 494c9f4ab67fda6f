#pragma once
// The parts no designer makes: the pendulum that swings the escapement, the
// indicator (a clock hand on a shaft) and the crank handle. Each is built
// from a few values and handed to placement like a designer's gear.
#include <functional>

#include "older/engine/GLPoint.h"
#include "older/engine/GearSolid.h"
#include "platform/core/Array.h"

// Each returns true when its part went to placement (which may still refuse
// it); the window then shows the project. askLength asks for the pendulum's
// length in the program's unit and answers false on Cancel.
bool AddPendulumToProject(const std::function<bool(double& length)>& askLength);
bool AddIndicatorToProject();
bool AddHandleToProject();

// Remakes an indicator's pointer from its arm length (m_outsideRadius) when
// it has none or force is set, drops its compiled list and rebuilds its body;
// the result is the body build's.
bool RebuildPointerOutline(GearSolid& part, bool force);

namespace tessarina {

// The closed pointer: ten points round an eye of radius eyeRadius, with the
// tip at arm on +x and the tail at a fifth of it on -x.
void BuildPointerOutline(CArray<GLPoint>& outline, double eyeRadius, double arm);

// The escape wheel's turns per minute under a pendulum of that length
// (millimetres when metric, else inches) for a wheel of that many teeth.
double PendulumRate(double length, bool metric, double teeth);

}  // namespace tessarina
