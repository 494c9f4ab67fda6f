#pragma once
// What the layer keeps of each control, by id: everything a dialog's code can
// write or read, so a dialog runs the same with or without its wx view.
#include <vector>

#include "platform/ui/DialogTemplate.h"

class CWnd;
class CDialog;
class CImageList;

namespace platform {

struct TreeItem {
    HTREEITEM handle = 0;
    HTREEITEM parent = 0;
    CString text;
    DWORD_PTR data = 0;
    bool expanded = false;
    UINT state = 0;  // TVIS_SELECTED, TVIS_BOLD, the state image index << 12
    int image = 0, selectedImage = 0;
};

struct ControlState {
    ControlSpec spec;
    CString text;   // edit/static/button text, combo's edit text
    int check = 0;  // check box / radio: 0, 1 (2 = indeterminate)
    bool enabled = true;
    bool visible = true;
    int selStart = 0, selEnd = 0;  // edit selection
    // combo and list boxes, list controls: rows and the selection (-1 none)
    std::vector<CString> items;
    std::vector<DWORD_PTR> itemData;
    int sel = -1;  // a multiple-selection list box: the caret (last item clicked)
    // A multiple-selection list box: each item's selected flag (missing: not selected).
    std::vector<char> itemSel;
    // spin, slider, progress: range and position. A spin starts with the
    // framework's default range 100..0, so its up arrow counts down.
    int lower = 0, upper = 100, pos = 0;
    int buddy = 0;
    // list/report control
    std::vector<CString> columns;
    std::vector<int> columnWidths;
    std::vector<std::vector<CString>> cells;  // rows x sub-items
    std::vector<UINT> rowState;               // LVIS_SELECTED ...
    int virtualCount = 0;                     // LVS_OWNERDATA rows
    // tree
    std::vector<TreeItem> tree;
    HTREEITEM treeSel = 0;
    HTREEITEM nextHandle = 1;
    const CImageList* treeImages = nullptr;
    // What the user's last mouse input hit (TVHT_* zone and item).
    HTREEITEM treeHitItem = 0;
    UINT treeHitFlags = 0x0001;

    bool IsMultiSel() const
    {
        return spec.kind == Ctl::ListBox && (spec.style & LBS_MULTIPLESEL) != 0;
    }
    bool ItemSelected(int i) const
    {
        return i >= 0 && i < static_cast<int>(itemSel.size()) && itemSel[static_cast<size_t>(i)];
    }
    bool IsOwnerData() const { return (spec.style & LVS_OWNERDATA) != 0; }
    int RowCount() const { return IsOwnerData() ? virtualCount : static_cast<int>(cells.size()); }
};

// A toolkit's view of a window's state. The layer tells it what changed; the
// view pushes user input back through the window's User... calls.
class WindowView {
public:
    virtual ~WindowView() = default;
    virtual void Refresh(int controlId) = 0;  // 0: the window's own title/visibility
    virtual void RefreshAll() = 0;
    virtual void Show(bool show) = 0;
    virtual void FocusControl(int controlId) = 0;
    virtual void EndModal(int) {}
};

// Installed by the toolkit: makes views for windows and runs modal dialogs.
class ViewFactory {
public:
    virtual ~ViewFactory() = default;
    // Called once the window's state exists; may leave the window without a view.
    virtual void CreateView(CWnd& wnd) = 0;
    // Runs the dialog's modal loop until EndDialog; returns false when it cannot.
    virtual bool RunModal(CDialog& dlg) = 0;
};

ViewFactory* GetViewFactory();
ViewFactory* SetViewFactory(ViewFactory* f);

}  // namespace platform
