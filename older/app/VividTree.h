#pragma once
// The project tree of Tessarina: the project, its shafts with the parts on
// them and the plates, drawn by the control itself over a gradient. Check
// boxes show and hide parts, a click selects (or, while a placement waits for
// its target, picks), hovering picks the target, and the context menu carries
// the project's part commands. Items carry the part or shaft name; every
// command finds its part again by that name, so a stale item does nothing.
#include "older/engine/GearSolid.h"
#include "platform/core/String.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ShownItems.h"
#include "platform/ui/UserInput.h"

class CTreeCtrlDlg;

// Menu resources and commands of the tree.
constexpr UINT IDR_PROJECT_MENU = 168;
constexpr UINT IDR_PART_MENU = 170;
constexpr UINT ID_RENAME_PROJECT = 32819;
constexpr UINT ID_SELECT_ALL = 32820;
constexpr UINT ID_DELETE_ALL = 32818;
constexpr UINT ID_DELETE_TRAIN = 32846;
constexpr UINT ID_RENAME_GEAR = 32833;
constexpr UINT ID_SET_GEAR_COLOR = 32835;
constexpr UINT ID_SWAP_LINK_SIDES = 32801;
constexpr UINT ID_ADJUST_INDICATOR = 32796;
constexpr UINT ID_REVERSE_NORMAL = 32774;
constexpr UINT ID_MASTER_ROTATION = 615;
constexpr UINT ID_TOOL_WIZARD = 610;
constexpr UINT ID_SUGGEST_GEARS = 614;
constexpr UINT ID_SHAFT_DIAMETER_ALL = 613;
constexpr UINT ID_PLATE_BEARING_OD = 621;
constexpr UINT ID_TREE_LIGHT_CONTROLS = 370;
constexpr UINT ID_CLEAR_DECORATION = 32832;

class VividTree : public CTreeCtrl, public platform::OwnerDrawn, public platform::ShowsItems {
public:
    // Row geometry: every row is as high, each level indents by kIndent; a
    // row holds the button, the check box, the icon and the label.
    static constexpr int kRowHeight = 18;
    static constexpr int kIndent = 19;
    static constexpr int kIconSize = 16;
    static constexpr int kIcons = 8;
    // Check box states (state images).
    static constexpr int kUnchecked = 1;
    static constexpr int kChecked = 2;

    VividTree();

    void SetDialog(CTreeCtrlDlg* dialog) { m_dialog = dialog; }
    void SetAllowExpand(bool allow) { m_allowExpand = allow; }

    // The client point at the middle of an item's zone (TVHT_ONITEMBUTTON,
    // _ONITEMSTATEICON, _ONITEMICON, _ONITEMLABEL) as the rows lie now.
    CPoint ZonePoint(HTREEITEM item, UINT zone) const;
    // From the rows' geometry.
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    // The visible items from the top.
    std::vector<HTREEITEM> VisibleItems() const;
    // The labels of the rows from the first shown, where they lie.
    std::vector<platform::ShownItem> ShownItems() const override;
    bool IsChecked(HTREEITEM item) const;
    // Toggles the item's and its children's boxes and shows or hides the
    // parts, shafts and plates of those names.
    void ToggleCheck(HTREEITEM item);
    // Items of selected parts get TVIS_SELECTED, others lose it; the edit
    // button follows.
    void RefreshSelection();
    // The parts shown as selected, as list indices in tree order.
    std::vector<int> SelectedParts() const;
    // The icon (0..7) an item image is drawn with.
    static int IconOf(int image);

    // The commands, also reached from the menus.
    void OnRenameProject();
    void OnSelectAll();
    void OnDeleteAll();
    void OnDeleteTrain();
    void OnRenameGear();
    void OnSetGearColor();
    void OnSwapLinkSides();
    void OnAdjustIndicator();
    void OnReverseNormal();
    void OnMasterRotation();
    void OnToolWizard();
    void OnSuggestGears();
    void OnShaftDiameterAll();
    void OnPlateBearingOD();
    void OnLightControls();
    void OnClearDecoration();

    // The name the last context menu was opened on.
    CString m_menuItemName;
    HTREEITEM m_rightClickItem = 0;
    // The parts of "Calc Gears between centers".
    int m_distanceParts[2] = {-1, -1};
    int m_selectedCount = 0;

    COLORREF m_backFrom = RGB(255, 255, 255);
    COLORREF m_backTo = RGB(213, 213, 224);
    COLORREF m_selectColour = RGB(128, 160, 255);
    bool m_horizontalGradient = true;

    // Owner drawing.
    void PaintClient(CDC& dc, const CRect& client) override;
    bool VerticalScroll(int& pos, int& range, int& page) override;
    // The tree fills the project pane below its buttons.
    CSize PreferredSize() const override { return CSize(270, 420); }

protected:
    LRESULT OnMouseMove(WPARAM keys, LPARAM point);
    LRESULT OnLButtonDown(WPARAM keys, LPARAM point);
    LRESULT OnRButtonDown(WPARAM keys, LPARAM point);
    LRESULT OnFocus(WPARAM, LPARAM);
    LRESULT OnFocusLost(WPARAM, LPARAM);
    void OnRClick(NMHDR* hdr, LRESULT* result);
    void OnItemExpanding(NMHDR* hdr, LRESULT* result);
    void OnContextMenu(CWnd* pWnd, CPoint screen) override;
    void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) override;
    DECLARE_MESSAGE_MAP()

private:
    GearSolid* MenuPart() const;
    int Depth(HTREEITEM item) const;
    void UpdateViews();

    CTreeCtrlDlg* m_dialog = nullptr;
    bool m_allowExpand = false;
    HTREEITEM m_lastHover = 0;
    int m_scrollRow = 0;
    bool m_focused = false;
};
