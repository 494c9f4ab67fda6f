#pragma once
// The companion's document: its drawing and the point optimiser's counters.
#include "companion/document/Drawing.h"

class CPlumoDoc {
public:
    // Re-fits every selected contour with lines, arcs, circles and Beziers.
    void OptimizeSelection();

    CDrawing m_Drawing;
    int m_nPointsBefore = 0;
    int m_nPointsAfter = 0;
};
