#pragma once
// One frame of the mechanism in project mode: the part being placed follows
// the mouse, then shafts, parts and plates are drawn farthest from the eye
// ray first, a part still waiting for its place last.
#include <functional>

#include "older/engine/MechanismEngine.h"

namespace tessarina {

// draw: how one entry is drawn (the engine's DrawPart, plates by DrawPlates);
// tests pass their own to see the order. Needs a current context.
void DrawMechanism(MechanismEngine& engine, const std::function<void(GearSolid&)>& draw = {});
// The swing range of the ribbon's "Periodic Ang" edit, in degrees.
double RibbonSwingDegrees();
// One step of the train by the ribbon's swing setting, then a repaint.
void StepMechanismFrame(double step);

}  // namespace tessarina
