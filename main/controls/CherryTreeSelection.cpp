// The owner-drawn tree's selection: several items carry the selected bit over
// a tree whose caret is one item; clicks, drags, the rubber band and the keys.
#include <algorithm>
#include <cstdlib>

#include "main/controls/CherryTree.h"

namespace {
// One callback shared by the trees of the program. It starts out empty and SetViewRedraw fills it,
// so each call here tests it first.
std::function<void()>& Redraw3dView();
}

// A nonzero answer from the owner comes back as true, which SetItemStateEx takes as a veto. A
// detached tree gets false, the same as no objection.
bool CCherryTree::NotifyParent(NMHDR& hdr)
{
    return Attached() && m_pOwner->NotifyParent(m_nID, hdr) != 0;
}

// The item goes into the new or the old half of the structure, depending on asNew. The parent's
// answer is dropped, so a notification sent this way cannot be vetoed.
void CCherryTree::NotifyItem(UINT code, HTREEITEM item, bool asNew, CPoint drag)
{
    NMTREEVIEW nm;
    nm.hdr.code = code;
    nm.mask = TVIF_HANDLE | TVIF_PARAM;
    const auto data = static_cast<LPARAM>(GetItemData(item));
    if (asNew) {
        nm.itemNew = item;
        nm.lParamNew = data;
        nm.stateNew = GetItemState(item, ~0u);
    } else {
        nm.itemOld = item;
        nm.lParamOld = data;
    }
    nm.ptDrag.x = drag.x;
    nm.ptDrag.y = drag.y;
    NotifyParent(nm.hdr);
}

// The existence test comes first, so a handle whose item is gone reads as not selected. Callers
// lean on this after notifications, which may have removed rows.
bool CCherryTree::IsSelected(HTREEITEM item) const
{
    return ItemExists(item) && (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED);
}

// Returns the previous mode. The flag is cleared before SelectAll runs, so the deselecting goes
// through the plain branch of SetItemStateEx and skips the changing/changed pair sent in multiple
// selection. What survives is the caret, if it was selected; otherwise nothing stays selected.
bool CCherryTree::EnableMultiSelect(bool enable)
{
    const bool old = m_bMultiSelect;
    m_bMultiSelect = enable;
    if (!enable && Attached()) {
        const HTREEITEM caret = GetSelectedItem();
        const HTREEITEM keep = caret && IsSelected(caret) ? caret : 0;
        SelectAll(false, keep);
        if (keep && GetItemData(keep) != kCategoryData) CTreeCtrl::SelectItem(keep);
    }
    return old;
}

// Refuses category rows, while 0 passes and takes the caret away. The rest of this code calls
// CTreeCtrl::SelectItem directly where it wants neither this filter nor the scrolling.
BOOL CCherryTree::SelectItem(HTREEITEM item)
{
    if (item && GetItemData(item) == kCategoryData) return FALSE;
    if (!Attached()) return FALSE;
    const BOOL done = CTreeCtrl::SelectItem(item);
    if (done) ScrollToCaret();
    return done;
}

void CCherryTree::SelectItemAt(CPoint point)
{
    const HTREEITEM hit = HitTest(point);
    if (hit && GetItemData(hit) != kCategoryData) SelectItem(hit);
}

// Bit 1 stands for the caret and bit 2 is TVIS_SELECTED; mask names the bits to change and state
// gives their values. The base tree ties the two together, since moving its caret also moves the
// selected bit, so this method moves the caret and then repairs the selection. Example: state 1,
// mask 1 on an unselected row makes it the caret and then deselects it again, leaving the other
// rows' selection as it was.
bool CCherryTree::SetItemStateEx(HTREEITEM item, UINT state, UINT mask)
{
    if (!ItemExists(item)) return false;
    if (!m_bMultiSelect) return CTreeCtrl::SetItemState(item, state, mask) != FALSE;
    const HTREEITEM caret = GetSelectedItem();
    const bool isCaret = caret == item;
    const bool caretSelected = caret && IsSelected(caret);
    const bool wasSelected = IsSelected(item);
    // The caret bit is dealt with through SelectItem, so it is stripped from what is later written
    // as item state.
    UINT s = state & ~1u, m = mask & ~1u;
    if ((mask & 1) && (state & 1)) {
        if (!isCaret && caretSelected) {
            // The old caret stays selected: only the caret moves.
            CTreeCtrl::SelectItem(0);
            // Moving the caret raises notifications whose handlers can destroy the window, hence
            // this test after each move.
            if (!Attached()) return false;
            CTreeCtrl::SetItemState(caret, TVIS_SELECTED, TVIS_SELECTED);
        }
        if (!CTreeCtrl::SelectItem(item) || !Attached()) return false;
        if ((mask & 2) && (state & 2)) {
            // Becoming the caret selected it already.
            if (!(isCaret && !wasSelected)) s &= ~2u, m &= ~2u;
        } else if (!(mask & 2) && !wasSelected) {
            // The caller asked for the caret alone, but the move selected the row. Adding bit 2 to
            // the mask with value 0 sends it through the deselect step below.
            m |= 2u;
            s &= ~2u;
        }
    }
    // Taking the caret away also clears the row's selected bit. It is put back if the caller did
    // not mention that bit and the row had it.
    if ((mask & 1) && !(state & 1) && isCaret) {
        CTreeCtrl::SelectItem(0);
        if (!Attached()) return false;
        if (!(mask & 2) && wasSelected) CTreeCtrl::SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
    }
    // A selection change made here is announced like the tree's own: TVN_SELCHANGING can veto it,
    // TVN_SELCHANGED follows. A handler may delete the item in either call, so its existence is
    // tested after both. A veto returns false, yet a caret move made above stays in force.
    if (m & 2) {
        const bool select = (s & 2) != 0;
        NMTREEVIEW nm;
        nm.hdr.code = TVN_SELCHANGING;
        nm.mask = TVIF_HANDLE | TVIF_PARAM;
        (select ? nm.itemNew : nm.itemOld) = item;
        (select ? nm.lParamNew : nm.lParamOld) = static_cast<LPARAM>(GetItemData(item));
        if (NotifyParent(nm.hdr) || !ItemExists(item)) return false;
        CTreeCtrl::SetItemState(item, select ? TVIS_SELECTED : 0, TVIS_SELECTED);
        nm.hdr.code = TVN_SELCHANGED;
        NotifyParent(nm.hdr);
        if (!ItemExists(item)) return true;
        s &= ~2u;
        m &= ~2u;
    }
    if (m) return CTreeCtrl::SetItemState(item, s, m) != FALSE;
    return true;
}

// The counterpart of SetItemStateEx: bit 1 is not read from the item but worked out by comparing
// it with the tree's current caret.
UINT CCherryTree::GetItemStateEx(HTREEITEM item, UINT mask) const
{
    UINT state = GetItemState(item, mask & ~1u);
    if ((mask & 1) && item && Attached() && GetSelectedItem() == item) state |= 1;
    return state;
}

// Passing 0 removes the caret from whichever row has it. Both ways use mask 1, so in multiple
// selection the row's selected bit ends as it began.
bool CCherryTree::SetFocusItem(HTREEITEM item)
{
    if (item) return SetItemStateEx(item, 1, 1);
    const HTREEITEM caret = Attached() ? GetSelectedItem() : 0;
    return caret ? SetItemStateEx(caret, 0, 1) : false;
}

// Touches just the rows whose state differs, so no notifications go out for rows that are already
// right. Rows that Visible() does not list are left alone.
void CCherryTree::SelectAll(bool select, HTREEITEM except)
{
    for (HTREEITEM h : Visible())
        if (h != except && IsSelected(h) != select) SetItemStateEx(h, select ? 2 : 0, 2);
}

void CCherryTree::SelectAllVisible(bool select)
{
    SelectAll(select, 0);
}

// Walks the rows from the top, so the ends may come in either order. With rows A to E, a = D and b
// = B, the range opens at B, other becomes D, and B, C and D get selected; A and E are cleared if
// clearOthers is set. When a equals b, the range opens and closes on the same row.
void CCherryTree::SelectRange(HTREEITEM a, HTREEITEM b, bool clearOthers)
{
    enum { Before, Within, After } phase = Before;
    HTREEITEM other = 0;
    for (HTREEITEM h : Visible()) {
        if (phase == Before && (h == a || h == b)) {
            phase = Within;
            other = h == a ? b : a;
        }
        if (phase == Within) {
            if (!IsSelected(h)) SetItemStateEx(h, 2, 2);
            if (h == other) phase = After;
        } else if (clearOthers && IsSelected(h)) {
            SetItemStateEx(h, 0, 2);
        }
    }
}

// Returns whether the caret sits on one of the rows walked, so that the caller can move it.
// Recursion enters expanded children and skips collapsed ones.
bool CCherryTree::SelectChildren(HTREEITEM parent, bool select, bool recursive)
{
    bool caretAmong = false;
    for (HTREEITEM c = GetChildItem(parent); c; c = GetNextSiblingItem(c)) {
        if (c == GetSelectedItem()) caretAmong = true;
        if (IsSelected(c) != select) SetItemStateEx(c, select ? 2 : 0, 2);
        if (recursive && (GetItemState(c, TVIS_EXPANDED) & TVIS_EXPANDED))
            caretAmong = SelectChildren(c, select, true) || caretAmong;
    }
    return caretAmong;
}

HTREEITEM CCherryTree::GetFirstSelectedItem() const
{
    for (HTREEITEM h : Visible())
        if (IsSelected(h)) return h;
    return 0;
}

// Looks the item up in the current rows and goes on from there. An item that is not listed ends
// the walk with 0, just as the last selected one does.
HTREEITEM CCherryTree::GetNextSelectedItem(HTREEITEM item) const
{
    const std::vector<HTREEITEM> rows = Visible();
    auto it = std::find(rows.begin(), rows.end(), item);
    if (it == rows.end()) return 0;
    for (++it; it != rows.end(); ++it)
        if (IsSelected(*it)) return *it;
    return 0;
}

int CCherryTree::GetSelectedCount() const
{
    const std::vector<HTREEITEM> rows = Visible();
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [this](HTREEITEM h) { return IsSelected(h); }));
}

void CCherryTree::GetSelectedItems(std::vector<HTREEITEM>& items) const
{
    items.clear();
    for (HTREEITEM h : Visible())
        if (IsSelected(h)) items.push_back(h);
}

bool CCherryTree::SetRubberBandLabelOnly(bool labelOnly)
{
    return std::exchange(m_bBandLabelsOnly, labelOnly);
}

// ---- reflected notifications ----

BOOL CCherryTree::OnSelChanging(NMHDR* hdr, LRESULT* result)
{
    // The tree's own click never lands the caret on a category row.
    auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
    // A result of 1 forbids the change. Moves by keyboard or by code are not stopped here.
    if (nm->action == TVC_BYMOUSE && nm->itemNew && GetItemData(nm->itemNew) == kCategoryData) {
        *result = 1;
        return TRUE;
    }
    return FALSE;
}

BOOL CCherryTree::OnItemExpanding(NMHDR* hdr, LRESULT* result)
{
    auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
    *result = 0;
    if (!m_bMultiSelect) return FALSE;
    if (nm->action == TVE_COLLAPSE || (nm->action & TVE_COLLAPSERESET)) {
        // Rows about to be hidden lose their selection, so none stays selected out of sight. If
        // the caret is among them and the folding row is not selected, the caret is dropped as
        // well.
        const bool caretAmong = SelectChildren(nm->itemNew, false, true);
        if (caretAmong && !IsSelected(nm->itemNew)) CTreeCtrl::SelectItem(0);
    }
    if (Redraw3dView()) Redraw3dView()();
    return FALSE;  // the parent hears of it as well
}

// ---- mouse ----

void CCherryTree::Native(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tree control's own handling reads the zone the last hit test found.
    if (message != WM_KEYDOWN) {
        UINT flags = 0;
        St().treeHitItem = HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &flags);
        St().treeHitFlags = flags;
    }
    CTreeCtrl::DefWindowProc(message, wParam, lParam);
}

void CCherryTree::OnContextMenu(CWnd*, CPoint)
{
    // Taken here: the tree shows no menu of its own and asks nobody else.
}

// Handles a press in stages: move the caret, hit-test again, then choose between native handling,
// a rubber band and a tracked click. The two tracked forms only begin here; later messages reach
// them through DefWindowProc.
void CCherryTree::MouseDown(bool left, UINT keys, CPoint point)
{
    if (!left) SendMessage(WM_CONTEXTMENU, 0, 0);
    // Read before the caret moves, because a Shift click needs the old position as the start of
    // its range.
    const HTREEITEM caretBefore = GetSelectedItem();
    UINT flags = 0;
    HTREEITEM hit = HitTest(point, &flags);
    // A press on a button only folds: the caret stays, so a collapse can take
    // it from a row it hides.
    if (hit && GetItemData(hit) != kCategoryData && !(flags & TVHT_ONITEMBUTTON)) {
        // The caret moves; in multiple selection the selection stays as it is
        // until the click says otherwise.
        if (m_bMultiSelect)
            SetItemStateEx(hit, 1, 1);
        else
            CTreeCtrl::SelectItem(hit);
        if (!Attached()) return;
    }
    const WPARAM wParam = keys | (left ? MK_LBUTTON : MK_RBUTTON);
    const LPARAM lParam = MAKELPARAM(point.x, point.y);
    if (!m_bMultiSelect) {
        Native(left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, wParam, lParam);
        return;
    }
    // The caret move above ran the parent's handlers, so the earlier hit may no longer hold.
    hit = HitTest(point, &flags);
    if (!hit) {
        TrackRubberBand(left, keys, point);
    } else if (flags & TVHT_ONITEMBUTTON) {
        Native(left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, wParam, lParam);
    } else if (left && (GetStyle() & TVS_CHECKBOXES) && (flags & TVHT_ONITEMSTATEICON)) {
        // The check box is left to the tree's own handling. No click is tracked, so the release
        // does not alter the selection.
        Native(WM_LBUTTONDOWN, wParam, lParam);
    } else if (flags & (TVHT_NOWHERE | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) {
        TrackRubberBand(left, keys, point);
    } else {
        ClickSelect(hit, left, keys, caretBefore);
        if (Attached() && ItemExists(hit)) TrackItemClick(hit, left, keys, point);
    }
}

// Does the part of a click that must show on the press; EndClick does the rest on release. A plain
// press on a row that is already selected keeps the others, so that a drag can take the whole
// selection along; if no drag follows, a left click clears them on release. A left Ctrl press
// merely resets the anchor, as the toggle waits for the release.
void CCherryTree::ClickSelect(HTREEITEM item, bool left, UINT keys, HTREEITEM caretBefore)
{
    const bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
    if (left && shift) {
        // The range runs from where the caret was before this press.
        if (!m_hAnchor) m_hAnchor = caretBefore ? caretBefore : item;
        SelectRange(m_hAnchor, item, !ctrl);
        SetItemStateEx(item, 1, 1);
    } else if (left) {
        if (!ctrl) {
            if (!IsSelected(item)) SelectAll(false, item);
            SetItemStateEx(item, 3, 3);
        }
        m_hAnchor = 0;
    } else if (shift || ctrl) {
        if (ctrl && !shift) m_hAnchor = item;
    } else {
        if (!IsSelected(item)) SelectAll(false, item);
        SetItemStateEx(item, 3, 3);
    }
}

void CCherryTree::TrackItemClick(HTREEITEM item, bool left, UINT keys, CPoint press)
{
    m_click = ClickTrack{item, left, keys, press};
    platform::SetCapture(this);
}

void CCherryTree::ClickMessage(UINT message, CPoint point)
{
    if (!m_click) return;
    switch (message) {
        case WM_MOUSEMOVE:
            // The pointer must go beyond the system distance, not just reach it: with a width of
            // 4, a move of 4 pixels is still a click and 5 starts the drag.
            if (std::abs(point.x - m_click->press.x) > GetSystemMetrics(SM_CXDRAG) ||
                std::abs(point.y - m_click->press.y) > GetSystemMetrics(SM_CYDRAG))
                EndClick(ClickEnd::Drag);
            break;
        case WM_LBUTTONUP:
            if (!(m_click->keys & (MK_SHIFT | MK_CONTROL)) && (GetStyle() & kClickToggles)) {
                UINT flags = 0;
                // Tests the point of the press, not of the release, so small movement in between
                // cannot toggle another row.
                const HTREEITEM hit = HitTest(m_click->press, &flags);
                if (hit && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON))) {
                    if (Redraw3dView()) Redraw3dView()();
                    Expand(hit, TVE_TOGGLE);
                }
            }
            EndClick(ClickEnd::Click);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            EndClick(ClickEnd::Click);
            break;
        case WM_CAPTURECHANGED:
            EndClick(ClickEnd::None);
            break;
        default:
            break;
    }
}

// Finishes the tracking as a drag, a click or nothing; ClickEnd::None gives up without touching
// the selection.
void CCherryTree::EndClick(ClickEnd how)
{
    const ClickTrack t = *m_click;
    // Cleared before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED at once
    // and that would otherwise come back in here.
    m_click.reset();
    if (platform::CaptureHolder() == this) ::ReleaseCapture();
    if (how == ClickEnd::None || !ItemExists(t.item)) return;
    const bool shift = (t.keys & MK_SHIFT) != 0, ctrl = (t.keys & MK_CONTROL) != 0;
    if (how == ClickEnd::Drag) {
        SetItemStateEx(t.item, 3, 3);
        if (Attached() && !(GetStyle() & TVS_DISABLEDRAGDROP))
            NotifyItem(t.left ? TVN_BEGINDRAG : TVN_BEGINRDRAG, t.item, true, t.press);
        return;
    }
    if (t.left && !shift) {
        bool select = true;
        if (ctrl)
            select = !IsSelected(t.item);
        else
            SelectAll(false, t.item);
        // Ctrl flips the row. On a selected row this passes state 1 with mask 3, which leaves it
        // as an unselected caret.
        SetItemStateEx(t.item, (select ? 2u : 0u) | 1u, 3);
    }
    if (!Attached()) return;
    if (!Focused()) SetFocus();
    NotifyItem(t.left ? NM_CLICK : NM_RCLICK, t.item, true);
}

// ---- rubber band ----

void CCherryTree::TrackRubberBand(bool left, UINT keys, CPoint press)
{
    BandTrack b;
    b.left = left;
    b.keys = keys;
    b.press = press;
    b.last = press;
    // The animations wait while the band is drawn.
    b.pausedAnimations = m_nAnimatedImages;
    m_nAnimatedImages = 0;
    UpdateAnimationTimer();
    if (!Focused()) SetFocus();
    if (!Attached()) return;
    // The snapshot holds the selection the band adds to or inverts. Without a modifier it stays
    // empty, so the selection follows the band alone.
    if (keys & (MK_SHIFT | MK_CONTROL)) GetSelectedItems(b.snapshot);
    CRect root;
    b.rowHeight = GetRootItem() && GetItemRect(GetRootItem(), &root, false) ? root.Height() : 0;
    // The fixed corner is kept in content coordinates so that it scrolls with the rows. With rows
    // 18 high, top row 10 and a press at y = 40 it is 220; after scrolling down one row it lies at
    // 220 - 198 = 22.
    b.anchor = CPoint(press.x + m_nScrollX, press.y + m_nTop * b.rowHeight);
    m_band = std::move(b);
    platform::SetCapture(this);
    SetTimer(kScrollTimer, 75);
}

// Until the pointer passes the drag distance nothing changes, and EndBand can still treat the
// press as a click. After that, each call scrolls if the pointer is outside, rebuilds the
// rectangle and updates the rows.
void CCherryTree::BandPointer(CPoint q)
{
    BandTrack& b = *m_band;
    b.last = q;
    if (!b.dragging) {
        if (std::abs(q.x - b.press.x) <= GetSystemMetrics(SM_CXDRAG) &&
            std::abs(q.y - b.press.y) <= GetSystemMetrics(SM_CYDRAG))
            return;
        b.dragging = true;
        if (!(b.keys & (MK_SHIFT | MK_CONTROL))) SelectAllVisible(false);
        if (!m_band) return;
    }
    const CRect client = Client();
    if (q.y < client.top)
        SendMessage(WM_VSCROLL, SB_LINEUP);
    else if (q.y >= client.bottom)
        SendMessage(WM_VSCROLL, SB_LINEDOWN);
    if (q.x < client.left)
        SendMessage(WM_HSCROLL, SB_LINEUP);
    else if (q.x >= client.right)
        SendMessage(WM_HSCROLL, SB_LINEDOWN);
    // Scrolling and deselecting can run code that ends the band, so it is tested again and read
    // through m_band from here on.
    if (!m_band) return;
    CRect band(m_band->anchor.x - m_nScrollX, m_band->anchor.y - m_nTop * m_band->rowHeight, q.x,
               q.y);
    // The pointer may be above or left of the anchor, which would make the rectangle inside out
    // and fail the overlap test.
    band.NormalizeRect();
    m_band->band = band;
    UpdateRubberBandSelection(band, m_band->keys, m_band->snapshot);
    if (Attached()) Invalidate(FALSE);
}

// Recomputes each row from the snapshot, so a row the band leaves again gets its old state back.
// Ctrl inverts rows that were selected before; rows that were not get selected with or without a
// modifier.
void CCherryTree::UpdateRubberBandSelection(const CRect& band, UINT keys,
                                            std::vector<HTREEITEM>& snapshot)
{
    const bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
    for (HTREEITEM h : Visible()) {
        // Rows the band scrolled out of the window stay in it: the rectangle
        // is the row's (or its label's) wherever it lies now.
        CRect r;
        bool drawn = GetItemRect(h, &r, m_bBandLabelsOnly);
        if (m_bBandLabelsOnly && !GetItemLayout(h)) drawn = false;
        // Rows that merely touch the band's edge do not count. A band dragged straight down has no
        // width, yet still meets the rows whose left and right edges lie on either side of it.
        const bool in = drawn && r.left < band.right && band.left < r.right &&
                        r.top < band.bottom && band.top < r.bottom;
        auto at = std::find(snapshot.begin(), snapshot.end(), h);
        const bool before = at != snapshot.end();
        const bool selected = IsSelected(h);
        if (in) {
            if (!selected && !before)
                SetItemStateEx(h, 2, 2);
            else if (ctrl && before && selected)
                SetItemStateEx(h, 0, 2);
            else if (shift && before && !ctrl)
                snapshot.erase(at);
        } else if (selected && !before) {
            SetItemStateEx(h, 0, 2);
        } else if (before && !selected) {
            SetItemStateEx(h, 2, 2);
        }
    }
}

void CCherryTree::EndBand()
{
    const BandTrack b = *m_band;
    // Cleared before ReleaseCapture for the same reason as in EndClick: the capture message must
    // not find a band still running.
    m_band.reset();
    KillTimer(kScrollTimer);
    if (platform::CaptureHolder() == this) ::ReleaseCapture();
    if (!Attached()) return;
    if (b.dragging)
        Invalidate(FALSE);  // the band goes
    else if (!(b.keys & (MK_SHIFT | MK_CONTROL)))
        SelectAllVisible(false);  // a click on empty space clears the selection
    if (!Attached()) return;
    NMHDR hdr;
    hdr.code = b.left ? NM_CLICK : NM_RCLICK;
    NotifyParent(hdr);
    // Added rather than assigned, so images counted while the band was up are not lost.
    m_nAnimatedImages += b.pausedAnimations;
    UpdateAnimationTimer();
}

// ---- keys ----

void CCherryTree::OnKeyDown(UINT vk)
{
    const bool arrow = vk == VK_UP || vk == VK_DOWN;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    if (!m_bMultiSelect) {
        Native(WM_KEYDOWN, vk, 0);
        ScrollToCaret();
        return;
    }
    // The caret is read before the native handling moves it, because the neighbour below is
    // reckoned from the old position.
    const HTREEITEM caret = GetSelectedItem();
    if (arrow) {
        if (!m_hAnchor) m_hAnchor = caret;
        if (!ctrl && !shift) {
            m_hAnchor = 0;
            SelectAllVisible(false);
        }
    }
    if (arrow && ctrl) {
        // Ctrl with an arrow scrolls the tree; the caret stays.
        OnVScroll(vk == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
    } else {
        Native(WM_KEYDOWN, vk, 0);
        if (!Attached()) return;
        ScrollToCaret();
    }
    if (arrow && caret && ItemExists(caret) && (ctrl || shift)) {
        HTREEITEM next = vk == VK_UP ? GetPrevVisibleItem(caret) : GetNextVisibleItem(caret);
        // At the first or last row there is no neighbour, so the range or caret stays at the
        // present one.
        if (!next) next = caret;
        // Anchor at row 3: Shift+Down twice selects 3 to 5, and Shift+Up then gives 3 to 4, with
        // row 5 cleared because Ctrl is not held.
        if (shift)
            SelectRange(m_hAnchor, next, !ctrl);
        else
            SetItemStateEx(next, 1, 1);
        ScrollToCaret();
    }
}

BOOL CCherryTree::PreTranslateMessage(MSG* pMsg)
{
    // Escape during a rubber band is the band's, not the dialog's.
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_band) {
        SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        return TRUE;
    }
    return CTreeCtrl::PreTranslateMessage(pMsg);
}

void CCherryTree::OnSetFocus(CWnd*)
{
    if (Attached()) Invalidate();  // the selection's colours follow the focus
}

void CCherryTree::OnKillFocus(CWnd*)
{
    if (Attached()) Invalidate();
}

// A tracked click sees messages first, then the band, then the normal handling. While either runs,
// other messages are swallowed, apart from key presses: those pass on to OnKeyDown, except Escape
// during a band, which clears the selection and ends it.
LRESULT CCherryTree::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Attached()) return 0;
    const CPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // Button flags are dropped here, so the stored keys hold just Shift and Ctrl; MouseDown adds
    // the button back for the native call.
    const UINT keys = static_cast<UINT>(wParam) & (MK_SHIFT | MK_CONTROL);
    if (m_click) {
        ClickMessage(message, at);
        if (message != WM_KEYDOWN) return 0;
    }
    if (m_band) {
        switch (message) {
            case WM_MOUSEMOVE:
                BandPointer(at);
                return 0;
            case WM_KEYDOWN:
                if (wParam != VK_ESCAPE) break;
                SelectAllVisible(false);
                // Deselecting notifies the parent, and the band may be gone by the time that
                // returns.
                if (m_band) EndBand();
                return 0;
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_CAPTURECHANGED:
                EndBand();
                return 0;
            default:
                return 0;
        }
    }
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            MouseDown(message == WM_LBUTTONDOWN, keys, at);
            return 0;
        case WM_LBUTTONDBLCLK:
            Native(message, wParam, lParam);
            return 0;
        case WM_MOUSEMOVE:
            TrackHot(at);
            return 0;
        case WM_MOUSELEAVE:
            m_bHandCursor = false;
            SetHot(0);
            return 0;
        case WM_MOUSEWHEEL: {
            m_hVisibleOnSize = 0;  // the person's own scrolling stays
            const int delta = static_cast<short>(HIWORD(static_cast<DWORD>(wParam)));
            // Three rows for each full notch of 120: a delta of 240 scrolls up six rows, while 60
            // divides to 0 and does nothing.
            ScrollTo(m_nTop - delta / 120 * 3);
            return 0;
        }
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_SIZE:
            // An item scrolled into view while the window was not laid out yet is
            // placed again for its real size, also when a paint came in between.
            if (ItemExists(m_hVisibleOnSize)) {
                m_nTop = 0;
                EnsureVisible(m_hVisibleOnSize);
            }
            return CTreeCtrl::DefWindowProc(message, wParam, lParam);
        default:
            return CTreeCtrl::DefWindowProc(message, wParam, lParam);
    }
}

namespace {
std::function<void()>& Redraw3dView()
{
    // A local static is built on first use, so the callback can be set or tested at any point of
    // start-up.
    static std::function<void()> redraw;
    return redraw;
}
}  // namespace

// Replaces the callback for the other trees too; an empty function switches it off.
void CCherryTree::SetViewRedraw(std::function<void()> redraw)
{
    Redraw3dView() = std::move(redraw);
}
