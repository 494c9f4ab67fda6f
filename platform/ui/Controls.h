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
constexpr UINT TVE_COLLAPSERESET = 0x8000;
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

// With LBS_MULTIPLESEL each item is selected on its own and a click toggles
// it; GetCurSel then answers the caret, the item clicked last.
class CListBox : public CComboBox {
public:
    void GetText(int index, CString& text) const { GetLBText(index, text); }
    int SetTopIndex(int) { return 0; }
    // A multiple-selection list box has no single selection: LB_ERR, nothing changes.
    int SetCurSel(int index);
    // Positive when the item is selected, 0 when not, LB_ERR for no such item.
    int GetSel(int index) const;
    // Multiple selection only (else LB_ERR): index -1 is every item. No notification.
    int SetSel(int index, BOOL select = TRUE);
    // Multiple selection only (else LB_ERR).
    int GetSelCount() const;
    // Up to maxItems selected indices in list order; their count, LB_ERR for one selection.
    int GetSelItems(int maxItems, int* indices) const;
    int GetCaretIndex() const { return St().sel; }
    int SetCaretIndex(int index, BOOL scroll = TRUE);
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

// Item state bits, the state image index in bits 12 to 15.
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(int i)
{
    return static_cast<UINT>(i) << 12;
}
// GetNextItem relations.
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVGN_LASTVISIBLE = 0x000A;
// Hit zones.
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;
struct TVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    HTREEITEM hItem = 0;
};
// The item fields a notification fills (NMTREEVIEW).
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_HANDLE = 0x0010;
// How a selection changed.
constexpr UINT TVC_UNKNOWN = 0;
constexpr UINT TVC_BYMOUSE = 1;
constexpr UINT TVC_BYKEYBOARD = 2;
constexpr int TVSIL_NORMAL = 0;
// Styles.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_TRACKSELECT = 0x0200;

// Custom draw (NM_CUSTOMDRAW): the stages and what the answer asks for.
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr LRESULT CDRF_DODEFAULT = 0x00;
constexpr LRESULT CDRF_NEWFONT = 0x02;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_FOCUS = 0x0010;
namespace platform {
// The colour a custom-draw answer leaves to the control (the system's CLR_DEFAULT).
constexpr COLORREF kDefaultColour = 0xFF000000;
}  // namespace platform
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    RECT rc;
    DWORD_PTR dwItemSpec = 0;  // the item's handle
    UINT uItemState = 0;       // CDIS_*
    LPARAM lItemlParam = 0;
};
struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText = platform::kDefaultColour;
    COLORREF clrTextBk = platform::kDefaultColour;
    int iLevel = 0;
};

// An image list: images of one size cut from bitmaps by resource id; the
// views draw them (red or the given colour is the transparent one).
class CImageList {
public:
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // The bitmap's images, cut at the list's width; the index of the first.
    int Add(UINT bitmapId, COLORREF mask);
    void DeleteImageList() { m_bitmaps.clear(); }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    struct Strip {
        UINT bitmapId;
        COLORREF mask;
    };
    const std::vector<Strip>& Strips() const { return m_bitmaps; }

private:
    int m_cx = 16, m_cy = 16;
    std::vector<Strip> m_bitmaps;
};

// The tree: items with text, data, state bits, images and the caret (its own
// selection). A multiple selection of TVIS_SELECTED items is the business of
// the class above it. Notifications go to the parent after reflection.
class CTreeCtrl : public CControl {
public:
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const char* text, int image, int selectedImage,
                         HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const { return static_cast<UINT>(St().tree.size()); }
    HTREEITEM GetRootItem() const { return GetChildItem(0); }
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    // Visible: every ancestor expanded.
    HTREEITEM GetFirstVisibleItem() const { return GetRootItem(); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != 0; }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    // TVIS_EXPANDED follows Expand; the other bits are the item's own.
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    CImageList* SetImageList(CImageList* list, int which);
    CImageList* GetImageList(int which) const;
    // The caret. Sends TVN_SELCHANGING (which may refuse) and TVN_SELCHANGED,
    // as selecting from code does.
    HTREEITEM GetSelectedItem() const { return St().treeSel; }
    BOOL SelectItem(HTREEITEM item);
    // Collapsing or expanding from code sends nothing.
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL EnsureVisible(HTREEITEM item);
    // The item and zone under the point. The layer has no geometry of its
    // own: the answer is the hit the view (or a test) gave with the user's
    // last mouse input.
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;

protected:
    // What the control does itself with the mouse and keys: a click on a
    // label or icon moves the caret, one on a button expands or collapses,
    // the arrows and Page keys move the caret among the visible items.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Expands or collapses as the user does: TVN_ITEMEXPANDING first.
    void UserExpand(HTREEITEM item, UINT code);

private:
    platform::TreeItem* Find(HTREEITEM item) const;
    // The caret moved by the user: TVN_SELCHANGING/TVN_SELCHANGED with the action.
    BOOL MoveCaret(HTREEITEM item, UINT action);
};

namespace platform {
// A control object of the class matching a control kind, for GetDlgItem.
std::unique_ptr<CWnd> MakeControlObject(Ctl kind);
// The slider/spin/list/tree range and defaults a kind starts with.
void InitControlState(ControlState& s);
}  // namespace platform
