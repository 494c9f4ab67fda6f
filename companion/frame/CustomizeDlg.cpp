/*
 * Edits the frame's user toolbars directly: a press of New, Rename, Delete, Add, Remove or Move
 * changes the real bar at once, and Close has nothing left to apply. The dialog keeps no copy of
 * the bars. Its list boxes are refilled from the frame after a change, and a row number serves as
 * the index into the bars, the commands or the buttons, so the lists must stay unsorted and in
 * step with their sources.
 */
#include "companion/frame/CustomizeDlg.h"

#include "companion/frame/MainFrame.h"
#include "companion/frame/PlumoResources.h"
#include "platform/core/Prompt.h"

using platform::Ctl;

const platform::DialogTemplate& CCustomizeDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Customize",
        {
            {IDC_BARS, Ctl::ListBox, "Toolbars", "Toolbars", 0, LBS_NOTIFY | WS_VSCROLL},
            {IDC_NAME, Ctl::Edit, "Name", "Toolbars"},
            {IDC_NEW, Ctl::Button, "New", "Toolbars"},
            {IDC_RENAME, Ctl::Button, "Rename", "Toolbars"},
            {IDC_DELETE, Ctl::Button, "Delete", "Toolbars"},
            {IDC_COMMANDS, Ctl::ListBox, "Commands", "Buttons", 0, LBS_NOTIFY | WS_VSCROLL},
            {IDC_ADD, Ctl::Button, "Add >", "Buttons"},
            {IDC_REMOVE, Ctl::Button, "< Remove", "Buttons"},
            {IDC_BUTTONS, Ctl::ListBox, "On the toolbar", "Buttons", 0, LBS_NOTIFY | WS_VSCROLL},
            {IDC_UP, Ctl::Button, "Move Up", "Buttons"},
            {IDC_DOWN, Ctl::Button, "Move Down", "Buttons"},
            {IDOK, Ctl::Button, "Close", "", 0, BS_DEFPUSHBUTTON},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CCustomizeDlg::Template());

void Collect(const std::vector<platform::PopupItem>& items, std::vector<UINT>& out)
{
    // Walks the menus depth first, so the commands come out in menu order. An item with a submenu
    // adds only what lies below it; separators, id 0, the recent-file entry and commands without a
    // text are left out.
    for (const platform::PopupItem& item : items) {
        if (!item.items.empty())
            Collect(item.items, out);
        else if (!item.separator && item.id != 0 && item.id != ID_FILE_MRU_FILE1 &&
                 !zarn::CommandText(item.id).IsEmpty())
            out.push_back(item.id);
    }
}
}  // namespace

BEGIN_MESSAGE_MAP(CCustomizeDlg, CDialog)
ON_LBN_SELCHANGE(IDC_BARS, &CCustomizeDlg::OnSelectBar)
ON_BN_CLICKED(IDC_NEW, &CCustomizeDlg::OnNew)
ON_BN_CLICKED(IDC_RENAME, &CCustomizeDlg::OnRename)
ON_BN_CLICKED(IDC_DELETE, &CCustomizeDlg::OnDelete)
ON_BN_CLICKED(IDC_ADD, &CCustomizeDlg::OnAdd)
ON_BN_CLICKED(IDC_REMOVE, &CCustomizeDlg::OnRemove)
ON_BN_CLICKED(IDC_UP, &CCustomizeDlg::OnMoveUp)
ON_BN_CLICKED(IDC_DOWN, &CCustomizeDlg::OnMoveDown)
END_MESSAGE_MAP()

CCustomizeDlg::CCustomizeDlg(CMainFrame& frame) : CDialog(Template()), m_frame(frame)
{
    // What the menus offer, as they stand now.
    Collect(frame.m_wndMenuBar.Menus(), m_commands);
    // Added by hand after the menu commands, so it comes last in the list.
    m_commands.push_back(ID_OPTIONS);
}

BOOL CCustomizeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* commands = static_cast<CListBox*>(GetDlgItem(IDC_COMMANDS));
    // Row i must stand for m_commands[i], because OnAdd turns the chosen row straight back into a
    // command id.
    for (UINT id : m_commands) commands->AddString(zarn::CommandText(id));
    FillBars(0);
    return TRUE;
}

CMFCToolBar* CCustomizeDlg::SelectedBar() const
{
    const auto bars = m_frame.UserToolBars();
    const int sel = static_cast<CListBox*>(GetDlgItem(IDC_BARS))->GetCurSel();
    // Without a selection GetCurSel gives -1, which the range check turns into null; callers must
    // expect that.
    return sel >= 0 && sel < static_cast<int>(bars.size()) ? bars[static_cast<size_t>(sel)]
                                                           : nullptr;
}

void CCustomizeDlg::FillBars(int select)
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_BARS));
    list->ResetContent();
    for (CMFCToolBar* bar : m_frame.UserToolBars()) list->AddString(bar->GetWindowText());
    // Keeps the wanted row within the list: row 3 of a list now holding three bars becomes 2, and
    // an empty list gives -1, no selection.
    list->SetCurSel(std::min(select, list->GetCount() - 1));
    // SetCurSel sends no selection message, so the name box and the button list are brought up to
    // date by a direct call.
    OnSelectBar();
}

void CCustomizeDlg::FillButtons()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_BUTTONS));
    // Emptying the list also drops its selection; MoveButton has to set it again afterwards.
    list->ResetContent();
    if (CMFCToolBar* bar = SelectedBar())
        for (int i = 0; i < bar->GetCount(); ++i) list->AddString(bar->GetButton(i).text);
}

void CCustomizeDlg::OnSelectBar()
{
    CMFCToolBar* bar = SelectedBar();
    SetDlgItemText(IDC_NAME, bar ? bar->GetWindowText().GetString() : "");
    FillButtons();
}

CString CCustomizeDlg::TypedName() const
{
    CString name;
    GetDlgItemText(IDC_NAME, name);
    name.Trim();
    return name;
}

void CCustomizeDlg::OnNew()
{
    if (static_cast<int>(m_frame.UserToolBars().size()) >= kMaxUserToolBars) {
        AfxMessageBox("There are ten user toolbars already.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CString name = TypedName();
    // OnSelectBar puts the selected bar's name in the box, so an unchanged name means that none
    // was typed. The new bar is then numbered from the count: with two bars present it becomes
    // "Custom 3".
    if (name.IsEmpty() || (SelectedBar() && name == SelectedBar()->GetWindowText()))
        name.Format("Custom %d", static_cast<int>(m_frame.UserToolBars().size()) + 1);
    m_frame.CreateUserToolBar(name);
    // Selects the last row, which relies on the frame listing a new bar at the end.
    FillBars(static_cast<int>(m_frame.UserToolBars().size()) - 1);
}

void CCustomizeDlg::OnRename()
{
    CMFCToolBar* bar = SelectedBar();
    const CString name = TypedName();
    if (!bar || name.IsEmpty()) return;
    bar->SetWindowText(name);
    // The selected row is read before FillBars empties the list, so the renamed bar stays
    // selected.
    FillBars(static_cast<CListBox*>(GetDlgItem(IDC_BARS))->GetCurSel());
}

void CCustomizeDlg::OnDelete()
{
    CMFCToolBar* bar = SelectedBar();
    if (!bar) return;
    const int sel = static_cast<CListBox*>(GetDlgItem(IDC_BARS))->GetCurSel();
    m_frame.DeleteUserToolBar(bar);
    // Moves to the bar before the deleted one: deleting row 2 selects row 1, and deleting row 0
    // selects the new row 0, if there is one.
    FillBars(std::max(0, sel - 1));
}

void CCustomizeDlg::OnAdd()
{
    CMFCToolBar* bar = SelectedBar();
    const int sel = static_cast<CListBox*>(GetDlgItem(IDC_COMMANDS))->GetCurSel();
    if (!bar || sel < 0 || sel >= static_cast<int>(m_commands.size())) return;
    CMFCToolBar::Button b;
    b.id = m_commands[static_cast<size_t>(sel)];
    b.text = zarn::CommandText(b.id);
    // Each new button takes the next picture of the user images.
    int used = 0;
    // Counts the buttons on all user bars, the selected one included, before the insert: bars with
    // 3 and 2 buttons give image 5.
    for (CMFCToolBar* other : m_frame.UserToolBars()) used += other->GetCount();
    b.image = used;
    bar->InsertButton(b);
    FillButtons();
}

void CCustomizeDlg::OnRemove()
{
    CMFCToolBar* bar = SelectedBar();
    const int sel = static_cast<CListBox*>(GetDlgItem(IDC_BUTTONS))->GetCurSel();
    if (!bar || !bar->RemoveButton(sel)) return;
    FillButtons();
}

void CCustomizeDlg::MoveButton(int step)
{
    CMFCToolBar* bar = SelectedBar();
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_BUTTONS));
    const int sel = list->GetCurSel();
    const int to = sel + step;
    // Stops at both ends: the first button cannot move up, nor the last one down.
    if (!bar || sel < 0 || sel >= bar->GetCount() || to < 0 || to >= bar->GetCount()) return;
    // Copied, because the button is taken off the bar before it is put back.
    const CMFCToolBar::Button moved = bar->GetButton(sel);
    bar->RemoveButton(sel);
    // The target index holds in both directions. Moving button 1 down gives 2: after the removal
    // its old neighbour sits at 1, so inserting at 2 lands just behind it.
    bar->InsertButton(moved, to);
    FillButtons();
    // Selects the button at its new place, so repeated presses keep moving the same one.
    list->SetCurSel(to);
}
