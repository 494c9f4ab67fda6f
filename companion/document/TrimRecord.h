#pragma once
// One pending cut of the Trim tool, carried out by the element's contour.
#include "companion/kernel/GLPoint.h"

class VCadObject;

struct TrimRecord {
    enum Mode {
        cutBetween = 0,  // the part between points[0] and points[1] goes
        moveStart = 1,   // the start moves to points[1]
        moveEnd = 2,     // the end moves to points[1]
        remove = 3       // the element goes
    };
    VCadObject* object = nullptr;
    int mode = cutBetween;
    GLPoint points[2];
};
