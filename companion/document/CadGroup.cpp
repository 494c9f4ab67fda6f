#include "companion/document/CadGroup.h"

#include <GL/gl.h>

#include "companion/document/CadContour.h"
#include "platform/core/CrtRand.h"

VCadGroup::VCadGroup()
{
    name = "UnNamed Group";
    name.Format("UnNamed-%d", platform::CrtRand() % 999);
}

VCadGroup::~VCadGroup()
{
    destroying = true;
    delete photo;
    photo = nullptr;
    contours.clear();
    if (hasOutline && solid.displayList) glDeleteLists(solid.displayList, 1);
}

void VCadGroup::UpdateBounds()
{
    box.Reset();
    solidBox.Reset();
    if (hasOutline) {
        solidBox.min.z = 9999.0;
        solidBox.max.z = -9999.0;
        for (const GLPoint& v : solidVertices) zarn::Grow(solidBox, v);
    }
    for (VCadContour* c : contours) {
        c->Rebuild(false);
        zarn::Grow(box, c->box.min);
        zarn::Grow(box, c->box.max);
    }
    solid.centre = box.Center();
}

void VCadGroup::ClearOutline()
{
    solidVertices.clear();
    solidIndices.clear();
    solidNormals.clear();
    solidEdges.clear();
    hasOutline = false;
}

void VCadGroup::UpdateGroupFrame()
{
    if (!hasOutline) return;
    UpdateBounds();
    const GLPoint c = solidBox.Center();
    if (c.Length() > 1e-7)
        for (GLPoint& v : solidVertices) v -= c;
    solidChanged = true;
    UpdateBounds();
}
