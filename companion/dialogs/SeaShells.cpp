/*
 * Turns dialog settings and selected contours into a shell. ReadControls copies the controls into
 * the sweep's parameters and TakeSection hands it the contours; both come before a first sweep,
 * which yields rings for the view or a mesh for a group. The rings kept in m_Sweep link the dialog
 * to the view: DrawPreview draws whatever they hold, so a finished Create and a Cancel both empty
 * them.
 */
#include "companion/dialogs/SeaShells.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {
constexpr const char* kSpiral = "Spiral";
constexpr const char* kRings = "Growth";
}  // namespace

const platform::DialogTemplate& CSeaShells::Template()
{
    // Built on the first call, so the registration below can use it during static initialisation.
    static const platform::DialogTemplate t{
        IDD,
        "She Sells Sea Shells by ...",
        {
            {IDC_TURNS, Ctl::Slider, "Helical Turn ratio", kSpiral},
            {IDC_HORN_SHELL, Ctl::Slider, "Horn --------Shell%", kSpiral},
            {IDC_MORPHS, Ctl::Slider, "Morphs/180", kSpiral},
            {IDC_SHAPE_ROLL, Ctl::Check, "Shape Roll", kSpiral},
            {IDC_ROLL_RATE, Ctl::Slider, "Roll Rate.", kSpiral},
            {IDC_GROWTH_RINGS, Ctl::Check, "Show Growth rings", kRings},
            {IDC_PROBABILITY, Ctl::Slider, "Probability.", kRings},
            {IDC_DENSITY, Ctl::Slider, "Max Density.", kRings},
            {IDC_PREVIEW, Ctl::Button, "Preview"},
            {IDOK, Ctl::Button, "Create", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CSeaShells::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CSeaShells, CDialogEx)
ON_BN_CLICKED(CSeaShells::IDC_PREVIEW, &CSeaShells::OnPreview)
ON_NOTIFY(5, CSeaShells::IDC_TURNS, &CSeaShells::OnSlider)
ON_NOTIFY(5, CSeaShells::IDC_HORN_SHELL, &CSeaShells::OnSlider)
ON_NOTIFY(5, CSeaShells::IDC_PROBABILITY, &CSeaShells::OnSlider)
ON_NOTIFY(5, CSeaShells::IDC_DENSITY, &CSeaShells::OnSlider)
ON_NOTIFY(5, CSeaShells::IDC_ROLL_RATE, &CSeaShells::OnSlider)
ON_NOTIFY(5, CSeaShells::IDC_MORPHS, &CSeaShells::OnSlider)
END_MESSAGE_MAP()

CSeaShells::CSeaShells() : CDialogEx(Template()) {}

void CSeaShells::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TURNS, m_Turns);
    DDX_Control(pDX, IDC_HORN_SHELL, m_HornShell);
    DDX_Control(pDX, IDC_PROBABILITY, m_Probability);
    DDX_Control(pDX, IDC_DENSITY, m_Density);
    DDX_Control(pDX, IDC_ROLL_RATE, m_RollRate);
    DDX_Control(pDX, IDC_MORPHS, m_Morphs);
    DDX_Check(pDX, IDC_GROWTH_RINGS, m_bGrowthRings);
    DDX_Check(pDX, IDC_SHAPE_ROLL, m_bShapeRoll);
}

BOOL CSeaShells::OnInitDialog()
{
    // The base call runs the data exchange that ties the slider members to their controls, so it
    // comes before SetRange.
    CDialogEx::OnInitDialog();
    const SeaShellParams& p = m_Sweep.params;
    struct Slider {
        SliderGdi::CSliderGdiCtrlT<double>& s;
        const char* caption;
        double lo, hi;
        int decimals;
        double value;
    };
    // The sliders show the values the shell is built from.
    for (const Slider& s : {Slider{m_Turns, "Helical Turn ratio", 0.5, 25, 1, p.turns},
                            Slider{m_HornShell, "Horn --------Shell%", -50, 80, 0, p.hornShell},
                            Slider{m_Probability, "Probability.", 0, 45, 0, p.probability},
                            Slider{m_Density, "Max Density.", 0, 10, 0, p.maxDensity},
                            Slider{m_RollRate, "Roll Rate.", 0, 3, 2, p.rollRate},
                            Slider{m_Morphs, "Morphs/180", 0.1, 10, 1, p.morphs}}) {
        s.s.SetRange(s.lo, s.hi, s.decimals, s.value, FALSE);
        s.s.SetCaption(s.caption, FALSE);
    }
    UpdateData(FALSE);
    return TRUE;
}

// Pulls the sliders and check boxes into m_Sweep.params. The exchange comes first because it
// refreshes the two check box members; the sliders are asked for their positions directly.
void CSeaShells::ReadControls()
{
    UpdateData(TRUE);
    SeaShellParams& p = m_Sweep.params;
    p.turns = m_Turns.GetPos();
    p.hornShell = m_HornShell.GetPos();
    p.probability = m_Probability.GetPos();
    p.maxDensity = m_Density.GetPos();
    p.rollRate = m_RollRate.GetPos();
    p.morphs = m_Morphs.GetPos();
    p.growthRings = m_bGrowthRings != 0;
    p.shapeRoll = m_bShapeRoll != 0;
}

// Shared by the six sliders. It only stores the values: the rings on view stay those of the last
// preview until the next sweep. The check boxes have no handler and are picked up by the next
// ReadControls.
void CSeaShells::OnSlider(NMHDR*, LRESULT*)
{
    ReadControls();
}

bool CSeaShells::TakeSection()
{
    CDrawing* d = DocumentDrawing();
    const std::vector<VCadContour*> selected =
        d ? d->GetSelectedContours(1) : std::vector<VCadContour*>();
    if (selected.empty()) {
        AfxMessageBox(kNoContour, MB_OK);
        return false;
    }
    // Only the first two selected contours count; further ones are ignored.
    VCadContour* a = selected[0];
    VCadContour* b = selected.size() > 1 ? selected[1] : nullptr;
    if (b) {
        a->Rebuild(false);
        b->Rebuild(false);
        const GLPoint ca = a->box.Center(), cb = b->box.Center();
        // The contour whose centre lies nearer the origin becomes the section, whatever the order
        // of selection. With centres (3, 4) and (1, 0) the distances are 5 and 1, so the second
        // one selected is swapped into first place.
        if (std::hypot(cb.x, cb.y) < std::hypot(ca.x, ca.y)) std::swap(a, b);
    }
    a->Rebuild(false);
    // The test is exact: x = 0 is refused at any y, while 0.001 passes. m_pSection and the sweep
    // are set only after it, so a refusal leaves the earlier section in place.
    if (a->box.Center().x == 0.0) {
        AfxMessageBox(CSeaShellSweep::kOnAxis, MB_OK);
        return false;
    }
    m_pSection = a;
    m_Sweep.SetSection(a, b);
    return true;
}

void CSeaShells::OnPreview()
{
    ReadControls();
    if (!TakeSection()) return;
    // A shell made earlier from this section goes before the new one shows.
    if (!m_pSection->groups.empty() && m_pSection->groups.back()->hasOutline)
        m_pSection->groups.back()->ClearOutline();
    m_Sweep.Sweep(true);
    InvalidateView();
}

void CSeaShells::DrawPreview()
{
    glColor3d(0.05, 0.0, 0.05);
    for (const std::vector<GLPoint>& ring : m_Sweep.rings) {
        glBegin(GL_LINE_LOOP);
        for (const GLPoint& p : ring) glVertex3d(p.x, p.y, p.z);
        glEnd();
    }
}

void CSeaShells::OnOK()
{
    CDrawing* d = DocumentDrawing();
    if (!d) return;
    ReadControls();
    // Create without a preview, or after the previewed section left the
    // drawing, takes the section as "Preview" would.
    const auto& all = d->m_Contours;
    // The pointer is compared, not followed, so a section no longer in the drawing's list is not
    // read here. A previewed section that is still listed is used even if the selection has
    // changed since.
    const bool known = m_pSection && std::find(all.begin(), all.end(), m_pSection) != all.end();
    if (!known && !TakeSection()) return;
    if (!m_Sweep.Sweep(false)) return;
    std::vector<GLPoint> mesh = m_Sweep.BuildShellMesh();
    // Emptied before the check for an empty mesh, so the preview rings are gone even when no shell
    // results.
    m_Sweep.rings.clear();
    if (mesh.empty()) return;
    // Saved after the last early return and before the group is made or changed, so an attempt
    // without a mesh adds no undo state.
    if (g_pPlumoDoc) g_pPlumoDoc->SaveUndoState();
    VCadGroup* group = nullptr;
    if (!m_pSection->groups.empty()) {
        group = m_pSection->groups.back();
    } else {
        // A new group is linked in three places: the section's groups, the group's own contours
        // and the drawing's list.
        group = new VCadGroup;
        m_pSection->groups.push_back(group);
        group->contours.push_back(m_pSection);
        d->m_Groups.push_back(group);
    }
    group->solidVertices.swap(mesh);
    // Old indices would point into the vertex list that was just swapped out.
    group->solidIndices.clear();
    group->solid.solidMode = 2;
    // OnPreview tests this flag before it clears an earlier shell.
    group->hasOutline = true;
    group->solidChanged = true;
    group->UpdateBounds();
    InvalidateView();
    EndDialog(IDOK);
}

void CSeaShells::OnCancel()
{
    m_Sweep.rings.clear();
    InvalidateView();
    EndDialog(IDCANCEL);
}
