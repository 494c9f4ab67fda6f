/*
 * Carries out the controls' operations on a ControlState record, so a dialog reads back what it
 * wrote whether or not a view exists. Most setters check the index or clamp the value, keep the
 * parallel vectors and the selection in step, and finish with Changed(). Few of them talk to the
 * owner: replacing edit text, moving a spin with a buddy, reading an owner-data row and the tree's
 * user actions do. Tree caret moves and user expansion ask the owner first, then test Attached(),
 * and change state after that. The tree is one flat vector in tree order, which the sibling, child
 * and visibility walks depend on.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <unordered_set>

#include "platform/ui/ControlMessages.h"

namespace platform {

// Several kinds share a class, so code that must tell a radio button from a group box has to look
// at the spec, not at the object's type. Unlisted kinds become a CStatic, so the result is not
// null. The caller owns it.
std::unique_ptr<CWnd> MakeControlObject(Ctl kind)
{
    switch (kind) {
        case Ctl::Edit:
        case Ctl::NumberEdit:
            return std::make_unique<CEdit>();
        case Ctl::Check:
        case Ctl::Radio:
        case Ctl::Button:
        case Ctl::GroupBox:
            return std::make_unique<CButton>();
        case Ctl::ComboBox:
            return std::make_unique<CComboBox>();
        case Ctl::ListBox:
            return std::make_unique<CListBox>();
        case Ctl::Spin:
            return std::make_unique<CSpinButtonCtrl>();
        case Ctl::Slider:
            return std::make_unique<CSliderCtrl>();
        case Ctl::Progress:
            return std::make_unique<CProgressCtrl>();
        case Ctl::ListCtrl:
            return std::make_unique<CListCtrl>();
        case Ctl::Tree:
            return std::make_unique<CTreeCtrl>();
        case Ctl::Static:
        case Ctl::Custom:
        default:
            return std::make_unique<CStatic>();
    }
}

// Reads spec.kind, so the spec must be filled in first. Kinds without a range keep the member
// defaults.
void InitControlState(ControlState& s)
{
    switch (s.spec.kind) {
        case Ctl::Spin:  // the framework's default range: 100 at the bottom, 0 at the top
            // The ends are reversed on purpose, lower above upper; code that clamps a position
            // must therefore sort them first.
            s.lower = 100;
            s.upper = 0;
            s.pos = 0;
            break;
        case Ctl::Slider:
        case Ctl::Progress:
            s.lower = 0;
            s.upper = 100;
            s.pos = 0;
            break;
        default:
            break;
    }
}

}  // namespace platform

namespace {
// Also turns away -1, the "no selection" value. It measures items, which list controls do not use
// for their rows; those are checked against cells or RowCount().
bool ValidIndex(const platform::ControlState& s, int i)
{
    return i >= 0 && i < static_cast<int>(s.items.size());
}

// The selected flags follow the items they belong to.
void InsertSelFlag(platform::ControlState& s, int index)
{
    if (!s.IsMultiSel()) return;
    // The item is already in items, so size() - 1 is the count before it. Flags may be missing,
    // and padding to that count keeps the insert position in range: with three unflagged items and
    // a fourth put at 1, the vector grows to 3 and then to 4.
    s.itemSel.resize(s.items.size() - 1, 0);
    s.itemSel.insert(s.itemSel.begin() + index, 0);
}

// Missing flags mean "not selected", so an index past the end of the vector needs no work.
void EraseSelFlag(platform::ControlState& s, int index)
{
    if (index < static_cast<int>(s.itemSel.size())) s.itemSel.erase(s.itemSel.begin() + index);
}

// Inserts into a combo or list box and returns the place the item really got. With a sort style
// the given index is ignored; otherwise one outside the list means append.
int InsertSorted(platform::ControlState& s, int index, const char* text)
{
    CString t(text);
    bool sorted = (s.spec.kind == platform::Ctl::ComboBox && (s.spec.style & CBS_SORT)) ||
                  (s.spec.kind == platform::Ctl::ListBox && (s.spec.style & LBS_SORT));
    if (sorted) {
        index = 0;
        // Steps past equal texts too, so later duplicates land after earlier ones: "bee" put into
        // "ant", "Bee" gets index 2.
        while (index < static_cast<int>(s.items.size()) &&
               s.items[static_cast<size_t>(index)].CompareNoCase(t) <= 0)
            ++index;
    }
    if (index < 0 || index > static_cast<int>(s.items.size()))
        index = static_cast<int>(s.items.size());
    s.items.insert(s.items.begin() + index, t);
    s.itemData.insert(s.itemData.begin() + index, 0);
    InsertSelFlag(s, index);
    // Keeps the selection on the same item once that has moved down a row. A sel of -1 stays,
    // since index is at least 0 here.
    if (s.sel >= index) ++s.sel;
    return index;
}
}  // namespace

void CButton::SetCheck(int check)
{
    St().check = check;
    Changed();
}

void CEdit::GetSel(int& start, int& end) const
{
    start = St().selStart;
    end = St().selEnd;
}

// Start goes in the low word and end in the high word, so 2..5 gives 0x00050002. Each is cut to 16
// bits; the two-argument form returns the full values.
DWORD CEdit::GetSel() const
{
    return MAKELONG(static_cast<WORD>(St().selStart), static_cast<WORD>(St().selEnd));
}

// Positions are clamped to the text but not put in order, so a backward selection such as (4, 1)
// is stored as given. (0, -1) on "hello" selects 0..5.
void CEdit::SetSel(int start, int end, BOOL)
{
    auto& s = St();
    int len = s.text.GetLength();
    if (start == -1) {
        s.selStart = s.selEnd = len;  // -1 deselects, caret at the end
        return;
    }
    if (end == -1) end = len;
    s.selStart = std::clamp(start, 0, len);
    s.selEnd = std::clamp(end, 0, len);
}

void CEdit::ReplaceSel(const char* text, BOOL)
{
    auto& s = St();
    // The text may have been shortened since the selection was set, so both ends are sorted and
    // clamped again. With "abcdef", selection 2..4 and "X", the result is "abXef" with the caret
    // at 3.
    int a = std::clamp(std::min(s.selStart, s.selEnd), 0, s.text.GetLength());
    int b = std::clamp(std::max(s.selStart, s.selEnd), a, s.text.GetLength());
    CString t(text);
    s.text = s.text.Left(a) + t + s.text.Mid(b);
    s.selStart = s.selEnd = a + t.GetLength();
    Changed();
    // Sent last, so the owner's handler reads the new text and caret, and nothing here touches the
    // state after a handler has run.
    m_pOwner->NotifyCommand(m_nID, EN_CHANGE);
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    // The first argument holds the styles to remove and the second those to add, so one of the two
    // is 0 in either case.
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    return TRUE;
}

// The count passed as index means append and matters for an unsorted box alone; in a sorted one
// the returned index may lie anywhere.
int CComboBox::AddString(const char* text)
{
    int i = InsertSorted(St(), static_cast<int>(St().items.size()), text);
    Changed();
    return i;
}

int CComboBox::InsertString(int index, const char* text)
{
    auto& s = St();
    // Unlike AddString, a bad index is refused instead of appended; -1 is the one way to ask for
    // the end.
    if (index < -1 || index > static_cast<int>(s.items.size())) return CB_ERR;
    // InsertString never sorts.
    CString t(text);
    if (index == -1) index = static_cast<int>(s.items.size());
    s.items.insert(s.items.begin() + index, t);
    s.itemData.insert(s.itemData.begin() + index, 0);
    InsertSelFlag(s, index);
    if (s.sel >= index) ++s.sel;
    Changed();
    return index;
}

// Returns the number of items left, not an index. An index too large for int, such as UINT(-1),
// turns negative in the cast and is refused.
int CComboBox::DeleteString(UINT index)
{
    auto& s = St();
    int i = static_cast<int>(index);
    if (!ValidIndex(s, i)) return CB_ERR;
    s.items.erase(s.items.begin() + i);
    s.itemData.erase(s.itemData.begin() + i);
    EraseSelFlag(s, i);
    // Deleting the selected item leaves no selection; deleting one above it shifts sel, so 3
    // becomes 2 after item 1 goes.
    if (s.sel == i)
        s.sel = -1;
    else if (s.sel > i)
        --s.sel;
    Changed();
    return static_cast<int>(s.items.size());
}

void CComboBox::ResetContent()
{
    auto& s = St();
    s.items.clear();
    s.itemData.clear();
    s.itemSel.clear();
    s.sel = -1;
    // List boxes run this code too, and their text is not an edit field, so it is left alone.
    if (s.spec.kind == platform::Ctl::ComboBox) s.text.Empty();
    Changed();
}

// An invalid index, -1 included, clears the selection and returns CB_ERR, so a caller who clears
// on purpose gets that value as well. A combo's edit text follows the selection. No notification
// is sent from here.
int CComboBox::SetCurSel(int index)
{
    auto& s = St();
    if (!ValidIndex(s, index)) {
        s.sel = -1;
        if (s.spec.kind == platform::Ctl::ComboBox) s.text.Empty();
        Changed();
        return CB_ERR;
    }
    s.sel = index;
    if (s.spec.kind == platform::Ctl::ComboBox) s.text = s.items[static_cast<size_t>(index)];
    Changed();
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const
{
    auto& s = St();
    // The caller's string is overwritten even for a bad index, so no old text remains in it.
    text = ValidIndex(s, index) ? s.items[static_cast<size_t>(index)] : CString();
}

int CComboBox::GetLBTextLen(int index) const
{
    auto& s = St();
    return ValidIndex(s, index) ? s.items[static_cast<size_t>(index)].GetLength() : CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    auto& s = St();
    if (!ValidIndex(s, index)) return CB_ERR;
    s.itemData[static_cast<size_t>(index)] = data;
    return 0;
}

// The error value is CB_ERR cast to an unsigned word; stored data of that same value cannot be
// told apart from it.
DWORD_PTR CComboBox::GetItemData(int index) const
{
    auto& s = St();
    return ValidIndex(s, index) ? s.itemData[static_cast<size_t>(index)]
                                : static_cast<DWORD_PTR>(CB_ERR);
}

// Searches in a circle, ignoring case, from the item after startAfter and ending with startAfter
// itself. With three items and startAfter 1 the order is 2, 0, 1; -1 gives 0, 1, 2. An empty list
// skips the loop, so the remainder is not taken by zero.
int CComboBox::FindStringExact(int startAfter, const char* text) const
{
    auto& s = St();
    int n = static_cast<int>(s.items.size());
    for (int k = 1; k <= n; ++k) {
        int i = (startAfter + k) % n;
        // A remainder keeps the sign of its left side: startAfter -3 with three items gives -2,
        // which becomes 1.
        if (i < 0) i += n;
        if (s.items[static_cast<size_t>(i)].CompareNoCase(text) == 0) return i;
    }
    return CB_ERR;
}

int CComboBox::FindString(int startAfter, const char* prefix) const
{
    auto& s = St();
    int n = static_cast<int>(s.items.size());
    CString p(prefix);
    for (int k = 1; k <= n; ++k) {
        int i = (startAfter + k) % n;
        if (i < 0) i += n;
        // Cuts the item to the prefix's length before comparing; an item shorter than the prefix
        // cannot match, and an empty prefix matches the first item visited.
        if (s.items[static_cast<size_t>(i)].Left(p.GetLength()).CompareNoCase(p) == 0) return i;
    }
    return CB_ERR;
}

// Without a match the present selection and text stay as they were.
int CComboBox::SelectString(int startAfter, const char* prefix)
{
    int i = FindString(startAfter, prefix);
    if (i != CB_ERR) SetCurSel(i);
    return i;
}

int CListBox::SetCurSel(int index)
{
    // In a multiple-selection box sel is the caret, so setting it as a selection would mix up the
    // two; SetSel is the call for that.
    if (St().IsMultiSel()) return LB_ERR;
    return CComboBox::SetCurSel(index);
}

int CListBox::GetSel(int index) const
{
    auto& s = St();
    if (!ValidIndex(s, index)) return LB_ERR;
    return (s.IsMultiSel() ? s.ItemSelected(index) : s.sel == index) ? 1 : 0;
}

// For multiple-selection boxes alone. Index -1 applies the flag to the whole list, and the caret
// does not move.
int CListBox::SetSel(int index, BOOL select)
{
    auto& s = St();
    if (!s.IsMultiSel() || (index != -1 && !ValidIndex(s, index))) return LB_ERR;
    // Flags may not exist yet; they are sized to the items before being indexed.
    s.itemSel.resize(s.items.size(), 0);
    if (index == -1)
        std::fill(s.itemSel.begin(), s.itemSel.end(), select ? 1 : 0);
    else
        s.itemSel[static_cast<size_t>(index)] = select ? 1 : 0;
    Changed();
    return 0;
}

int CListBox::GetSelCount() const
{
    auto& s = St();
    if (!s.IsMultiSel()) return LB_ERR;
    int n = 0;
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) n += s.ItemSelected(i) ? 1 : 0;
    return n;
}

// Writes indices in ascending order and stops at maxItems, so indices needs room for that many.
// The result is the number written, which can be less than GetSelCount().
int CListBox::GetSelItems(int maxItems, int* indices) const
{
    auto& s = St();
    if (!s.IsMultiSel()) return LB_ERR;
    int n = 0;
    for (int i = 0; i < static_cast<int>(s.items.size()) && n < maxItems; ++i)
        if (s.ItemSelected(i)) indices[n++] = i;
    return n;
}

int CListBox::SetCaretIndex(int index, BOOL)
{
    auto& s = St();
    if (!ValidIndex(s, index)) return LB_ERR;
    // With multiple selection the caret moves and the flags stay; in a single-selection box caret
    // and selection are the same thing.
    if (s.IsMultiSel())
        s.sel = index;
    else
        CComboBox::SetCurSel(index);
    Changed();
    return 0;
}

// lower may be greater than upper, which reverses the arrows. The position is left as it is until
// the next SetPos32 clamps it.
void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    St().lower = lower;
    St().upper = upper;
    Changed();
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    lower = St().lower;
    upper = St().upper;
}

int CSpinButtonCtrl::SetPos32(int pos)
{
    auto& s = St();
    int old = s.pos;
    // std::clamp needs its low bound first, and a spin's range is often reversed: with 100..0 a
    // request for 150 gives 100. The old position is returned.
    s.pos = std::clamp(pos, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
    Changed();
    if ((s.spec.style & UDS_SETBUDDYINT) && s.buddy)
        m_pOwner->SetDlgItemInt(s.buddy, static_cast<UINT>(s.pos));
    return old;
}

// The number comes from the stored position and not from the buddy's text, so there is no parse
// that could fail and error is set to FALSE.
int CSpinButtonCtrl::GetPos32(BOOL* error) const
{
    if (error) *error = FALSE;
    return St().pos;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    // Must be read before the id is overwritten. The buddy is kept as a control id, with 0 for
    // none, so it is looked up again through the owner on each use and no pointer can go stale.
    CWnd* old = GetBuddy();
    St().buddy = buddy ? buddy->GetDlgCtrlID() : 0;
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return St().buddy ? m_pOwner->GetDlgItem(St().buddy) : nullptr;
}

void CSliderCtrl::SetRange(int minPos, int maxPos, BOOL)
{
    auto& s = St();
    s.lower = minPos;
    s.upper = maxPos;
    // Pulls the position into the new range at once: 80 becomes 50 when the range changes to
    // 0..50.
    s.pos = std::clamp(s.pos, std::min(minPos, maxPos), std::max(minPos, maxPos));
    Changed();
}

void CSliderCtrl::SetPos(int pos)
{
    auto& s = St();
    s.pos = std::clamp(pos, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
    Changed();
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    St().lower = lower;
    St().upper = upper;
    Changed();
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = St().lower;
    upper = St().upper;
}

int CProgressCtrl::SetPos(int pos)
{
    auto& s = St();
    int old = s.pos;
    s.pos = std::clamp(pos, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
    Changed();
    return old;
}

// The column position is clamped, so a large number appends. A negative width becomes 80. The
// result is the index actually used.
int CListCtrl::InsertColumn(int col, const char* heading, int, int width, int)
{
    auto& s = St();
    col = std::clamp(col, 0, static_cast<int>(s.columns.size()));
    s.columns.insert(s.columns.begin() + col, CString(heading));
    s.columnWidths.insert(s.columnWidths.begin() + col, width < 0 ? 80 : width);
    // Rows may hold fewer cells than there are columns, since missing cells read as empty. Those
    // reaching past col get a gap: {"a", "b"} with col 1 becomes {"a", "", "b"}.
    for (auto& row : s.cells)
        if (static_cast<int>(row.size()) > col) row.insert(row.begin() + col, CString());
    Changed();
    return col;
}

BOOL CListCtrl::DeleteColumn(int col)
{
    auto& s = St();
    if (col < 0 || col >= static_cast<int>(s.columns.size())) return FALSE;
    s.columns.erase(s.columns.begin() + col);
    s.columnWidths.erase(s.columnWidths.begin() + col);
    // Short rows have no cell to remove at this column and are skipped.
    for (auto& row : s.cells)
        if (static_cast<int>(row.size()) > col) row.erase(row.begin() + col);
    Changed();
    return TRUE;
}

BOOL CListCtrl::SetColumnWidth(int col, int width)
{
    auto& s = St();
    if (col < 0 || col >= static_cast<int>(s.columns.size())) return FALSE;
    s.columnWidths[static_cast<size_t>(col)] = width;
    Changed();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int col) const
{
    auto& s = St();
    return col >= 0 && col < static_cast<int>(s.columns.size())
               ? s.columnWidths[static_cast<size_t>(col)]
               : 0;
}

// Owner-data lists are refused because their rows exist only as a count. Elsewhere the index is
// clamped and the row begins with one cell; SetItemText adds more as they are written.
int CListCtrl::InsertItem(int item, const char* text)
{
    auto& s = St();
    if (s.IsOwnerData()) return -1;
    item = std::clamp(item, 0, static_cast<int>(s.cells.size()));
    s.cells.insert(s.cells.begin() + item, std::vector<CString>{CString(text)});
    // The state and data vectors can lag behind the rows. Each is brought to the old row count
    // first, so the insert falls on the matching row.
    s.rowState.resize(s.cells.size() - 1, 0);
    s.rowState.insert(s.rowState.begin() + item, 0);
    s.itemData.resize(s.cells.size() - 1, 0);
    s.itemData.insert(s.itemData.begin() + item, 0);
    if (s.sel >= item) ++s.sel;
    Changed();
    return item;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text)
{
    auto& s = St();
    if (item < 0 || item >= static_cast<int>(s.cells.size()) || subItem < 0) return FALSE;
    auto& row = s.cells[static_cast<size_t>(item)];
    // Grows the row up to the requested cell: with one cell and subItem 3 it becomes four, with 1
    // and 2 empty. The row itself must already exist.
    if (static_cast<int>(row.size()) <= subItem) row.resize(static_cast<size_t>(subItem) + 1);
    row[static_cast<size_t>(subItem)] = text ? text : "";
    Changed();
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    auto& s = St();
    // An owner-data list stores no text, so each read asks the owner with LVN_GETDISPINFO. The
    // buffer starts zeroed, so a handler that writes nothing yields an empty string.
    if (s.IsOwnerData()) {
        if (item < 0 || item >= s.virtualCount) return CString();
        char buf[512] = {};
        NMLVDISPINFO info;
        info.hdr.code = LVN_GETDISPINFO;
        info.item.mask = LVIF_TEXT;
        info.item.iItem = item;
        info.item.iSubItem = subItem;
        info.item.pszText = buf;
        info.item.cchTextMax = static_cast<int>(sizeof buf);
        m_pOwner->NotifyParent(m_nID, info.hdr);
        // The handler either filled the buffer or pointed at its own text.
        return info.item.pszText ? CString(info.item.pszText) : CString();
    }
    if (item < 0 || item >= static_cast<int>(s.cells.size())) return CString();
    auto& row = s.cells[static_cast<size_t>(item)];
    return subItem >= 0 && subItem < static_cast<int>(row.size())
               ? row[static_cast<size_t>(subItem)]
               : CString();
}

BOOL CListCtrl::DeleteItem(int item)
{
    auto& s = St();
    if (s.IsOwnerData() || item < 0 || item >= static_cast<int>(s.cells.size())) return FALSE;
    s.cells.erase(s.cells.begin() + item);
    // The side vectors may be shorter than the rows; a missing entry has nothing to erase.
    if (item < static_cast<int>(s.rowState.size())) s.rowState.erase(s.rowState.begin() + item);
    if (item < static_cast<int>(s.itemData.size())) s.itemData.erase(s.itemData.begin() + item);
    if (s.sel == item)
        s.sel = -1;
    else if (s.sel > item)
        --s.sel;
    Changed();
    return TRUE;
}

// Clears both kinds of list by also dropping the virtual row count. Columns and their widths
// remain.
BOOL CListCtrl::DeleteAllItems()
{
    auto& s = St();
    s.cells.clear();
    s.rowState.clear();
    s.itemData.clear();
    s.virtualCount = 0;
    s.sel = -1;
    Changed();
    return TRUE;
}

BOOL CListCtrl::SetItemCount(int count)
{
    auto& s = St();
    if (!s.IsOwnerData()) return TRUE;  // a preallocation hint only
    s.virtualCount = std::max(0, count);
    // Row numbers may stand for other data after a new count, so the states and the selection are
    // dropped rather than carried over.
    s.rowState.assign(static_cast<size_t>(s.virtualCount), 0);
    s.sel = -1;
    Changed();
    return TRUE;
}

// Changes the bits named in mask and keeps the rest; item -1 applies this to every row.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    auto& s = St();
    // Gives each row a state entry before apply() indexes it without a check of its own.
    s.rowState.resize(static_cast<size_t>(s.RowCount()), 0);
    auto apply = [&](int r) {
        auto& st = s.rowState[static_cast<size_t>(r)];
        // Bits 0x3 with state 0 and mask 0x2 become 0x1.
        st = (st & ~mask) | (state & mask);
    };
    if (item == -1) {
        for (int r = 0; r < s.RowCount(); ++r) apply(r);
    } else {
        if (item < 0 || item >= s.RowCount()) return FALSE;
        apply(item);
    }
    // sel is derived from the flags: the first selected row, or -1 when none is left. It is worked
    // out anew because the change may have removed or added an earlier one.
    s.sel = -1;
    for (int r = 0; r < s.RowCount(); ++r)
        if (s.rowState[static_cast<size_t>(r)] & LVIS_SELECTED) {
            s.sel = r;
            break;
        }
    Changed();
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    auto& s = St();
    if (item < 0 || item >= static_cast<int>(s.rowState.size())) return 0;
    return s.rowState[static_cast<size_t>(item)] & mask;
}

// Begins after start, so -1 starts at the top and passing the last result back continues the walk.
// LVNI_SELECTED is the one flag looked at; without it the next row is returned.
int CListCtrl::GetNextItem(int start, int flags) const
{
    auto& s = St();
    for (int r = start + 1; r < s.RowCount(); ++r) {
        if (!(flags & LVNI_SELECTED)) return r;
        if (r < static_cast<int>(s.rowState.size()) &&
            (s.rowState[static_cast<size_t>(r)] & LVIS_SELECTED))
            return r;
    }
    return -1;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    auto& s = St();
    if (item < 0 || item >= s.RowCount()) return FALSE;
    // Data entries are created when first written, so the vector is extended before use;
    // GetItemData gives 0 for those not there yet.
    s.itemData.resize(static_cast<size_t>(s.RowCount()), 0);
    s.itemData[static_cast<size_t>(item)] = data;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    auto& s = St();
    return item >= 0 && item < static_cast<int>(s.itemData.size())
               ? s.itemData[static_cast<size_t>(item)]
               : 0;
}

// Replaces the whole set of extended styles. To add one, combine it with the present ones before
// the call.
DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    DWORD old = m_exStyle;
    m_exStyle = style;
    return old;
}

BOOL CImageList::Create(int cx, int cy, UINT, int, int)
{
    m_cx = cx;
    m_cy = cy;
    m_bitmaps.clear();
    return TRUE;
}

int CImageList::Add(UINT bitmapId, COLORREF mask)
{
    // Records the resource id and mask colour; no pixels are loaded at this point.
    m_bitmaps.push_back({bitmapId, mask});
    return 0;
}

// The pointer goes into the tree vector, so inserting or deleting an item makes it invalid; look
// it up again after such a call or after a handler has run. Handles start at 1, so 0 finds
// nothing.
platform::TreeItem* CTreeCtrl::Find(HTREEITEM item) const
{
    // From the end: a tree is filled in order, and what was just inserted is
    // what is set up next.
    auto& tree = St().tree;
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        if (it->handle == item) return &*it;
    return nullptr;
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(text, 0, 0, parent, after);
}

// Adds an item and returns its handle, or 0 for an unknown parent. An after that is not a child of
// the same parent is treated as "last".
HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after)
{
    auto& s = St();
    // Top-level items store parent 0, which is what ends the upward walks; TVI_ROOT must therefore
    // not get into the tree.
    if (parent == TVI_ROOT) parent = 0;
    if (parent && !Find(parent)) return 0;
    platform::TreeItem t;
    // The counter is not set back when items are deleted, so an old handle does not come to mean a
    // new item.
    t.handle = s.nextHandle++;
    t.parent = parent;
    t.text = text ? text : "";
    t.image = image;
    t.selectedImage = selectedImage;
    // Items are kept in tree order (an item, its children, its next sibling).
    auto pos = s.tree.end();
    auto afterSubtree = [&](HTREEITEM h) {
        // Filling in order appends below the last branch: the subtree runs to the end.
        if (!s.tree.empty())
            for (HTREEITEM p = s.tree.back().handle; p; p = GetParentItem(p))
                if (p == h) return s.tree.end();
        // The general case. Descendants directly follow their item, so the run ends at the first
        // item whose parent has not been collected: for A, A1, A1a, B and h = A the set grows to
        // A, A1, A1a, and the result points at B.
        platform::TreeItem* at = Find(h);
        if (!at) return s.tree.end();
        auto it = s.tree.begin() + (at - s.tree.data());
        std::unordered_set<HTREEITEM> inside{h};
        for (++it; it != s.tree.end() && inside.count(it->parent); ++it) inside.insert(it->handle);
        return it;
    };
    if (after == TVI_FIRST) {
        // Directly behind the parent is the place of its first child.
        pos = parent ? std::next(std::find_if(s.tree.begin(), s.tree.end(),
                                              [&](auto& x) { return x.handle == parent; }))
                     : s.tree.begin();
    } else if (after != TVI_LAST && Find(after) && Find(after)->parent == parent) {
        // A new sibling goes behind after's whole subtree; putting it right behind after would
        // separate that item from its children.
        pos = afterSubtree(after);
    } else if (parent) {
        // The end of the parent's subtree is the place of its last child. A top-level item
        // appended last keeps pos at the end.
        pos = afterSubtree(parent);
    }
    // This may move the vector's storage, so the handle is returned from the local copy.
    s.tree.insert(pos, t);
    Changed();
    return t.handle;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    auto& s = St();
    if (item == TVI_ROOT) return DeleteAllItems();
    if (!Find(item)) return FALSE;
    // Collects the item and its descendants level by level before erasing. The loop uses an index
    // because push_back can invalidate iterators of gone.
    std::vector<HTREEITEM> gone{item};
    for (size_t k = 0; k < gone.size(); ++k)
        for (auto& t : s.tree)
            if (t.parent == gone[k]) gone.push_back(t.handle);
    std::erase_if(s.tree, [&](auto& t) {
        return std::find(gone.begin(), gone.end(), t.handle) != gone.end();
    });
    // A deleted caret leaves no selection, and the owner gets no selection notification for it.
    if (std::find(gone.begin(), gone.end(), s.treeSel) != gone.end()) s.treeSel = 0;
    if (std::find(gone.begin(), gone.end(), s.treeHitItem) != gone.end()) s.treeHitItem = 0;
    Changed();
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    St().tree.clear();
    St().treeSel = 0;
    St().treeHitItem = 0;
    Changed();
    return TRUE;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    if (item == TVI_ROOT) item = 0;
    // Tree order makes the first item with this parent the first child.
    for (auto& t : St().tree)
        if (t.parent == item) return t.handle;
    return 0;
}

// Siblings are the later items with the same parent; their descendants in between have other
// parents and are passed over.
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    auto& s = St();
    auto it = std::find_if(s.tree.begin(), s.tree.end(), [&](auto& x) { return x.handle == item; });
    if (it == s.tree.end()) return 0;
    HTREEITEM parent = it->parent;
    for (++it; it != s.tree.end(); ++it)
        if (it->parent == parent) return it->handle;
    return 0;
}

// Remembers the last item with the same parent until it reaches item itself, so a first child
// yields 0.
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    auto* t = Find(item);
    if (!t) return 0;
    HTREEITEM prev = 0;
    for (auto& x : St().tree) {
        if (x.handle == item) return prev;
        if (x.parent == t->parent) prev = x.handle;
    }
    return 0;
}

// Gives 0 for a top-level item and for an unknown handle alike, which ends the loops that climb
// with it.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    auto* t = Find(item);
    return t ? t->parent : 0;
}

// "Visible" here means under expanded ancestors, whatever the scroll position. It steps to the
// first child of an expanded item, else to the nearest next sibling going up: with A expanded, its
// child A1 and then B, the walk is A, A1, B, 0.
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const
{
    auto* t = Find(item);
    if (!t) return 0;
    if (t->expanded)
        if (HTREEITEM c = GetChildItem(item)) return c;
    for (HTREEITEM h = item; h; h = GetParentItem(h))
        if (HTREEITEM n = GetNextSiblingItem(h)) return n;
    return 0;
}

// Walks forward from the first visible item and keeps the one before. An item in a collapsed
// branch is not met, which gives 0.
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const
{
    if (!Find(item)) return 0;
    HTREEITEM prev = 0;
    for (HTREEITEM h = GetFirstVisibleItem(); h; h = GetNextVisibleItem(h)) {
        if (h == item) return prev;
        prev = h;
    }
    return 0;
}

// Maps the system's relation codes to the walks above. The root, first-visible, last-visible and
// caret codes ignore item, so 0 can be passed with them.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    switch (code) {
        case TVGN_ROOT:
            return GetRootItem();
        case TVGN_NEXT:
            return GetNextSiblingItem(item);
        case TVGN_PREVIOUS:
            return GetPrevSiblingItem(item);
        case TVGN_PARENT:
            return GetParentItem(item);
        case TVGN_CHILD:
            return GetChildItem(item);
        case TVGN_FIRSTVISIBLE:
            return GetFirstVisibleItem();
        case TVGN_NEXTVISIBLE:
            return GetNextVisibleItem(item);
        case TVGN_PREVIOUSVISIBLE:
            return GetPrevVisibleItem(item);
        case TVGN_CARET:
            return GetSelectedItem();
        case TVGN_LASTVISIBLE: {
            HTREEITEM last = 0;
            for (HTREEITEM h = GetFirstVisibleItem(); h; h = GetNextVisibleItem(h)) last = h;
            return last;
        }
        default:
            return 0;
    }
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    auto* t = Find(item);
    return t ? t->text : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text)
{
    auto* t = Find(item);
    if (!t) return FALSE;
    t->text = text ? text : "";
    Changed();
    return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    auto* t = Find(item);
    if (!t) return FALSE;
    t->data = data;
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    auto* t = Find(item);
    return t ? t->data : 0;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    auto* t = Find(item);
    if (!t) return 0;
    // The expanded flag has its own bool. The stored bit is masked off first, so the two cannot
    // give different answers.
    return ((t->state & ~TVIS_EXPANDED) | (t->expanded ? TVIS_EXPANDED : 0)) & mask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    auto* t = Find(item);
    if (!t) return FALSE;
    if (mask & TVIS_EXPANDED) t->expanded = (state & TVIS_EXPANDED) != 0;
    // TVIS_EXPANDED went to the bool and is kept out of state. Setting TVIS_SELECTED here changes
    // the drawn bit but does not move the caret; SelectItem does that.
    const UINT keep = mask & ~TVIS_EXPANDED;
    const UINT next = (t->state & ~keep) | (state & keep);
    if (next != t->state) {
        t->state = next;
        Changed();
    }
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    auto* t = Find(item);
    if (!t) return FALSE;
    image = t->image;
    selectedImage = t->selectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    auto* t = Find(item);
    if (!t) return FALSE;
    t->image = image;
    t->selectedImage = selectedImage;
    Changed();
    return TRUE;
}

// Stores the pointer without taking ownership, so the list must outlive its use by the tree. The
// previous list is returned.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int)
{
    auto* old = const_cast<CImageList*>(St().treeImages);
    St().treeImages = list;
    Changed();
    return old;
}

CImageList* CTreeCtrl::GetImageList(int) const
{
    return const_cast<CImageList*>(St().treeImages);
}

// The single path for selection changes, from code and from user input: ask, update, report. Item
// 0 clears the caret. An unknown item or a refusal by the owner gives FALSE, while moving to the
// present caret succeeds without a notification.
BOOL CTreeCtrl::MoveCaret(HTREEITEM item, UINT action)
{
    auto& s = St();
    if (item && !Find(item)) return FALSE;
    HTREEITEM old = s.treeSel;
    if (old == item) return TRUE;
    NMTREEVIEW nm;
    nm.hdr.code = TVN_SELCHANGING;
    nm.action = action;
    nm.itemOld = old;
    nm.itemNew = item;
    nm.stateNew = GetItemState(item, ~0u);
    nm.lParamNew = static_cast<LPARAM>(GetItemData(item));
    // A nonzero answer to TVN_SELCHANGING vetoes the move, so this comes before any state is
    // changed.
    if (m_pOwner->NotifyParent(m_nID, nm.hdr)) return FALSE;
    // The handler may have closed the window, so s must not be used until this test has passed.
    if (!Attached()) return FALSE;
    // The caret shows its branch.
    for (HTREEITEM p = GetParentItem(item); p; p = GetParentItem(p))
        if (auto* t = Find(p)) t->expanded = true;
    // The caret is drawn selected: its old item loses the bit, the new one gains it.
    if (auto* t = Find(old)) t->state &= ~TVIS_SELECTED;
    if (auto* t = Find(item)) t->state |= TVIS_SELECTED;
    s.treeSel = item;
    Changed();
    // Sent after the update, so the handler finds the new caret in place; the state is read again
    // to include the selected bit.
    nm.hdr.code = TVN_SELCHANGED;
    nm.stateNew = GetItemState(item, ~0u);
    m_pOwner->NotifyParent(m_nID, nm.hdr);
    return TRUE;
}

// TVC_UNKNOWN tells handlers that neither mouse nor keyboard caused the change. The owner is still
// asked and can refuse.
BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    return MoveCaret(item, TVC_UNKNOWN);
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    auto* t = Find(item);
    if (!t) return FALSE;
    // A code other than TVE_EXPAND and TVE_COLLAPSE toggles. The owner is not asked here; that
    // belongs to UserExpand.
    t->expanded = code == TVE_EXPAND ? true : code == TVE_COLLAPSE ? false : !t->expanded;
    Changed();
    return TRUE;
}

void CTreeCtrl::UserExpand(HTREEITEM item, UINT code)
{
    auto* t = Find(item);
    if (!t || !ItemHasChildren(item)) return;
    // A toggle is resolved first, so the owner sees the actual direction; a request that changes
    // nothing then ends before it is notified.
    if (code == TVE_TOGGLE) code = t->expanded ? TVE_COLLAPSE : TVE_EXPAND;
    if ((code == TVE_EXPAND) == t->expanded) return;
    NMTREEVIEW nm;
    nm.hdr.code = TVN_ITEMEXPANDING;
    nm.action = code;
    nm.itemNew = item;
    nm.stateNew = GetItemState(item, ~0u);
    nm.lParamNew = static_cast<LPARAM>(GetItemData(item));
    if (m_pOwner->NotifyParent(m_nID, nm.hdr)) return;
    if (!Attached()) return;
    // Expand looks the item up again, so the pointer found before the handler ran is not used any
    // more.
    Expand(item, code);
    // A caret inside a collapsed branch moves up to it.
    if (code == TVE_COLLAPSE)
        for (HTREEITEM h = GetSelectedItem(); h; h = GetParentItem(h))
            if (GetParentItem(h) == item) {
                // The climb stops at the ancestor directly below item: with the caret on A1a and A
                // collapsing, it goes from A1a to A1, whose parent is A, and the caret moves to A.
                MoveCaret(item, TVC_UNKNOWN);
                break;
            }
}

// Opens the ancestors but not the item itself, and does so without asking the owner.
BOOL CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    if (!Find(item)) return FALSE;
    for (HTREEITEM p = GetParentItem(item); p; p = GetParentItem(p)) Expand(p, TVE_EXPAND);
    return TRUE;
}

// Ignores the point, since the layer knows no row positions. The answer is the item and zone
// recorded for the last mouse input, so these must be set before the mouse message arrives. The
// item is looked up again in case it is gone.
HTREEITEM CTreeCtrl::HitTest(CPoint, UINT* flags) const
{
    auto& s = St();
    HTREEITEM item = Find(s.treeHitItem) ? s.treeHitItem : 0;
    if (flags) *flags = item ? s.treeHitFlags : TVHT_NOWHERE;
    return item;
}

// Turns mouse and key messages into the same caret moves and expansions a native tree makes. After
// a step that can run the owner's handlers, Attached() is tested before the control is used again.
LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Attached()) return 0;
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            UINT zone = 0;
            HTREEITEM item = HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &zone);
            NMHDR h;
            // The context menu itself follows as WM_CONTEXTMENU from the view.
            if (message == WM_RBUTTONDOWN) {
                h.code = NM_RCLICK;
                m_pOwner->NotifyParent(m_nID, h);
                return 0;
            }
            // A click on the expand button changes the branch alone: the caret stays and no
            // NM_CLICK follows.
            if (item && (zone & TVHT_ONITEMBUTTON)) {
                UserExpand(item, TVE_TOGGLE);
                return 0;
            }
            if (item && (zone & TVHT_ONITEM)) MoveCaret(item, TVC_BYMOUSE);
            // MoveCaret notifies the owner twice, and either handler may have closed the window.
            if (!Attached()) return 0;
            h.code = NM_CLICK;
            m_pOwner->NotifyParent(m_nID, h);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            UINT zone = 0;
            HTREEITEM item = HitTest(CPoint(), &zone);
            if (item && (zone & TVHT_ONITEM)) UserExpand(item, TVE_TOGGLE);
            return 0;
        }
        case WM_KEYDOWN: {
            const UINT vk = static_cast<UINT>(wParam);
            HTREEITEM caret = GetSelectedItem();
            HTREEITEM to = 0;
            // No view height is known here, so a page is a fixed ten rows.
            constexpr int kPage = 10;
            if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT) {
                const bool down = vk == VK_DOWN || vk == VK_NEXT;
                const int steps = (vk == VK_UP || vk == VK_DOWN) ? 1 : kPage;
                to = caret ? caret : GetFirstVisibleItem();
                // Without a caret the loop is skipped and the first key press lands on the first
                // visible item. Otherwise it stops at the last item found, so Page Up from the
                // third row goes to the first.
                for (int k = 0; caret && k < steps; ++k) {
                    HTREEITEM n = down ? GetNextVisibleItem(to) : GetPrevVisibleItem(to);
                    if (!n) break;
                    to = n;
                }
            } else if (vk == VK_HOME) {
                to = GetFirstVisibleItem();
            } else if (vk == VK_END) {
                to = GetNextItem(0, TVGN_LASTVISIBLE);
            } else if (vk == VK_LEFT && caret) {
                // Left closes an open branch; on a closed or childless item it goes to the parent,
                // and at top level that is 0, so nothing moves.
                if (GetItemState(caret, TVIS_EXPANDED) && ItemHasChildren(caret))
                    UserExpand(caret, TVE_COLLAPSE);
                else
                    to = GetParentItem(caret);
            } else if (vk == VK_RIGHT && caret) {
                UserExpand(caret, TVE_EXPAND);
            }
            // to stays 0 when the key only expanded or collapsed, so no caret move is made after
            // UserExpand has run handlers.
            if (to) MoveCaret(to, TVC_BYKEYBOARD);
            return 0;
        }
        default:
            return 0;
    }
}
