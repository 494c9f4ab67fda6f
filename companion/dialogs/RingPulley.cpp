/*
 * Shapes a belt pulley from its dialog settings, outlines it in the view and turns it into a
 * solid. Handlers keep the settings in members, Params gathers them, and GenerateProfile caches
 * the resulting outline in m_Profile. An empty m_Profile means out of date: Changed clears it, and
 * DrawPreview or OnOK rebuilds it when next needed. OnOK then revolves the profile about the x
 * axis into m_Quads, which BuildPulleyMesh splits into triangles for a new group.
 */
#include "companion/dialogs/RingPulley.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "companion/dialogs/DialogExchange.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/generators/FillGeometry.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDegrees = 180.0 / kPi;
// The solid is made from this many copies of the profile, 3.6 degrees apart.
constexpr int kRings = 100;
constexpr const char* kSizes = "Sizes";
constexpr const char* kGrooves = "Grooves";
}  // namespace

const platform::DialogTemplate& CRingPulley::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Non-timing Pulleys",
        {
            {IDC_DIAMETER, Ctl::NumberEdit, "Pulley Diameter", kSizes},
            {IDC_SHAFT, Ctl::NumberEdit, "Shaft Diameter", kSizes},
            {IDC_BELT_WIDTH, Ctl::NumberEdit, "Width of Belt:", kSizes},
            {IDC_ROUND_BELT, Ctl::Check, "Round belt", kGrooves},
            {IDC_GROOVES, Ctl::Slider, "number of pulleys", kGrooves},
            {IDC_DEPTH, Ctl::Slider, "Depth", kGrooves},
            {IDC_WALL_ANGLE, Ctl::Slider, "Wall Angle", kGrooves},
            {IDC_SEPARATION, Ctl::Slider, "Separation %", kGrooves},
            {IDC_PREVIEW, Ctl::Button, "Preview"},
            {IDOK, Ctl::Button, "Create", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CRingPulley::Template());
}  // namespace

// Diameter and shaft have no entry, so typing in them redraws nothing; GenerateProfile reads them
// at the next rebuild.
BEGIN_MESSAGE_MAP(CRingPulley, CDialogEx)
ON_EN_CHANGE(CRingPulley::IDC_BELT_WIDTH, &CRingPulley::OnBeltWidth)
ON_BN_CLICKED(CRingPulley::IDC_PREVIEW, &CRingPulley::OnPreview)
ON_BN_CLICKED(CRingPulley::IDC_ROUND_BELT, &CRingPulley::OnRoundBelt)
ON_NOTIFY(5, CRingPulley::IDC_DEPTH, &CRingPulley::OnDepth)
ON_NOTIFY(5, CRingPulley::IDC_WALL_ANGLE, &CRingPulley::OnWallAngle)
ON_NOTIFY(5, CRingPulley::IDC_GROOVES, &CRingPulley::OnGrooves)
ON_NOTIFY(5, CRingPulley::IDC_SEPARATION, &CRingPulley::OnSeparation)
END_MESSAGE_MAP()

CRingPulley::CRingPulley() : CDialogEx(Template()) {}

void CRingPulley::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROOVES, m_Grooves);
    DDX_Control(pDX, IDC_DEPTH, m_Depth);
    DDX_Control(pDX, IDC_WALL_ANGLE, m_WallAngle);
    DDX_Control(pDX, IDC_SEPARATION, m_Separation);
    DDX_Control(pDX, IDC_DIAMETER, m_DiameterEdit);
    DDX_Control(pDX, IDC_SHAFT, m_ShaftEdit);
    DDX_Control(pDX, IDC_BELT_WIDTH, m_BeltEdit);
    DDX_Check(pDX, IDC_ROUND_BELT, m_bRoundBelt);
}

BOOL CRingPulley::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    const bool mm = g_bPlumoMetric;
    for (CNumericEdit* e : {&m_DiameterEdit, &m_ShaftEdit, &m_BeltEdit}) {
        e->m_bAllowNegative = 0;
        e->m_nDecimalPlaces = mm ? 2 : 4;
    }
    m_Grooves.SetRange(1, 10, 0, 1, FALSE);
    m_Grooves.SetCaption("number of pulleys", FALSE);
    m_Depth.SetRange(1, 10, 0, 1, FALSE);
    m_Depth.SetCaption("Depth", FALSE);
    m_WallAngle.SetRange(0, 45, 2, 0, FALSE);
    m_WallAngle.SetCaption("Wall Angle", FALSE);
    m_Separation.SetRange(0, 100, 0, 25, FALSE);
    m_Separation.SetCaption("Separation %", FALSE);
    UpdateData(FALSE);
    SetDlgItemText(IDC_DIAMETER, mm ? "50." : "2.00");
    SetDlgItemText(IDC_SHAFT, mm ? "6.25" : ".25");
    // Setting the belt width runs its handler: depth W/2 and the angle ranges.
    SetDlgItemText(IDC_BELT_WIDTH, mm ? "3.0" : ".118");
    // Run directly as well, which is harmless after the handler: the same width gives the same
    // depth and ranges again.
    OnBeltWidth();
    ReadControls();
    m_Depth.EnableWindow(FALSE);
    m_WallAngle.EnableWindow(FALSE);
    return TRUE;
}

// The belt width is left out on purpose, since OnBeltWidth holds the last width above 0. Depth and
// wall angle likewise come from their own handlers.
void CRingPulley::ReadControls()
{
    UpdateData(TRUE);
    CString text;
    GetDlgItemText(IDC_DIAMETER, text);
    m_dDiameter = zarn::ReadNumber(m_DiameterEdit.DecimalText(text));
    GetDlgItemText(IDC_SHAFT, text);
    m_dShaft = zarn::ReadNumber(m_ShaftEdit.DecimalText(text));
    m_dGrooves = m_Grooves.GetPos();
}

// The wall angle is passed in radians although its slider shows degrees. The separation has no
// member and is read from its slider here, which is why OnSeparation needs no more than Changed.
RingPulleyParams CRingPulley::Params() const
{
    RingPulleyParams p;
    p.diameter = m_dDiameter;
    p.shaftDiameter = m_dShaft;
    p.beltWidth = m_dBeltWidth;
    p.grooves = static_cast<int>(std::lround(m_dGrooves));
    p.roundBelt = m_bRoundBelt != 0;
    p.depth = m_dDepth;
    p.wallAngle = m_dWallAngle;
    p.separationPercent = m_Separation.GetPos();
    return p;
}

void CRingPulley::GenerateProfile()
{
    ReadControls();
    m_Profile = RingPulleyProfile(Params());
}

// Draws the closed profile and its mirror image across the x axis, which together show the pulley
// cut through its axis. Nothing is drawn while the dialog is hidden.
void CRingPulley::DrawPreview()
{
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    if (m_Profile.empty()) GenerateProfile();
    glColor3d(0.05, 0.0, 0.05);
    for (const double side : {1.0, -1.0}) {
        glBegin(GL_LINE_LOOP);
        for (const GLPoint& p : m_Profile) glVertex3d(p.x, side * p.y, p.z);
        glEnd();
    }
}

void CRingPulley::Changed()
{
    m_Profile.clear();
    InvalidateView();
}

// The steepest wall depends on belt width and depth, so this must follow a change to either. An
// angle above the limit is lowered to it: with a limit of 0.5 radian, 0.6 becomes 0.5 and the
// slider ends at 28.65 degrees.
void CRingPulley::RangeWallAngle()
{
    const double m = MaxWallAngle(m_dBeltWidth, m_dDepth);
    m_dWallAngle = std::min(m_dWallAngle, m);
    m_WallAngle.SetRange(0.0, m * kDegrees, g_bPlumoMetric ? 2 : 4, m_dWallAngle * kDegrees, TRUE);
}

// An empty or zero field, as happens while typing, keeps the last width. A valid one resets the
// depth to half of it, discarding the depth set before: 3 mm gives a depth of 1.5 and a slider
// range of 0.1 to 6.
void CRingPulley::OnBeltWidth()
{
    CString text;
    GetDlgItemText(IDC_BELT_WIDTH, text);
    const double v = zarn::ReadNumber(m_BeltEdit.DecimalText(text));
    if (v > 0.0) {
        m_dBeltWidth = v;
        m_dDepth = v / 2.0;
        const bool mm = g_bPlumoMetric;
        m_Depth.SetRange(mm ? 0.1 : 0.01, 2.0 * v, mm ? 2 : 4, m_dDepth, TRUE);
        RangeWallAngle();
    }
    Changed();
}

void CRingPulley::OnDepth(NMHDR*, LRESULT*)
{
    m_dDepth = m_Depth.GetPos();
    RangeWallAngle();
    Changed();
}

void CRingPulley::OnWallAngle(NMHDR*, LRESULT*)
{
    m_dWallAngle = m_WallAngle.GetPos() / kDegrees;
    Changed();
}

void CRingPulley::OnGrooves(NMHDR*, LRESULT*)
{
    m_dGrooves = m_Grooves.GetPos();
    Changed();
}

void CRingPulley::OnSeparation(NMHDR*, LRESULT*)
{
    Changed();
}

void CRingPulley::OnPreview()
{
    ReadControls();
    Changed();
}

void CRingPulley::UpdateSliderStates()
{
    if (m_bRoundBelt) {
        m_Depth.EnableWindow(FALSE);
        m_WallAngle.EnableWindow(FALSE);
    } else {
        const int decimals = g_bPlumoMetric ? 2 : 4;
        // The upper limit is a quarter of the pulley's radius, so a diameter of 50 allows a depth
        // of 6.25.
        m_Depth.SetRange(0.01, m_dDiameter / 2.0 * 0.25, decimals, m_dDepth, TRUE);
        m_Depth.EnableWindow(TRUE);
        m_WallAngle.SetRange(0.0, MaxWallAngle(m_dBeltWidth, m_dDepth) * kDegrees, 2,
                             m_dWallAngle * kDegrees, TRUE);
        m_WallAngle.EnableWindow(TRUE);
    }
    InvalidateView();
}

void CRingPulley::OnRoundBelt()
{
    // The check box has toggled itself; the member follows it.
    m_bRoundBelt = IsDlgButtonChecked(IDC_ROUND_BELT) ? 1 : 0;
    UpdateSliderStates();
    // Writes the check box from m_bRoundBelt, so the member has to be updated first or the click
    // would be undone.
    UpdateData(FALSE);
    Changed();
}

// Each four points in a row in m_Quads are one quad and give six vertices: 100 rings of a 40-point
// profile make 4000 quads and 24000 vertices. Progress is optional and reported every 1000 quads.
void CRingPulley::BuildPulleyMesh(VCadGroup* group)
{
    if (m_Quads.empty()) return;
    const size_t quads = m_Quads.size() / 4;
    auto progress = GetPlumoServices().SetProgress;
    for (size_t q = 0; q < quads; ++q) {
        const GLPoint* p = &m_Quads[4 * q];
        // (a, b, c) and (c, d, a), wound to face out of the solid.
        group->solidVertices.insert(group->solidVertices.end(),
                                    {p[2], p[1], p[0], p[0], p[3], p[2]});
        if (progress && q % 1000 == 0) progress(static_cast<int>(q), static_cast<int>(quads));
    }
    if (progress) progress(0, 0);
    group->solid.solidMode = 2;
    group->hasOutline = true;
    group->solidChanged = true;
}

void CRingPulley::OnOK()
{
    CDrawing* d = DocumentDrawing();
    if (!d) return;
    if (m_Profile.empty()) GenerateProfile();
    // One undo step takes the pulley back.
    if (g_pPlumoDoc) g_pPlumoDoc->SaveUndoState();
    std::vector<std::vector<GLPoint>> rings(kRings, m_Profile);
    const GLPoint axis(1.0, 0.0, 0.0, 0.0);
    // Ring k is turned by k times 3.6 degrees, so ring 25 stands at 90 and the last at 356.4.
    for (int k = 0; k < kRings; ++k)
        for (GLPoint& q : rings[static_cast<size_t>(k)])
            RotateAboutAxis(q, k * 360.0 / kRings, axis);

    auto* circle = new VCadContour;
    auto* e = new VCadObject;
    e->SetCircle(GLPoint(0.0, 0.0, 0.0, 0.0), m_dDiameter / 2.0);
    circle->AddObject(e, false, false);
    circle->selection = 1;
    d->AddContour(circle, false);
    auto* group = new VCadGroup;
    // Contour and group point at each other, so both links have to be made.
    group->contours.push_back(circle);
    circle->groups.push_back(group);

    const size_t n = m_Profile.size();
    m_Quads.clear();
    m_Quads.reserve(rings.size() * n * 4);
    for (size_t i = 0; i < rings.size(); ++i) {
        // The last ring joins back to the first, as (99 + 1) % 100 is 0; the profile's last point
        // joins its first in the same way below.
        const size_t j = (i + 1) % rings.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t k1 = (k + 1) % n;
            m_Quads.insert(m_Quads.end(), {rings[i][k], rings[i][k1], rings[j][k1], rings[j][k]});
        }
    }
    BuildPulleyMesh(group);
    group->UpdateBounds();
    d->m_Groups.push_back(group);
    m_Profile.clear();
    m_Quads.clear();
    InvalidateView();
    EndDialog(IDOK);
}

// Clearing the profile makes the next showing rebuild it from the controls.
void CRingPulley::OnCancel()
{
    m_Profile.clear();
    EndDialog(IDCANCEL);
}
