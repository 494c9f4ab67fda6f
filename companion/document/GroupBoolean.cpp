/*
 * Runs a boolean between one selected contour or group and the rest of the selection, and turns
 * the outcome into new contours in the drawing. CombineContours and CombineGroups pick the subject
 * and pass the sets to AddSets, which loads the shared clipper; Finish then executes it and makes
 * the contours. The && between those two calls leaves the drawing untouched when a path was
 * refused.
 */
#include "companion/document/GroupBoolean.h"

#include <algorithm>
#include <list>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/ClipBridge.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"

using namespace ClipperLib;

void CGroupBoolean::AddConverted(CClipBridge& bridge, PolyType role, bool fixOrientation)
{
    for (size_t i = 0; i < bridge.paths.size(); ++i) {
        // Both fills are nonzero, so direction counts: a hole running against its outline sums to
        // 1 - 1 = 0 and stays empty, while one running the same way sums to 2 and is filled.
        if (fixOrientation) CClipBridge::FixOrientation(bridge.paths[i], bridge.depths[i]);
        const bool closed = role == ptClip || bridge.closedFlags[i];
        clipper.AddPath(bridge.paths[i], role, closed);
    }
}

bool CGroupBoolean::Finish(CDrawing& drawing, bool asGroup)
{
    // Only a run the library accepted touches the selection.
    try {
        // The result goes into a PolyTree because Clipper refuses to return open paths through
        // plain Paths.
        clipper.Execute(static_cast<ClipType>(mode), m_Tree, pftNonZero, pftNonZero);
    } catch (const clipperException&) {
        clipper.Clear();
        return false;
    }
    clipper.Clear();
    drawing.ClearSelection(nullptr);
    Paths open;
    ClosedPathsFromPolyTree(m_Tree, results);
    OpenPathsFromPolyTree(m_Tree, open);
    m_Tree.Clear();
    // An empty outcome, such as a subject wholly covered in a difference, adds no group to the
    // drawing.
    if (asGroup && !(results.empty() && open.empty())) {
        resultGroup = new VCadGroup;
        resultGroup->selected = 1;
        drawing.m_Groups.push_back(resultGroup);
        drawing.MakeGroupNamesUnique();
    }
    CClipBridge maker;
    for (const Path& p : results) maker.MakeResultContour(p, true, resultGroup);
    for (const Path& p : open) maker.MakeResultContour(p, false, resultGroup);
    results.clear();
    if (resultGroup) resultGroup->UpdateBounds();
    return true;
}

bool CGroupBoolean::AddSets(const std::vector<VCadContour*>& subject, bool fixSubject,
                            const std::vector<std::vector<VCadContour*>>& clips)
{
    // Paths left from an earlier run would otherwise take part in this one.
    clipper.Clear();
    try {
        CClipBridge subjectPaths;
        subjectPaths.SelectionToPaths({subject.begin(), subject.end()});
        // fixSubject is false for a lone contour, which a nonzero fill covers whichever way it
        // runs.
        AddConverted(subjectPaths, ptSubject, fixSubject);
        for (const std::vector<VCadContour*>& set : clips) {
            CClipBridge clipPaths;
            clipPaths.SelectionToPaths({set.begin(), set.end()});
            AddConverted(clipPaths, ptClip, true);
        }
    } catch (const clipperException&) {
        clipper.Clear();
        return false;
    }
    return true;
}

bool CGroupBoolean::CombineContours(bool asGroup)
{
    CDrawing* drawing = DocumentDrawing();
    if (!drawing) return false;
    const std::vector<VCadContour*> sel = drawing->GetSelectedContours(1);
    if (sel.size() < 2) return false;
    VCadContour* current = ViewAnchorContour();
    VCadContour* subject =
        std::find(sel.begin(), sel.end(), current) != sel.end() ? current : sel.front();
    std::vector<VCadContour*> others;
    for (VCadContour* c : sel)
        if (c != subject) others.push_back(c);
    // The other contours nest among themselves.
    return AddSets({subject}, false, {others}) && Finish(*drawing, asGroup);
}

bool CGroupBoolean::CombineGroups(bool asGroup)
{
    CDrawing* drawing = DocumentDrawing();
    if (!drawing) return false;
    const std::vector<VCadGroup*> sel = drawing->GetSelectedGroups(1);
    if (sel.size() < 2) return false;
    VCadGroup* current = ViewAnchorGroup();
    VCadGroup* subject =
        std::find(sel.begin(), sel.end(), current) != sel.end() ? current : sel.front();
    // Each group nests on its own.
    std::vector<std::vector<VCadContour*>> clips;
    // A list per group keeps a group that lies inside another from being taken for a hole in it.
    for (VCadGroup* g : sel)
        if (g != subject) clips.push_back(g->contours);
    return AddSets(subject->contours, true, clips) && Finish(*drawing, asGroup);
}
