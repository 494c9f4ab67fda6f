#pragma once
// The outlines of the case plates: each plate's closed rectangle with finger
// joints on the edges that meet another plate (notches or tabs by the plate's
// kind), and the arch of a clock-faced front or back.
#include "older/engine/GLPoint.h"

class GearSolid;

namespace tessarina {

struct PlateRect {
    // Edges with joints, in order: top, right, left, bottom.
    unsigned char top = 0, right = 0, left = 0, bottom = 0;
    // P0 right-top, P1 left-top, P2 left-bottom, P3 right-bottom.
    GLPoint P0, P1, P2, P3;
};

// Fills the rectangle, copies the case settings into the plate and appends
// the outline to its slot 0 by the plate's name ("Front", "Back", "Left",
// "Right", "Top", "Bottom"); any other name gets no outline.
void BuildPlateOutline(GearSolid& plate, double left, double right, double top, double bottom,
                       PlateRect& rect);

void BuildFrontBackOutline(PlateRect& rect, GearSolid& plate);
void BuildSideOutline(PlateRect& rect, GearSolid& plate);
void BuildTopBottomOutline(PlateRect& rect, GearSolid& plate);

}  // namespace tessarina
