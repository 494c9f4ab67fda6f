#include "companion/document/Intersector.h"

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"

CIntersector::CIntersector()
{
    m_Tree.SetBoxSize({99999.0, 99999.0});
}

void CIntersector::SetDrawing(CDrawing* drawing)
{
    if (!drawing) {
        m_Tree.SetElementLookup(nullptr);
        return;
    }
    m_Tree.SetElementLookup([drawing](int contourIndex, int elementIndex, void*& element) {
        VCadContour* c = drawing->GetContour(contourIndex);
        if (!c) return false;
        element = c->GetObject(elementIndex);
        return true;
    });
}
