/*
 * Gives a tree control multiple selection, show and hide by icon, and picking of bodies from the
 * 3D view. Mouse and key handlers change the items' state bits first; UpdateObjectFlags then
 * copies those bits into the database objects and asks the host to redraw. A press, a move and a
 * release share the clicked item and a pending flag, while range selection shares an anchor item.
 * While a selection is being built in several steps, m_bSelectionComplete is false and the
 * control's own change notices are held back. Calls that notify the parent can end with the
 * control detached, hence the Attached tests after them.
 */
#include "main/frame/ViewTree.h"

#include <cmath>
#include <cstdlib>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/frame/MainFrame.h"
#include "main/frame/ModulePane.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/panes/PropsServices.h"
#include "main/view/CrashFilter.h"
#include "platform/ui/DC.h"
#include "platform/ui/UserInput.h"

namespace {

constexpr int kShaftType = 4;
constexpr int kPlateType = 11;

C3DDatabase* Database()
{
    return g_pDoc ? &g_pDoc->m_Database : nullptr;
}

double Dot3(const GLPoint& a, const GLPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The state image index sits in bits 12 to 15, so INDEXTOSTATEIMAGEMASK(2), 0x2000, reads back as
// 2. In this tree 1 stands for hidden and 2 for shown; 0 means no state image.
int StateImage(const CTreeCtrl& tree, HTREEITEM item)
{
    return static_cast<int>(tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12);
}

}  // namespace

// The _EX handlers decide by their return value whether a notice goes on to the parent: FALSE
// passes it on, TRUE ends it here.
BEGIN_MESSAGE_MAP(CViewTree, CTreeCtrl)
ON_MESSAGE(WM_LBUTTONDOWN, &CViewTree::OnLButtonDown)
ON_MESSAGE(WM_LBUTTONUP, &CViewTree::OnLButtonUp)
ON_MESSAGE(WM_MOUSEMOVE, &CViewTree::OnMouseMove)
ON_MESSAGE(WM_RBUTTONDOWN, &CViewTree::OnRButtonDown)
ON_MESSAGE(WM_LBUTTONDBLCLK, &CViewTree::OnLButtonDblClk)
ON_MESSAGE(WM_KEYDOWN, &CViewTree::OnKeyDown)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CViewTree::OnCustomDraw)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, &CViewTree::OnItemExpanding)
ON_NOTIFY_REFLECT_EX(TVN_SELCHANGED, &CViewTree::OnSelChanged)
ON_NOTIFY_REFLECT_EX(NM_SETFOCUS, &CViewTree::OnSetFocusTree)
ON_NOTIFY_REFLECT_EX(NM_KILLFOCUS, &CViewTree::OnKillFocusTree)
END_MESSAGE_MAP()

HTREEITEM CViewTree::GetNextTreeItem(HTREEITEM item, UINT code) const
{
    // kTreeOrder walks parents before children: the first child if there is one, otherwise the
    // next sibling of the item or of its nearest ancestor that has one. It enters collapsed
    // branches, which GetNextVisibleItem does not, and returns 0 after the last item.
    if (code != kTreeOrder) return GetNextItem(item, code);
    if (HTREEITEM child = GetChildItem(item)) return child;
    for (HTREEITEM h = item; h; h = GetParentItem(h))
        if (HTREEITEM next = GetNextSiblingItem(h)) return next;
    return 0;
}

// Clears the state bits directly instead of going through SelectItem, so the caret stays where it
// is.
void CViewTree::DeselectAll(int)
{
    for (HTREEITEM h = GetRootItem(); h; h = GetNextTreeItem(h, kTreeOrder))
        if (IsSelected(h)) SetItemState(h, 0, TVIS_SELECTED);
}

// Follows the visible rows, whereas GetSelectedCount walks the whole tree; a selected item inside
// a collapsed branch is counted there but not returned here.
HTREEITEM CViewTree::GetFirstSelectedItem() const
{
    for (HTREEITEM h = GetFirstVisibleItem(); h; h = GetNextVisibleItem(h))
        if (IsSelected(h)) return h;
    return 0;
}

HTREEITEM CViewTree::GetNextSelectedItem(HTREEITEM item) const
{
    for (HTREEITEM h = GetNextVisibleItem(item); h; h = GetNextVisibleItem(h))
        if (IsSelected(h)) return h;
    return 0;
}

int CViewTree::GetSelectedCount() const
{
    int n = 0;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextTreeItem(h, kTreeOrder))
        if (IsSelected(h)) ++n;
    return n;
}

// Selects everything between the two items, whichever comes first, and clears the rest. With rows
// A, B, C, D, anchor C and item A, first is A and last is C, so A to C are set and D is cleared.
// The marking walk is in tree order, so children of collapsed items inside the range are selected
// too.
void CViewTree::SelectRange(HTREEITEM anchor, HTREEITEM item)
{
    HTREEITEM first = 0;
    for (HTREEITEM h = GetFirstVisibleItem(); h && !first; h = GetNextVisibleItem(h))
        if (h == anchor || h == item) first = h;
    if (!first) return;
    HTREEITEM last = first == anchor ? item : anchor;
    // Moves the caret before the marking, since a caret move changes selection bits itself and
    // would disturb a finished range.
    SelectItem(item);
    if (!Attached()) return;
    bool inside = false;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextTreeItem(h, kTreeOrder)) {
        const bool bound = h == first || h == last;
        if (bound && !inside) {
            inside = true;
            SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
            // A range of one item closes at once; otherwise everything after it would be selected.
            if (first == last) inside = false;
            continue;
        }
        SetItemState(h, inside || bound ? TVIS_SELECTED : 0, TVIS_SELECTED);
        if (bound) inside = false;
    }
}

// Tells the parent about a change made in several steps with a single hand-built notice. Callers
// set m_bSelectionComplete back to true first, so the item's state is final by then.
void CViewTree::NotifySelChanged(HTREEITEM item)
{
    NMTREEVIEW nm;
    nm.hdr.code = TVN_SELCHANGED;
    nm.action = TVC_BYMOUSE;
    nm.itemNew = item;
    nm.stateNew = GetItemState(item, ~0u);
    nm.lParamNew = static_cast<LPARAM>(GetItemData(item));
    m_pOwner->NotifyParent(m_nID, nm.hdr);
}

// Shift selects from the anchor to the item and leaves an existing anchor in place, so later Shift
// clicks pivot on the same row. Ctrl toggles the one item. A plain click drops the old selection
// and makes the item the new anchor; if the item was already selected, nothing stays selected.
void CViewTree::SelectMultiple(HTREEITEM item, UINT keys, CPoint point)
{
    if (!item) return;
    HTREEITEM caret = GetSelectedItem();
    m_bSelectionComplete = false;
    if (keys & MK_SHIFT) {
        HTREEITEM anchor = m_hFirstSelectedItem ? m_hFirstSelectedItem : caret;
        SelectRange(anchor, item);
    } else if (keys & MK_CONTROL) {
        NMTREEVIEW nm;
        nm.hdr.code = TVN_SELCHANGING;
        nm.action = TVC_BYMOUSE;
        nm.itemOld = caret;
        nm.itemNew = item;
        nm.ptDrag.x = point.x;
        nm.ptDrag.y = point.y;
        // The parent hears of the coming change, but its answer is not read, so it cannot veto the
        // toggle here.
        m_pOwner->NotifyParent(m_nID, nm.hdr);
        if (!Attached()) return;
        if (!IsSelected(item)) {
            // Moving the caret clears its old item; a Ctrl click keeps it.
            const bool caretWasSelected = caret && IsSelected(caret);
            SelectItem(item);
            SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
            if (caret && caret != item)
                SetItemState(caret, caretWasSelected ? TVIS_SELECTED : 0, TVIS_SELECTED);
        } else {
            SetItemState(item, 0, TVIS_SELECTED);
        }
        if (!m_hFirstSelectedItem) m_hFirstSelectedItem = item;
    } else {
        const bool wasSelected = IsSelected(item);
        DeselectAll();
        if (!wasSelected) {
            SelectItem(item);
            // DeselectAll cleared the bit but left the caret, so SelectItem may have nothing to do
            // when the item is already the caret; the bit is set by hand.
            SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
        }
        m_hFirstSelectedItem = item;
    }
    if (!Attached()) return;
    m_bSelectionComplete = true;
    NotifySelChanged(item);
}

// Here state is the one to leave: 1 shows the item, anything else hides it, and 0 means read it
// from the item. The children get the parent's old state rather than their own, so a shown group
// with one hidden child ends up hidden throughout.
void CViewTree::ToggleHidden(HTREEITEM item, int state)
{
    if (!item) return;
    if (state == 0) state = StateImage(*this, item);
    C3DObject* obj = ObjectOf(item);
    if (state == 1) {
        if (obj) obj->m_Hidden = 0;
        SetItemImage(item, 0, 0);
        SetItemState(item, INDEXTOSTATEIMAGEMASK(2), TVIS_STATEIMAGEMASK);
    } else {
        if (obj) obj->m_Hidden = 1;
        SetItemImage(item, 1, 1);
        SetItemState(item, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
    }
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) ToggleHidden(c, state);
}

// Makes the database follow the tree. All objects are first reset to shown and unselected, then
// the tree walk sets the flags again, so an object with no item in the tree ends up shown and
// unselected.
void CViewTree::UpdateObjectFlags()
{
    C3DDatabase* db = Database();
    const int count = GetSelectedCount();
    if (db)
        for (int i = 0; i < db->m_Objects.GetSize(); ++i) {
            db->m_Objects[i]->m_Hidden = 0;
            db->m_Objects[i]->m_Selected = 0;
        }
    C3DObject* info[2] = {nullptr, nullptr};
    C3DObject* firstSelected = nullptr;
    int found = 0;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextTreeItem(h, kTreeOrder)) {
        C3DObject* obj = ObjectOf(h);
        if (!obj) continue;
        if (StateImage(*this, h) == 1) obj->m_Hidden = 1;
        if (IsSelected(h)) {
            obj->m_Selected = 1;
            if (!firstSelected) firstSelected = obj;
            // The first two selected objects in tree order go to the info display; unused slots
            // stay null.
            if (found < 2) info[found++] = obj;
        }
    }
    auto& host = tessarin::Host();
    host.SetInfoObjects(info[0], info[1]);
    if (g_pModulePane && g_pModulePane->OpenModuleRecord() && host.OutputModuleShown())
        g_pModulePane->PostCommand(1026);
    host.Redraw(true);
    // The count includes items without an object, so a group selected along with one body sets no
    // target. In the cases not met here the old target stays.
    if (count == 1 && db && tessarin::View().mode == 1 && firstSelected)
        db->m_pPlaceTarget = firstSelected;
}

// Finds the body whose position lies closest to the pick ray, taken as an endless line. For a ray
// along z through x 3, y 4 and a body at the origin, t leads to the point (3, 4, 0) and the
// distance is 5. Equal distances keep the item that comes first in the tree. Shafts do not
// compete; they are reached through a body sitting on them.
HTREEITEM CViewTree::NearestItem(bool skipPlates) const
{
    const tessarin::ViewState& view = tessarin::View();
    const GLPoint A = view.pickRayFar;
    const GLPoint B = view.pickRayFar - view.pickRayDir;
    const GLPoint d = A - B;
    const double dd = Dot3(d, d);
    double best = 9999999.0;
    HTREEITEM bestItem = 0;
    bool withinShaft = false;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextTreeItem(h, kTreeOrder)) {
        C3DObject* obj = ObjectOf(h);
        if (!obj || obj->m_Type == kShaftType || (skipPlates && obj->m_Type == kPlateType))
            continue;
        // A zero direction would divide by zero; t = 0 then measures from the far point itself.
        const double t = dd > 0.0 ? Dot3(obj->m_Position - A, d) / dd : 0.0;
        GLPoint off = obj->m_Position - (A + t * d);
        off.w = 0.0;
        const double dist = off.Length();
        if (dist < best) {
            best = dist;
            bestItem = h;
            // On the shaft itself, not anywhere within a diameter of the centre:
            // a small pinion's teeth lie that close.
            withinShaft = dist < obj->m_ShaftDiameter / 2.0;
        }
    }
    if (!bestItem) return 0;
    C3DObject* obj = ObjectOf(bestItem);
    // At distance 5 a shaft diameter of 12 gives the shaft, since 5 < 6, while a diameter of 8
    // gives the body. An id of -1 means no shaft, and if no shaft item carries the id, the body is
    // returned.
    if (withinShaft && obj->m_ShaftId != -1 && obj->m_Type != kShaftType)
        for (HTREEITEM h = GetRootItem(); h; h = GetNextTreeItem(h, kTreeOrder)) {
            C3DObject* s = ObjectOf(h);
            if (s && s->m_Type == kShaftType && s->m_ShaftId == obj->m_ShaftId) return h;
        }
    return bestItem;
}

// Marks the object alone and leaves the tree's selection as it is, so the next UpdateObjectFlags
// replaces this highlight with the tree's own state.
void CViewTree::HighlightNearestObject()
{
    HTREEITEM item = NearestItem(false);
    if (!item) return;
    auto& props = tessarin::GetPropsServices();
    C3DObject* obj = ObjectOf(item);
    if (!obj) {
        if (props.setHint) props.setHint(CString());
        return;
    }
    if (C3DDatabase* db = Database())
        for (int i = 0; i < db->m_Objects.GetSize(); ++i) db->m_Objects[i]->m_Selected = 0;
    obj->m_Selected = 1;
    if (props.setHint) props.setHint(obj->m_Name);
}

void CViewTree::PickObjectAt()
{
    HTREEITEM item = NearestItem(true);
    if (!item) return;
    // A value of zero or more means Ctrl is up. The selection is then cleared first, so the test
    // below finds the item unselected and selects it; with Ctrl down it toggles.
    if (GetKeyState(VK_CONTROL) >= 0) DeselectAll();
    if (IsSelected(item)) {
        SetItemState(item, 0, TVIS_SELECTED);
    } else {
        SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
        ShowInProperties(item);
        EnsureVisible(item);
    }
    UpdateObjectFlags();
}

void CViewTree::ShowInProperties(HTREEITEM item)
{
    if (g_pModulePane) g_pModulePane->m_wndProps.SetObject(ObjectOf(item));
}

LRESULT CViewTree::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    UINT zone = 0;
    HTREEITEM item = HitTest(point, &zone);
    // An icon click changes visibility and leaves the selection alone. The object flags and the
    // redraw follow on release, in OnLButtonUp.
    if (item && (zone & TVHT_ONITEMICON)) {
        ToggleHidden(item, 0);
        return 0;
    }
    m_bEditLabelPending = false;
    if (item && (zone & (TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) {
        // The default handler is not run for this click, so the focus has to be moved by hand.
        platform::MoveFocus(m_pOwner, m_nID);
        m_hClickedItem = item;
        if (IsSelected(item)) {
            // A press on a selected item may be the start of a drag, so the selection is left
            // whole until the release decides.
            m_bSelectPending = true;
        } else {
            m_bSelectPending = false;
            SelectMultiple(item, static_cast<UINT>(wParam), point);
        }
        m_ptClick = point;
        return 0;
    }
    return CTreeCtrl::DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}

LRESULT CViewTree::OnLButtonUp(WPARAM wParam, LPARAM lParam)
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (m_bSelectPending) {
        m_bSelectPending = false;
        // A postponed click uses the keys held at release, not those at the press.
        SelectMultiple(m_hClickedItem, static_cast<UINT>(wParam), point);
        if (!Attached()) return 0;
    }
    m_hClickedItem = 0;
    UpdateObjectFlags();
    ShowInProperties(GetFirstSelectedItem());
    return CTreeCtrl::DefWindowProc(WM_LBUTTONUP, wParam, lParam);
}

LRESULT CViewTree::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (m_hClickedItem && (std::abs(point.x - m_ptClick.x) > kDragDistance ||
                           std::abs(point.y - m_ptClick.y) > kDragDistance)) {
        // Past the drag distance on either axis the press no longer counts as a click, so the
        // release will not reduce the selection. Clearing m_hClickedItem makes the drag begin once
        // per press.
        m_bSelectPending = false;
        HTREEITEM clicked = m_hClickedItem;
        m_hClickedItem = 0;
        if (!(GetStyle() & TVS_DISABLEDRAGDROP)) {
            NMTREEVIEW nm;
            nm.hdr.code = TVN_BEGINDRAG;
            nm.action = TVC_BYMOUSE;
            nm.itemNew = clicked;
            nm.stateNew = GetItemState(clicked, ~0u);
            nm.lParamNew = static_cast<LPARAM>(GetItemData(clicked));
            nm.ptDrag.x = point.x;
            nm.ptDrag.y = point.y;
            m_pOwner->NotifyParent(m_nID, nm.hdr);
        }
    }
    return CTreeCtrl::DefWindowProc(WM_MOUSEMOVE, wParam, lParam);
}

LRESULT CViewTree::OnRButtonDown(WPARAM wParam, LPARAM lParam)
{
    UINT zone = 0;
    HTREEITEM item = HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &zone);
    // With two or more items selected, a right click keeps the selection instead of moving it to
    // the item under the pointer.
    if (item && (zone & TVHT_ONITEM) && GetSelectedCount() < 2) SelectItem(item);
    if (!Attached()) return 0;
    return CTreeCtrl::DefWindowProc(WM_RBUTTONDOWN, wParam, lParam);
}

LRESULT CViewTree::OnLButtonDblClk(WPARAM wParam, LPARAM lParam)
{
    m_bEditLabelPending = false;
    return CTreeCtrl::DefWindowProc(WM_LBUTTONDBLCLK, wParam, lParam);
}

LRESULT CViewTree::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    const UINT vk = static_cast<UINT>(wParam);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (vk == VK_PRIOR || vk == VK_NEXT) {
        if (shift) {
            m_bSelectionComplete = false;
            // The default handler works out where a page step lands; the range is then drawn from
            // the anchor to the new caret.
            CTreeCtrl::DefWindowProc(WM_KEYDOWN, wParam, lParam);
            if (!Attached()) return 0;
            HTREEITEM caret = GetSelectedItem();
            SelectRange(m_hFirstSelectedItem ? m_hFirstSelectedItem : caret, caret);
            m_bSelectionComplete = true;
            NotifySelChanged(GetSelectedItem());
        } else {
            // A single selected item is left for the default handler, which moves it with the
            // caret.
            if (GetSelectedCount() > 1) DeselectAll();
            CTreeCtrl::DefWindowProc(WM_KEYDOWN, wParam, lParam);
            if (!Attached()) return 0;
            m_hFirstSelectedItem = GetSelectedItem();
        }
        return 0;
    }
    if (vk != VK_UP && vk != VK_DOWN) return CTreeCtrl::DefWindowProc(WM_KEYDOWN, wParam, lParam);
    HTREEITEM caret = GetSelectedItem();
    HTREEITEM target =
        caret ? (vk == VK_UP ? GetPrevVisibleItem(caret) : GetNextVisibleItem(caret)) : 0;
    if (shift) {
        if (target) {
            m_bSelectionComplete = false;
            // When both rows are already selected, the range is being shortened and the caret move
            // does it alone. With A, B, C selected and the caret on C, Shift+Up goes to B and
            // clears C, leaving A and B.
            const bool bothSelected = IsSelected(target) && caret && IsSelected(caret);
            SelectItem(target);
            if (!Attached()) return 0;
            ShowInProperties(target);
            if (!bothSelected)
                SelectRange(m_hFirstSelectedItem ? m_hFirstSelectedItem : caret, target);
            m_bSelectionComplete = true;
            NotifySelChanged(target);
        }
        // The Shift path bypasses the default handler, so the parent's key notice is sent by hand,
        // even when there is no row to move to.
        NMTVKEYDOWN kd;
        kd.hdr.code = TVN_KEYDOWN;
        kd.wVKey = static_cast<WORD>(vk);
        m_pOwner->NotifyParent(m_nID, kd.hdr);
    } else {
        if (GetSelectedCount() > 1) DeselectAll();
        if (target) CTreeCtrl::DefWindowProc(WM_KEYDOWN, wParam, lParam);
        if (!Attached()) return 0;
        m_hFirstSelectedItem = GetSelectedItem();
        ShowInProperties(m_hFirstSelectedItem);
    }
    // Keys have no release step like the mouse, so the flags are brought up to date here.
    if (Attached()) UpdateObjectFlags();
    return 0;
}

void CViewTree::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    if (g_bClosing) return;
    // Individual items are reported to this handler only if the first paint stage asks for them.
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return;
    g_TraceCode = 1201;
    const auto item = static_cast<HTREEITEM>(cd->nmcd.dwItemSpec);
    // The order sets the priority: a body without vertices stays red even when selected, and a
    // received one keeps its text colour over the selection colours.
    if (C3DObject* obj = ObjectOf(item); obj && obj->m_Vertices.GetSize() == 0) {
        cd->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        cd->clrTextBk = RGB(255, 0, 0);
    } else if (obj && obj->m_Received == 1) {
        cd->clrText = GetSysColor(COLOR_HIGHLIGHT);
    } else if (IsSelected(item)) {
        cd->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        cd->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
    }
    g_TraceCode = 1202;
}

void CViewTree::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    *pResult = 0;
    if (nm->action != TVE_COLLAPSE) return;
    // Everything below the item, down to where its own subtree ends.
    HTREEITEM end = 0;
    // If neither the item nor an ancestor has a next sibling, end stays 0 and the loop runs to the
    // last item, which is still inside this branch.
    for (HTREEITEM h = nm->itemNew; h && !end; h = GetParentItem(h)) end = GetNextSiblingItem(h);
    // Rows about to disappear lose their selection, so none stays selected out of sight. The
    // objects' own flags follow at the next UpdateObjectFlags.
    for (HTREEITEM h = GetChildItem(nm->itemNew); h && h != end; h = GetNextTreeItem(h, kTreeOrder))
        SetItemState(h, 0, TVIS_SELECTED);
}

BOOL CViewTree::OnSelChanged(NMHDR*, LRESULT*)
{
    // TRUE stops the notices that SelectItem raises midway; NotifySelChanged sends the parent one
    // at the end.
    return m_bSelectionComplete ? FALSE : TRUE;
}

BOOL CViewTree::OnSetFocusTree(NMHDR*, LRESULT*)
{
    Invalidate(TRUE);
    tessarin::Host().ClearInfoDisplay();
    return FALSE;
}

BOOL CViewTree::OnKillFocusTree(NMHDR*, LRESULT*)
{
    Invalidate(TRUE);
    return FALSE;
}
