/*
 * Keeps a group's boxes, contour order and solid mesh in step with the contours it refers to.
 * UpdateBounds is the base step: it rebuilds the contours, then derives the boxes and the solid
 * centre, and the load and frame methods wrap it. RebuildSolid empties the mesh lists, lets the
 * extruder service fill them and then has the group framed.
 */
#include "companion/document/CadGroup.h"

#include <GL/gl.h>

#include <algorithm>
#include <list>

#include "companion/document/CadContour.h"
#include "companion/document/ClipBridge.h"
#include "companion/document/PlumoServices.h"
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
        // The limits start inverted so that the first vertex can set both; without vertices they
        // stay inverted.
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

void VCadGroup::UpdateLoadedBounds()
{
    const GLPoint centre = solid.centre;
    UpdateBounds();
    if (hasOutline || photo) solid.centre = centre;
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
    // This call makes solidBox current for the centre, and the one at the end measures the moved
    // vertices: x from 10 to 30 has its centre at 20 and becomes -10 to 10.
    UpdateBounds();
    const GLPoint c = solidBox.Center();
    if (c.Length() > 1e-7)
        for (GLPoint& v : solidVertices) v -= c;
    solidChanged = true;
    UpdateBounds();
}

void VCadGroup::SortContoursByKey()
{
    if (contours.size() < 2) return;
    CClipBridge bridge;
    // Called for its effect on the contours, before the sort reads holeMark; the bridge isn't used
    // again. Contours with equal marks may change places, as std::sort is not stable.
    bridge.SelectionToPaths(std::list<VCadContour*>(contours.begin(), contours.end()));
    std::sort(contours.begin(), contours.end(),
              [](const VCadContour* a, const VCadContour* b) { return a->holeMark < b->holeMark; });
}

void VCadGroup::RebuildSolid()
{
    if (solid.solidMode == 0) {
        solidVertices.clear();
        solidIndices.clear();
        solidNormals.clear();
        solidEdges.clear();
        if (auto extrude = GetPlumoServices().Extrude) extrude(this, solid.thickness, true);
        UpdateDocumentGroupFrame(this);
        solidChanged = true;
        InvalidateView();
    }
    // Cleared in the other modes too, where the mesh stays as it is.
    solid.solidDirty = false;
}
