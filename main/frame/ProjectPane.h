#pragma once
// The "Project" tab of the left pane: the project tree in one of three
// arrangements (by shaft, as a list with mesh counts, by type), its toolbar,
// and the context menu of object commands.
#include <vector>

#include "main/frame/ViewTree.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/DockablePane.h"

class C3DObject;
class CProjectPane;
extern CProjectPane* g_pProjectPane;

// Command 32776 "Mouse Selection On/Off".
constexpr UINT ID_MOUSE_SELECTION = 32776;

// The arrangements: the sort menu's commands.
constexpr UINT ID_SORT_BY_SHAFT = 145;
constexpr UINT ID_SORT_AS_LIST = 146;
constexpr UINT ID_SORT_BY_TYPE = 147;
constexpr UINT ID_SORT_NONE = 148;
// The toolbar's sort button and its menu; the context menu; the tree's id.
constexpr UINT ID_SORT_MENU_BUTTON = 144;
constexpr UINT IDR_SORT_MENU = 173;
constexpr UINT IDR_PROJECT_POPUP = 313;
constexpr UINT IDR_PROJECT_TOOLBAR = 171;
constexpr int kProjectTreeId = 2;

class CProjectPane : public CDockablePane {
public:
    CProjectPane();
    ~CProjectPane() override;

    BOOL Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                UINT nID, DWORD dwStyle, DWORD dwTabbedStyle = 0, DWORD dwControlBarStyle = 0);

    // Rebuilds the tree from the database; 0 means the stored "SortType".
    void FillTree(int sortType);
    void OnSort(UINT id);
    // The toolbar's sort button: menu 173 with the current sort checked.
    void OnSortMenuButton();
    // The sort button shows the current sort's picture (148 has none: it keeps the last).
    void ShowSortOnButton();
    // The toolbar's tooltips (at most 63 characters); empty for other ids.
    static CString ToolTipText(UINT id);
    void OnUpdateSort(CCmdUI* pCmdUI);
    void OnMouseSelection() { m_bMouseSelection = !m_bMouseSelection; }
    void OnUpdateMouseSelection(CCmdUI* pCmdUI);
    int CurrentSort() const { return m_nCurrSort; }

    // The program-wide switch the view's left click reads (on at start).
    static bool MouseSelection();

    // Object commands of the context menu and the toolbar.
    void OnRenameObject();
    void OnStripTeeth();
    void OnSendToDesign();
    void OnSetAsDriver();
    void OnSetMasterRotationTime();
    void OnReverseOrientation();
    void OnAddBlowerCasing();
    void OnSetShaftHoleAngle();
    void OnSendToWorkbench();
    void OnSendToSlicing();
    void OnChangeNormal();
    void OnWireSolidToggle();
    void OnSaveSelectedStl();
    void OnDeleteSelected();
    void OnGo3Axis();
    void OnGo4thAxis();
    // The objects selected in the tree, in tree order.
    std::vector<C3DObject*> Selection() const { return SelectedObjects(true); }
    void OnDxfOutput();
    void OnStlOutput();
    void OnPrintOutput();
    void OnAddMemberFunction();
    void OnNewFolder();
    void OnNothing(UINT) {}

    CViewTree m_wndFileView;
    // The item under the mouse when the context menu opened (until the next rebuild).
    HTREEITEM m_hContextItem = 0;

protected:
    // The view shows the project again: design mode 0, free rotation, and
    // "Selected Props" while an output module had the view.
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    DECLARE_MESSAGE_MAP()

private:
    C3DObject* ContextObject() const { return m_wndFileView.ObjectOf(m_hContextItem); }
    // The first item in display order that is selected and carries an object.
    C3DObject* FirstSelectedObject() const;
    // Every such object, in display order (visible items only) or tree order.
    std::vector<C3DObject*> SelectedObjects(bool treeOrder) const;
    // An object item under parent: its text, the object as data, and the
    // state image and image that mirror its hidden flag.
    HTREEITEM InsertObjectItem(const CString& text, C3DObject* obj, HTREEITEM parent);

    CImageList m_FileViewImages;
    CMeshBuilder m_MeshBuilder;
    int m_nCurrSort = 146;
    static bool m_bMouseSelection;
};
