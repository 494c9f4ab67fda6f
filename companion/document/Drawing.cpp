/*
 * Keeps a drawing's owned lists of contours, groups, layers and reference points in step with two
 * search structures, the contour tree and the intersector. A contour enters through AddContour,
 * which gives it its place in the array and, unless told otherwise, files it in the tree; removal
 * runs the other way, out of the indexes, out of the array, then deletion. Contours and groups
 * point at each other, so deleting either first takes it off the other's lists, and groups to be
 * dissolved are marked doomed and swept afterwards. Large edits run with the global g_bBulkEdit
 * raised and leave the indexes to be rebuilt once at the end.
 */
#include "companion/document/Drawing.h"

#include <algorithm>
#include <unordered_set>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoServices.h"

CDrawing::CDrawing()
{
    Construct(0);
    m_Name = "PlumoMainDrawing";
}

CDrawing::CDrawing(int flag)
{
    Construct(flag);
}

void CDrawing::Construct(int flag)
{
    // The bulk flag is global, not one per drawing: constructing any drawing clears it.
    g_bBulkEdit = 0;
    m_CurrentLayer = 0;
    m_bSerializing = false;
    // The layer must exist before EnableAllLayers runs, since that only sets the flag on layers
    // already in the list. It is the one that current layer 0 refers to.
    m_Layers.push_back(new CLayer);
    EnableAllLayers();
    m_bShowElementBoxes = false;
    m_bShowNodeTree = false;
    m_ContourNode.m_pDrawing = this;
    m_Intersector.Bind(this, flag != 0);
}

CDrawing::~CDrawing()
{
    // Everything goes: nothing is taken out of the indexes one by one.
    g_bBulkEdit = 1;
    for (VCadContour* c : m_Contours) delete c;
    m_Contours.clear();
    for (CLayer* l : m_Layers) delete l;
    m_Layers.clear();
    m_PreviewLines.clear();
    m_PreviewStyles.clear();
    m_PreviewMarks.clear();
    m_PreviewTriangles.clear();
    g_bBulkEdit = 0;
    // The contours are already deleted and their array is empty, so DeleteGroup, which walks that
    // array, finds no contour to touch and only deletes the groups.
    DeleteAllGroups();
    m_ContourNode.FreeTree();
}

void CDrawing::DeleteAll()
{
    ClearSearchDatabases();
    for (VCadContour* c : m_Contours) {
        // Marked as not filed first, because the tree was emptied above and holds no entry for the
        // contour any more.
        c->filed = false;
        c->DeleteObjects(true);
        delete c;
    }
    m_Contours.clear();
    DeleteAllGroups();
    while (!m_RefPoints.empty()) {
        m_Intersector.RemovePointNear(m_RefPoints.back().point);
        m_RefPoints.pop_back();
    }
}

// The drawing owns the contour from here on. With noFile it only gets its place in the array and
// its indices; the caller has to file it later or rebuild the indexes.
bool CDrawing::AddContour(VCadContour* c, bool noFile)
{
    // In the array before the rebuild, so that the rebuild files the
    // elements under their final indices.
    m_Contours.push_back(c);
    c->drawing = this;
    c->index = GetContourCount() - 1;
    c->UpdateIndices();
    if (!noFile) {
        c->filed = true;
        // A point cache without one entry per element means the contour has not been built since
        // its elements changed, so it is built before filing.
        if (c->pointCache.size() != static_cast<size_t>(c->GetCount())) c->Rebuild(true);
        FileContourInTree(c);
    }
    return true;
}

void CDrawing::FileContourInTree(VCadContour* c)
{
    c->filed = true;
    // A caller's bulk edit holds on: it rebuilds the indexes once at its end.
    const BYTE callersBulk = g_bBulkEdit;
    g_bBulkEdit = 1;
    c->Rebuild(false);
    g_bBulkEdit = callersBulk;
    m_ContourNode.AddContour(c);
}

void CDrawing::FileRebuiltContour(VCadContour* c)
{
    c->filed = true;
    m_ContourNode.AddContour(c);
}

// The filed flag makes a second call harmless: the tree is asked to drop only a contour it was
// given. The contour itself is not deleted, and it must not be null.
VCadContour* CDrawing::RemoveContourFromTree(VCadContour* c)
{
    if (c->filed) {
        c->filed = false;
        m_ContourNode.RemoveContour(c);
    }
    return c;
}

void CDrawing::RemoveContour(VCadContour* c, bool bulk, bool detachOnly)
{
    // Marked while the contour still exists, as its group list goes with it. Groups that are not
    // in this drawing's list stay unmarked and so survive.
    if (!detachOnly)
        for (VCadGroup* g : c->groups)
            if (IndexOfGroup(g) != -1) g->doomed = true;
    const int k = IndexOfContour(c);
    if (k != -1) {
        if (!bulk) {
            // The elements leave the intersector one by one while they are still alive; after the
            // deletion below there would be nothing left to look them up by.
            for (int i = 0; i < c->GetCount(); ++i) m_Intersector.RemoveObject(c->GetObject(i));
            RemoveContourFromTree(c);
        }
        m_Contours.erase(m_Contours.begin() + k);
        if (detachOnly) {
            c->index = -1;
        } else {
            // Groups outside the drawing survive: they must not keep the contour.
            for (VCadGroup* g : c->groups) {
                auto& list = g->contours;
                list.erase(std::remove(list.begin(), list.end(), c), list.end());
            }
            delete c;
            c = nullptr;
        }
        // Closes the gap in the stored indices: with contours 0 to 4 and number 2 removed, the
        // former 3 and 4 become 2 and 3.
        RenumberContours();
    } else if (!bulk) {
        // A contour outside the array is not deleted here, even without detachOnly; it only leaves
        // the tree.
        RemoveContourFromTree(c);
    }
    // A detached contour is out of the array: it drops the groups itself.
    if (c)
        for (VCadGroup* g : m_Groups)
            if (g->doomed) {
                auto& list = c->groups;
                list.erase(std::remove(list.begin(), list.end(), g), list.end());
            }
    DeleteDoomedGroups();
}

void CDrawing::RemoveContours(const std::vector<VCadContour*>& contours, bool bulk)
{
    if (!bulk) {
        for (VCadContour* c : contours) {
            c->DeleteObjects(false);
            RemoveContour(c, false, false);
        }
        return;
    }
    // In bulk the indexes are rebuilt afterwards: the contours leave the
    // array in one pass and it is renumbered once. Renumbering after each
    // removal made large removals quadratic.
    const BYTE callersBulk = g_bBulkEdit;
    g_bBulkEdit = 1;
    std::vector<VCadContour*> gone;
    std::unordered_set<VCadContour*> doomed;
    for (VCadContour* c : contours) {
        // A contour listed twice is handled once; without this it would be deleted twice below.
        if (doomed.count(c) != 0) continue;
        c->DeleteObjects(true);
        if (IndexOfContour(c) == -1) {
            RemoveContour(c, true, false);
            continue;
        }
        for (VCadGroup* g : c->groups)
            if (IndexOfGroup(g) != -1) g->doomed = true;
        // Groups outside the drawing survive: they must not keep the contour.
        for (VCadGroup* g : c->groups) {
            auto& list = g->contours;
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
        }
        gone.push_back(c);
        doomed.insert(c);
    }
    // The array is purged before the deletions and before the doomed groups go, because
    // DeleteGroup visits every contour still in the array and must not meet a deleted one.
    m_Contours.erase(std::remove_if(m_Contours.begin(), m_Contours.end(),
                                    [&doomed](VCadContour* c) { return doomed.count(c) != 0; }),
                     m_Contours.end());
    for (VCadContour* c : gone) delete c;
    RenumberContours();
    DeleteDoomedGroups();
    g_bBulkEdit = callersBulk;
}

void CDrawing::DeleteSelectedContours()
{
    std::vector<VCadContour*> doomed;
    int elements = 0;
    for (int i = GetContourCount() - 1; i >= 0; --i) {
        VCadContour* c = m_Contours[static_cast<size_t>(i)];
        if (c->selection == 0) continue;
        doomed.push_back(c);
        elements += c->GetCount();
    }
    // Up to 500 elements are taken out of the indexes singly; from 501 on, the indexes are left
    // alone and rebuilt once at the end.
    const bool bulk = elements > 500;
    for (VCadContour* c : doomed) {
        c->DeleteObjects(bulk);
        RemoveContour(c, bulk, false);
    }
    g_bBulkEdit = 0;
    if (bulk) {
        m_Intersector.RebuildAll();
        m_ContourNode.RebuildAll();
    }
}

void CDrawing::RenumberContours()
{
    for (size_t i = 0; i < m_Contours.size(); ++i) m_Contours[i]->index = static_cast<int>(i);
}

VCadContour* CDrawing::GetContour(int index) const
{
    return index >= 0 && index < GetContourCount() ? m_Contours[static_cast<size_t>(index)]
                                                   : nullptr;
}

int CDrawing::IndexOfContour(const VCadContour* c) const
{
    // The contour's own index is right unless the array changed behind it.
    if (c && c->index >= 0 && c->index < GetContourCount() &&
        m_Contours[static_cast<size_t>(c->index)] == c)
        return c->index;
    for (size_t i = 0; i < m_Contours.size(); ++i)
        if (m_Contours[i] == c) return static_cast<int>(i);
    return -1;
}

int CDrawing::FindObjectIndex(const VCadContour* c, const VCadObject* e) const
{
    if (!c) return -1;
    for (int i = 0; i < c->GetCount(); ++i)
        if (c->GetObject(i) == e) return i;
    return -1;
}

void CDrawing::IncludeAllInJoining()
{
    for (VCadContour* c : m_Contours) c->noJoin = false;
}

void CDrawing::ExcludeAllFromJoining()
{
    for (VCadContour* c : m_Contours) c->noJoin = true;
}

void CDrawing::ClearSearchDatabases()
{
    m_ContourNode.Reset();
    m_Intersector.ResetTree();
}

void CDrawing::RebuildSearchDatabases()
{
    // The element index first, with no contour tree to re-file into one
    // contour at a time; then the tree in one pass from the fresh boxes.
    m_ContourNode.FreeTree();
    m_Intersector.RebuildAll();
    m_ContourNode.RebuildAll();
}

// Does not touch m_Groups: the caller takes the group out of that list first.
void CDrawing::DeleteGroup(VCadGroup* g)
{
    for (VCadContour* c : m_Contours) {
        auto& list = c->groups;
        list.erase(std::remove(list.begin(), list.end(), g), list.end());
    }
    delete g;
}

void CDrawing::DeleteDoomedGroups()
{
    for (size_t i = 0; i < m_Groups.size();) {
        VCadGroup* g = m_Groups[i];
        if (!g->doomed) {
            ++i;
            continue;
        }
        // The next group slides into place i, so i is not advanced after a removal.
        m_Groups.erase(m_Groups.begin() + static_cast<long>(i));
        DeleteGroup(g);
    }
}

void CDrawing::DeleteAllGroups()
{
    std::vector<VCadGroup*> groups;
    // The swap leaves m_Groups empty before the first deletion, so the list never holds a deleted
    // group.
    groups.swap(m_Groups);
    for (VCadGroup* g : groups) DeleteGroup(g);
}

int CDrawing::IndexOfGroup(const VCadGroup* g) const
{
    for (size_t i = 0; i < m_Groups.size(); ++i)
        if (m_Groups[i] == g) return static_cast<int>(i);
    return -1;
}

// Of two equal names the later one gets a 1 appended, and later passes compare the changed names.
// Three groups called A become A, A1, A1 in the first pass and A, A1, A11 in the second.
void CDrawing::MakeGroupNamesUnique()
{
    for (size_t i = 0; i < m_Groups.size(); ++i)
        for (size_t j = i + 1; j < m_Groups.size(); ++j) {
            if (!(m_Groups[j]->name == m_Groups[i]->name)) continue;
            CString renamed;
            renamed.Format("%s%d", static_cast<const char*>(m_Groups[j]->name), 1);
            m_Groups[j]->name = renamed;
        }
}

// Derives each group's contour list from the contours' own group lists. It appends without
// clearing, so the groups' lists have to be empty beforehand or contours appear twice. The bounds
// come last because they need the full lists.
void CDrawing::RebuildGroupMembership()
{
    for (VCadContour* c : m_Contours)
        for (VCadGroup* g : c->groups) g->contours.push_back(c);
    for (VCadGroup* g : m_Groups) g->UpdateLoadedBounds();
}

int CDrawing::FindLayer(const CString& name) const
{
    for (size_t i = 0; i < m_Layers.size(); ++i)
        if (m_Layers[i]->m_Name == name) return static_cast<int>(i);
    return -1;
}

void CDrawing::FindOrAddLayer(const CString& name)
{
    if (FindLayer(name) == -1) m_Layers.push_back(new CLayer(name));
}

bool CDrawing::IsLayerEnabled(int index) const
{
    return index >= 0 && index < static_cast<int>(m_Layers.size()) &&
           m_Layers[static_cast<size_t>(index)]->m_bEnabled;
}

void CDrawing::EnableAllLayers()
{
    for (CLayer* l : m_Layers) l->m_bEnabled = true;
}

void CDrawing::AddRefPoint(const refpnt& point)
{
    m_RefPoints.push_back(point);
    m_Intersector.AddPoint(point.point);
}

// Removes only the first point within 0.01 of p, even if others are as near; false when there is
// none.
bool CDrawing::RemoveRefPointAt(const GLPoint& p)
{
    for (auto it = m_RefPoints.begin(); it != m_RefPoints.end(); ++it) {
        if (!it->point.IsNear(p, 0.01)) continue;
        m_RefPoints.erase(it);
        m_Intersector.RemovePointNear(p);
        return true;
    }
    return false;
}

bool CDrawing::DeleteSelectedRefPoints()
{
    // Runs backwards so that an erase shifts only points already visited. The test comes before
    // the decrement takes effect in the body, so three points are visited as 2, 1, 0 and an empty
    // list not at all.
    for (size_t i = m_RefPoints.size(); i-- > 0;) {
        if (!m_RefPoints[i].selected) continue;
        m_Intersector.RemovePointNear(m_RefPoints[i].point);
        m_RefPoints.erase(m_RefPoints.begin() + static_cast<long>(i));
    }
    return true;
}

// Without contours the box comes back as constructed, untouched by any point.
GLBounds CDrawing::GetContoursBox() const
{
    GLBounds b;
    for (const VCadContour* c : m_Contours) {
        b.min.SetMin(c->box.min);
        b.max.SetMax(c->box.max);
    }
    return b;
}

void CDrawing::SplitObjectAt(const RefNode& node)
{
    VCadObject* e = node.element;
    if (!e) return;
    switch (e->kind) {
        case VCadObject::line:
            e->SplitLineAt(node.point);
            break;
        case VCadObject::bezier:
            e->SplitBezierAt(node.point);
            break;
        case VCadObject::arcKind:
            e->SplitArcAt(node.point);
            break;
        default:
            break;
    }
}

void CDrawing::SplitContourAtTrimPoint(TrimRecord record)
{
    if (!record.object || !record.object->owner) return;
    VCadObject* first = nullptr;
    VCadObject* second = nullptr;
    record.object->owner->ApplyTrim(record, first, second);
    // The second piece stays null when the trim yields none, and then nothing is rebuilt here.
    if (second) second->Rebuild();
}

bool CDrawing::OffsetSelection()
{
    m_OffsetSources.clear();
    for (VCadContour* c : m_Contours)
        if (c->selection == 1) m_OffsetSources.push_back(c);
    if (m_OffsetSources.empty()) return false;
    OffsetValues values;
    if (!RunOffsetDialog(values) || values.distance == 0.0) return false;
    std::vector<VCadContour*> selected;
    // The selection is read afresh after the dialog, while m_OffsetSources keeps the contours that
    // were selected before it opened, also when the dialog is cancelled.
    for (VCadContour* c : m_Contours)
        if (c->selection == 1) selected.push_back(c);
    m_ClipBridge.Offset(selected, values.distance, values.direction, values.corners,
                        values.openEnds);
    InvalidateView();
    return true;
}
