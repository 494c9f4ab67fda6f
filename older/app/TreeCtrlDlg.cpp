/*
 * Fills and runs the project pane: a tree with the project at its root, a row for each shaft with
 * its parts below, and a separate Plates branch. Create builds the window and publishes the pane
 * through g_pTreeDlg and the shared hooks, which the destructor withdraws. FillTree rebuilds the
 * rows from g_Mechanism, shafts before parts, because AddPart places a part by searching the shaft
 * records. In the other direction, EditSelectedGear copies the values of the one selected part
 * into the ribbon and its designer page.
 */
#include "older/app/TreeCtrlDlg.h"

#include <cmath>
#include <cstdlib>

#include "older/app/ProjectBar.h"
#include "older/app/ProjectName.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "platform/core/Prompt.h"

using platform::Ctl;

CTreeCtrlDlg* g_pTreeDlg = nullptr;

namespace {

const platform::TemplateRegistration kRegistration(CTreeCtrlDlg::Template(),
                                                   platform::TemplateUse::Page);

// Reads the number after the first dash: "Shaft - 12" gives 12, since atoi skips the blank. A name
// without a dash gives -1, and text after the dash that isn't a number gives 0.
int ShaftNumberOf(const CString& name)
{
    const int dash = name.Find('-');
    return dash < 0 ? -1 : std::atoi(name.Mid(dash + 1).GetString());
}

// The hole a shaft leaves in a plate: its bearing size, else its own diameter.
double BearingDiameter(const GearSolid& shaft)
{
    // A base diameter counts as set only above 0 and up to 1000. With 0 stored and a shaft
    // diameter of 6 the result is 6; with 10 stored it is 10.
    const double d = shaft.m_profile.m_baseDiameter;
    return d > 0.0 && d <= 1000.0 ? d : shaft.m_shaftDiameter;
}

void SetEdit(int category, UINT id, const char* format, double value)
{
    CProjectBar* bar = tessarina::Ribbon();
    CMFCRibbonEdit* edit = bar ? bar->GetEdit(category, id) : nullptr;
    if (!edit) return;
    CString text;
    text.Format(format, value);
    edit->SetEditText(text);
}

void Activate(int designer)
{
    if (CProjectBar* bar = tessarina::Ribbon()) bar->ActivateDesigner(designer);
}

// A hook stays empty until it is assigned, and calling an empty std::function throws, so an unset
// hook is skipped.
void Run(const std::function<void()>& f)
{
    if (f) f();
}

// Owns the pane and presents it as a designer. The constructor can't return a failure, so the
// result of Create is kept in m_ok, and Panel answers null when it failed.
class ProjectTreeDesigner : public tessarina::Designer {
public:
    explicit ProjectTreeDesigner(CWnd* parent) { m_ok = m_dlg.Create(parent) != FALSE; }
    CWnd* Panel() override { return m_ok ? &m_dlg : nullptr; }

private:
    CTreeCtrlDlg m_dlg;
    bool m_ok = false;
};

}  // namespace

namespace tessarina {
TreeHooks& TreeFrame()
{
    static TreeHooks hooks;
    return hooks;
}

std::unique_ptr<Designer> MakeProjectTree(CWnd* parent)
{
    auto d = std::make_unique<ProjectTreeDesigner>(parent);
    if (!d->Panel()) return nullptr;
    return d;
}
}  // namespace tessarina

const platform::DialogTemplate& CTreeCtrlDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Project Graph",
        {
            // The pane button first: it stays in reach while the pane is narrowed.
            {IDC_PANE, Ctl::Button, "<<"},
            {IDC_EDIT_GEAR, Ctl::Button, "Edit"},
            {IDC_MEASURE, Ctl::Button, "Measure"},
            {IDC_TREE, Ctl::Tree, "", "", 0,
             WS_VSCROLL | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT},
        }};
    return t;
}

BEGIN_MESSAGE_MAP(CTreeCtrlDlg, CWnd)
ON_BN_CLICKED(CTreeCtrlDlg::IDC_EDIT_GEAR, &CTreeCtrlDlg::EditSelectedGear)
ON_BN_CLICKED(CTreeCtrlDlg::IDC_PANE, &CTreeCtrlDlg::OnPaneButton)
ON_BN_CLICKED(CTreeCtrlDlg::IDC_MEASURE, &CTreeCtrlDlg::OnMeasure)
ON_COMMAND(ID_CLEAR_DECORATION, &CTreeCtrlDlg::OnClearDecoration)
END_MESSAGE_MAP()

CTreeCtrlDlg::CTreeCtrlDlg() = default;

// Only the pane that g_pTreeDlg points to withdraws the hooks. They capture this, so leaving them
// set would let later calls reach a destroyed object; a pane whose Create failed never set them
// and must not clear another's.
CTreeCtrlDlg::~CTreeCtrlDlg()
{
    if (g_pTreeDlg != this) return;
    g_pTreeDlg = nullptr;
    tessarina::Hooks().refreshTreeSelection = nullptr;
    tessarina::ProjectNameHooks() = tessarina::ProjectNameEntries();
}

BOOL CTreeCtrlDlg::Create(CWnd* parent)
{
    if (!CreateFromTemplate(Template(), parent, IDD)) return FALSE;
    g_pTreeDlg = this;
    tessarina::Hooks().refreshTreeSelection = [this] { m_tree.RefreshSelection(); };
    // While the pane exists, the project's name is the one its root item shows.
    tessarina::ProjectNameHooks() = {[this] { return ProjectName(); },
                                     [this](const CString& name) { SetProjectName(name); }};
    return OnInitDialog();
}

// BindControl comes first, as the rows go into the bound tree. The edit button starts disabled
// because nothing is marked yet; the tree's RefreshSelection enables it later through the pointer
// given by SetDialog.
BOOL CTreeCtrlDlg::OnInitDialog()
{
    BindControl(IDC_TREE, m_tree);
    m_tree.SetDialog(this);
    GetDlgItem(IDC_EDIT_GEAR)->EnableWindow(FALSE);
    m_projectName = ProjectName();
    m_projectItem = m_tree.InsertItem(m_projectName, 0, 0);
    m_tree.SetItemState(m_projectItem, INDEXTOSTATEIMAGEMASK(VividTree::kChecked),
                        TVIS_STATEIMAGEMASK);
    m_tree.Expand(m_projectItem, TVE_EXPAND);
    return TRUE;
}

// The pane is disabled while it refills and ends by copying the selection from the parts, since
// new rows start unmarked. Deleting the rows makes the old handles useless, so the project item,
// the Plates item and the shaft records are all made anew.
void CTreeCtrlDlg::FillTree()
{
    if (!IsWindow()) return;
    EnableWindow(FALSE);
    m_tree.DeleteAllItems();
    m_projectName = ProjectName();
    m_projectItem = m_tree.InsertItem(m_projectName, 0, 0);
    m_tree.SetItemState(m_projectItem, INDEXTOSTATEIMAGEMASK(VividTree::kChecked),
                        TVIS_STATEIMAGEMASK);
    m_platesItem = 0;
    if (!g_Mechanism.m_plates.IsEmpty()) {
        m_platesItem = m_tree.InsertItem("Plates", 5, 5);
        m_tree.SetItemState(m_platesItem, INDEXTOSTATEIMAGEMASK(VividTree::kChecked),
                            TVIS_STATEIMAGEMASK);
        m_tree.Expand(m_platesItem, TVE_EXPAND);
    }
    m_tree.Expand(m_projectItem, TVE_EXPAND);
    m_shaftRecords.RemoveAll();
    m_shaftRecords.FreeExtra();
    // Shafts go first, because the parts after them look for their shaft in m_shaftRecords. A part
    // for which AddPart finds none gets no row, as the result is ignored here.
    for (GearSolid* shaft : g_Mechanism.m_shafts) {
        if (!shaft) continue;
        // Every listed shaft is a new one to the tree.
        const bool wasNew = shaft->m_newShaft;
        // AddPart takes its shaft branch on this flag alone, so it is raised for the call and then
        // put back to what the shaft had.
        shaft->m_newShaft = true;
        AddPart(*shaft);
        shaft->m_newShaft = wasNew;
    }
    for (GearSolid* part : g_Mechanism.m_parts)
        if (part) AddPart(*part);
    for (GearSolid* plate : g_Mechanism.m_plates) {
        if (!plate || !m_platesItem) continue;
        HTREEITEM item = m_tree.InsertItem(plate->m_name, 5, 5, m_platesItem);
        m_tree.SetItemState(
            item,
            INDEXTOSTATEIMAGEMASK(plate->m_visible ? VividTree::kChecked : VividTree::kUnchecked),
            TVIS_STATEIMAGEMASK);
    }
    EnableWindow(TRUE);
    m_tree.RefreshSelection();
}

// A new shaft gets a row, a bearing row below it and a record. Another part goes under the first
// record with its shaft number or, when its number is -1, under a close shaft the user accepts,
// which also moves the part and gives it that shaft's number.
bool CTreeCtrlDlg::AddPart(GearSolid& part)
{
    // Without a window the answer is still true, because false means that no shaft was found.
    if (!IsWindow()) return true;
    if (part.m_newShaft) {
        shaft_struct record;
        record.item = m_tree.InsertItem(part.m_name, 4, 4, m_projectItem);
        m_tree.SetItemState(
            record.item,
            INDEXTOSTATEIMAGEMASK(part.m_visible ? VividTree::kChecked : VividTree::kUnchecked),
            TVIS_STATEIMAGEMASK);
        CString bearing;
        bearing.Format("Bearing OD %.3f", BearingDiameter(part));
        HTREEITEM child = m_tree.InsertItem(bearing, 6, 6, record.item);
        m_tree.SetItemState(child, INDEXTOSTATEIMAGEMASK(VividTree::kChecked), TVIS_STATEIMAGEMASK);
        record.location = part.m_position;
        record.normal = part.m_axis;
        record.name = part.m_name;
        m_shaftRecords.Add(record);
        m_tree.Expand(m_projectItem, TVE_EXPAND);
        m_tree.Invalidate();
        return true;
    }
    for (int i = 0; i < m_shaftRecords.GetSize(); ++i) {
        const shaft_struct shaft = m_shaftRecords[i];
        const int number = ShaftNumberOf(shaft.name);
        if (number == part.m_profile.m_shaftNumber) {
            InsertUnderShaft(part, shaft);
            return true;
        }
        // Close means less than half the part's shaft diameter away in x and in y, each taken
        // alone. With a diameter of 6, offsets of 2.9 and 2.9 qualify, while 3 in either doesn't.
        // A refusal moves on to the next record, so the question can come again for another shaft.
        const double dx = part.m_position.x - shaft.location.x;
        const double dy = part.m_position.y - shaft.location.y;
        const double half = part.m_shaftDiameter / 2;
        if (part.m_kind != 10 && part.m_profile.m_shaftNumber == -1 && std::abs(dx) < half &&
            std::abs(dy) < half) {
            if (platform::Prompts().Message("Close shaft found, Use that shaft?", "Very Close",
                                            MB_YESNO) != IDYES)
                continue;
            part.m_position.x = shaft.location.x;
            part.m_position.y = shaft.location.y;
            part.m_profile.m_shaftNumber = number;
            InsertUnderShaft(part, shaft);
            return true;
        }
    }
    return false;
}

void CTreeCtrlDlg::InsertUnderShaft(GearSolid& part, const shaft_struct& shaft)
{
    int image = 0;
    switch (part.m_kind) {
        case 0:
        case 5:
            image = 1;
            break;
        case 1:
            image = 2;
            break;
        case 3:
            image = 3;
            break;
        case 2: {
            // Images 11 to 15 stand for one to five lobes, so 3 lobes give 13. A fraction is cut
            // off first, and other counts fall back to image 0.
            const int lobes = static_cast<int>(part.m_lobes);
            image = lobes >= 1 && lobes <= 5 ? 10 + lobes : 0;
            break;
        }
        default:
            break;
    }
    HTREEITEM item = m_tree.InsertItem(part.m_name, image, image, shaft.item);
    m_tree.SetItemState(
        item, INDEXTOSTATEIMAGEMASK(part.m_visible ? VividTree::kChecked : VividTree::kUnchecked),
        TVIS_STATEIMAGEMASK);
    m_tree.Expand(shaft.item, TVE_EXPAND);
    m_tree.Invalidate();
}

// Sets the state of the rows instead of calling SelectItem, so several can be marked together.
// Each row with that text is changed, in closed branches too.
void CTreeCtrlDlg::SelectItemByName(const CString& text, bool select)
{
    if (!IsWindow()) return;
    for (HTREEITEM h = m_tree.GetRootItem(); h;) {
        if (m_tree.GetItemText(h) == text)
            m_tree.SetItemState(h, select ? TVIS_SELECTED : 0, TVIS_SELECTED);
        HTREEITEM next = m_tree.GetChildItem(h);
        for (HTREEITEM u = h; !next && u; u = m_tree.GetParentItem(u))
            next = m_tree.GetNextSiblingItem(u);
        h = next;
    }
    m_tree.Invalidate();
}

CString CTreeCtrlDlg::ProjectName() const
{
    const CTessarinaDoc* doc = CTessarinaDoc::Current();
    return doc ? doc->m_projectName : m_projectName;
}

void CTreeCtrlDlg::SetProjectName(const CString& name)
{
    m_projectName = name;
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_projectName = name;
    if (IsWindow() && m_projectItem) m_tree.SetItemText(m_projectItem, name);
}

void CTreeCtrlDlg::OnPaneButton()
{
    Run(tessarina::TreeFrame().paneButton);
}

void CTreeCtrlDlg::OnMeasure()
{
    Run(tessarina::TreeFrame().startMeasureLine);
}

// Needs exactly one selected part. The button is enabled for any number above zero, so two
// selected gears lead to the message, and the button then stays disabled until the next
// RefreshSelection.
void CTreeCtrlDlg::EditSelectedGear()
{
    GearSolid* part = nullptr;
    int selected = 0;
    for (GearSolid* p : g_Mechanism.m_parts)
        if (p && p->m_selectState != 0) {
            part = p;
            ++selected;
        }
    if (selected != 1) {
        GetDlgItem(IDC_EDIT_GEAR)->EnableWindow(FALSE);
        AfxMessageBox("Unable to determine single selected gear.");
        return;
    }
    const GearProfileBlock& b = part->m_profile;
    const double pitch = b.m_metric ? b.m_module : b.m_diametralPitch;
    tessarina::TreeHooks& frame = tessarina::TreeFrame();
    switch (part->m_kind) {
        case 0: {
            tessarina::Designer* d = tessarina::DesignerOf(1);
            tessarina::Designer::PartDesign v;
            v.wheelShift = b.m_profileShift;
            v.stub = b.m_depthFactor;
            v.width = b.m_thicknessFactor;
            v.gearType = b.m_cycloidal ? 1 : 0;
            // Bevel is tested before helical, so a part with both marks is passed on as bevel.
            // Either one replaces the type set above: a cycloidal bevel ends with gearType 3, not
            // 1.
            if (b.m_bevel == 1) {
                v.bevel = true;
                v.spiral = b.m_spiral;
                v.spiralHand = b.m_spiralHand;
                v.shaftAngle = b.m_shaftAngle;
                v.gearType = 3;
            } else if (part->m_helical) {
                v.helical = true;
                v.helixHand = part->m_helixHand;
                v.helixAngle = part->m_helixAngle;
                v.gearType = 2;
            }
            if (d) d->TakePartDesign(v);
            if (v.bevel || v.helical) {
                Run(frame.restoreDesignerPane);
            } else {
                Run(frame.shrinkDesignerPane);
            }
            if (d) d->RefreshControls();
            SetEdit(1, 32789, "%.2f", pitch);
            SetEdit(1, 32815, "%.2f", b.m_pressureAngle);
            SetEdit(1, 32862, "%.0f", b.m_teethCopy);
            SetEdit(1, 32836, "%.3f", part->m_shaftDiameter);
            // A change between external and internal makes the designer set its internal profiles
            // and generate once here, ahead of the common pass below.
            if (b.m_internal != g_wheelInternal) {
                g_wheelInternal = b.m_internal;
                if (d) {
                    d->TakeControlValues();
                    d->SetInternalProfiles(d->InternalOption());
                    d->Generate();
                }
            }
            if (d) d->TakeControlValues();
            Activate(1);
            if (d) d->Generate();
            break;
        }
        case 1:
        case 3:
            // Pin wheels and lantern pinions are designed on the spur page.
            Activate(1);
            break;
        case 2: {
            SetEdit(3, 32786, "%.2f", pitch);
            SetEdit(3, 32812, "%.2f", b.m_pressureAngle);
            SetEdit(3, 32859, "%.0f", b.m_teethCopy);
            SetEdit(3, 32792, "%.2f", b.m_conjugateValue384);
            SetEdit(3, 32791, "%.2f", b.m_eccentricity);
            SetEdit(3, 32836, "%.3f", part->m_shaftDiameter);
            tessarina::Designer* d = tessarina::DesignerOf(3);
            if (d) d->TakeControlValues();
            Activate(3);
            if (d) d->Generate();
            break;
        }
        case 5:
            Activate(4);
            break;
        case 6:
            Activate(5);
            break;
        default:
            break;
    }
}
