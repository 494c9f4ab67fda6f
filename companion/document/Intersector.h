#pragma once
// The drawing's database of segment boxes for snapping and trimming. Only the
// tree and its archive block exist so far.
#include "companion/kernel/AABBTree.h"

class CArchive;
class CDrawing;

class CIntersector {
public:
    CIntersector();
    // Loaded references find their elements in the given drawing.
    void SetDrawing(CDrawing* drawing);
    void Serialize(CArchive& ar) { m_Tree.Serialize(ar); }

    aabb::AABBTree m_Tree{2, 0.05, 100};
};
