/*
 * Resizes and turns a group's mesh in place, with a live preview. The constructor centres the mesh
 * and keeps a copy in m_BasePoints; ApplyScale rebuilds the group's points from that copy, so
 * factors replace one another and do not build up. Typed extents, the scale field and the unit
 * buttons lead to ApplyScale, while the turn stays in the preview's ball until OnOK applies it to
 * the points. g_bScaleEditGuard keeps the dialog's own writes from being taken as typing.
 */
#include "companion/dialogs/ScaleStl.h"

#include "companion/dialogs/DialogExchange.h"
#include "companion/dialogs/StlDisplay.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/kernel/VectorMath.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinMessages.h"

using platform::Ctl;

namespace {
enum { kMaterialLabel = 4441 };
// Set while the dialog writes its own edits: their change handlers wait.
bool g_bScaleEditGuard = false;
constexpr int kMaterials = 27;
}  // namespace

const platform::DialogTemplate& CScaleStl::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Scale STL",
        {
            {IDC_PREVIEW, Ctl::Custom, ""},
            {IDC_BASE_WIDTH, Ctl::NumberEdit, "Width (x)", "Original STL Extents", 0,
             ES_READONLY | WS_DISABLED},
            {IDC_BASE_DEPTH, Ctl::NumberEdit, "Depth (z)", "Original STL Extents", 0,
             ES_READONLY | WS_DISABLED},
            {IDC_BASE_HEIGHT, Ctl::NumberEdit, "Height (y)", "Original STL Extents", 0,
             ES_READONLY | WS_DISABLED},
            {IDC_WIDTH, Ctl::NumberEdit, "Width (x)", "New Extents"},
            {IDC_DEPTH, Ctl::NumberEdit, "Depth (z)", "New Extents"},
            {IDC_HEIGHT, Ctl::NumberEdit, "Height (y)", "New Extents"},
            {IDC_ASPECT, Ctl::Check, "Aspect Lock", "New Extents"},
            {IDC_SCALE, Ctl::NumberEdit, "Scale %", "New Extents"},
            {IDC_APPLY, Ctl::Button, "APPLY", "New Extents"},
            {IDC_TO_INCH, Ctl::Button, "mm->inch"},
            {IDC_TO_MM, Ctl::Button, "Inch->mm"},
            {IDC_FRONT, Ctl::Button, "Front", "Quick Set"},
            {IDC_BACK, Ctl::Button, "Back", "Quick Set"},
            {IDC_LEFT, Ctl::Button, "Left", "Quick Set"},
            {IDC_RIGHT, Ctl::Button, "Right", "Quick Set"},
            {IDC_BOTTOM, Ctl::Button, "Bottom", "Quick Set"},
            {IDC_TOP, Ctl::Button, "Top", "Quick Set"},
            {kMaterialLabel, Ctl::Static, "Material "},
            {IDC_MATERIAL, Ctl::Spin, "", "", kMaterialLabel},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CScaleStl::Template());
}  // namespace

// The quick-set range and the table in SetOrientation both need the ids IDC_FRONT to IDC_TOP to
// stay consecutive and in this order.
BEGIN_MESSAGE_MAP(CScaleStl, CDialog)
ON_EN_CHANGE(CScaleStl::IDC_WIDTH, &CScaleStl::OnWidthChange)
ON_EN_CHANGE(CScaleStl::IDC_HEIGHT, &CScaleStl::OnHeightChange)
ON_EN_CHANGE(CScaleStl::IDC_DEPTH, &CScaleStl::OnDepthChange)
ON_EN_CHANGE(CScaleStl::IDC_SCALE, &CScaleStl::OnScaleChange)
ON_BN_CLICKED(CScaleStl::IDC_ASPECT, &CScaleStl::OnAspectLock)
ON_BN_CLICKED(CScaleStl::IDC_TO_INCH, &CScaleStl::OnToInch)
ON_BN_CLICKED(CScaleStl::IDC_TO_MM, &CScaleStl::OnToMm)
ON_CONTROL_RANGE(BN_CLICKED, CScaleStl::IDC_FRONT, CScaleStl::IDC_TOP, &CScaleStl::OnQuickSet)
ON_NOTIFY(UDN_DELTAPOS, CScaleStl::IDC_MATERIAL, &CScaleStl::OnMaterial)
END_MESSAGE_MAP()

CScaleStl::CScaleStl(VCadGroup* group)
    : CDialog(Template()), m_pGroup(group), m_pPreview(std::make_unique<CStlDisplay>())
{
    m_pPreview->m_pMeshGroup = group;
    VCadGroup& g = *group;
    // An indexed mesh is expanded to one point per index, so 4 points with 6 indices become 6
    // points. An index out of range yields a default GLPoint instead of a read past the array.
    if (!g.solidIndices.empty()) {
        std::vector<GLPoint> flat;
        flat.reserve(g.solidIndices.size());
        const int n = static_cast<int>(g.solidVertices.size());
        for (int i : g.solidIndices)
            flat.push_back(i >= 0 && i < n ? g.solidVertices[i] : GLPoint());
        g.solidVertices = std::move(flat);
        g.solidIndices.clear();
    }
    g.solidChanged = true;
    g.UpdateBounds();
    // With the box centred on the origin, scaling grows the mesh evenly to both sides and a turn
    // spins it about its middle. The second UpdateBounds makes m_BaseBounds describe the moved
    // points.
    const GLPoint c = g.solidBox.Center();
    if (c != GLPoint(0.0, 0.0, 0.0, 0.0))
        for (GLPoint& p : g.solidVertices) p -= c;
    g.UpdateBounds();
    m_BaseBounds = g.solidBox;
    m_BasePoints = g.solidVertices;
}

// Defined here because the header only forward declares CStlDisplay, and unique_ptr needs the
// complete type to delete it.
CScaleStl::~CScaleStl() = default;

// The preview's canvas is taken down before the dialog window that hosts it.
BOOL CScaleStl::DestroyWindow()
{
    m_pPreview->DestroyCanvas();
    return CDialog::DestroyWindow();
}

void CScaleStl::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    const char* unit = zarn::UnitFormat();
    DDX_FormattedDouble(pDX, IDC_BASE_WIDTH, m_dBaseWidth, unit);
    DDX_FormattedDouble(pDX, IDC_BASE_DEPTH, m_dBaseDepth, unit);
    DDX_FormattedDouble(pDX, IDC_BASE_HEIGHT, m_dBaseHeight, unit);
    DDX_FormattedDouble(pDX, IDC_WIDTH, m_dNewWidth, unit);
    DDX_FormattedDouble(pDX, IDC_DEPTH, m_dNewDepth, unit);
    DDX_FormattedDouble(pDX, IDC_HEIGHT, m_dNewHeight, unit);
    DDX_FormattedDouble(pDX, IDC_SCALE, m_dScale, "%.2f");
    DDX_Check(pDX, IDC_ASPECT, m_bAspectLock);
    DDX_Control(pDX, IDC_BASE_WIDTH, m_editBaseWidth);
    DDX_Control(pDX, IDC_BASE_DEPTH, m_editBaseDepth);
    DDX_Control(pDX, IDC_BASE_HEIGHT, m_editBaseHeight);
    DDX_Control(pDX, IDC_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_DEPTH, m_editDepth);
    DDX_Control(pDX, IDC_HEIGHT, m_editHeight);
    DDX_Control(pDX, IDC_SCALE, m_editScale);
}

BOOL CScaleStl::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pPreview->Create(*this, IDC_PREVIEW);
    SetOrientation(IDC_FRONT);
    const USHORT places = g_bPlumoMetric ? 2 : 4;
    m_editBaseWidth.m_nDecimalPlaces = 6;
    m_editBaseDepth.m_nDecimalPlaces = m_editBaseHeight.m_nDecimalPlaces = places;
    m_editWidth.m_nDecimalPlaces = 2;
    m_editHeight.m_nDecimalPlaces = 8;
    m_editDepth.m_nDecimalPlaces = 4;
    m_editScale.m_nDecimalPlaces = 2;
    m_dBaseWidth = m_BaseBounds.Width();
    m_dBaseHeight = m_BaseBounds.Height();
    m_dBaseDepth = m_BaseBounds.Depth();
    m_dNewWidth = m_dBaseWidth;
    m_dNewHeight = m_dBaseHeight;
    m_dNewDepth = m_dBaseDepth;
    m_bAspectLock = 1;
    m_dScale = 1.0;
    // An axis the mesh has no extent along cannot be scaled.
    if (m_dBaseWidth == 0.0) GetDlgItem(IDC_WIDTH)->EnableWindow(FALSE);
    if (m_dBaseHeight == 0.0) GetDlgItem(IDC_HEIGHT)->EnableWindow(FALSE);
    if (m_dBaseDepth == 0.0) GetDlgItem(IDC_DEPTH)->EnableWindow(FALSE);
    g_bScaleEditGuard = true;
    UpdateData(FALSE);
    g_bScaleEditGuard = false;
    return TRUE;
}

// The factors apply along the mesh's own axes, before any turn. The new extents are measured from
// the resulting points.
void CScaleStl::ApplyScale(double fx, double fy, double fz)
{
    // A flat axis keeps factor 1 and its extent 0.
    const auto factor = [](double f, double now, double base) {
        // Testing the base first avoids a division by zero. A factor of 0 keeps the current size:
        // base 50 and current extent 100 give 2.
        if (base == 0.0) return 1.0;
        return f == 0.0 ? now / base : f;
    };
    fx = factor(fx, m_dNewWidth, m_dBaseWidth);
    fy = factor(fy, m_dNewHeight, m_dBaseHeight);
    fz = factor(fz, m_dNewDepth, m_dBaseDepth);
    VCadGroup& g = *m_pGroup;
    g.solidVertices.resize(m_BasePoints.size());
    for (size_t i = 0; i < m_BasePoints.size(); ++i) {
        const GLPoint& b = m_BasePoints[i];
        g.solidVertices[i] = GLPoint(b.x * fx, b.y * fy, b.z * fz, 0.0);
    }
    g.UpdateBounds();
    g.solidChanged = true;
    m_dNewWidth = g.solidBox.Width();
    m_dNewHeight = g.solidBox.Height();
    m_dNewDepth = g.solidBox.Depth();
    m_pPreview->Invalidate();
}

// The field being typed in is skipped so that its text is not rewritten under the user.
void CScaleStl::RefreshExtentEdits(int changed)
{
    g_bScaleEditGuard = true;
    const char* f = zarn::UnitFormat();
    if (changed != 0) SetDlgItemText(IDC_SCALE, zarn::FormatNumber(f, m_dScale));
    if (changed != 1) SetDlgItemText(IDC_WIDTH, zarn::FormatNumber(f, m_dNewWidth));
    if (changed != 2) SetDlgItemText(IDC_HEIGHT, zarn::FormatNumber(f, m_dNewHeight));
    if (changed != 3) SetDlgItemText(IDC_DEPTH, zarn::FormatNumber(f, m_dNewDepth));
    g_bScaleEditGuard = false;
}

void CScaleStl::Typed(int id, int changed, double base, int axis)
{
    if (g_bScaleEditGuard) return;
    CString text;
    GetDlgItemText(id, text);
    const double v = zarn::ReadNumber(text);
    // A zero leaves the mesh as it is, for instance while 0.5 is typed only as far as its first
    // digit. A zero base would make the division below fail.
    if (v == 0.0 || base == 0.0) return;
    // Typing 50 over a base of 20 gives 2.5. With the lock it goes to all three axes; without it
    // the other two pass 0 and keep their current size.
    const double f = v / base;
    if (m_bAspectLock)
        ApplyScale(f, f, f);
    else
        ApplyScale(axis == 0 ? f : 0.0, axis == 1 ? f : 0.0, axis == 2 ? f : 0.0);
    RefreshExtentEdits(changed);
}

void CScaleStl::OnWidthChange()
{
    Typed(IDC_WIDTH, 1, m_dBaseWidth, 0);
}

void CScaleStl::OnHeightChange()
{
    Typed(IDC_HEIGHT, 2, m_dBaseHeight, 1);
}

void CScaleStl::OnDepthChange()
{
    Typed(IDC_DEPTH, 3, m_dBaseDepth, 2);
}

// The number is a plain factor: 2 doubles the base size and 1 restores it. Without the lock it is
// not applied, and the mesh stays as it is.
void CScaleStl::OnScaleChange()
{
    if (g_bScaleEditGuard) return;
    if (m_bAspectLock) {
        CString text;
        GetDlgItemText(IDC_SCALE, text);
        const double v = zarn::ReadNumber(text);
        if (v == 0.0) return;
        m_dScale = v;
        ApplyScale(v, v, v);
    } else {
        m_dScale = 1.0;
    }
    RefreshExtentEdits(0);
}

// Reading the check box also reads the text of the edits into their members; the mesh does not
// change here.
void CScaleStl::OnAspectLock()
{
    g_bScaleEditGuard = true;
    UpdateData(TRUE);
    g_bScaleEditGuard = false;
}

// A base extent of 100 becomes 3.937. The factor works on the base size, so a second press gives
// the same result.
void CScaleStl::OnToInch()
{
    ApplyScale(0.03937, 0.03937, 0.03937);
    g_bScaleEditGuard = true;
    UpdateData(FALSE);
    g_bScaleEditGuard = false;
}

// This too starts from the base size, so it replaces an earlier mm->inch and does not undo it: a
// base of 2 becomes 50.8 either way.
void CScaleStl::OnToMm()
{
    ApplyScale(25.4, 25.4, 25.4);
    g_bScaleEditGuard = true;
    UpdateData(FALSE);
    g_bScaleEditGuard = false;
}

// Replaces the ball's whole rotation, so a turn made by dragging is lost.
void CScaleStl::SetOrientation(int button)
{
    static const struct {
        float a, b;  // degrees about x and about y
    } turns[] = {{0, 0}, {0, 180}, {0, 90}, {0, -90}, {-90, 0}, {90, 0}};
    // The distance from IDC_FRONT picks the row: IDC_LEFT gives 1630 - 1628 = 2, a quarter turn
    // about y. Other ids are ignored.
    const int k = button - IDC_FRONT;
    if (k < 0 || k > 5) return;
    const unitquaternion qx(DegToRadF(turns[k].a), vector3(1.0f, 0.0f, 0.0f));
    const unitquaternion qy(DegToRadF(turns[k].b), vector3(0.0f, 1.0f, 0.0f));
    const unitquaternion qz(0.0f, vector3(0.0f, 0.0f, 1.0f));
    m_pPreview->m_Ball.SetRotation(unitquaternion(qy * qx * qz));
    m_pPreview->Invalidate();
}

void CScaleStl::OnQuickSet(UINT id)
{
    SetOrientation(static_cast<int>(id));
}

// Only the rotation part of the matrix is used. Entries 0 to 2 are where the x axis goes, 4 to 6
// the y axis and 8 to 10 the z axis.
GLPoint CScaleStl::Turned(const GLPoint& p) const
{
    // The matrix as the preview multiplies it onto the view (column-major).
    const matrix4 m = m_pPreview->m_Ball.GetRotation().GetRotMatrix();
    return GLPoint(m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z,
                   m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z,
                   m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z, 0.0);
}

void CScaleStl::OnMaterial(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
    int& material = m_pGroup->solid.material;
    material += nm->iDelta < 0 ? 1 : -1;
    // Wraps into 0 to 26. The C++ remainder keeps the sign, so stepping down from 0 gives -1, and
    // adding 27 makes it 26; stepping up from 26 gives 0.
    material = ((material % kMaterials) + kMaterials) % kMaterials;
    if (!m_pGroup->contours.empty() && m_pGroup->contours[0]) m_pGroup->contours[0]->selection = 0;
    m_pGroup->solidChanged = true;
    m_pPreview->Invalidate();
    // Zero lets the spin control carry on with its own step.
    if (result) *result = 0;
}

// Works from the extents held in the members: the exchange here writes them out to the edits and
// reads nothing in.
void CScaleStl::OnOK()
{
    g_bScaleEditGuard = true;
    UpdateData(FALSE);
    g_bScaleEditGuard = false;
    const auto ratio = [](double now, double base) { return base == 0.0 ? 1.0 : now / base; };
    ApplyScale(ratio(m_dNewWidth, m_dBaseWidth), ratio(m_dNewHeight, m_dBaseHeight),
               ratio(m_dNewDepth, m_dBaseDepth));
    // The turn comes after the scaling because the factors belong to the unturned axes. The bounds
    // are then measured again, since a quarter turn about y swaps width and depth.
    for (GLPoint& p : m_pGroup->solidVertices) p = Turned(p);
    m_pGroup->UpdateBounds();
    m_pGroup->solidChanged = true;
    // With the base points gone, another ApplyScale would resize the mesh to nothing, so this must
    // stay after the last one.
    m_BasePoints.clear();
    EndDialog(IDOK);
}
