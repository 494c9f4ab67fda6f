/*
 * Keeps the items of the milling bench, places and orders them, and turns mouse and key input into
 * selection, moves, rotation and removal. ShowBench sets the bench rectangle that AddObject needs
 * before it places an item, and SortByNearest then sets the cutting order. A press picks handle
 * rotation, dragging or a rubber band, the moves carry it on, and the release ends it. The
 * gestures and enable flags rest on m_CurrentItem, an index into m_Items, so code that reorders or
 * removes items must find it again or set it to -1.
 */
#include "main/cam/WorkBench.h"

#include <algorithm>
#include <cmath>

#include "main/cam/BenchItem.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"
#include "platform/gl/Glew.h"

#include <GL/glu.h>

namespace {

tessarin::BenchServices& Services()
{
    return tessarin::GetBenchServices();
}

// The bench services are optional callbacks, so each is tested before it is called.
void ResetView()
{
    if (auto f = Services().ResetView) f();
}

void ResetPan()
{
    if (auto f = Services().ResetPan) f();
}

// Compares the boxes in x and y only; z plays no part.
bool Overlap(const GLPoint& aMin, const GLPoint& aMax, const GLPoint& bMin, const GLPoint& bMax)
{
    // Touching edges do not overlap.
    return !(aMax.x <= bMin.x || bMax.x <= aMin.x || aMax.y <= bMin.y || bMax.y <= aMin.y);
}

}  // namespace

CWorkBench::CWorkBench()
{
    // The parameters are references into m_Fields, so these writes land in the ribbon's record.
    m_Depth = 5.0;
    m_SafeZ = 10.0;
    m_TabWidth = 2.0;
    m_TabHeight = 2.0;
    m_Tabs = 4;
}

CWorkBench::~CWorkBench()
{
    // A list number of 0 means no grid was compiled. The OpenGL calls need the context that made
    // the list to be current.
    if (m_GridList != 0) glDeleteLists(m_GridList, 1);
    if (m_pQuadric) gluDeleteQuadric(static_cast<GLUquadric*>(m_pQuadric));
    Clear();
}

bool CWorkBench::Millable(const C3DObject& o)
{
    if (o.m_Type == 4) return false;
    if (o.m_Type == 0 && (o.m_GearStyle == 1 || o.m_GearStyle == 2)) return false;
    if (o.m_Type == 16 && (o.m_SubType == 20 || o.m_SubType == 10)) return false;
    return true;
}

// Stricter than Millable: whatever that refuses is refused here too. A type 0 object with gear
// style 4, for example, can go on the bench but takes no Auto Cut.
bool CWorkBench::AutoCuttable(const C3DObject& o)
{
    if (o.m_Type == 28 || o.m_Type == 4) return false;
    if (o.m_Type == 0 && o.m_GearStyle != 0) return false;
    if (o.m_Type == 16 && (o.m_SubType == 0 || o.m_SubType == 20 || o.m_SubType == 10))
        return false;
    return true;
}

bool CWorkBench::ShowsBench() const
{
    // Without the service the bench counts as shown.
    auto f = Services().InMillingMode;
    return !f || f();
}

void CWorkBench::ShowBench(bool rebuildGrid)
{
    double X = g_bMetric ? 400.0 : 16.0, Y = X;
    if (auto f = Services().BenchSize) f(X, Y);
    m_BenchX = X;
    m_BenchY = Y;
    RedrawView(false);
    if (rebuildGrid) m_bGridRebuild = true;
    const int origin = Services().OriginMode ? Services().OriginMode() : 3;
    // Both tables are fractions of the bench size and must agree: corner = -0.5 - offset on each
    // axis. On a 400 wide bench, mode 1 gives offset 200 and corner -400, so the view box below
    // runs in x from -400 to 0. A mode outside 0 to 4 keeps the former offset and corner.
    static const double kOffset[5][2] = {
        {0, 0}, {0.5, 0.5}, {-0.5, 0.5}, {-0.5, -0.5}, {0.5, -0.5}};
    static const double kCorner[5][2] = {{-0.5, -0.5}, {-1, -1}, {0, -1}, {0, 0}, {-1, 0}};
    if (origin >= 0 && origin <= 4) {
        m_OriginOffset = GLPoint(kOffset[origin][0] * X, kOffset[origin][1] * Y, 0, 0);
        m_BenchCorner = GLPoint(kCorner[origin][0] * X, kCorner[origin][1] * Y, 0, 0);
    }
    const double zHigh = g_bMetric ? 10.0 : 0.5;
    m_ViewMin = GLPoint(-X / 2 - m_OriginOffset.x, -Y / 2 - m_OriginOffset.y, -zHigh, 0);
    m_ViewMax = GLPoint(X / 2 - m_OriginOffset.x, Y / 2 - m_OriginOffset.y, zHigh, 0);
    ResetView();
}

void CWorkBench::AddObject(C3DObject& obj)
{
    if (!Millable(obj)) {
        ShowViewMessage("Object(s) ignored as non-cnc objects", 0);
        return;
    }
    // Refreshes the bench size and corner first, because PlaceNewItem fits the item into them.
    ShowBench(false);
    auto* item = new CBenchItem(obj);
    m_Items.Add(item);
    PlaceNewItem(*item);
    m_CurrentItem = m_Items.GetSize() - 1;
    ResetProfileSelection();
    SortByNearest();
    // The order moved it: the current item is still the one just added.
    for (int i = 0; i < m_Items.GetSize(); ++i)
        if (m_Items[i] == item) m_CurrentItem = i;
}

// Shifts the item onto the bench, then tries places from left to right and row by row until its
// box overlaps no other item. The item must already be in m_Items.
void CWorkBench::PlaceNewItem(CBenchItem& item)
{
    const GLPoint B = m_BenchCorner;
    const double X = m_BenchX, Y = m_BenchY;
    GLPoint& P = item.m_Position;
    const double x0 = item.m_ExtentsMin.x, y0 = item.m_ExtentsMin.y;
    const double x1 = item.m_ExtentsMax.x, y1 = item.m_ExtentsMax.y;
    // With the bench starting at x 0, an item spanning -20 to 30 moves right by 20. The extents
    // follow only at UpdateExtents, so all four tests use the old ones.
    if (x0 < B.x) P.x += B.x - x0;
    if (x1 > B.x + X) P.x -= x1 - (B.x + X);
    if (y0 < B.y) P.y += B.y - y0;
    if (y1 > B.y + Y) P.y -= y1 - (B.y + Y);
    item.UpdateExtents();
    // The new item is counted itself, so one item means there is nothing to avoid.
    if (m_Items.GetSize() <= 1) return;
    // The box relative to the position stays the same while the item is only shifted, so
    // candidates can be tested without touching the item.
    const GLPoint rel0 = item.m_ExtentsMin - P, rel1 = item.m_ExtentsMax - P;
    double s = -rel0.y / 5.0;
    // Extents that do not reach below the position would give no row step,
    // and the search would never end once a row is full.
    if (s <= 0) s = (rel1.y - rel0.y) / 5.0;
    if (s <= 0) return;
    double ox = 0, oy = 0;
    // Within a row the offset only grows, and rows climb past every item.
    for (;;) {
        const GLPoint C(P.x + ox, P.y + oy, P.z, P.w);
        bool clash = false;
        for (int i = 0; i < m_Items.GetSize() && !clash; ++i) {
            const CBenchItem* other = m_Items[i];
            if (other == &item) continue;
            if (!Overlap(C + rel0, C + rel1, other->m_ExtentsMin, other->m_ExtentsMax)) continue;
            clash = true;
            // Puts the item's left edge exactly on the right edge of the item in its way, which
            // Overlap does not count as a clash. The search then starts again from the first item,
            // as the new place may hit one already checked.
            ox = other->m_ExtentsMax.x - (P.x + rel0.x);
            // A right edge that reaches the bench's right side starts a new row, s higher. With a
            // box reaching 50 below the position, s is 10.
            if (P.x + rel1.x + ox >= B.x + X) {
                ox = 0;
                oy += s;
            }
        }
        if (!clash) {
            P.x = C.x;
            P.y = C.y;
            break;
        }
    }
    item.UpdateExtents();
}

void CWorkBench::Clear()
{
    tessarin::SetOverlayInfoItem(nullptr);
    m_Scratch.RemoveAll();
    // Both pointers refer to the simulated item and its path, so they must not outlive the items.
    m_pSimItem = nullptr;
    m_pSimPath = nullptr;
    for (int i = 0; i < m_Items.GetSize(); ++i) delete m_Items[i];
    m_Items.RemoveAll();
}

// Greedy walk: the nearest remaining item moves to m_Scratch and becomes the next starting point.
// Items at x 300, 100 and 120 come out as 100, 120, 300. Only pointers move, nothing is deleted,
// but indices into m_Items held from before no longer fit.
void CWorkBench::SortByNearest()
{
    m_Scratch.RemoveAll();
    GLPoint from(0, 0, 0, 0);
    while (m_Items.GetSize() > 0) {
        int best = 0;
        double nearest = 999999999.0;
        for (int i = 0; i < m_Items.GetSize(); ++i) {
            const GLPoint& p = m_Items[i]->m_Position;
            const double d =
                std::sqrt((p.x - from.x) * (p.x - from.x) + (p.y - from.y) * (p.y - from.y) +
                          (p.z - from.z) * (p.z - from.z));
            if (d < nearest) {
                nearest = d;
                best = i;
            }
        }
        from = m_Items[best]->m_Position;
        m_Scratch.Add(m_Items[best]);
        m_Items.RemoveAt(best);
    }
    m_Items.Append(m_Scratch);
    m_Scratch.RemoveAll();
}

void CWorkBench::RemoveMissingObjects()
{
    auto f = Services().Database;
    RemoveMissingObjects(f ? f() : nullptr);
}

// Without a database no object counts as present, so every item is deleted.
void CWorkBench::RemoveMissingObjects(C3DDatabase* db)
{
    tessarin::SetOverlayInfoItem(nullptr);
    for (int i = 0; i < m_Items.GetSize();) {
        CBenchItem* item = m_Items[i];
        // The object itself decides: a renamed object keeps its item and paths.
        bool present = false;
        // Only the pointers are compared, so an object that is already gone is never read; its
        // name is taken below once it has been found.
        for (int k = 0; db && item->m_pObject && k < db->m_Objects.GetSize() && !present; ++k)
            present = db->m_Objects[k] == item->m_pObject;
        if (present) {
            item->m_ObjectName = item->m_pObject->m_Name;
            item->UpdateExtents();
            ++i;
            continue;
        }
        if (m_pSimItem == item) {
            m_pSimItem = nullptr;
            m_pSimPath = nullptr;
        }
        delete item;
        m_Items.RemoveAt(i);
    }
    // Removal shifts the indices, so no item stays current and any drag or rotation ends.
    m_CurrentItem = -1;
    ResetProfileSelection();
    m_bDragging = m_bRotating = false;
}

int CWorkBench::FindItemByName(const CString& name) const
{
    for (int i = 0; i < m_Items.GetSize(); ++i)
        if (m_Items[i]->m_ObjectName == name) return i;
    return -1;
}

// Where items overlap, the first in cutting order is hit.
int CWorkBench::HitTestItems(const GLPoint& p) const
{
    for (int i = 0; i < m_Items.GetSize(); ++i)
        if (m_Items[i]->HitTest(p)) return i;
    return -1;
}

void CWorkBench::ResetProfileSelection()
{
    for (int i = 0; i < m_Items.GetSize(); ++i) m_Items[i]->m_SelectedProfile = -1;
}

void CWorkBench::OnViewLButtonDown(const GLPoint& p, bool ctrl)
{
    if (m_bSimRunning) return;
    m_PressPoint = p;
    CBenchItem* current = m_CurrentItem >= 0 ? m_Items[m_CurrentItem] : nullptr;
    // The profile is picked on the item that was current before this press; a change of item below
    // clears the pick again.
    if (current) current->m_SelectedProfile = current->PickProfile(p);
    m_BandCorner = p;
    const int idx = HitTestItems(p);
    // Only marks the need: SaveUndo is called when a drag or rotation really moves, so a plain
    // click stores no undo state.
    m_bUndoPending = true;
    if (current && current->m_bSelected && current->m_bShowHandles) {
        if (current->HandleAt(p) >= 0) {
            const GLPoint d = p - current->m_Position;
            // Keeps the angle between the grab and the item, so the item does not jump. Grabbed at
            // 30 degrees with the item at 10, the offset is 20, and moving to 50 degrees turns the
            // item to 30.
            m_GrabOffset = std::atan2(d.y, d.x) - current->m_Angle;
            if (auto f = Services().ShowRotateCursor) f();
            m_bRotating = true;
            return;
        }
    }
    // Only a plain click on the single selected, current item goes to the else branch, which
    // toggles its handles. A press on one of several selected items drops the others unless ctrl
    // is held, so a group is dragged with ctrl.
    if (idx != m_CurrentItem || idx == -1 || m_SelectedCount != 1 || ctrl) {
        m_CurrentItem = idx;
        ResetProfileSelection();
        if (idx == -1) {
            // Ctrl on empty bench keeps the selection and starts no rubber band.
            if (ctrl) return;
            for (int i = 0; i < m_Items.GetSize(); ++i)
                m_Items[i]->m_bSelected = m_Items[i]->m_bShowHandles = false;
            m_bDragging = m_bRotating = false;
            RedrawView(false);
            m_CurrentItem = -1;
            m_bRubberBand = true;
            return;
        }
        m_bDragging = true;
        for (int i = 0; i < m_Items.GetSize(); ++i) {
            m_Items[i]->m_bShowHandles = false;
            if (!ctrl) m_Items[i]->m_bSelected = false;
        }
        m_Items[idx]->m_bSelected = true;
    } else {
        m_Items[idx]->m_bShowHandles = !m_Items[idx]->m_bShowHandles;
        m_bDragging = true;
    }
    // Draw recounts every frame; a gesture right after this one needs it now.
    UpdateFlags();
    RedrawView(false);
}

void CWorkBench::OnViewMouseMove(const GLPoint& p)
{
    if (m_bRubberBand) {
        if (p != m_BandCorner) RedrawView(false);
        m_BandCorner = p;
        return;
    }
    if (m_bRotating && m_CurrentItem >= 0) {
        // The simulation stops before an item turns or moves, as it would otherwise go on with the
        // old position.
        StopSimulationQuietly();
        if (m_bUndoPending) SaveUndo();
        CBenchItem& item = *m_Items[m_CurrentItem];
        item.m_Angle = std::atan2(p.y - item.m_Position.y, p.x - item.m_Position.x) - m_GrabOffset;
        item.UpdateExtents();
        RedrawView(false);
        return;
    }
    if (m_bDragging && !m_bSimRunning) {
        StopSimulationQuietly();
        if (m_bUndoPending) SaveUndo();
        GLPoint d = p - m_PressPoint;
        d.z = 0;
        // Each move is measured from the one before: x going 10, 12, 15 shifts the selected items
        // by 2 and then 3.
        m_PressPoint = p;
        for (int i = 0; i < m_Items.GetSize(); ++i) {
            CBenchItem& item = *m_Items[i];
            if (!item.m_bSelected) continue;
            item.m_Position += d;
            item.m_Position.z = 0;
            item.m_bShowHandles = false;
            item.UpdateExtents();
        }
        RedrawView(false);
        if (auto f = Services().ClearViewDrag) f();
        return;
    }
    if (m_CurrentItem >= 0) {
        CBenchItem& item = *m_Items[m_CurrentItem];
        if (item.m_bShowHandles && item.HandleAt(p) >= 0)
            if (auto f = Services().ShowRotateCursor) f();
    }
}

void CWorkBench::OnViewLButtonUp(const GLPoint& p)
{
    if (m_bRubberBand) {
        m_bRubberBand = false;
        // The corners are sorted, so the band may be drawn in any direction.
        const double lx = std::min(m_PressPoint.x, m_BandCorner.x);
        const double hx = std::max(m_PressPoint.x, m_BandCorner.x);
        const double ly = std::min(m_PressPoint.y, m_BandCorner.y);
        const double hy = std::max(m_PressPoint.y, m_BandCorner.y);
        for (int i = 0; i < m_Items.GetSize(); ++i) {
            CBenchItem& item = *m_Items[i];
            item.m_bShowHandles = false;
            // An item must lie wholly inside the band; touching its edge is not enough, and a
            // click without a move selects nothing.
            item.m_bSelected = item.m_ExtentsMin.x > lx && item.m_ExtentsMax.x < hx &&
                               item.m_ExtentsMin.y > ly && item.m_ExtentsMax.y < hy;
        }
        UpdateFlags();
    }
    m_bDragging = m_bRotating = false;
    m_PressPoint = p;
    RedrawView(false);
}

int CWorkBench::PreTranslateKey(int key)
{
    auto& bs = Services();
    if (key == kEscape) {
        if (auto f = bs.Database)
            if (C3DDatabase* db = f()) db->CancelVideo();
        if (bs.EscapeView) bs.EscapeView();
        RedrawView(false);
        if (m_bSimRunning) StopSimulationQuietly();
        return 1;
    }
    if (key != kDelete || !ShowsBench()) return 1;
    // While a property field is being edited, Delete belongs to its text and must not remove
    // items.
    if (bs.PropertyEditHasFocus && bs.PropertyEditHasFocus()) return 1;
    RemoveSelectedItems();
    return 1;
}

void CWorkBench::RemoveSelectedItems()
{
    if (AfxMessageBox("Remove Selected Items from Bench?", MB_YESNO) != IDYES) return;
    tessarin::SetOverlayInfoItem(nullptr);
    m_CurrentItem = -1;
    int removed = 0;
    for (int i = 0; i < m_Items.GetSize();) {
        if (!m_Items[i]->m_bSelected) {
            ++i;
            continue;
        }
        // The simulation must let go of the item before it is deleted.
        if (m_pSimItem == m_Items[i]) {
            StopSimulationQuietly();
            m_pSimItem = nullptr;
            m_pSimPath = nullptr;
        }
        delete m_Items[i];
        // The next item moves into this slot, so i stays as it is.
        m_Items.RemoveAt(i);
        ++removed;
    }
    UpdateFlags();
    CString text;
    text.Format("%i Objects removed from workbench", removed);
    ShowViewMessage(text, 0);
}

void CWorkBench::ZoomToAll()
{
    if (m_Items.GetSize() == 0) {
        ZoomToEnvelope();
        return;
    }
    ResetProfileSelection();
    m_ZoomMode = 0;
    ResetPan();
    // The box starts inside out, so the first item sets all four sides.
    m_ViewMin = GLPoint(1e300, 1e300, 0, 0);
    m_ViewMax = GLPoint(-1e300, -1e300, 0, 0);
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        const CBenchItem& it = *m_Items[i];
        m_ViewMin.x = std::min(m_ViewMin.x, it.m_ExtentsMin.x);
        m_ViewMin.y = std::min(m_ViewMin.y, it.m_ExtentsMin.y);
        m_ViewMax.x = std::max(m_ViewMax.x, it.m_ExtentsMax.x);
        m_ViewMax.y = std::max(m_ViewMax.y, it.m_ExtentsMax.y);
    }
    ResetView();
}

void CWorkBench::ZoomToSelection()
{
    // Gathered in locals, so the view box stays untouched when nothing is selected.
    GLPoint lo(1e300, 1e300, 0, 0), hi(-1e300, -1e300, 0, 0);
    bool any = false;
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        const CBenchItem& it = *m_Items[i];
        if (!it.m_bSelected) continue;
        any = true;
        lo.x = std::min(lo.x, it.m_ExtentsMin.x);
        lo.y = std::min(lo.y, it.m_ExtentsMin.y);
        hi.x = std::max(hi.x, it.m_ExtentsMax.x);
        hi.y = std::max(hi.y, it.m_ExtentsMax.y);
    }
    if (!any) {
        ZoomToEnvelope();
        return;
    }
    m_ZoomMode = 2;
    ResetPan();
    m_ViewMin = lo;
    m_ViewMax = hi;
    ResetView();
}

void CWorkBench::ZoomToEnvelope()
{
    ResetProfileSelection();
    m_ZoomMode = 1;
    ResetPan();
    m_ViewMin = GLPoint(m_BenchCorner.x, m_BenchCorner.y, 0, 0);
    m_ViewMax = GLPoint(m_BenchCorner.x + m_BenchX, m_BenchCorner.y + m_BenchY, 0, 0);
    ResetView();
}

// Recomputes the count and flags from nothing, so it can be called after any change of selection.
void CWorkBench::UpdateFlags()
{
    m_SelectedCount = 0;
    m_bAllowInside = m_bAllowOutside = m_bAllowEngrave = m_bAllowPocket = m_bAllowAutoCut =
        m_bAllowCenterline = false;
    // Clear leaves the index alone, so one past the end is dropped here before it is used.
    if (m_CurrentItem >= m_Items.GetSize()) m_CurrentItem = -1;
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        const CBenchItem& it = *m_Items[i];
        if (!it.m_bSelected) continue;
        ++m_SelectedCount;
        if (it.m_pObject && AutoCuttable(*it.m_pObject)) m_bAllowAutoCut = true;
    }
    CBenchItem* current = m_CurrentItem >= 0 ? m_Items[m_CurrentItem] : nullptr;
    const C3DObject* o = current ? current->m_pObject : nullptr;
    if (current && m_SelectedCount == 1) {
        // The overlay keeps this pointer when the selection changes later, which is why the code
        // that deletes items resets it first.
        tessarin::SetOverlayInfoItem(current);
        if (o && (o->m_Type == 28 || (o->m_Type == 0 && o->m_GearStyle == 4))) {
            m_bAllowEngrave = true;
            m_bAllowInside = m_bAllowOutside = m_bAllowCenterline = false;
        }
    }
    // The three profile paths need a picked profile on the current item, however many items are
    // selected.
    if (current && o && current->m_SelectedProfile != -1) {
        const bool flat =
            o->m_Type == 28 || o->m_Type == 29 || (o->m_Type == 0 && o->m_GearStyle != 0);
        m_bAllowInside = m_bAllowOutside = m_bAllowCenterline = !flat;
    }
}
