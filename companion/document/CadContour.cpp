#include "companion/document/CadContour.h"

#include "companion/document/Drawing.h"

VCadContour::~VCadContour()
{
    if (drawing) drawing->RemoveContourFromTree(this);
    for (int i = 0; i < elements.GetSize(); ++i) delete elements[i];
}

GLPoint VCadContour::GetStartPoint() const
{
    const VCadObject* first = GetObject(0);
    return first && first->GetPointCount() ? first->GetFirstPoint() : GLPoint();
}

GLPoint VCadContour::GetEndPoint() const
{
    const VCadObject* last = GetObject(GetCount() - 1);
    if (!last || !last->GetPointCount()) return GLPoint();
    return last->GetLastPoint();
}

BOOL VCadContour::AppendObject(VCadObject* element)
{
    elements.Add(element);
    return TRUE;
}

void VCadContour::Rebuild()
{
    GLBounds b;
    for (int i = 0; i < elements.GetSize(); ++i) {
        VCadObject* e = elements[i];
        e->owner = this;
        e->elementIndex = i;
        e->Rebuild();
        zarn::Grow(b, e->box.min);
        zarn::Grow(b, e->box.max);
    }
    box = b;
}
