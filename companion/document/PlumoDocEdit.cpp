// The Edit menu's and the palette's commands on the selection: grouping,
// the booleans, joining and curve conversion.
#include <algorithm>
#include <list>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/GroupBoolean.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"

namespace {

bool AnyGrouped(const std::vector<VCadContour*>& contours)
{
    return std::any_of(contours.begin(), contours.end(),
                       [](const VCadContour* c) { return !c->groups.empty(); });
}

// Bulk removals leave both indexes to one rebuild afterwards.
constexpr size_t kBulkContours = 10;
constexpr int kBulkElements = 4000;
// Below this many result points the index rebuild is left on the command's
// thread: handing a small rebuild to threads and waiting for them costs more
// than the filing itself.
constexpr size_t kQueuedPoints = 8000;

}  // namespace

BOOL CPlumoDoc::AddContoursToGroup(BOOL quiet)
{
    const std::vector<VCadGroup*> groups = m_Drawing.GetSelectedGroups(1);
    if (groups.size() != 1) {
        if (!quiet) {
            ShowViewMessage("Too many groups Selected.");
            InvalidateView();
        }
        return FALSE;
    }
    VCadGroup* inner = groups[0];
    std::vector<VCadContour*> added;
    for (VCadContour* c : m_Drawing.GetSelectedContours(1))
        if (std::find(inner->contours.begin(), inner->contours.end(), c) == inner->contours.end())
            added.push_back(c);
    // Nothing to add: no group and no undo step.
    if (added.empty()) return FALSE;
    SaveUndoState();
    auto* g = new VCadGroup;
    g->solid = inner->solid;
    g->name.Format("%s-1", static_cast<const char*>(inner->name));
    g->contours = inner->contours;
    g->pivot = inner->pivot;
    g->pivotSet = inner->pivotSet;
    g->links = inner->links;
    g->contours.insert(g->contours.end(), added.begin(), added.end());
    for (VCadContour* c : g->contours) c->groups.push_back(g);
    m_Drawing.m_Groups.push_back(g);
    m_Drawing.MakeGroupNamesUnique();
    InvalidateView();
    return TRUE;
}

void CPlumoDoc::OnGroup()
{
    if (AddContoursToGroup(TRUE)) return;
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    if (selected.empty()) return;
    SaveUndoState();
    auto* g = new VCadGroup;
    for (VCadContour* c : selected) {
        c->groups.push_back(g);
        g->contours.push_back(c);
    }
    m_Drawing.m_Groups.push_back(g);
    m_Drawing.MakeGroupNamesUnique();
    InvalidateView();
}

void CPlumoDoc::OnUnGroup()
{
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    if (selected.empty()) return;
    SaveUndoState();
    int choice = 0;
    const bool nested = std::any_of(selected.begin(), selected.end(),
                                    [](const VCadContour* c) { return c->groups.size() > 1; });
    if (nested && !RunUnGroupDialog(choice)) return;
    for (VCadContour* c : selected) {
        if (choice == 1) {
            for (VCadGroup* g : c->groups) g->doomed = true;
            c->groups.clear();
        } else if (!c->groups.empty()) {
            c->groups.back()->doomed = true;
            c->groups.pop_back();
            c->groupIds.clear();
        }
    }
    // Unselected members drop the deleted groups too.
    m_Drawing.DeleteDoomedGroups();
    InvalidateView();
}

void CPlumoDoc::ReplaceByBoolean(const std::vector<VCadContour*>& selected, int op, bool alwaysBulk)
{
    // A few contours of many elements go in bulk too: taking every element's
    // boxes out of the index one by one cost more than the boolean itself.
    // In bulk the results are not filed one by one either: the indexes are
    // made again, as a reset makes them.
    int elements = 0;
    for (const VCadContour* c : selected) elements += c->GetCount();
    const bool bulk = alwaysBulk || selected.size() > kBulkContours || elements > kBulkElements;
    CClipBridge bridge;
    bool clipped = false;
    // The command's undo snapshot is taken beside the conversion and the
    // library's work: the snapshot only reads the drawing, and they write
    // only the bridge and marks the snapshot does not store (nesting,
    // flattening tolerances).
    SaveUndoStateBeside([&] {
        bridge.SelectionToPaths(std::list<VCadContour*>(selected.begin(), selected.end()));
        clipped = bridge.Clip(op);
        // The results' fitting needs only the bridge: it goes ahead on
        // helpers while the snapshot may still be taken.
        if (clipped) bridge.StartFitting();
    });
    if (!clipped) return;
    if (!bulk) {
        bridge.MakeResults();
        m_Drawing.RemoveContours(selected, false);
        InvalidateView();
        return;
    }
    // The results wait for the rebuild below to build their elements.
    bridge.builtLater = true;
    g_bBulkEdit = 1;
    // The selection leaves first, so that the index rebuild can start on the
    // contours that stay while the results are still being fitted: boxes and
    // contour ends are filed on threads of their own. The drawing ends in
    // the order it always had, the contours kept and then the results.
    m_Drawing.RemoveContours(selected, true);
    const size_t points = bridge.ResultPoints();
    const bool queued = points >= kQueuedPoints;
    if (queued) {
        // A result has about as many boxes as points at most.
        m_Drawing.m_ContourNode.StartQueuedRebuild(bridge.results.size() +
                                                   bridge.openResults.size());
        m_Drawing.m_Intersector.StartQueuedRebuild(
            static_cast<unsigned int>(std::min<size_t>(points, 1u << 22)));
    } else {
        // As a reset: a contour tree filed once at the end, boxes as they come.
        m_Drawing.m_ContourNode.FreeTree();
        m_Drawing.m_Intersector.ResetTree();
    }
    g_bBulkEdit = 0;
    const int kept = m_Drawing.GetContourCount();
    SetFrameProgress(0, kept);
    for (int i = 0; i < kept; ++i) {
        if (i % 5 == 0) SetFrameProgress(i + 1, kept);
        m_Drawing.GetContour(i)->Rebuild(true);
    }
    SetFrameProgress(0, 0);
    g_bBulkEdit = 1;
    bridge.MakeResults([](VCadContour* c) {
        g_bBulkEdit = 0;
        c->Rebuild(true);
        g_bBulkEdit = 1;
    });
    g_bBulkEdit = 0;
    if (queued) {
        m_Drawing.m_Intersector.FinishQueuedRebuild();
        m_Drawing.m_ContourNode.FinishQueuedRebuild();
    } else {
        m_Drawing.m_ContourNode.RebuildAll();
    }
    ClearPreviews();
    InvalidateView();
}

void CPlumoDoc::OnWeld()
{
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    if (selected.empty() || AnyGrouped(selected)) return;
    ReplaceByBoolean(selected, 1, true);
}

void CPlumoDoc::OnSubtract()
{
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    if (selected.empty()) return;
    ReplaceByBoolean(selected, 0, false);
}

void CPlumoDoc::OnIntersect()
{
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    if (selected.empty() || m_Drawing.m_bSelGrouped) return;
    if (AnyGrouped(selected)) {
        // Grouped contours are left alone, after an undo step all the same.
        SaveUndoState();
        return;
    }
    ReplaceByBoolean(selected, 2, false);
}

void CPlumoDoc::RunGroupBoolean(bool add, bool groups)
{
    const size_t count =
        groups ? m_Drawing.GetSelectedGroups(1).size() : m_Drawing.GetSelectedContours(1).size();
    if (count < 2) return;
    // One undo step, so Undo right after goes back to before the boolean only.
    SaveUndoState();
    CGroupBoolean engine;
    if (add) engine.mode = ClipperLib::ctUnion;
    if (groups)
        engine.CombineGroups(true);
    else
        engine.CombineContours(true);
    SetViewToolStep();
    UpdateViewSelectionBox();
    InvalidateView();
}

void CPlumoDoc::OnAddContours()
{
    RunGroupBoolean(true, false);
}

void CPlumoDoc::OnSubtractContours()
{
    RunGroupBoolean(false, false);
}

void CPlumoDoc::OnAddGroups()
{
    RunGroupBoolean(true, true);
}

void CPlumoDoc::OnSubtractGroups()
{
    RunGroupBoolean(false, true);
}

void CPlumoDoc::OnJoinContours()
{
    VCadObject* picked = ViewPickedElement();
    if (!picked) return;
    SaveUndoState();
    if (picked->owner) m_Drawing.JoinContours(picked->owner);
    InvalidateView();
}

BOOL CPlumoDoc::OptimizeSelection()
{
    if (m_Drawing.m_bSelGrouped) return FALSE;
    SaveUndoState();
    const std::vector<VCadContour*> selected = m_Drawing.GetSelectedContours(1);
    int elements = 0;
    for (const VCadContour* c : selected) elements += c->GetCount();
    const bool bulk = selected.size() > kBulkContours || elements > kBulkElements;
    m_nPointsBefore = 0;
    m_nPointsAfter = 0;
    const int n = static_cast<int>(selected.size());
    SetFrameProgress(0, n);
    for (int i = 0; i < n; ++i) {
        SetFrameProgress(i, n);
        VCadContour* c = selected[static_cast<size_t>(i)];
        m_CurveConverter.LoadContour(c);
        if (bulk) g_bBulkEdit = 1;
        m_Drawing.RemoveContour(c, bulk, false);
        m_CurveConverter.Convert(&m_Drawing);
    }
    if (bulk) {
        g_bBulkEdit = 0;
        OnResetAll();
    }
    CString text;
    text.Format("Points optimised from %d to %d", m_nPointsBefore, m_nPointsAfter);
    ShowViewMessage(text);
    InvalidateView();
    return TRUE;
}

void CPlumoDoc::ConvertSelection(bool linesOnly)
{
    if (!m_Drawing.m_bHasSelection) return;
    const CurveSettings saved = ViewCurveSettings();
    if (linesOnly) {
        CurveSettings lines = saved;
        lines.allowArcs = 0;
        lines.allowBeziers = 0;
        SetViewCurveSettings(lines);
    }
    OptimizeSelection();
    if (linesOnly) SetViewCurveSettings(saved);
    ClearViewToolStep();
}

void CPlumoDoc::OnResetAll()
{
    // Without a contour tree the element rebuild files no contour: the tree
    // is built afresh right after, and filing every contour twice cost as
    // much as the rest of the reset.
    m_Drawing.m_ContourNode.FreeTree();
    m_Drawing.m_Intersector.RebuildAll();
    m_Drawing.m_ContourNode.RebuildAll();
    ClearPreviews();
    InvalidateView();
}

void CPlumoDoc::ClearPreviews()
{
    m_Drawing.m_PreviewMarks.clear();
    m_Drawing.m_PreviewTriangles.clear();
    for (std::vector<GLPoint>& line : m_Drawing.m_PreviewLines) line.clear();
    m_Drawing.m_PreviewLines.clear();
}

void CPlumoDoc::OnShowIntersections()
{
    m_Drawing.m_bShowElementBoxes = !m_Drawing.m_bShowElementBoxes;
    InvalidateView();
}

void CPlumoDoc::OnShowContourDatabase()
{
    m_Drawing.m_bShowNodeTree = !m_Drawing.m_bShowNodeTree;
    InvalidateView();
}

void CPlumoDoc::OnTest()
{
    if (m_Drawing.CountSelectedContours() > 0) InvalidateView();
}
