/*
 * Shows the document's 3D objects as a tree in a docked pane and keeps the toolbar and the stored
 * setting in step with the chosen arrangement. Create binds the tree control and builds the
 * toolbar; until the window exists FillTree does nothing. FillTree drops the old items and builds
 * new ones from the database of g_pDoc, and object items carry the object's pointer, which the
 * commands read back from the selection or from m_hContextItem. The sort lives in m_nCurrSort,
 * which drives the menu marks and the button picture, and in the setting "SortType", which
 * FillTree(0) reads.
 */
#include "main/frame/ProjectPane.h"

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/frame/ModulePane.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/ModuleHost.h"
#include "main/viewwin/TTView.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/Menu.h"

// Set by the constructor and cleared by the destructor, so it is null while no pane exists and
// users have to test it.
CProjectPane* g_pProjectPane = nullptr;
bool CProjectPane::m_bMouseSelection = true;

namespace {

// These codes are also positions in kTypeCaptions: 4 is " Shafts ", 11 is " Plates " and 13 is "
// Unknown ". Moving a caption means moving its code.
constexpr int kShaftType = 4;
constexpr int kPlateType = 11;
constexpr int kUnknownType = 13;
// The sorts' pictures follow the seven tools in bitmap 172.
constexpr int kFirstSortImage = 7;

// Captions of the arrangement by type, by type code.
const char* const kTypeCaptions[15] = {
    " Evolutes ",   " Spurs ",    " Ellipticals ", " Cages ",   " Shafts ",
    " Imaginarys ", " Ratchets ", " Indicators ",  " Handles ", " Escapements ",
    " Pendulums ",  " Plates ",   " Centrodes ",   " Unknown ", "Slaves"};

// The tree fills the pane; its styles: buttons, lines, lines at the root and
// the selection shown without the focus.
const platform::DialogTemplate& PaneTemplate()
{
    static const platform::DialogTemplate t{
        340,
        "Project",
        {{kProjectTreeId, platform::Ctl::Tree, "", "", 0,
          WS_VSCROLL | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS}}};
    return t;
}

const platform::MenuTemplate& SortMenu()
{
    static const platform::MenuTemplate m{IDR_SORT_MENU,
                                          {{0,
                                            "Sort",
                                            {{ID_SORT_BY_SHAFT, "Sort by Shaft", {}},
                                             {ID_SORT_AS_LIST, "Sort as List", {}},
                                             {ID_SORT_BY_TYPE, "Sort by &Type", {}}}}}};
    return m;
}

const platform::MenuTemplate& PopupMenu()
{
    static const platform::MenuTemplate m{
        IDR_PROJECT_POPUP,
        {{0, "Object", {{32774, "Wire/Solid Toggle", {}}, {32784, "Delete Object", {}}}}}};
    return m;
}

C3DDatabase* Database()
{
    // Null without a document; FillTree then shows an empty project.
    return g_pDoc ? &g_pDoc->m_Database : nullptr;
}

}  // namespace

// The four sort ids 145 to 148 reach OnSort and OnUpdateSort as one range, with the id itself as
// the argument, so they must stay consecutive.
BEGIN_MESSAGE_MAP(CProjectPane, CDockablePane)
ON_COMMAND(ID_MOUSE_SELECTION, &CProjectPane::OnMouseSelection)
ON_UPDATE_COMMAND_UI(ID_MOUSE_SELECTION, &CProjectPane::OnUpdateMouseSelection)
ON_COMMAND_RANGE(ID_SORT_BY_SHAFT, ID_SORT_NONE, &CProjectPane::OnSort)
ON_UPDATE_COMMAND_UI_RANGE(ID_SORT_BY_SHAFT, ID_SORT_NONE, &CProjectPane::OnUpdateSort)
ON_COMMAND(ID_SORT_MENU_BUTTON, &CProjectPane::OnSortMenuButton)
ON_COMMAND(368, &CProjectPane::OnRenameObject)
ON_COMMAND(367, &CProjectPane::OnStripTeeth)
ON_COMMAND(369, &CProjectPane::OnSendToDesign)
ON_COMMAND(370, &CProjectPane::OnSetAsDriver)
ON_COMMAND(371, &CProjectPane::OnSetMasterRotationTime)
ON_COMMAND(372, &CProjectPane::OnReverseOrientation)
ON_COMMAND(375, &CProjectPane::OnAddBlowerCasing)
ON_COMMAND(446, &CProjectPane::OnSetShaftHoleAngle)
ON_COMMAND(408, &CProjectPane::OnSendToWorkbench)
ON_COMMAND(444, &CProjectPane::OnSendToSlicing)
ON_COMMAND(437, &CProjectPane::OnChangeNormal)
ON_COMMAND(32774, &CProjectPane::OnWireSolidToggle)
ON_COMMAND(32775, &CProjectPane::OnSaveSelectedStl)
ON_COMMAND(32784, &CProjectPane::OnDeleteSelected)
ON_COMMAND(139, &CProjectPane::OnAddMemberFunction)
ON_COMMAND(143, &CProjectPane::OnNewFolder)
ON_COMMAND_RANGE(140, 142, &CProjectPane::OnNothing)
ON_COMMAND(32788, &CProjectPane::OnGo3Axis)
ON_COMMAND(32789, &CProjectPane::OnGo4thAxis)
ON_COMMAND(32790, &CProjectPane::OnDxfOutput)
ON_COMMAND(32791, &CProjectPane::OnStlOutput)
ON_COMMAND(32792, &CProjectPane::OnPrintOutput)
END_MESSAGE_MAP()

CProjectPane::CProjectPane()
{
    g_pProjectPane = this;
    m_nCurrSort = static_cast<int>(GetProfileInt("Settings", "SortType", ID_SORT_AS_LIST));
    // Both menus are registered here so that LoadMenu can later find them by id, for the sort
    // button and for the context menu.
    platform::RegisterMenu(SortMenu());
    platform::RegisterMenu(PopupMenu());
}

CProjectPane::~CProjectPane()
{
    // The pointer is cleared only if it still means this pane; a pane created later may have taken
    // it over.
    if (g_pProjectPane == this) g_pProjectPane = nullptr;
}

BOOL CProjectPane::Create(const char* caption, CWnd* pParentWnd, const CRect& rect,
                          BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD, DWORD)
{
    // The window and its tree control have to exist before BindControl below can tie the control
    // to m_wndFileView.
    if (!CreateFromTemplate(PaneTemplate(), pParentWnd, nID)) return FALSE;
    m_title = caption ? caption : "";
    m_rect = rect;
    m_gripper = bHasGripper != FALSE;
    m_dwStyle = dwStyle;
    m_visible = (dwStyle & WS_VISIBLE) != 0;
    BindControl(kProjectTreeId, m_wndFileView);
    // Toolbar 171: the sort button, the mouse-selection switch and the outputs.
    m_toolBitmap = 172;
    m_toolImageSize = 32;
    m_tools.clear();
    // The sort button must stay first: ShowSortOnButton changes the picture of m_tools.front()
    // without looking at its id.
    const struct {
        UINT id;
        Tool::Kind kind;
    } tools[] = {{ID_SORT_MENU_BUTTON, Tool::DropDown},
                 {ID_MOUSE_SELECTION, Tool::Check},
                 {32788, Tool::Plain},
                 {32789, Tool::Plain},
                 {32790, Tool::Plain},
                 {32791, Tool::Plain},
                 {32792, Tool::Plain}};
    // Only a drop-down tool gets a menu id; the others get 0.
    for (const auto& t : tools)
        m_tools.push_back(
            {t.id, t.kind, ToolTipText(t.id), t.kind == Tool::DropDown ? IDR_SORT_MENU : 0u});
    // Runs after the tools are filled, since it returns without effect while the list is empty. It
    // gives the button the picture of the sort read in the constructor.
    ShowSortOnButton();
    // 16-pixel images with red as the transparent colour.
    m_FileViewImages.Create(16, 16, 0, 0, 4);
    m_FileViewImages.Add(178, RGB(255, 0, 0));
    m_wndFileView.SetImageList(&m_FileViewImages, TVSIL_NORMAL);
    return TRUE;
}

bool CProjectPane::MouseSelection()
{
    return m_bMouseSelection;
}

void CProjectPane::OnUpdateMouseSelection(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bMouseSelection ? 1 : 0);
}

HTREEITEM CProjectPane::InsertObjectItem(const CString& text, C3DObject* obj, HTREEITEM parent)
{
    // Image 0 stands for a shown object and image 1 for a hidden one.
    const int image = obj->m_Hidden ? 1 : 0;
    HTREEITEM item = m_wndFileView.InsertItem(text, image, image, parent);
    // The item holds a bare pointer and does not own the object, so the tree has to be rebuilt
    // when an object goes away.
    m_wndFileView.SetItemData(item, reinterpret_cast<DWORD_PTR>(obj));
    // State images count from 1, as 0 means no state image in a tree control: 1 marks a hidden
    // object, 2 a shown one.
    m_wndFileView.SetItemState(item, INDEXTOSTATEIMAGEMASK(obj->m_Hidden ? 1 : 2),
                               TVIS_STATEIMAGEMASK);
    return item;
}

void CProjectPane::FillTree(int sortType)
{
    // Leaves before the setting is written, so a call made too early does not change the stored
    // sort.
    if (!IsWindow()) return;
    tessarin::Host().ClearInfoDisplay();
    if (sortType == 0)
        sortType = static_cast<int>(GetProfileInt("Settings", "SortType", ID_SORT_BY_SHAFT));
    // An explicitly passed sort becomes the stored one, so a later FillTree(0), such as the one
    // after a change of driver, keeps the same arrangement.
    WriteProfileInt("Settings", "SortType", sortType);
    CViewTree& tree = m_wndFileView;
    tree.DeleteAllItems();
    // The handle belonged to an item just deleted; keeping it would let a context command use a
    // dead item.
    m_hContextItem = 0;
    HTREEITEM root = tree.InsertItem("Project Tree", 0, 0);
    tree.SetItemState(root, TVIS_BOLD, TVIS_BOLD);
    C3DDatabase* db = Database();
    // Without a document the loops below run over this empty array, so they need no null test of
    // their own.
    CArray<C3DObject*> none;
    const CArray<C3DObject*>& objs = db ? db->m_Objects : none;
    const int n = objs.GetSize();
    // The new items start unselected, so the objects' own selection marks are cleared to match.
    for (int i = 0; i < n; ++i) objs[i]->m_Selected = 0;
    const C3DObject* driver = db ? db->m_pSelected : nullptr;
    CString text;
    if (sortType == static_cast<int>(ID_SORT_AS_LIST)) {
        for (int i = 0; i < n; ++i) {
            C3DObject* o = objs[i];
            HTREEITEM item = InsertObjectItem(o->m_Name, o, root);
            text.Format("Vertices: %i", o->m_Vertices.GetSize());
            tree.InsertItem(text, 3, 3, item);
            // Three indices make one triangle: 36 indices are shown as 12 triangles.
            text.Format("Triangles: %i", o->m_Indices.GetSize() / 3);
            tree.InsertItem(text, 3, 3, item);
        }
    } else if (sortType == static_cast<int>(ID_SORT_BY_TYPE)) {
        // A heading is made when the first object of its type turns up. Types without objects get
        // none, and the headings follow the order of first appearance, not the type codes.
        HTREEITEM groups[15] = {};
        for (int i = 0; i < n; ++i) {
            C3DObject* o = objs[i];
            // Codes outside 0 to 14 would overrun groups and kTypeCaptions, so they go to the
            // unknown heading: type 28 becomes 13.
            const int type = o->m_Type >= 0 && o->m_Type < 15 ? o->m_Type : kUnknownType;
            if (!groups[type]) {
                groups[type] = tree.InsertItem(kTypeCaptions[type], 0, 0, root);
                tree.Expand(groups[type], TVE_EXPAND);
            }
            HTREEITEM item = InsertObjectItem(o->m_Name, o, groups[type]);
            text.Format("Vertices: %i", o->m_Vertices.GetSize());
            tree.InsertItem(text, 0, 0, item);
            text.Format("Triangles: %i", o->m_Indices.GetSize() / 3);
            tree.InsertItem(text, 0, 0, item);
            // The driver gets an extra bold line, and its item is opened so that the line can be
            // seen.
            if (o == driver) {
                HTREEITEM line = tree.InsertItem("DRIVEN OBJECT", 0, 0, item);
                tree.SetItemState(line, TVIS_BOLD, TVIS_BOLD);
                tree.Expand(item, TVE_EXPAND);
            }
        }
    } else if (sortType == static_cast<int>(ID_SORT_BY_SHAFT)) {
        // With no objects, or with nothing but plates, the tree keeps just its root item.
        if (n == 0 || (db && db->OnlyPlates())) return;
        for (int i = 0; i < n; ++i) {
            C3DObject* shaft = objs[i];
            if (shaft->m_Type != kShaftType) continue;
            HTREEITEM item = InsertObjectItem(shaft->m_Name, shaft, root);
            // Objects belong to a shaft by an equal m_ShaftId, so the whole list is searched again
            // for each shaft. The shaft itself is skipped, having its own item already.
            for (int k = 0; k < n; ++k) {
                C3DObject* o = objs[k];
                if (o == shaft || o->m_ShaftId != shaft->m_ShaftId) continue;
                if (o == driver) {
                    text.Format("%s -- Driver ", o->m_Name.GetString());
                    HTREEITEM d = InsertObjectItem(text, o, item);
                    tree.SetItemState(d, TVIS_BOLD, TVIS_BOLD);
                } else {
                    InsertObjectItem(o->m_Name, o, item);
                }
            }
            tree.Expand(item, TVE_EXPAND);
        }
        HTREEITEM loose = tree.InsertItem("No Shaft", 0, 0, root);
        for (int i = 0; i < n; ++i) {
            C3DObject* o = objs[i];
            // An id of -1 means no shaft. Plates are listed here whatever their id, so one that
            // shares a shaft's id also appears under that shaft.
            if (o->m_ShaftId == -1 || o->m_Type == kPlateType)
                InsertObjectItem(o->m_Name, o, loose);
        }
        tree.Expand(loose, TVE_EXPAND);
    }
    tree.Expand(root, TVE_EXPAND);
    if (g_pDoc) g_pDoc->OnResetSimulation();
    Invalidate(TRUE);
}

void CProjectPane::OnSort(UINT id)
{
    // Choosing the current sort again changes nothing, which spares a rebuild that would lose the
    // selection and the open branches.
    if (static_cast<int>(id) == m_nCurrSort) return;
    m_nCurrSort = static_cast<int>(id);
    FillTree(m_nCurrSort);
    ShowSortOnButton();
}

void CProjectPane::ShowSortOnButton()
{
    const int first = static_cast<int>(ID_SORT_BY_SHAFT);
    if (m_tools.empty() || m_nCurrSort < first || m_nCurrSort > static_cast<int>(ID_SORT_BY_TYPE))
        return;
    // The pictures follow the order of the ids: 145 gives image 7, 146 gives 8 and 147 gives 9.
    m_tools.front().image = kFirstSortImage + m_nCurrSort - first;
}

void CProjectPane::OnSortMenuButton()
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_SORT_MENU)) return;
    // The commands stand in the first submenu, since the loaded menu itself is the bar. The pane
    // is passed as owner, so the choice comes back through its message map to OnSort.
    if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_LEFTALIGN, 0, 0, this);
}

CString CProjectPane::ToolTipText(UINT id)
{
    static const struct {
        UINT id;
        const char* text;
    } kTips[] = {{ID_SORT_MENU_BUTTON, "Tree Sorting Type"},
                 {ID_MOUSE_SELECTION, "Mouse Selection On/Off"},
                 {32788, "Go To 3 axis cnc"},
                 {32789, "4-Axis CNC Output"},
                 {32790, "DXF file Output"},
                 {32791, "STL File Output"},
                 {32792, "Print 1:1 output"}};
    for (const auto& t : kTips)
        if (t.id == id) return CString(t.text).Left(63);
    return CString();
}

void CProjectPane::OnUpdateSort(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(static_cast<int>(pCmdUI->m_nID) == m_nCurrSort ? 1 : 0);
}

void CProjectPane::OnSetFocus(CWnd* pOldWnd)
{
    CDockablePane::OnSetFocus(pOldWnd);
    auto& host = tessarin::Host();
    host.SetDesignMode(0);
    host.Redraw(true);
    host.SetRotationAllowed(true);
    // The properties tab is brought forward only when an output module had the view; otherwise the
    // tab in use stays.
    if (host.OutputModuleShown() && g_pModulePane) g_pModulePane->ShowPropertiesTab(FALSE);
    if (g_pView) g_pView->ToggleSimulation(true);
}
