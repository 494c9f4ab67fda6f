#pragma once
// The companion's document: its drawing and the point optimiser's counters.
#include "companion/document/Drawing.h"

class CPlumoDoc {
public:
    CPlumoDoc() = default;
    CPlumoDoc(const CPlumoDoc&) = delete;
    CPlumoDoc& operator=(const CPlumoDoc&) = delete;
    ~CPlumoDoc() { delete m_pToolObject; }

    // Re-fits every selected contour with lines, arcs, circles and Beziers.
    void OptimizeSelection();

    CDrawing m_Drawing;
    // The drawing tools' element under construction; never null.
    VCadObject* m_pToolObject = new VCadObject;
    // Read from the file; new contours' elements take it as their layer.
    int m_StoredLayer = 0;
    int m_nPointsBefore = 0;
    int m_nPointsAfter = 0;
};
