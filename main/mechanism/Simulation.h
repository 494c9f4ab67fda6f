#pragma once
// State of the simulation engine and the draw-order keys. Everything here is
// touched on the user-interface thread only.

extern bool g_SimBlocked;  // a rule could not follow this step; cleared per step
extern bool g_SimReverse;  // the timer passes +g_SimStep when set, -g_SimStep when clear
extern double g_SimStep;   // radians per timer tick
extern int g_StopCond;     // end of travel: 0 ignore/loop, 1 stop, 2 reverse ("StopCond")
extern int g_SimDepth;     // nesting of the propagation; cut at 500

struct DrawKey {
    int index;   // into the object list of the database
    double key;  // distance from the pick ray; plates -999999
};

// Bubble sort from the back, largest key first, stable for equal keys.
void SortDrawKeys(int count, DrawKey* keys);

namespace tessarin {
// Drive calls one propagation from the driving object may make. A train with
// a cycle and fan-out multiplies its calls at every turn of the cycle; this
// budget ends such a step long before the depth limit would.
constexpr int kSimDriveBudget = 20000;
// Drive calls made by the current (or last) propagation.
int SimDriveCalls();
}  // namespace tessarin
