/*
 * Draws a report-style list itself and gets cell content by sending its owner a message with a
 * shared record, which the owner fills in. Measuring, hit testing, tooltips, searching and
 * painting all go through that one query, so the record holds only the latest cell asked for.
 * Mouse and key messages arrive in one window procedure, which changes selection, focus column,
 * scroll position or column layout and then asks for a repaint. Header rectangles are in
 * unscrolled coordinates, while row and cell rectangles are in client coordinates. Handlers on the
 * owner's side may detach the list, so several paths check for attachment again after notifying
 * it.
 */
#include "main/controls/ReportListCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "main/controls/BitmapResource.h"
#include "main/controls/LineScrollTarget.h"

namespace {
// Only CLR_DEFAULT is replaced by the system colour. CLR_NONE passes through unchanged, and the
// drawing code relies on that to leave an area unfilled.
COLORREF Or(COLORREF c, int sysColour)
{
    return c == CLR_DEFAULT ? GetSysColor(sysColour) : c;
}

// The text shows its ampersands: DrawText would take one as a prefix.
CString Literal(const CString& text)
{
    // Doubling is what makes DrawText print one ampersand: "A&B" becomes "A&&B" and shows as
    // "A&B". The cell text formats carry no DT_NOPREFIX of their own, unlike the header's.
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        out += text[i];
        if (text[i] == '&') out += '&';
    }
    return out;
}
}  // namespace

// The EX entries take handlers whose return value says whether the notification is finished. FALSE
// lets it go on to the parent, which OnClick does after its own work and OnFindItem does when the
// parent is to search.
BEGIN_MESSAGE_MAP(CReportListCtrl, CListCtrl)
ON_NOTIFY_REFLECT_EX(NM_CLICK, &CReportListCtrl::OnClick)
ON_NOTIFY_REFLECT(LVN_HOTTRACK, &CReportListCtrl::OnHotTrack)
ON_NOTIFY_REFLECT(LVN_GETDISPINFO, &CReportListCtrl::OnGetDispInfo)
ON_NOTIFY_REFLECT_EX(LVN_ODFINDITEM, &CReportListCtrl::OnFindItem)
END_MESSAGE_MAP()

void CReportListCtrl::SetEmptyText(UINT)
{
    m_strEmptyText.Empty();
}

int CReportListCtrl::InsertColumn(int col, const char* heading, int format, int width, int subItem)
{
    const int at = CListCtrl::InsertColumn(col, heading, format, width, subItem);
    // The format goes in at the index the base class reports, so m_formats stays parallel to the
    // columns when one is inserted in the middle. The clamp keeps the insert position within the
    // vector.
    m_formats.insert(m_formats.begin() + std::clamp(at, 0, static_cast<int>(m_formats.size())),
                     format);
    // Inserting a column shifts the numbers of those after it, so a stored display order would
    // name the wrong columns. Cleared, the order falls back to the inserted one.
    m_order.clear();
    return at;
}

int CReportListCtrl::SetHotItem(int row)
{
    const int old = m_nHot;
    m_nHot = row;
    // Setting the same row again costs no repaint; the previous hot row is returned either way.
    if (old != row && Attached()) Invalidate(FALSE);
    return old;
}

void CReportListCtrl::SetColumnOrder(const std::vector<int>& order)
{
    // Stored as given. Order() uses it only while its length equals the column count, so an empty
    // vector brings back the inserted order; a list of the right length must name each column
    // once.
    m_order = order;
    if (Attached()) Invalidate(FALSE);
}

std::vector<int> CReportListCtrl::Order() const
{
    const int n = GetColumnCount();
    // A length that differs from the column count means the stored order is out of date or was
    // never set, and the identity order is used instead: three columns give 0, 1, 2.
    if (static_cast<int>(m_order.size()) == n) return m_order;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    return order;
}

int CReportListCtrl::GetColumnAlignment(int column) const
{
    // The low two bits of a column format hold its justification, with the same values for LVCFMT
    // and HDF: right is 1, centre is 2. The result swaps them, so format 2 returns 1 for centre
    // and format 1 returns 2 for right. A column with no recorded format counts as left.
    const int f = column >= 0 && column < static_cast<int>(m_formats.size())
                      ? m_formats[static_cast<size_t>(column)] & 3
                      : 0;
    return f == HDF_CENTER ? 1 : f == HDF_RIGHT ? 2 : 0;
}

bool CReportListCtrl::HasFocus() const
{
    // Focus is kept as an owner window plus a control id, and both must match because controls in
    // different windows can share an id.
    return Attached() && platform::FocusWindow() == m_pOwner && platform::FocusControlId() == m_nID;
}

CListCellInfo* CReportListCtrl::QueryCellInfo(int row, int column)
{
    // Each call overwrites the same record and returns its address. Code that needs a cell's
    // values after querying another must copy them first, as DrawCell does.
    CListCellInfo& c = m_CellInfo;
    c.Reset();
    c.m_nRow = row;
    c.m_nColumn = column;
    if (!Attached()) return &c;
    // Without focus a selection shows only under LVS_SHOWSELALWAYS. Without full row select it
    // shows only in column 0.
    const bool showSel = HasFocus() || (GetStyle() & LVS_SHOWSELALWAYS);
    c.m_bSelected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) &&
                    (column == 0 || FullRowSelect()) && showSel;
    c.m_bHot = row == m_nHot;
    if (!FullRowSelect()) c.m_bImagePlainBackground = true;
    c.m_nTextFormat = 0x8024;
    if (const int a = GetColumnAlignment(column); a == 1)
        c.m_nTextFormat |= DT_CENTER;
    else if (a == 2)
        c.m_nTextFormat |= DT_RIGHT;
    // Sent last, so the parent sees the states and defaults set above and can override them as
    // well as supply content. SendMessage returns only after the handler has run, so the record is
    // complete on return.
    m_pOwner->SendMessage(kQueryCellInfo, reinterpret_cast<WPARAM>(this),
                          reinterpret_cast<LPARAM>(&c));
    return &c;
}

// ---- geometry ----

CRect CReportListCtrl::HeaderItemRect(int column) const
{
    // Adds up widths in display order, not column number, and ignores horizontal scrolling. With
    // widths 50, 80, 60 and order 2, 0, 1, column 0 spans 60 to 110. Callers working in client
    // coordinates must subtract m_nScrollX.
    if (column < 0 || column >= GetColumnCount()) return CRect();
    int x = 0;
    for (int c : Order()) {
        if (c == column) return CRect(x, 0, x + GetColumnWidth(c), m_nHeaderHeight);
        x += GetColumnWidth(c);
    }
    return CRect();
}

CRect CReportListCtrl::RowRect(int row) const
{
    int width = 0;
    for (int c = 0; c < GetColumnCount(); ++c) width += GetColumnWidth(c);
    // With a 22 pixel header, 20 pixel rows and top row 3, row 5 starts at 22 + 2 * 20 = 62. The
    // row is not range checked; a row above the top gets a position under or above the header,
    // which the painting clip hides.
    const int top = m_nHeaderHeight + (row - m_nTop) * m_nRowHeight;
    return CRect(-m_nScrollX, top, width - m_nScrollX, top + m_nRowHeight);
}

CRect CReportListCtrl::CellRect(int row, int column)
{
    if (!Attached() || row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount())
        return CRect();
    // The row's bounds; a column's own edges from its header item (column 0
    // would otherwise cover the whole row).
    CRect r = RowRect(row);
    const CRect h = HeaderItemRect(column);
    // The row's left edge is -m_nScrollX, so adding it turns header coordinates into client ones:
    // scrolled by 30, a header item at 60 to 110 gives a cell at 30 to 80.
    const int rowLeft = r.left;
    r.left = rowLeft + h.left;
    r.right = rowLeft + h.right;
    return r;
}

CRect CReportListCtrl::CheckBoxRect(int row, int column)
{
    const CRect cell = CellRect(row, column);
    // The empty test comes first so that the parent is not asked about a cell outside the list.
    // The query leaves this cell in m_CellInfo, which the centring test below reads directly.
    if (cell.IsRectEmpty() || !QueryCellInfo(row, column)->m_bCheckBox) return CRect();
    const int h = cell.Height();
    CRect r = cell;
    if (m_CellInfo.m_bCenterCheckBox) {
        // The box is a square as high as the cell. In a cell from 100 to 160 with height 20 it
        // spans 120 to 140. Rounding up on the right side keeps the width equal to an odd height:
        // 21 splits into 10 and 11.
        const int centre = (cell.left + cell.right) / 2;
        r.left = centre - h / 2;
        r.right = centre + (h + 1) / 2;
    } else {
        r.right = r.left + h;
    }
    return r;
}

CRect CReportListCtrl::ImageRect(int row, int column)
{
    const CRect cell = CellRect(row, column);
    const CRect check = CheckBoxRect(row, column);
    // A reference into the shared record, so nothing that queries a different cell may run while
    // it is in use.
    const CListCellInfo& c = *QueryCellInfo(row, column);
    if (cell.IsRectEmpty() || c.m_nImage < 0 || !c.m_pImageList || cell.Width() <= 0)
        return CRect();
    const int w = std::min(m_nImageSize, cell.Width());
    // An image one pixel taller than the cell keeps its full size; a larger excess is cut to the
    // cell. For a 16 pixel image, a 15 pixel cell gives 16 and a 14 pixel cell gives 14.
    const int h = cell.Height() + 1 < m_nImageSize ? cell.Height() : m_nImageSize;
    int left = check.IsRectEmpty() ? cell.left + 1 : check.right;
    // Centring uses the whole cell and disregards a check box, which otherwise pushes the image to
    // its right edge.
    if (c.m_bCenterImage) left = (cell.left + cell.right) / 2 - w / 2;
    // The max keeps an image that is taller than the cell from starting above it. In a 20 pixel
    // row a 16 pixel image starts 2 pixels down.
    const int top = std::max(cell.top, cell.top + (cell.Height() - h) / 2);
    return CRect(left, top, left + w, top + h);
}

CRect CReportListCtrl::ProgressRect(int row, int column)
{
    const CRect cell = CellRect(row, column);
    const CRect image = ImageRect(row, column);
    const CRect check = CheckBoxRect(row, column);
    // A maximum of zero or less means the cell has no progress bar, which also keeps the division
    // in DrawCell away from zero.
    if (cell.IsRectEmpty() || QueryCellInfo(row, column)->m_nProgressMax <= 0) return CRect();
    // The bar starts after the rightmost leading element: the image if there is one, else the
    // check box, else the cell edge. A plain cell from 0 to 100 gets a bar from 1 to 98.
    const int left = !image.IsRectEmpty()   ? image.right
                     : !check.IsRectEmpty() ? check.right
                                            : cell.left;
    return CRect(left + 1, cell.top + 1, cell.right - 2, cell.bottom - 1);
}

CRect CReportListCtrl::TextRect(int row, int column)
{
    CRect r = CellRect(row, column);
    const CRect image = ImageRect(row, column);
    const CRect check = CheckBoxRect(row, column);
    // The image is tested first because it normally stands to the right of the check box; text
    // then follows whichever comes last.
    if (!image.IsRectEmpty())
        r.left = image.right;
    else if (!check.IsRectEmpty())
        r.left = check.right;
    return r;
}

int CReportListCtrl::VisibleRows() const
{
    const int h = ClientSize().cy - m_nHeaderHeight;
    if (ClientSize().cy <= 0) return GetItemCount();  // never sized: all of them
    // Rounds up so that a partly visible row counts. A client height of 200 less the 22 pixel
    // header leaves 178, which is 8 full rows of 20 and part of a ninth, so 9. Callers that need
    // full rows subtract one.
    return std::max(0, (h + m_nRowHeight - 1) / m_nRowHeight);
}

bool CReportListCtrl::HitTestCell(CPoint point, int& row, int& column, bool* onImage,
                                  bool* onCheckBox)
{
    // Points over the header are no cell. Rejecting them here also keeps the division below from
    // working on a negative offset. The out parameters are written only on a hit, so callers
    // preset them to -1.
    if (!Attached() || point.y < m_nHeaderHeight) return false;
    const int r = m_nTop + (point.y - m_nHeaderHeight) / m_nRowHeight;
    if (r < 0 || r >= GetItemCount()) return false;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CRect cell = CellRect(r, c);
        // The left edge belongs to the cell and the right edge does not, so a point on a shared
        // border hits just one column.
        if (point.x < cell.left || point.x >= cell.right) continue;
        row = r;
        column = c;
        // Both flags cost further queries to the parent and are worked out only when the caller
        // asks for them.
        if (onCheckBox) *onCheckBox = CheckBoxRect(r, c).PtInRect(point);
        if (onImage) *onImage = ImageRect(r, c).PtInRect(point);
        return true;
    }
    return false;
}

void CReportListCtrl::InvalidateCells(int firstRow, int lastRow, int, int, bool erase)
{
    if (!Attached()) return;
    // Both ends are inclusive. If the given rows overlap the visible range at all, the whole
    // client area is repainted; the column and part do not narrow it.
    const int top = m_nTop, bottom = m_nTop + VisibleRows() - 1;
    if (firstRow > lastRow) std::swap(firstRow, lastRow);
    if (lastRow < top || firstRow > bottom) return;
    Invalidate(erase ? TRUE : FALSE);
}

INT_PTR CReportListCtrl::OnToolHitTest(CPoint point, TOOLINFO* info)
{
    int row = -1, column = -1;
    if (!HitTestCell(point, row, column)) return -1;
    // The text request comes later and carries no point, so ToolText repeats the hit test from
    // this one rather than taking row and column from the id.
    m_toolPoint = point;
    // Adding one keeps the first cell away from 0, which ToolText treats as no tool. Row 0, column
    // 0 gives 1; row 2, column 3 gives 2004. Moving to another cell changes the id.
    const UINT_PTR id = static_cast<UINT_PTR>(row) * 1000 + static_cast<UINT_PTR>(column) + 1;
    if (info) {
        info->hwnd = this;
        info->uId = id;
        // The callback value defers the text: the tooltip asks for it by notification, which
        // OnNotify hands to ToolText.
        info->lpszText = LPSTR_TEXTCALLBACK;
        info->rect = CRect(0, 0, ClientSize().cx, ClientSize().cy);
    }
    return static_cast<INT_PTR>(id);
}

void CReportListCtrl::ToolText(NMTTDISPINFO* info)
{
    // Starts from no text, so each early return leaves lpszText null. ToolTipAt reads that as no
    // tooltip.
    info->szText[0] = '\0';
    info->lpszText = nullptr;
    if (info->hdr.idFrom == 0) return;
    int row = -1, column = -1;
    if (!HitTestCell(m_toolPoint, row, column)) return;
    const CString tip = QueryCellInfo(row, column)->m_strTooltip;
    if (tip.IsEmpty()) return;
    // Cuts the text to the buffer with one byte kept for the terminator.
    const size_t n = std::min(static_cast<size_t>(tip.GetLength()), sizeof info->szText - 1);
    std::memcpy(info->szText, tip.GetString(), n);
    info->szText[n] = '\0';
    info->lpszText = info->szText;
}

CString CReportListCtrl::ToolTipAt(CPoint point)
{
    TOOLINFO tool;
    // Runs the tooltip's two steps in order: the hit test stores the point that ToolText then
    // needs.
    const INT_PTR id = OnToolHitTest(point, &tool);
    if (id <= 0) return CString();
    NMTTDISPINFO text;
    text.hdr.code = TTN_NEEDTEXTW;
    text.hdr.idFrom = tool.uId;
    text.hdr.hwndFrom = this;
    ToolText(&text);
    return text.lpszText ? CString(text.lpszText) : CString();
}

// ---- focus column, selection, search ----

void CReportListCtrl::SetFocusColumn(int column)
{
    // Stepping past the first or last column with the arrow keys ends here, since an index outside
    // the columns is ignored.
    if (!m_bCellFocusMode || column < 0 || column >= GetColumnCount() || !Attached()) return;
    ColumnChange change{m_nFocusColumn, column, true};
    m_pOwner->SendMessage(kColumnChanging, reinterpret_cast<WPARAM>(this),
                          reinterpret_cast<LPARAM>(&change));
    // The parent may have refused the change or put another column in the record, so the range is
    // checked again before use.
    if (!change.allow || change.newColumn < 0 || change.newColumn >= GetColumnCount()) return;
    const CRect h = HeaderItemRect(change.newColumn);
    const int x = h.left - m_nScrollX;
    // A column cut off on either side is scrolled until its left edge meets the window's. In a 350
    // pixel window, a column at 300 to 400 sets the scroll to 300. A width of 0 means no size yet,
    // and the right side is then not tested.
    if (x < 0 || (ClientSize().cx > 0 && x + h.Width() > ClientSize().cx))
        m_nScrollX = std::max(0, m_nScrollX + x);
    m_nFocusColumn = change.newColumn;
    Invalidate(FALSE);
}

void CReportListCtrl::SelectRow(int row)
{
    // A row of -1 is valid and clears the selection. Other rows outside the list are ignored,
    // which lets key handling pass row 0 for an empty list.
    if (!Attached() || row < -1 || row >= GetItemCount()) return;
    for (int r = 0; r < GetItemCount(); ++r) {
        const UINT old = GetItemState(r, LVIS_SELECTED | LVIS_FOCUSED);
        const UINT now = r == row ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
        // Only rows whose state really changes are stored and announced, so selecting the current
        // row again sends nothing.
        if (old == now) continue;
        SetItemState(r, now, LVIS_SELECTED | LVIS_FOCUSED);
        NMLISTVIEW nm;
        nm.hdr.code = LVN_ITEMCHANGED;
        nm.iItem = r;
        nm.uOldState = old;
        nm.uNewState = now;
        nm.uChanged = LVIF_STATE;
        m_pOwner->NotifyParent(m_nID, nm.hdr);
        // The parent's handler may have detached the list; going on would use an owner that is
        // gone.
        if (!Attached()) return;
    }
    EnsureVisible(row);
}

void CReportListCtrl::EnsureVisible(int row)
{
    if (row < 0) return;
    // Counts full rows only, so the selected row is not left half hidden at the bottom. With 8
    // full rows and top 0, row 12 moves the top to 12 - 8 + 1 = 5, showing rows 5 to 12.
    const int rows = std::max(1, VisibleRows() - 1);
    if (row < m_nTop)
        m_nTop = row;
    else if (row >= m_nTop + rows)
        m_nTop = row - rows + 1;
    // Repaints even when the top row stays, because the selection that led here has to be shown.
    Invalidate(FALSE);
}

void CReportListCtrl::Search(char c)
{
    const auto now = std::chrono::steady_clock::now();
    // A pause of more than a second starts a new search text; quicker typing extends the old one.
    if (now - m_lastChar > std::chrono::seconds(1)) m_search.Empty();
    m_lastChar = now;
    m_search += c;
    const int sel = GetNextItem(-1, LVNI_SELECTED);
    NMLVFINDITEM find;
    find.hdr.code = LVN_ODFINDITEM;
    // A first letter starts after the selected row, so typing it again after a pause moves to the
    // next match. Further letters start at the selected row, so it stays selected while it still
    // fits: with row 4 selected, "a" starts at 5, and if that finds row 7, "ab" starts at 7.
    find.iStart = sel < 0 ? 0 : m_search.GetLength() == 1 ? sel + 1 : sel;
    find.lvfi.flags = LVFI_STRING | LVFI_PARTIAL;
    find.lvfi.psz = m_search.GetString();
    // The answer comes from OnFindItem, or from the parent when the find column is -2. The record
    // points into m_search, which must stay unchanged until this returns.
    const LRESULT found = m_pOwner->NotifyParent(m_nID, find.hdr);
    if (found >= 0 && found < GetItemCount()) SelectRow(static_cast<int>(found));
}

BOOL CReportListCtrl::OnFindItem(NMHDR* hdr, LRESULT* result)
{
    if (m_nFindColumn == -2) return FALSE;  // the parent searches
    auto* find = reinterpret_cast<NMLVFINDITEM*>(hdr);
    const int column = m_nFindColumn == -1 ? m_nFocusColumn : m_nFindColumn;
    const int count = GetItemCount();
    const CString wanted = find->lvfi.psz ? find->lvfi.psz : "";
    *result = -1;
    // From here on the request counts as handled. A result of -1 with TRUE means nothing was
    // found.
    if (count <= 0) return TRUE;
    const int start = find->iStart >= 0 && find->iStart < count ? find->iStart : 0;
    for (int i = 0; i < count; ++i) {
        // Wraps around so that the whole list is tried once: 10 rows from 7 go 7, 8, 9, then 0 to
        // 6. A start just past the last row has already become 0.
        const int row = (start + i) % count;
        const CString text = QueryCellInfo(row, column)->m_strText;
        // Compares only as many characters as were typed, ignoring case. An empty search text
        // matches the starting row.
        if (text.Left(wanted.GetLength()).CompareNoCase(wanted) == 0) {
            *result = row;
            return TRUE;
        }
    }
    return TRUE;
}

// ---- notifications ----

BOOL CReportListCtrl::OnClick(NMHDR* hdr, LRESULT* result)
{
    auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
    int row = -1, column = -1;
    bool onImage = false, onCheck = false;
    if (!HitTestCell(CPoint(nm->ptAction.x, nm->ptAction.y), row, column, &onImage, &onCheck)) {
        // A click the layer made without a point: the row it names.
        row = nm->iItem;
        column = std::max(0, nm->iSubItem);
    }
    if (row >= 0 && row < GetItemCount()) {
        // The focus column moves before the click is reported. The parent may refuse the move, yet
        // the click still names the column that was hit.
        SetFocusColumn(column);
        CellClick click{row, column, onImage, onCheck};
        m_pOwner->SendMessage(kCellClicked, reinterpret_cast<WPARAM>(this),
                              reinterpret_cast<LPARAM>(&click));
    }
    if (result) *result = 0;
    return FALSE;  // the parent gets the click as well
}

void CReportListCtrl::OnHotTrack(NMHDR*, LRESULT* result)
{
    if (result) *result = -1;  // hovering never selects
}

void CReportListCtrl::OnGetDispInfo(NMHDR* hdr, LRESULT* result)
{
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    LVITEM& item = info->item;
    if (result) *result = 0;
    if (!(item.mask & (LVIF_TEXT | LVIF_IMAGE))) return;
    const CListCellInfo& c = *QueryCellInfo(item.iItem, item.iSubItem);
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        // At most cchTextMax - 1 characters are copied, leaving room for the terminator: a buffer
        // of 10 takes 9.
        const size_t n = std::min(static_cast<size_t>(c.m_strText.GetLength()),
                                  static_cast<size_t>(item.cchTextMax - 1));
        std::memcpy(item.pszText, c.m_strText.GetString(), n);
        item.pszText[n] = '\0';
    }
    if (item.mask & LVIF_IMAGE) {
        item.iImage = c.m_nImage;
        if (c.m_bCheckBox) {
            // The state image number sits in bits 12 to 15: image 1 (0x1000) is the unchecked box
            // and image 2 (0x2000) the checked one. The mask is extended so the caller knows the
            // state was filled in.
            item.mask |= LVIF_STATE;
            item.stateMask = LVIS_STATEIMAGEMASK;
            item.state = (c.m_nCheckState & DFCS_CHECKED) ? 0x2000 : 0x1000;
        }
    }
}

BOOL CReportListCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && Attached()) {
        SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        // TRUE ends the handling of this key press, so the dialog gets no chance to act on it.
        return TRUE;
    }
    return CListCtrl::PreTranslateMessage(pMsg);
}

LRESULT CReportListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Attached()) return 0;
    // Taken for each message, but only the mouse button and move cases use it; for keys lParam is
    // not a position.
    const CPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
        case WM_KEYDOWN: {
            // No selection gives -1, and the clamps below allow for it: Up and Down both land on
            // row 0. In an empty list last is -1, so Down and End only clear the selection.
            const int sel = GetNextItem(-1, LVNI_SELECTED);
            const int last = GetItemCount() - 1;
            const int page = std::max(1, VisibleRows() - 1);
            switch (wParam) {
                case VK_LEFT:
                case VK_RIGHT:
                    if (m_bCellFocusMode)
                        SetFocusColumn(m_nFocusColumn + (wParam == VK_LEFT ? -1 : 1));
                    break;
                case VK_UP:
                    SelectRow(std::max(0, sel - 1));
                    break;
                case VK_DOWN:
                    SelectRow(std::min(last, sel + 1));
                    break;
                case VK_PRIOR:
                    SelectRow(std::max(0, sel - page));
                    break;
                case VK_NEXT:
                    // With nothing selected the page is counted from row 0, not from -1.
                    SelectRow(std::min(last, std::max(0, sel) + page));
                    break;
                case VK_HOME:
                    SelectRow(last >= 0 ? 0 : -1);
                    break;
                case VK_END:
                    SelectRow(last);
                    break;
                default:
                    break;
            }
            return 0;
        }
        case WM_CHAR:
            // Only printable ASCII takes part in the search, so control characters such as
            // Backspace or Enter do not reach the search text.
            if (wParam >= 0x20 && wParam < 0x7F && GetItemCount() > 0)
                Search(static_cast<char>(wParam));
            return 0;
        case WM_MOUSEMOVE:
            // The list's own hover handling never sees it.
            if ((wParam & MK_LBUTTON) != 0) DragHeader(at.x + m_nScrollX);
            return 0;
        case WM_LBUTTONUP:
            EndHeaderDrag(at.x + m_nScrollX);
            return 0;
        case WM_LBUTTONDOWN: {
            // The header is part of the client area, so a press there has to be taken out before
            // it counts as a click on a row. Adding m_nScrollX gives the header coordinates the
            // drag methods expect.
            if (at.y < m_nHeaderHeight) {
                BeginHeaderDrag(at.x + m_nScrollX);
                return 0;
            }
            int row = -1, column = -1;
            if (!HitTestCell(at, row, column)) row = -1;
            // A press below the last row or right of the last column passes -1 and clears the
            // selection.
            SelectRow(row);
            // The selection notices may have detached the list, so this is checked again before
            // the click is sent.
            if (Attached()) NotifyMouse(NM_CLICK, row, column, at);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            int row = -1, column = -1;
            // The result can be ignored: on a miss both values stay -1 and the parent is told of a
            // double click on no cell.
            HitTestCell(at, row, column);
            NotifyMouse(NM_DBLCLK, row, column, at);
            return 0;
        }
        case WM_RBUTTONUP:
            if (at.y < m_nHeaderHeight) {
                // The parent is told even when the cursor is right of the last column; the column
                // is then -1. The coordinates passed on are client ones, not scrolled.
                HeaderClick click{-1, at.x, at.y};
                for (int c = 0; c < GetColumnCount(); ++c) {
                    const CRect h = HeaderItemRect(c);
                    if (at.x + m_nScrollX >= h.left && at.x + m_nScrollX < h.right)
                        click.column = c;
                }
                m_pOwner->SendMessage(kHeaderRightClick, reinterpret_cast<WPARAM>(this),
                                      reinterpret_cast<LPARAM>(&click));
            }
            return 0;
        case WM_MOUSEWHEEL: {
            // The wheel distance is a signed value in the high word, so the cast to short is
            // needed for scrolling down. One notch is 120 and moves three rows: 120 lowers the top
            // by 3, -240 raises it by 6. Less than a notch divides to 0.
            const int delta = static_cast<short>(HIWORD(static_cast<DWORD>(wParam)));
            ScrollTo(m_nTop - delta / 120 * 3);
            return 0;
        }
        default:
            return 0;
    }
}

int CReportListCtrl::HeaderColumnAt(int x) const
{
    for (int c : Order()) {
        const CRect h = HeaderItemRect(c);
        if (x >= h.left && x < h.right) return c;
    }
    return -1;
}

void CReportListCtrl::BeginHeaderDrag(int x)
{
    m_headerDrag = HeaderDrag::kNone;
    // A few pixels either side of a border grab it; the column left of it
    // is the one that grows or shrinks.
    constexpr int kGrip = 4;
    for (int c : Order()) {
        // The loop runs on after a match, so the last border in display order wins. With widths 50
        // and 0 both borders lie at 50, and the zero-width column is grabbed, which lets the user
        // pull it open again.
        if (std::abs(x - HeaderItemRect(c).right) <= kGrip) {
            m_headerDrag = HeaderDrag::kWidth;
            m_nDragColumn = c;
        }
    }
    // Moving is considered only when no border was grabbed, so resizing has priority near an edge.
    if (m_headerDrag == HeaderDrag::kNone && (GetExtendedStyle() & LVS_EX_HEADERDRAGDROP) != 0) {
        m_nDragColumn = HeaderColumnAt(x);
        if (m_nDragColumn >= 0) m_headerDrag = HeaderDrag::kMove;
    }
    m_nDragStartX = x;
    m_nDragStartWidth = m_nDragColumn >= 0 ? GetColumnWidth(m_nDragColumn) : 0;
}

void CReportListCtrl::DragHeader(int x)
{
    if (m_headerDrag != HeaderDrag::kWidth) return;
    // Measured from the start of the drag rather than the last mouse move, so no error builds up:
    // a width of 80 grabbed at 130 and dragged to 150 becomes 100. The width stops at 0.
    SetColumnWidth(m_nDragColumn, std::max(0, m_nDragStartWidth + x - m_nDragStartX));
    if (Attached()) Invalidate(FALSE);
}

void CReportListCtrl::EndHeaderDrag(int x)
{
    // Applies the release position while the drag state is still set, since DragHeader does
    // nothing once it is cleared.
    DragHeader(x);
    const HeaderDrag drag = m_headerDrag;
    m_headerDrag = HeaderDrag::kNone;
    if (drag != HeaderDrag::kMove) return;
    const int target = HeaderColumnAt(x);
    if (target < 0 || target == m_nDragColumn) return;
    // Dropped on a column: the moved one takes that column's place in the order.
    std::vector<int> order = Order();
    // The target's index is taken before the removal. In 0, 1, 2, 3, column 0 dropped on 2 gives
    // index 2 and 1, 2, 0, 3; column 3 dropped on 1 gives 0, 3, 1, 2. So a move to the right lands
    // after the target and a move to the left before it.
    const auto at = std::find(order.begin(), order.end(), target) - order.begin();
    order.erase(std::find(order.begin(), order.end(), m_nDragColumn));
    order.insert(order.begin() + at, m_nDragColumn);
    SetColumnOrder(order);
}

void CReportListCtrl::NotifyMouse(UINT code, int row, int column, CPoint at)
{
    NMITEMACTIVATE nm;
    nm.hdr.code = code;
    nm.iItem = row;
    nm.iSubItem = column;
    // The point goes along because OnClick repeats the hit test from it to learn whether the image
    // or the check box was hit.
    nm.ptAction.x = at.x;
    nm.ptAction.y = at.y;
    m_pOwner->NotifyParent(m_nID, nm.hdr);
}

BOOL CReportListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && (hdr->code == TTN_NEEDTEXTA || hdr->code == TTN_NEEDTEXTW)) {
        ToolText(reinterpret_cast<NMTTDISPINFO*>(hdr));
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

bool CReportListCtrl::VerticalScroll(int& pos, int& range, int& page)
{
    pos = m_nTop;
    range = GetItemCount();
    // Positions are in rows, not pixels. The page is the same full row count that ScrollTo uses
    // for its limit, so the two must change together.
    page = std::max(1, VisibleRows() - 1);
    return true;
}

void CReportListCtrl::ScrollTo(int top)
{
    // The last top position still fills the window: 100 rows with 8 fully visible stop at 92. A
    // list that fits stays at 0.
    const int maxTop = std::max(0, GetItemCount() - std::max(1, VisibleRows() - 1));
    const int clamped = std::clamp(top, 0, maxTop);
    if (clamped == m_nTop) return;
    m_nTop = clamped;
    Invalidate(FALSE);
}

void CReportListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CWnd*)
{
    const int page = std::max(1, VisibleRows() - 1);
    ScrollTo(tessarin::LineScrollTarget(nSBCode, nPos, m_nTop, page, GetItemCount()));
}

void CReportListCtrl::OnSetFocus(CWnd*)
{
    // Selection colours, and whether the selection shows at all, depend on focus, so gaining or
    // losing it needs a repaint.
    if (Attached()) Invalidate(FALSE);
}

void CReportListCtrl::OnKillFocus(CWnd*)
{
    if (Attached()) Invalidate(FALSE);
}

// ---- drawing ----

COLORREF CReportListCtrl::PlainBackground(const CListCellInfo& c) const
{
    return Or(c.m_crBackground, COLOR_WINDOW);
}

COLORREF CReportListCtrl::Background(const CListCellInfo& c) const
{
    // The order decides the colour of a selected cell: the focused cell's own colour first, then a
    // colour set by the parent for the focus state, then the system ones. The hot colour comes
    // last and applies only with cell focus mode off.
    if (c.m_bPlain || !c.m_bSelected) return PlainBackground(c);
    const bool focus = HasFocus();
    if (m_bCellFocusMode && c.m_nColumn == m_nFocusColumn && focus)
        return Or(c.m_crFocusedCellBackground, COLOR_HOTLIGHT);
    const COLORREF set = focus ? c.m_crSelectedBackgroundFocus : c.m_crSelectedBackgroundNoFocus;
    if (set != CLR_DEFAULT) return set;
    if (m_bCellFocusMode || !c.m_bHot) return GetSysColor(focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    return GetSysColor(COLOR_HOTLIGHT);
}

COLORREF CReportListCtrl::RowBackground(const CListCellInfo& c) const
{
    // With full row select the whole text area takes the selection colour. Without it the area
    // stays plain, and only the strip behind the letters is coloured by DrawCell's opaque text
    // background.
    return FullRowSelect() && !c.m_bPlain ? Background(c) : PlainBackground(c);
}

COLORREF CReportListCtrl::UnselectedTextColour(const CListCellInfo& c) const
{
    return c.m_bHot ? Or(c.m_crHotText, COLOR_HOTLIGHT) : Or(c.m_crText, COLOR_WINDOWTEXT);
}

COLORREF CReportListCtrl::TextColour(const CListCellInfo& c) const
{
    // Follows the same tests as Background, so text and background colours match; a change to one
    // needs the same change in the other.
    if (!c.m_bSelected || c.m_bPlain) return UnselectedTextColour(c);
    const bool focus = HasFocus();
    if (m_bCellFocusMode && c.m_nColumn == m_nFocusColumn && focus)
        return Or(c.m_crFocusedCellText, COLOR_HIGHLIGHTTEXT);
    return Or(c.m_crSelectedText, focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

std::shared_ptr<const platform::Pixels> CReportListCtrl::ImagePicture(const void* list, int index,
                                                                      UINT style, COLORREF blend)
{
    if (!list) return nullptr;
    // The key is the list's address and the image index, and the stored picture is the unwashed
    // one. Later changes to that image in the list do not show while the entry exists. A failed
    // lookup leaves a null entry and is tried again next time.
    auto& cached = m_images[{list, index}];
    if (!cached) cached = tessarin::ImageListPicture(*static_cast<const CImageList*>(list), index);
    if (!cached || (style & (ILD_BLEND25 | ILD_BLEND50)) == 0) return cached;
    // A selected cell's image is washed with the selection colour.
    const int share = (style & ILD_BLEND50) != 0 ? 2 : 4;  // 1 in 2 or 1 in 4
    // Works on a copy, because the cached picture is shared with unselected cells.
    auto washed = std::make_shared<platform::Pixels>(*cached);
    const BYTE tint[3] = {GetRValue(blend), GetGValue(blend), GetBValue(blend)};
    for (int y = 0; y < washed->height; ++y)
        for (int x = 0; x < washed->width; ++x) {
            BYTE* p = washed->At(x, y);
            // Moves each colour part a fraction of the way to the tint: 200 towards 100 with a
            // share of 4 gives 200 - 25 = 175. The difference may be negative, which works because
            // bytes are promoted to int. Other bytes of the pixel stay as they are.
            for (int k = 0; k < 3; ++k) p[k] = static_cast<BYTE>(p[k] + (tint[k] - p[k]) / share);
        }
    return washed;
}

void CReportListCtrl::DrawCell(CDC& dc, int row, int column)
{
    // The rectangles come first because each of these methods queries the parent and overwrites
    // the shared record.
    const CRect cell = CellRect(row, column);
    const CRect check = CheckBoxRect(row, column);
    const CRect image = ImageRect(row, column);
    const CRect progress = ProgressRect(row, column);
    const CRect textArea = TextRect(row, column);
    const CListCellInfo c = *QueryCellInfo(row, column);  // a copy: drawing queries no more
    const COLORREF plain = PlainBackground(c), back = Background(c), rowBack = RowBackground(c);
    auto fill = [&dc](const CRect& r, COLORREF colour) {
        // CLR_NONE leaves what is already painted below visible.
        if (colour != CLR_NONE && !r.IsRectEmpty()) dc.FillSolidRect(r, colour);
    };
    if (c.m_bCheckBox && !check.IsRectEmpty()) {
        // The fill begins at the cell's edge, not the box's, so the strip left of a centred box is
        // covered too.
        fill(CRect(cell.left, cell.top, check.right, cell.bottom),
             c.m_bCheckBoxPlainBackground || c.m_bPlain ? plain : back);
        dc.DrawFrameControl(check, DFC_BUTTON,
                            DFCS_BUTTONCHECK | static_cast<UINT>(c.m_nCheckState));
    }
    if (c.m_nImage != -1 && !image.IsRectEmpty()) {
        const COLORREF imageBack = c.m_bImagePlainBackground || c.m_bPlain ? plain : back;
        fill(image, imageBack);
        // An unfilled background gives no colour to blend with, so the image is then drawn without
        // the wash.
        const bool blend =
            c.m_bSelected && !c.m_bPlain && c.m_nSelectedImageStyle != 0 && back != CLR_NONE;
        const UINT style = blend ? static_cast<UINT>(c.m_nSelectedImageStyle) : 0;
        if (auto picture = ImagePicture(c.m_pImageList, c.m_nImage, style, blend ? back : 0))
            dc.BitBlt(image.left, image.top, std::min(image.Width(), picture->width),
                      std::min(image.Height(), picture->height), picture, 0, 0);
        else
            dc.DrawImage(c.m_pImageList, c.m_nImage, image, style, blend ? back : 0);
    }
    CRect area = textArea;
    CRect filled;
    if (c.m_nProgressMax > 0 && !progress.IsRectEmpty()) {
        area = progress;
        fill(progress, rowBack);
        CRect inner = progress;
        if (c.m_nProgressEdge != 0) {
            dc.DrawEdge(progress, static_cast<UINT>(c.m_nProgressEdge), BF_RECT);
            inner.DeflateRect(2, 2);
        }
        fill(inner, back);
        if (c.m_nProgressValue >= 1) {
            // A value at or above the maximum fills the bar exactly, so it cannot run past its
            // frame. Otherwise the width is proportional and rounded down: 30 of 100 in 95 pixels
            // gives 28.
            const int w = c.m_nProgressValue >= c.m_nProgressMax
                              ? inner.Width()
                              : inner.Width() * c.m_nProgressValue / c.m_nProgressMax;
            filled = CRect(inner.left, inner.top, inner.left + w, inner.bottom);
            fill(filled, Or(c.m_crProgress, COLOR_HIGHLIGHT));
        }
        if (!c.m_strText.IsEmpty()) {
            dc.SetFontStyle(c.m_bBold ? 700 : 400, c.m_bItalic);
            dc.SetBkMode(TRANSPARENT);
            const CString text = Literal(c.m_strText);
            const UINT format = static_cast<UINT>(c.m_nTextFormat);
            // The text is drawn twice in the same place, once clipped to the filled part and once
            // to the rest, so a letter crossing the bar's end changes colour at that point. Both
            // calls must use the same rectangle and format or the halves will not meet.
            if (!filled.IsRectEmpty()) {
                dc.PushClip(filled);
                dc.SetTextColor(Or(c.m_crProgressText, COLOR_HIGHLIGHTTEXT));
                dc.DrawText(text, progress, format);
                dc.PopClip();
            }
            dc.PushClip(CRect(filled.IsRectEmpty() ? inner.left : filled.right, progress.top,
                              progress.right, progress.bottom));
            dc.SetTextColor(UnselectedTextColour(c));
            dc.DrawText(text, progress, format);
            dc.PopClip();
            // The device context goes on to other cells, so a bold or italic font is reset here.
            dc.SetFontStyle(400, false);
        }
    } else {
        fill(area, rowBack);
        if (!c.m_strText.IsEmpty()) {
            dc.SetFontStyle(c.m_bBold ? 700 : 400, c.m_bItalic);
            dc.SetTextColor(TextColour(c));
            dc.SetBkColor(back == CLR_NONE ? 0 : back);
            // Opaque mode paints the selection colour directly behind the letters. With no
            // background colour the mode must be transparent, or the 0 set above would show as
            // black.
            dc.SetBkMode(back == CLR_NONE ? TRANSPARENT : OPAQUE);
            CRect t = area;
            t.left += 2;
            dc.DrawText(Literal(c.m_strText), t, static_cast<UINT>(c.m_nTextFormat));
            dc.SetFontStyle(400, false);
        }
    }
    if (m_bCellFocusMode && column == m_nFocusColumn && HasFocus() &&
        (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED))
        dc.DrawFocusRect(area);
}

void CReportListCtrl::DrawHeader(CDC& dc, const CRect& client)
{
    // Fills the full width first, so the part right of the last column also looks like header.
    dc.FillSolidRect(CRect(client.left, 0, client.right, m_nHeaderHeight),
                     GetSysColor(COLOR_BTNFACE));
    const auto& state = St();
    for (int column : Order()) {
        CRect h = HeaderItemRect(column);
        // Header rectangles are unscrolled, so they are shifted here to stay above their cells.
        h.OffsetRect(-m_nScrollX, 0);
        dc.DrawEdge(h, EDGE_RAISED, BF_RECT);
        CRect t = h;
        t.DeflateRect(4, 0);
        const int a = GetColumnAlignment(column);
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(state.columns[static_cast<size_t>(column)], t,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                        (a == 1   ? DT_CENTER
                         : a == 2 ? DT_RIGHT
                                  : DT_LEFT));
    }
}

void CReportListCtrl::PaintClient(CDC& dc, const CRect& client)
{
    if (!Attached()) return;
    dc.FillSolidRect(client, GetSysColor(COLOR_WINDOW));
    const int count = GetItemCount();
    // Keeps cell drawing off the header strip. It is removed again before the header and the empty
    // text are drawn.
    dc.PushClip(CRect(client.left, m_nHeaderHeight, client.right, client.bottom));
    for (int row = m_nTop; row < count; ++row) {
        // Rows run downwards, so the first one starting at or below the bottom edge ends the loop;
        // only rows in view cost queries to the parent.
        if (RowRect(row).top >= client.bottom) break;
        for (int column : Order()) DrawCell(dc, row, column);
    }
    dc.PopClip();
    DrawHeader(dc, client);
    if (count == 0 && !m_strEmptyText.IsEmpty()) {
        dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(m_strEmptyText,
                    CRect(client.left, m_nHeaderHeight + 10, client.right, client.bottom),
                    DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
    }
}
