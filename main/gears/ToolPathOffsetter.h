#pragma once
// Turns the closed outlines of a mechanism object into cutter-centre paths:
// each outline is offset by half the tool diameter (outward for the outer
// outline, inward for holes) and every resulting path goes into the next slot
// of the caller's table. The milling code makes one per run.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class CToolPathOffsetter {
public:
    // The table of slots stays the caller's; the offsetter only appends to
    // slots below slotCount.
    CToolPathOffsetter(double toolDiameter, CArray<GLPoint>* table, int slotCount)
        : m_ToolDiameter(toolDiameter), m_pTable(table), m_SlotCount(slotCount)
    {
    }

    // Appends the offset paths of the closed outline from slot index on, one
    // slot per path, and advances index past them. False only for an empty
    // outline; an offset that vanishes appends nothing and is still true.
    bool OffsetIntoTable(const CArray<GLPoint>& outline, int& index, bool outward);

    double m_ToolDiameter;
    CArray<GLPoint>* m_pTable;  // not owned
    int m_SlotCount;
};
