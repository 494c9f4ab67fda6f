#pragma once
// Thinning of closed outlines within the program's point tolerance, and the
// process-wide unit and tolerance the main frame sets from its settings.
#include <csignal>

#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"

namespace tessarina {

// Point tolerance in the program's current unit.
extern double g_tolerance;
// The program works in millimetres.
extern bool g_metric;
// The step number of the last risky operation, for the crash report.
extern volatile std::sig_atomic_t g_checkpoint;

}  // namespace tessarina

// Drops points that lie closer than the tolerance to their predecessor and
// turn by less than a radian there; millimetres says the outline's unit.
void SimplifyOutline(CArray<GLPoint>& outline, bool millimetres);
