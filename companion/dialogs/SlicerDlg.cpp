/*
 * Slices a group's mesh into layers, shows them and saves them as a CLI file. The constructor
 * flattens and refines the mesh in the group itself, so the preview and the slicer both work on
 * the refined triangles. Depth per slice and total slices are tied through the model's depth, and
 * a shared guard stops one edit's update from setting off the other. OnSlice must have produced
 * layers before OnOK has anything to save; flat slices are then read back from the slice file,
 * while cylindrical ones come from the preview's unwrapped contours.
 */
#include "companion/dialogs/SlicerDlg.h"

#include <cmath>

#include <wx/window.h>

#include "companion/dialogs/DialogExchange.h"
#include "companion/dialogs/StlDisplay.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/exchange/SliceStack.h"
#include "companion/exchange/StlSlicer.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinMessages.h"
#include "platform/ui/WxDialogView.h"

using platform::Ctl;

namespace {
// Set while one of the two coupled edits writes the other.
bool g_bSliceEditGuard = false;
// A run of bisections this deep has shortened an edge a million times over.
constexpr int kMaxRefineDepth = 40;
// The trackbar's notification while its thumb moves.
constexpr UINT kThumbPosChanging = static_cast<UINT>(-1502);
}  // namespace

const platform::DialogTemplate& CSlicerDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Slicing",
        {
            {IDC_PREVIEW, Ctl::Custom, ""},
            {IDC_WIDTH, Ctl::NumberEdit, "Width", "Model"},
            {IDC_HEIGHT, Ctl::NumberEdit, "Height", "Model"},
            {IDC_DEPTH, Ctl::NumberEdit, "Depth", "Model"},
            {IDC_STEP, Ctl::NumberEdit, "Depth Per Slice", "Slices"},
            {IDC_TOTAL, Ctl::NumberEdit, "Total Slices", "Slices"},
            {IDC_CYLINDRICAL, Ctl::Check, "Cylindrical Slicing (Experimental)", "Slices"},
            {IDC_UNWRAP, Ctl::Check, " Cylinder unwrap", "Slices"},
            {IDC_SLICE, Ctl::Button, "Slice", "Slices"},
            {IDC_TRANSPARENCY, Ctl::Slider, "STL Transparency"},
            {IDOK, Ctl::Button, "Save", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CSlicerDlg::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CSlicerDlg, CDialog)
ON_BN_CLICKED(CSlicerDlg::IDC_SLICE, &CSlicerDlg::OnSlice)
ON_BN_CLICKED(CSlicerDlg::IDC_UNWRAP, &CSlicerDlg::OnCylinderUnwrap)
ON_EN_CHANGE(CSlicerDlg::IDC_STEP, &CSlicerDlg::OnChangeStep)
ON_EN_CHANGE(CSlicerDlg::IDC_TOTAL, &CSlicerDlg::OnChangeTotal)
ON_NOTIFY(5, CSlicerDlg::IDC_TRANSPARENCY, &CSlicerDlg::OnSlider)
ON_NOTIFY(kThumbPosChanging, CSlicerDlg::IDC_TRANSPARENCY, &CSlicerDlg::OnSlider)
END_MESSAGE_MAP()

CSlicerDlg::CSlicerDlg(VCadGroup* group)
    : CDialog(Template()), m_pGroup(group), m_pPreview(std::make_unique<CStlDisplay>())
{
    VCadGroup& g = *group;
    g.solidChanged = true;
    // Replaces the indexed mesh by a plain list with three points per triangle, the form
    // RefineMesh reads. Indices 0 1 2 0 2 3 over four vertices become six points. An index out of
    // range becomes a default point, which keeps the following triples aligned.
    if (!g.solidIndices.empty()) {
        std::vector<GLPoint> flat;
        flat.reserve(g.solidIndices.size());
        const int n = static_cast<int>(g.solidVertices.size());
        for (int i : g.solidIndices)
            flat.push_back(i >= 0 && i < n ? g.solidVertices[i] : GLPoint());
        g.solidVertices = std::move(flat);
        g.solidIndices.clear();
    }
    // The flag stays on the group, so opening the dialog again does not divide the triangles a
    // second time.
    if (!g.refined) {
        g.refined = true;
        RefineMesh();
        g.solidVertices = std::move(m_Refined);
        m_Refined.clear();
    }
    // The preview keeps this pointer and the dialog uses the group throughout, so the group has to
    // outlive both.
    m_pPreview->m_pMeshGroup = group;
    m_pPreview->m_bShowSlices = 1;
}

CSlicerDlg::~CSlicerDlg() = default;

BOOL CSlicerDlg::DestroyWindow()
{
    m_pPreview->DestroyCanvas();
    // The toolkit deletes a closed dialog's window later, and a paint's queued
    // call of the owner-drawn slider would then reach a dialog already gone:
    // the children go now, with what they have queued.
    if (wxWindow* w = platform::WxWindowOf(this)) w->DestroyChildren();
    return CDialog::DestroyWindow();
}

// The longest edge allowed, measured in x and z: a twentieth of the smaller of width and depth. A
// model 40 wide and 10 deep gives min(2, 0.5) = 0.5. Height plays no part.
double CSlicerDlg::RefinementLimit(const VCadGroup& group)
{
    GLBounds box;
    // Starts z inside out, so that the first points grown into the box set both of its ends.
    box.min.z = 9999.0;
    box.max.z = -9999.0;
    for (const GLPoint& p : group.solidVertices) zarn::Grow(box, p);
    return std::min(box.Width() / 20.0, box.Depth() / 20.0);
}

void CSlicerDlg::RefineMesh()
{
    const std::vector<GLPoint>& pts = m_pGroup->solidVertices;
    m_dRefineLimit = RefinementLimit(*m_pGroup);
    // A model flat in x or z has no length to refine to: the bisection would
    // never end, so the triangles stay as they are.
    if (!(m_dRefineLimit > 0.0) || !std::isfinite(m_dRefineLimit)) {
        m_Refined = pts;
        return;
    }
    m_Refined.clear();
    m_Refined.reserve(pts.size());
    // Reads whole triples only; one or two points left over at the end form no triangle and are
    // dropped.
    for (size_t i = 0; i + 2 < pts.size(); i += 3) RefineTriangle(pts[i], pts[i + 1], pts[i + 2]);
}

// Halves the longest edge until no edge seen in the xz plane exceeds the limit, then appends the
// triangle to m_Refined. With corners (0,0), (4,0), (0,3) and a limit of 4, the edge of 5 is split
// at (2, 1.5); the halves have longest edges of 4 and 3, so six points come out. Height is
// ignored, so a steep wall may keep long edges in y.
void CSlicerDlg::RefineTriangle(const GLPoint& a, const GLPoint& b, const GLPoint& c, int depth)
{
    const auto xz = [](const GLPoint& p, const GLPoint& q) {
        return std::hypot(q.x - p.x, q.z - p.z);
    };
    const double ab = xz(a, b), bc = xz(b, c), ca = xz(c, a);
    const double longest = std::max({ab, bc, ca});
    // An edge exactly at the limit is kept. Endless or undefined lengths also stop the division,
    // as does the depth bound.
    if (!(longest > m_dRefineLimit) || !std::isfinite(longest) || depth >= kMaxRefineDepth) {
        m_Refined.push_back(a);
        m_Refined.push_back(b);
        m_Refined.push_back(c);
        return;
    }
    const auto mid = [](const GLPoint& p, const GLPoint& q) {
        return GLPoint(p.x + (q.x - p.x) / 2, p.y + (q.y - p.y) / 2, p.z + (q.z - p.z) / 2,
                       p.w + (q.w - p.w) / 2);
    };
    // The exact comparison works because longest is a copy of one of the three lengths; on a tie
    // ab goes first, then bc. In each case both halves keep the corner order of the original, so
    // their facing does not flip.
    if (ab == longest) {
        const GLPoint m = mid(a, b);
        RefineTriangle(a, m, c, depth + 1);
        RefineTriangle(m, b, c, depth + 1);
    } else if (bc == longest) {
        const GLPoint m = mid(b, c);
        RefineTriangle(a, b, m, depth + 1);
        RefineTriangle(m, c, a, depth + 1);
    } else {
        const GLPoint m = mid(c, a);
        RefineTriangle(a, b, m, depth + 1);
        RefineTriangle(m, b, c, depth + 1);
    }
}

void CSlicerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    const char* unit = zarn::UnitFormat();
    DDX_FormattedDouble(pDX, IDC_WIDTH, m_dWidth, unit);
    DDX_FormattedDouble(pDX, IDC_HEIGHT, m_dHeight, unit);
    DDX_FormattedDouble(pDX, IDC_DEPTH, m_dDepth, unit);
    DDX_FormattedDouble(pDX, IDC_STEP, m_dStep, g_bPlumoMetric ? "%.2f" : "%.4f");
    DDX_FormattedDouble(pDX, IDC_TOTAL, m_dTotal, "%.0f");
    DDX_Check(pDX, IDC_CYLINDRICAL, m_bCylindrical);
    DDX_Check(pDX, IDC_UNWRAP, m_bUnwrap);
    DDX_Control(pDX, IDC_STEP, m_editStep);
    DDX_Control(pDX, IDC_TOTAL, m_editTotal);
    DDX_Control(pDX, IDC_TRANSPARENCY, m_Transparency);
}

BOOL CSlicerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Transparency.SetRange(0.0, 99.0, 1, ViewTransparency() * 100.0, FALSE);
    m_Transparency.SetCaption("Transparency %");
    m_pPreview->Create(*this, IDC_PREVIEW);
    m_pPreview->m_Ball.SetRotation(unitquaternion());
    m_pPreview->Invalidate();
    // The bounds are renewed before the sizes are read from solidBox; the depth found here drives
    // both slice edits.
    m_pGroup->UpdateBounds();
    m_dWidth = m_pGroup->solidBox.Width();
    m_dHeight = m_pGroup->solidBox.Height();
    m_dDepth = m_pGroup->solidBox.Depth();
    m_editStep.m_bAllowNegative = FALSE;
    m_editStep.m_nDecimalPlaces = 4;
    m_editTotal.m_bAllowNegative = FALSE;
    m_editTotal.m_nDecimalPlaces = 0;
    const CString pass =
        platform::SettingsStore::Current().GetString("Settings", "SlicePass", "0.25");
    m_dStep = zarn::ReadNumber(pass);
    // A depth of 5 at 0.25 gives 20 slices; a stored step of zero gives 0 instead of a division by
    // zero.
    m_dTotal = m_dStep != 0.0 ? m_dDepth / m_dStep : 0.0;
    m_bCylindrical = 0;
    // Filling the edits sends change notices. For depth 1 and step 0.3 the total of 3.33 is shown
    // as 3, and without the guard OnChangeTotal would read that 3 and turn the step into 0.3333.
    g_bSliceEditGuard = true;
    UpdateData(FALSE);
    g_bSliceEditGuard = false;
    return TRUE;
}

void CSlicerDlg::OnChangeStep()
{
    if (g_bSliceEditGuard) return;
    CString text;
    GetDlgItemText(IDC_STEP, text);
    const double x = zarn::ReadNumber(text);
    // Zero is common while a number such as 0.25 is being typed; the old values stand until it can
    // be divided by.
    if (x == 0.0) return;
    m_dStep = x;
    // The member keeps the fraction while the edit shows a whole number: depth 5 at step 0.3 is
    // 16.67 and shows as 17.
    m_dTotal = m_dDepth / x;
    g_bSliceEditGuard = true;
    SetDlgItemText(IDC_TOTAL, zarn::FormatNumber("%.0f", m_dTotal));
    g_bSliceEditGuard = false;
}

void CSlicerDlg::OnChangeTotal()
{
    if (g_bSliceEditGuard) return;
    CString text;
    GetDlgItemText(IDC_TOTAL, text);
    const double x = zarn::ReadNumber(text);
    if (x == 0.0) return;
    m_dTotal = x;
    // The reverse of OnChangeStep: depth 5 in 10 slices gives a step of 0.5.
    m_dStep = m_dDepth / x;
    g_bSliceEditGuard = true;
    SetDlgItemText(IDC_STEP, zarn::FormatNumber(g_bPlumoMetric ? "%.2f" : "%.4f", m_dStep));
    g_bSliceEditGuard = false;
}

void CSlicerDlg::OnSlice()
{
    g_bSliceEditGuard = true;
    UpdateData(TRUE);
    g_bSliceEditGuard = false;
    m_pEngine = std::make_unique<CStlSlicer>(m_pGroup);
    m_Rings.clear();
    m_pEngine->Slice(m_dStep, m_bCylindrical ? 1 : 0);
    if (m_bCylindrical) {
        // The rings are taken before the engine that supplies them is destroyed.
        m_Rings = m_pEngine->RingContours();
        m_pEngine.reset();
        CStlDisplay& p = *m_pPreview;
        p.m_bCylinderMode = 1;
        p.m_RingContours = m_Rings;
        p.m_bListsDirty = true;
        SetFrameProgress(0, 0);
        // Needs the rings handed over above. The layer count is read after it and replaces the
        // total worked out from the step, so the edit shows what was really made.
        p.UnwrapCylinderSlices();
        m_dTotal = p.m_nLayerCount;
        g_bSliceEditGuard = true;
        UpdateData(FALSE);
        g_bSliceEditGuard = false;
    } else {
        m_pEngine.reset();
        m_pPreview->LoadSlices();
    }
    m_pPreview->Invalidate();
}

// Only switches what the preview shows; nothing is sliced again. The exchange reads all the
// fields, so the guard is held here as well.
void CSlicerDlg::OnCylinderUnwrap()
{
    g_bSliceEditGuard = true;
    UpdateData(TRUE);
    g_bSliceEditGuard = false;
    m_pPreview->m_bShowUnwrapped = m_bUnwrap;
    m_pPreview->Invalidate();
}

void CSlicerDlg::OnSlider(NMHDR*, LRESULT* result)
{
    const double fraction = m_Transparency.GetPos() / 100.0;
    // The view's transparency and the palette's slider follow together.
    SetViewTransparency(fraction);
    m_pGroup->solidChanged = true;
    m_pPreview->Invalidate();
    if (result) *result = 0;
}

void CSlicerDlg::OnMouseWheel(short delta)
{
    m_pPreview->OnMouseWheel(delta);
}

void CSlicerDlg::OnOK()
{
    SetViewTransparency(0.0);
    CStlDisplay& p = *m_pPreview;
    // Nothing has been sliced, so the dialog closes without asking for a file name.
    if (p.m_nLayerCount < 1) {
        EndDialog(IDOK);
        return;
    }
    std::string stackBytes;
    // Read before a name is asked for; if it fails, the dialog stays open.
    if (!platform::ReadWholeFile(CStlSlicer::SliceFilePath(), stackBytes)) return;
    auto& settings = platform::SettingsStore::Current();
    const CString folder = settings.GetString("Settings", "CLIPath",
                                              platform::JoinPath(g_PlumoWorkFolder, "DXFs") + "/");
    CFileDialog dlg(FALSE, "cli", "*.cli", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "CLI Files(*.CLI)|*.cli|");
    // The file dialog keeps only a pointer to this text, so folder has to live until DoModal
    // returns.
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    settings.WriteString("Settings", "CLIPath", CPlumoDoc::FolderToRemember(path));

    std::vector<CliContour> contours;
    // The entries in contours point at point lists held elsewhere. The stack is therefore declared
    // outside the branch, so that its records still exist when CliText reads them.
    SliceStack stack;
    if (m_bCylindrical) {
        // The layer height is the z of the contour's first point, or 0 for an empty contour.
        for (const auto& c : p.m_UnwrappedContours)
            contours.push_back({c.empty() ? 0.0 : c[0].z, &c});
    } else {
        stack = ReadSliceStack(stackBytes);
        // Stops at the shorter of the two lists: 12 records against 10 index entries give 10
        // contours.
        const size_t n = std::min(stack.records.size(), p.m_SliceIndex.size());
        for (size_t i = 0; i < n; ++i)
            contours.push_back({stack.records[i].z, &stack.records[i].points});
    }
    const std::string text =
        CliText(contours, p.m_nLayerCount, g_bPlumoMetric, m_bCylindrical != 0);
    // A failed write is reported, and the dialog closes all the same.
    if (!WriteCliFile(path, text)) ShowViewMessage(kCliNotWritten);
    EndDialog(IDOK);
}
