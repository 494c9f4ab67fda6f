#pragma once
// The chord tolerance ("Tolerance", section "Settings") the view reads at its
// first update; arc tracers take their step count from it.
extern double g_ChordTolerance;  // default .001
