#pragma once
// Control objects: each one reads and writes the state its dialog keeps for
// its id. A dialog binds members of these classes with DDX_Control; for any
// other id GetDlgItem hands out one of the matching class.
#include "platform/ui/Wnd.h"

constexpr HTREEITEM TVI_ROOT = -0x10000;
constexpr HTREEITEM TVI_FIRST = -0x0FFFF;
constexpr HTREEITEM TVI_LAST = -0x0FFFE;
constexpr int LVNI_ALL = 0;
constexpr int LVNI_SELECTED = 2;
constexpr UINT TVE_COLLAPSE = 1;
constexpr UINT TVE_EXPAND = 2;
constexpr UINT TVE_TOGGLE = 3;
constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;
constexpr int LVCFMT_LEFT = 0;

// Base of the control classes: the state of the bound id.
class CControl : public CWnd {
public:
    bool Attached() const { return m_pOwner != nullptr && m_pOwner->IsWindow(); }

protected:
    platform::ControlState& St() const { return m_pOwner->Control(m_nID); }
    void Changed() const { m_pOwner->Changed(m_nID); }
};

class CStatic : public CControl {};

class CButton : public CControl {
public:
    int GetCheck() const { return St().check; }
    void SetCheck(int check);  // no notification, as the control sends none
};

class CEdit : public CControl {
public:
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void ReplaceSel(const char* text, BOOL canUndo = FALSE);  // sends EN_CHANGE
    BOOL SetReadOnly(BOOL readOnly = TRUE);
};

class CComboBox : public CControl {
public:
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(St().items.size()); }
    int GetCurSel() const { return St().sel; }
    int SetCurSel(int index);  // no notification
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int FindStringExact(int startAfter, const char* text) const;
    int FindString(int startAfter, const char* prefix) const;
    int SelectString(int startAfter, const char* prefix);
};

class CListBox : public CComboBox {
public:
    void GetText(int index, CString& text) const { GetLBText(index, text); }
    int SetTopIndex(int) { return 0; }
};

class CSpinButtonCtrl : public CControl {
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const { GetRange32(lower, upper); }
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int pos) { return SetPos32(pos); }
    int SetPos32(int pos);
    int GetPos() const { return GetPos32(); }
    int GetPos32(BOOL* error = nullptr) const;
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
};

class CSliderCtrl : public CControl {
public:
    void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
    void SetRangeMin(int minPos, BOOL redraw = FALSE) { SetRange(minPos, GetRangeMax(), redraw); }
    void SetRangeMax(int maxPos, BOOL redraw = FALSE) { SetRange(GetRangeMin(), maxPos, redraw); }
    int GetRangeMin() const { return St().lower; }
    int GetRangeMax() const { return St().upper; }
    void SetPos(int pos);
    int GetPos() const { return St().pos; }
    void SetTicFreq(int) {}
};

class CProgressCtrl : public CControl {
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const { return St().pos; }
};

class CListCtrl : public CControl {
public:
    int InsertColumn(int col, const char* heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int col);
    int GetColumnCount() const { return static_cast<int>(St().columns.size()); }
    BOOL SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    int InsertItem(int item, const char* text);
    BOOL SetItemText(int item, int subItem, const char* text);
    CString GetItemText(int item, int subItem) const;  // owner data: asks the parent
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const { return St().RowCount(); }
    BOOL SetItemCount(int count);  // owner-data lists
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    int GetNextItem(int start, int flags) const;
    int GetSelectionMark() const { return GetNextItem(-1, LVNI_SELECTED); }
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const { return m_exStyle; }
    BOOL EnsureVisible(int, BOOL) { return TRUE; }

private:
    DWORD m_exStyle = 0;
};

class CTreeCtrl : public CControl {
public:
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const { return static_cast<UINT>(St().tree.size()); }
    HTREEITEM GetRootItem() const { return GetChildItem(0); }
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != 0; }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const { return St().treeSel; }
    // Sends TVN_SELCHANGED, as selecting from code does.
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);

private:
    platform::TreeItem* Find(HTREEITEM item) const;
};

namespace platform {
// A control object of the class matching a control kind, for GetDlgItem.
std::unique_ptr<CWnd> MakeControlObject(Ctl kind);
// The slider/spin/list/tree range and defaults a kind starts with.
void InitControlState(ControlState& s);
}  // namespace platform
