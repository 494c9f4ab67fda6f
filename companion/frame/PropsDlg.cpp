/*
 * Shows the drawing's outermost groups, the linkages of the current one and the groups' order, and
 * edits them in place. The lists hold only text: a choice is traced back to a group by name, or to
 * a link through m_rowLinks. m_pCurrentGroup is borrowed from the drawing, so handlers reach it
 * through CurrentGroup, which drops it once the group has gone. Guard flags are raised while code
 * fills the controls, so that the change handlers do not take it for user input.
 */
#include "companion/frame/PropsDlg.h"

#include <algorithm>

#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/CrtRand.h"
#include "platform/core/Numbers.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CPropsDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Group Properties",
        {
            {IDC_TITLE_LABEL, Ctl::Static, "Group Properties"},
            {IDC_GROUPS_LABEL, Ctl::Static, "Groups"},
            {IDC_REFRESH, Ctl::Button, "Refresh"},
            {IDC_GROUPS, Ctl::ComboBox, "", "", 0, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL},
            {IDC_RENAME, Ctl::Button, "Rename"},
            {IDC_LINKS_LABEL, Ctl::Static, "Linkages"},
            {IDC_ADD_LINK, Ctl::Button, "Add"},
            {IDC_REMOVE_LINK, Ctl::Button, "Rem"},
            {IDC_LINKS, Ctl::ListBox, "", "", 0, LBS_NOTIFY | WS_VSCROLL},
            {IDC_RATIO_LABEL, Ctl::Static, "Rotation Ratio"},
            {IDC_RATIO, Ctl::NumberEdit, ""},
            {IDC_ATTACHED, Ctl::Check, "Attached"},
            {IDC_PRIORITIES_LABEL, Ctl::Static, "Group Priorities"},
            {IDC_PRIORITIES, Ctl::ListBox, "", "", 0, LBS_NOTIFY | WS_VSCROLL},
            {IDC_UP, Ctl::Button, "Up"},
            {IDC_DOWN, Ctl::Button, "Down"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CPropsDlg::Template(),
                                                   platform::TemplateUse::Page);

std::vector<VCadGroup*> Outermost()
{
    CDrawing* d = DocumentDrawing();
    return d ? d->GetOutermostGroups() : std::vector<VCadGroup*>();
}

// Returned by reference, so with no document there must still be a list that outlives the call:
// the static empty one.
const std::vector<VCadGroup*>& Groups()
{
    static const std::vector<VCadGroup*> none;
    CDrawing* d = DocumentDrawing();
    return d ? d->m_Groups : none;
}
}  // namespace

BEGIN_MESSAGE_MAP(CPropsDlg, CDialog)
ON_CBN_SELCHANGE(IDC_GROUPS, &CPropsDlg::OnSelchangeGroups)
ON_BN_CLICKED(IDC_RENAME, &CPropsDlg::OnRename)
ON_BN_CLICKED(IDC_REFRESH, &CPropsDlg::OnRefresh)
ON_BN_CLICKED(IDC_ADD_LINK, &CPropsDlg::OnAddLink)
ON_BN_CLICKED(IDC_REMOVE_LINK, &CPropsDlg::OnRemoveLink)
ON_LBN_SELCHANGE(IDC_LINKS, &CPropsDlg::OnSelchangeLinks)
ON_EN_CHANGE(IDC_RATIO, &CPropsDlg::OnChangeRatio)
ON_BN_CLICKED(IDC_ATTACHED, &CPropsDlg::OnAttached)
ON_BN_CLICKED(IDC_UP, &CPropsDlg::OnUp)
ON_BN_CLICKED(IDC_DOWN, &CPropsDlg::OnDown)
END_MESSAGE_MAP()

CPropsDlg::CPropsDlg() : CDialog(Template()) {}

void CPropsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_GROUPS, m_GroupsBox);
    DDX_Control(pDX, IDC_RATIO, m_RatioEdit);
    DDX_Control(pDX, IDC_LINKS, m_LinksList);
    DDX_Control(pDX, IDC_PRIORITIES, m_PrioritiesList);
    DDX_Text(pDX, IDC_RATIO, m_RotationRatio);
    DDX_Check(pDX, IDC_ATTACHED, m_bPivot);
}

// The edit's limits are set and the ratio guard raised before CDialog::OnInitDialog, whose data
// exchange writes 1.0 into the edit; OnChangeRatio must not take that for typing.
BOOL CPropsDlg::OnInitDialog()
{
    m_pCurrentGroup = nullptr;
    m_RatioEdit.m_nDecimalPlaces = 4;
    m_RatioEdit.m_bAllowNegative = TRUE;
    m_RotationRatio = 1.0;
    m_ratioGuard = true;
    CDialog::OnInitDialog();
    m_ratioGuard = false;
    return TRUE;
}

// Catches up with changes made while the page was out of focus. RefreshGroups settles on the last
// selected group and the loop then moves to the first: with A and C selected, the page shows A.
void CPropsDlg::OnSetFocus(CWnd* pOldWnd)
{
    CDialog::OnSetFocus(pOldWnd);
    RefreshGroups();
    for (VCadGroup* g : Outermost())
        if (g->selected) {
            SelectGroup(g, false);
            break;
        }
}

// Compares addresses only, so a pointer to a deleted group is not followed here. With no document
// the list is empty and the result is null.
VCadGroup* CPropsDlg::CurrentGroup()
{
    const auto& groups = Groups();
    if (m_pCurrentGroup && std::find(groups.begin(), groups.end(), m_pCurrentGroup) == groups.end())
        m_pCurrentGroup = nullptr;
    return m_pCurrentGroup;
}

// Rows can outnumber links. If two groups bear the name of link 0 and the group of link 1 has
// gone, three links give m_rowLinks 0, 0, 1, 2, so row 2 means link 1.
int CPropsDlg::LinkOfRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rowLinks.size())
               ? m_rowLinks[static_cast<size_t>(row)]
               : -1;
}

// A result of 0 or more also promises that CurrentGroup() is not null; the callers rely on this
// when they follow it unchecked.
int CPropsDlg::SelectedLink()
{
    VCadGroup* g = CurrentGroup();
    const int link = LinkOfRow(m_LinksList.GetCurSel());
    return g && link >= 0 && link < static_cast<int>(g->links.size()) ? link : -1;
}

void CPropsDlg::RefreshGroups()
{
    FillPriorities();
    m_GroupsBox.ResetContent();
    m_LinksList.ResetContent();
    m_rowLinks.clear();
    const std::vector<VCadGroup*> outer = Outermost();
    for (VCadGroup* g : outer) m_GroupsBox.AddString(g->name);
    m_pCurrentGroup = nullptr;
    VCadGroup* last = nullptr;
    for (VCadGroup* g : outer)
        if (g->selected) last = g;
    if (last) {
        SelectGroup(last, false);
        m_pCurrentGroup = last;
    } else {
        m_GroupsBox.SetCurSel(-1);
    }
    Invalidate();
}

// The order comes from m_Groups, which Move rearranges; Outermost serves only as a filter.
void CPropsDlg::FillPriorities()
{
    m_PrioritiesList.ResetContent();
    const std::vector<VCadGroup*> outer = Outermost();
    for (VCadGroup* g : Groups())
        if (std::find(outer.begin(), outer.end(), g) != outer.end())
            m_PrioritiesList.AddString(g->name);
    Invalidate();
}

void CPropsDlg::FillLinkages(VCadGroup* group)
{
    m_LinksList.ResetContent();
    m_rowLinks.clear();
    // Writing the edit raises a change notice; the guard keeps OnChangeRatio from reading the
    // blank as a ratio.
    m_ratioGuard = true;
    SetDlgItemText(IDC_RATIO, " ");
    m_ratioGuard = false;
    m_bPivot = 0;
    m_pCurrentGroup = group;
    if (!group) {
        Invalidate();
        m_GroupsBox.SetCurSel(-1);
        return;
    }
    // Every group that bears the link's name gets a row; a link whose group
    // has gone keeps one, so it can still be chosen and removed.
    for (size_t i = 0; i < group->links.size(); ++i) {
        bool shown = false;
        for (VCadGroup* g : Groups())
            if (CPlumoDoc::NameCrc(g->name) == group->links[i].nameCrc) {
                m_LinksList.AddString(g->name);
                m_rowLinks.push_back(static_cast<int>(i));
                shown = true;
            }
        if (!shown) {
            m_LinksList.AddString(kMissingGroup);
            m_rowLinks.push_back(static_cast<int>(i));
        }
    }
    m_LinksList.SetCurSel(-1);
    Invalidate();
}

// A name missing from the box means the list is out of date. It is rebuilt once and the call
// repeated with retry set, which stops the recursion if the name is still missing.
void CPropsDlg::SelectGroup(VCadGroup* group, bool retry)
{
    m_pCurrentGroup = group;
    bool found = false;
    if (group) {
        const int at = m_GroupsBox.FindStringExact(-1, group->name);
        if (at >= 0) {
            found = true;
            // OnSelchangeGroups would clear the drawing's selection if it ran for this.
            m_groupGuard = true;
            m_GroupsBox.SetCurSel(at);
            m_groupGuard = false;
            FillLinkages(group);
            InvalidateView();
        }
    } else {
        FillLinkages(nullptr);
    }
    if (group && !found && !retry) {
        RefreshGroups();
        SelectGroup(group, true);
    }
}

// The box is sorted, so its row says nothing about the group's place in m_Groups; the name is
// looked up and the first match taken.
void CPropsDlg::OnSelchangeGroups()
{
    const int sel = m_GroupsBox.GetCurSel();
    CDrawing* d = DocumentDrawing();
    if (sel < 0 || m_groupGuard || !d) return;
    CString name;
    m_GroupsBox.GetLBText(sel, name);
    d->ClearSelection(nullptr);
    d->DeselectAllGroups();
    for (size_t i = 0; i < d->m_Groups.size(); ++i)
        if (d->m_Groups[i]->name == name) {
            VCadGroup* g = d->m_Groups[i];
            d->SelectGroup(static_cast<int>(i));
            m_pCurrentGroup = g;
            FillLinkages(g);
            InvalidateView();
            break;
        }
}

void CPropsDlg::OnRename()
{
    const int sel = m_GroupsBox.GetCurSel();
    if (sel < 0) return;
    CString oldName;
    m_GroupsBox.GetLBText(sel, oldName);
    CString newName = oldName;
    if (!RunNewNameDialog(newName)) return;
    const std::vector<VCadGroup*> outer = Outermost();
    // A name already in use gets a number from 0 to 998, so Gear may become Gear-417.
    for (VCadGroup* g : outer)
        if (g->name == newName) {
            CString unique;
            unique.Format("%s-%d", newName.GetString(), platform::CrtRand() % 999);
            newName = unique;
            break;
        }
    for (VCadGroup* g : outer)
        if (g->name == oldName && g->selected) {
            g->name = newName;
            RelinkRenamed(oldName, newName);
            break;
        }
    RefreshGroups();
}

// Call this after the group has its new name; before that, the first loop would find the group
// itself and return without moving any link.
void CPropsDlg::RelinkRenamed(const CString& oldName, const CString& newName)
{
    // Links are kept by the name's checksum: while another group still bears
    // the old name, the links stay with that one.
    for (VCadGroup* g : Groups())
        if (g->name == oldName) return;
    const UINT from = CPlumoDoc::NameCrc(oldName);
    const UINT to = CPlumoDoc::NameCrc(newName);
    for (VCadGroup* g : Groups())
        for (GroupLink& link : g->links)
            if (link.nameCrc == from) link.nameCrc = to;
}

void CPropsDlg::OnAddLink()
{
    VCadGroup* g = CurrentGroup();
    if (!g) return;
    RunAddLinkageDialog(g);
    // Asks for the group anew, as it may have gone while the dialog was open.
    FillLinkages(CurrentGroup());
}

void CPropsDlg::OnRemoveLink()
{
    const int link = SelectedLink();
    if (link < 0) return;
    VCadGroup* g = CurrentGroup();
    g->links.erase(g->links.begin() + link);
    // Erasing moves the later links down by one, so m_rowLinks has to be rebuilt.
    FillLinkages(g);
}

void CPropsDlg::OnSelchangeLinks()
{
    const int link = SelectedLink();
    if (link < 0) return;
    const GroupLink& l = CurrentGroup()->links[static_cast<size_t>(link)];
    m_RotationRatio = l.ratio;
    m_bPivot = l.pivotFlag ? 1 : 0;
    // Without the guard, the text just written would be parsed back into the link, losing any
    // digits it does not show.
    m_ratioGuard = true;
    UpdateData(FALSE);
    m_ratioGuard = false;
}

void CPropsDlg::OnChangeRatio()
{
    if (m_ratioGuard) return;
    CString text;
    GetDlgItemText(IDC_RATIO, text);
    text = m_RatioEdit.DecimalText(text);
    std::string_view s(text.GetString());
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    const double value = platform::ParseDouble(s);
    const int link = SelectedLink();
    if (link >= 0) CurrentGroup()->links[static_cast<size_t>(link)].ratio = value;
}

void CPropsDlg::OnAttached()
{
    m_ratioGuard = true;
    const BOOL read = UpdateData(TRUE);
    m_ratioGuard = false;
    if (!read) return;
    const int link = SelectedLink();
    if (link >= 0)
        CurrentGroup()->links[static_cast<size_t>(link)].pivotFlag =
            IsDlgButtonChecked(IDC_ATTACHED) != 0;
}

// Swaps two places in m_Groups and leaves inner groups between them where they are: with A, inner,
// B, moving A down gives B, inner, A. Only pointers move, so m_pCurrentGroup stays good.
void CPropsDlg::Move(int from, int to)
{
    CDrawing* d = DocumentDrawing();
    if (!d) return;
    CString a, b;
    m_PrioritiesList.GetText(from, a);
    m_PrioritiesList.GetText(to, b);
    auto last = [d](const CString& name) {
        for (size_t i = d->m_Groups.size(); i-- > 0;)
            if (d->m_Groups[i]->name == name) return static_cast<int>(i);
        return -1;
    };
    const int ia = last(a), ib = last(b);
    if (ia < 0 || ib < 0) return;
    std::swap(d->m_Groups[static_cast<size_t>(ia)], d->m_Groups[static_cast<size_t>(ib)]);
    FillPriorities();
    // Refilling emptied the list; this puts the choice back on the moved group, so Up or Down can
    // be pressed again.
    m_PrioritiesList.SetCurSel(to);
}

void CPropsDlg::OnUp()
{
    const int r = m_PrioritiesList.GetCurSel();
    // Row 0 cannot rise, and -1 means nothing is chosen.
    if (r > 0 && r < static_cast<int>(Outermost().size())) Move(r, r - 1);
}

void CPropsDlg::OnDown()
{
    const int r = m_PrioritiesList.GetCurSel();
    // The cast comes before the subtraction: with no groups the limit is -1, where an unsigned
    // size would wrap to a huge number.
    if (r >= 0 && r < static_cast<int>(Outermost().size()) - 1) Move(r, r + 1);
}
