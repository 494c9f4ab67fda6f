/*
 * Lets the user arrange the bench's objects and toolpaths, then posts them in that order. The
 * bench's own arrays are the data: each edit changes them directly and then refills the list boxes
 * from them. Object rows reach their items through m_RowItems, which skips items without paths,
 * whereas path rows match the item's path array one to one. Every change to the order of items or
 * to which of them have paths must therefore be followed by FillObjectList, or the rows point at
 * the wrong items.
 */
#include "main/frame/PostDialog.h"

#include "main/cam/BenchItem.h"
#include "main/cam/GCodePost.h"
#include "main/cam/WorkBench.h"
#include "main/frame/PostRun.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CPostDialog::Template()
{
    // Neither list box has a sort style, and the code relies on that: added strings keep their
    // order, so a row number can serve as an index. The post combo box is sorted and is looked up
    // by text instead.
    static const platform::DialogTemplate t{
        IDD,
        "GCode Post Control",
        {
            {kObjects, Ctl::ListBox, "Order of Objects to Post", "Path Ordering", 0, LBS_NOTIFY},
            {kObjectUp, Ctl::Button, "^", "Path Ordering", 0, BS_OWNERDRAW},
            {kObjectDown, Ctl::Button, "v", "Path Ordering", 0, BS_OWNERDRAW},
            {1298, Ctl::Button, "Remove", "Path Ordering"},
            {1339, Ctl::Button, "AutoOrder", "Path Ordering"},
            {kPaths, Ctl::ListBox, "   Order of Objects Toolpaths", "Path Ordering", 0, LBS_NOTIFY},
            {kPathUp, Ctl::Button, "^", "Path Ordering", 0, BS_OWNERDRAW},
            {kPathDown, Ctl::Button, "v", "Path Ordering", 0, BS_OWNERDRAW},
            {1297, Ctl::Button, "Delete Path", "Path Ordering"},
            {kPostList, Ctl::ComboBox, "Post Processor", "", 0, CBS_DROPDOWN | CBS_SORT},
            {kAutoOpen, Ctl::Check, "Open in Editor"},
            {1134, Ctl::Button, "Edit Epi/Prolog"},
            {1135, Ctl::Button, "Post"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

BEGIN_MESSAGE_MAP(CPostDialog, CDialog)
ON_BN_CLICKED(1135, &CPostDialog::OnPost)
ON_BN_CLICKED(1134, &CPostDialog::OnEditProEpilog)
ON_BN_CLICKED(CPostDialog::kObjectUp, &CPostDialog::OnObjectUp)
ON_BN_CLICKED(CPostDialog::kObjectDown, &CPostDialog::OnObjectDown)
ON_BN_CLICKED(CPostDialog::kPathUp, &CPostDialog::OnPathUp)
ON_BN_CLICKED(CPostDialog::kPathDown, &CPostDialog::OnPathDown)
ON_BN_CLICKED(1298, &CPostDialog::OnRemovePaths)
ON_BN_CLICKED(1297, &CPostDialog::OnDeletePath)
ON_BN_CLICKED(1339, &CPostDialog::OnAutoOrder)
ON_LBN_SELCHANGE(CPostDialog::kObjects, &CPostDialog::OnObjectSelChange)
END_MESSAGE_MAP()

CPostDialog::CPostDialog(CWorkBench& bench, CGCodePost& post, CWnd* pParent)
    : CDialog(Template(), pParent), m_Bench(bench), m_Post(post)
{
    platform::RegisterTemplate(Template());
}

void CPostDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kObjectUp, m_ObjectUp);
    DDX_Control(pDX, kObjectDown, m_ObjectDown);
    DDX_Control(pDX, kPathUp, m_PathUp);
    DDX_Control(pDX, kPathDown, m_PathDown);
    DDX_Check(pDX, kAutoOpen, m_bAutoOpen);
}

BOOL CPostDialog::OnInitDialog()
{
    // The bitmap ids are set before the base class initialises the dialog, so the arrow buttons
    // already have them when they are attached to their controls.
    m_ObjectUp.m_nNormalID = m_PathUp.m_nNormalID = 380;
    m_ObjectDown.m_nNormalID = m_PathDown.m_nNormalID = 381;
    CDialog::OnInitDialog();
    m_bAutoOpen = g_ProfileSettings.GetInt("AutoOpenGCode", 1) != 0;
    UpdateData(FALSE);
    // Only a bench without items closes the dialog. With items but no toolpaths it stays open with
    // an empty object list, and OnPost explains why nothing can be posted.
    if (m_Bench.m_Items.GetSize() == 0) {
        ShowViewMessage("No Objects in workbench", 0);
        EndDialog(IDOK);
        return TRUE;
    }
    if (FillObjectList() > 0) SelectRow(0);
    // The definitions are listed whatever the bench holds, so Post can say
    // what is missing instead of blaming the list.
    tessarin::FillPostList(*static_cast<CComboBox*>(GetDlgItem(kPostList)));
    return TRUE;
}

int CPostDialog::FillObjectList()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kObjects));
    // The map and the list box are cleared and refilled together so that they stay in step. Items
    // with 2, 0 and 1 paths give two rows and m_RowItems {0, 2}, so row 1 means bench item 2.
    m_RowItems.RemoveAll();
    list->ResetContent();
    for (int i = 0; i < m_Bench.m_Items.GetSize(); ++i) {
        const CBenchItem& item = *m_Bench.m_Items[i];
        if (item.m_Paths.GetSize() == 0) continue;
        CString text;
        text.Format("%s - %d Toolpaths", item.m_ObjectName.GetString(), item.m_Paths.GetSize());
        list->AddString(text);
        m_RowItems.Add(i);
    }
    return m_RowItems.GetSize();
}

void CPostDialog::FillPathList(int row)
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kPaths));
    list->ResetContent();
    // The list has already been emptied here, so passing -1 is the way to clear it.
    if (row < 0 || row >= m_RowItems.GetSize()) return;
    const CBenchItem& item = *m_Bench.m_Items[m_RowItems[row]];
    static const char* const kModes[] = {"Inner Profile", "Centerline Profile", "Outer Profile",
                                         "Engraving", "Pocket"};
    for (int i = 0; i < item.m_Paths.GetSize(); ++i) {
        const CutPathSettings& s = item.m_Paths[i]->m_Settings;
        CString text;
        // Guards the index into kModes, which has entries 0 to 4. A path with a bad mode still
        // gets a row, since skipping it would shift the rows against m_Paths.
        if (s.m_Mode < 0 || s.m_Mode > 4) {
            text = "Unknown Profile:Error";
        } else {
            if (s.m_Profile == CBenchItem::kShaftHole)
                text.Format("CenterPoly - Tool:%d ", s.m_ToolNumber);
            else if (s.m_Profile == CBenchItem::kOutline)
                text.Format("OuterPoly - Tool:%d ", s.m_ToolNumber);
            else
                text.Format("InnerPoly #%d - Tool:%d ", s.m_Profile, s.m_ToolNumber);
            // For a profile that is neither the shaft hole nor the outline, say 2, with tool 5 and
            // mode 4, the row reads "InnerPoly #2 - Tool:5 Pocket".
            text += kModes[s.m_Mode];
        }
        list->AddString(text);
    }
}

int CPostDialog::SelectedRow() const
{
    const int row = static_cast<const CListBox*>(GetDlgItem(kObjects))->GetCurSel();
    // Turns no selection, or a row beyond the map, into -1, so callers need one test before
    // indexing m_RowItems.
    return row >= 0 && row < m_RowItems.GetSize() ? row : -1;
}

int CPostDialog::SelectedPath() const
{
    return static_cast<const CListBox*>(GetDlgItem(kPaths))->GetCurSel();
}

void CPostDialog::SelectRow(int row)
{
    static_cast<CListBox*>(GetDlgItem(kObjects))->SetCurSel(row);
    // Setting the selection from code sends no selection-change notice in Windows, so the path
    // list is refilled here explicitly.
    FillPathList(row);
}

void CPostDialog::OnObjectSelChange()
{
    FillPathList(SelectedRow());
}

void CPostDialog::MoveObject(int step)
{
    const int row = SelectedRow();
    if (row < 0) return;
    const int from = m_RowItems[row];
    // The step is taken in the bench's array, not in the visible rows. With m_RowItems {0, 2},
    // moving row 0 down puts it at index 1, past the hidden item; the rows look the same until a
    // second step passes index 2.
    const int to = from + step;
    if (to < 0 || to >= m_Bench.m_Items.GetSize()) return;
    // The top row does not move up even when hidden items without paths lie before it, as the
    // visible order would not change.
    if (step < 0 && row == 0) return;
    CBenchItem* item = m_Bench.m_Items[from];
    m_Bench.m_Items.RemoveAt(from);
    // After the removal, index to is still the right place for a one-place move: taking B out of
    // A, B, C and inserting it at 2 gives A, C, B.
    m_Bench.m_Items.InsertAt(to, item);
    FillObjectList();
    // The moved object stays selected, also when it passed an item without paths.
    for (int r = 0; r < m_RowItems.GetSize(); ++r)
        if (m_RowItems[r] == to) SelectRow(r);
    Invalidate();
}

void CPostDialog::OnObjectUp()
{
    MoveObject(-1);
}

void CPostDialog::OnObjectDown()
{
    MoveObject(1);
}

void CPostDialog::MovePath(int step)
{
    const int row = SelectedRow();
    const int path = SelectedPath();
    if (row < 0 || path < 0) return;
    CBenchItem& item = *m_Bench.m_Items[m_RowItems[row]];
    const int to = path + step;
    if (to < 0 || to >= item.m_Paths.GetSize()) return;
    CCutPath* p = item.m_Paths[path];
    item.m_Paths.RemoveAt(path);
    item.m_Paths.InsertAt(to, p);
    // Refilling the list drops its selection, so the moved path is selected again at its new
    // index. Repeated clicks on an arrow thus keep moving the same path.
    FillPathList(row);
    static_cast<CListBox*>(GetDlgItem(kPaths))->SetCurSel(to);
    item.InvalidatePathList();
    Invalidate();
}

void CPostDialog::OnPathUp()
{
    MovePath(-1);
}

void CPostDialog::OnPathDown()
{
    MovePath(1);
}

void CPostDialog::OnRemovePaths()
{
    const int row = SelectedRow();
    if (row < 0) return;
    CBenchItem& item = *m_Bench.m_Items[m_RowItems[row]];
    CString text;
    text.Format("Delete all Paths on object %s?", item.m_ObjectName.GetString());
    if (AfxMessageBox(text, MB_YESNO) != IDYES) return;
    // The item itself stays on the bench. Without paths it gets no row in the refill below, and no
    // object is selected afterwards.
    item.DeleteAllPaths(false);
    FillObjectList();
    FillPathList(-1);
}

void CPostDialog::OnDeletePath()
{
    const int row = SelectedRow();
    const int path = SelectedPath();
    if (row < 0 || path < 0) return;
    CBenchItem& item = *m_Bench.m_Items[m_RowItems[row]];
    if (path >= item.m_Paths.GetSize()) return;
    if (AfxMessageBox("Delete Path?", MB_YESNO) != IDYES) return;
    // The array holds plain pointers, so the path is deleted first and its slot removed straight
    // after, before anything reads the array again.
    delete item.m_Paths[path];
    item.m_Paths.RemoveAt(path);
    item.InvalidatePathList();
    // The object's row shows its path count; it goes when its last path does.
    const int index = m_RowItems[row];
    FillObjectList();
    // Stays -1 when the deleted path was the object's last one and its row is gone; SelectRow then
    // clears both the selection and the path list.
    int keep = -1;
    for (int r = 0; r < m_RowItems.GetSize(); ++r)
        if (m_RowItems[r] == index) keep = r;
    SelectRow(keep);
    Invalidate();
}

void CPostDialog::OnAutoOrder()
{
    // Sorting can change which item sits at which index, so the row map is rebuilt before any row
    // is selected.
    m_Bench.SortByNearest();
    if (FillObjectList() > 0)
        SelectRow(0);
    else
        FillPathList(-1);
}

void CPostDialog::OnEditProEpilog()
{
    tessarin::EditPostTexts(this, 0);
}

void CPostDialog::OnPost()
{
    UpdateData(TRUE);
    // The row map counts only items that have paths, so empty means nothing to post even if the
    // bench holds items.
    if (m_RowItems.GetSize() == 0) {
        AfxMessageBox(tessarin::kNoToolpathToPost, MB_OK);
        return;
    }
    const CString name =
        tessarin::SelectedPostName(*static_cast<CComboBox*>(GetDlgItem(kPostList)));
    tessarin::PostWithDefinition(m_Post, name, m_bAutoOpen != 0,
                                 [this] { return m_Post.Post3AxisJob(m_Bench.m_Items); });
}
