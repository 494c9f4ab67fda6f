#pragma once
// One of the 32 x 32 blocks of the cut simulation's height map: a small triangulated
// height field with its cached display list.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/Types.h"

class CSimBlock {
public:
    // Edge flags: the block lies on that border of the grid.
    enum { kFirstRow = 1, kLastRow = 2, kFirstColumn = 4, kLastColumn = 8 };

    GLPoint m_Origin;            // relative to the stock's minimum corner
    CArray<GLPoint> m_Vertices;  // e x e, row-major
    CArray<int> m_Triangles;     // three indices per triangle
    UINT m_ListId = 0;
    BYTE m_bDirty = 0;
    BYTE m_bHasList = 0;
    WORD m_EdgeFlags = 0;
};
