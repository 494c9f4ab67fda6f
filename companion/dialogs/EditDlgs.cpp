/*
 * Defines four small editing dialogs: mirror, offset, fillet radius and circle. Each builds its
 * template once, registers it at start-up and copies its controls to and from members through
 * DoDataExchange. Offset and fillet load their last values from the profile settings when they
 * open and store them again on OK. The circle dialog starts from the given circle's geometry and
 * keeps radius and diameter in step while either is typed.
 */
#include "companion/dialogs/EditDlgs.h"

#include <cmath>

#include "companion/dialogs/DialogExchange.h"
#include "companion/document/CadObject.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/ProfileSettings.h"

using platform::Ctl;

namespace {
// The label takes no part in the data exchange, so its id stays private to this source.
enum { kDirLabel = 3901 };
}  // namespace

const platform::DialogTemplate& CMirrorDlg::Template()
{
    // The four direction buttons stand round the "Dir" label, uncaptioned.
    static const platform::DialogTemplate t{IDD,
                                            "Mirror Selections",
                                            {
                                                {IDC_MAKE_COPY, Ctl::Check, "Make Copy"},
                                                {IDC_UP, Ctl::Radio, "", "Dir", 0, WS_GROUP},
                                                {IDC_RIGHT, Ctl::Radio, "", "Dir"},
                                                {IDC_DOWN, Ctl::Radio, "", "Dir"},
                                                {IDC_LEFT, Ctl::Radio, "", "Dir"},
                                                {kDirLabel, Ctl::Static, "Dir", "Dir"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

// WS_GROUP marks the first button of each radio set, and on Distance and OK it ends the set before
// them. The order of the buttons fixes the numbers that DoDataExchange yields and OnOK stores, so
// moving one would change the meaning of saved settings.
const platform::DialogTemplate& COffsetDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Offset",
        {
            {IDC_INSIDE, Ctl::Radio, "Inside", "Direction", 0, WS_GROUP},
            {IDC_OUTSIDE, Ctl::Radio, "Outside", "Direction"},
            {IDC_ROUND, Ctl::Radio, "Round", "Corners", 0, WS_GROUP},
            {IDC_SQUARE, Ctl::Radio, "Square", "Corners"},
            {IDC_MITRED, Ctl::Radio, "Mitred", "Corners"},
            {IDC_DISTANCE, Ctl::Edit, "Distance", "", 0, WS_GROUP},
            {IDC_CLOSED, Ctl::Radio, "Closed", "Open Vectors", 0, WS_GROUP},
            {IDC_BUTT, Ctl::Radio, "Butt", "Open Vectors"},
            {IDC_OPEN_SQUARE, Ctl::Radio, "Square", "Open Vectors"},
            {IDC_OPEN_ROUND, Ctl::Radio, "Round", "Open Vectors"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON | WS_GROUP},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

const platform::DialogTemplate& CFilletRad::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Fillet Radius",
                                            {
                                                {IDC_RADIUS, Ctl::NumberEdit, "Fillet Radius"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

const platform::DialogTemplate& CCircleMod::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Modify Circle",
                                            {
                                                {IDC_RADIUS, Ctl::NumberEdit, "Radius: "},
                                                {IDC_DIAMETER, Ctl::Edit, "Diam:"},
                                                {IDC_CENTRE_X, Ctl::NumberEdit, "Center X:"},
                                                {IDC_CENTRE_Y, Ctl::NumberEdit, "Center Y:"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

namespace {
// These run during static initialisation. Each Template() holds its table in a local static, so it
// is complete when the registration asks for it.
const platform::TemplateRegistration kMirrorRegistration(CMirrorDlg::Template());
const platform::TemplateRegistration kOffsetRegistration(COffsetDlg::Template());
const platform::TemplateRegistration kFilletRegistration(CFilletRad::Template());
const platform::TemplateRegistration kCircleRegistration(CCircleMod::Template());
// Keeps the radius and diameter handlers from starting each other.
bool g_CircleModUpdating = false;
}  // namespace

// ---- Mirror ----

CMirrorDlg::CMirrorDlg() : CDialog(Template()) {}

// The direction is the button's position in its group: 0 up, 1 right, 2 down, 3 left.
void CMirrorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MAKE_COPY, m_bMakeCopy);
    DDX_Radio(pDX, IDC_UP, m_nDirection);
}

// ---- Offset ----

COffsetDlg::COffsetDlg() : CDialogEx(Template()) {}

// Radio values count from the first button of each group: direction 0 inside, 1 outside; corners 0
// round, 1 square, 2 mitred; open vectors 0 closed, 1 butt, 2 square, 3 round. Only the first id
// of a group is passed, because DDX_Radio walks on to the next group by itself.
void COffsetDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_INSIDE, m_nDirection);
    DDX_Radio(pDX, IDC_ROUND, m_nCorner);
    DDX_Text(pDX, IDC_DISTANCE, m_dDistance);
    DDX_Radio(pDX, IDC_CLOSED, m_nOpenEnds);
}

// Settings are loaded after the base call, so a second UpdateData(FALSE) is needed to show them.
// Without stored settings the dialog opens on distance 0 and the first button of each group.
BOOL COffsetDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_dDistance = g_ProfileSettings.GetDouble("OffsetDist", 0.0);
    m_nCorner = g_ProfileSettings.GetInt("OffsetCorner", 0);
    m_nDirection = g_ProfileSettings.GetInt("OffsetDir", 0);
    m_nOpenEnds = g_ProfileSettings.GetInt("Opens", 0);
    UpdateData(FALSE);
    return TRUE;
}

// If the exchange fails the dialog stays open and no setting is touched. The sign is dropped
// before storing, so an entry of -2.5 is both used and remembered as 2.5.
void COffsetDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // The side comes from the direction; the distance is a size.
    m_dDistance = std::fabs(m_dDistance);
    g_ProfileSettings.SetInt("OffsetCorner", m_nCorner);
    g_ProfileSettings.SetInt("OffsetDir", m_nDirection);
    g_ProfileSettings.SetInt("Opens", m_nOpenEnds);
    g_ProfileSettings.SetDouble("OffsetDist", m_dDistance);
    EndDialog(IDOK);
}

// ---- Fillet radius ----

CFilletRad::CFilletRad() : CDialogEx(Template()) {}

// The edit is attached first, so the text exchange goes through the numeric control.
void CFilletRad::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RADIUS, m_editRadius);
    DDX_Text(pDX, IDC_RADIUS, m_dRadius);
}

// The decimal count is set before UpdateData(FALSE) puts the radius in the field. The fallback of
// 5.0 or 0.25 applies only while no radius has been stored.
BOOL CFilletRad::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_editRadius.m_nDecimalPlaces = static_cast<USHORT>(zarn::UnitDecimals());
    m_editRadius.m_bAllowNegative = FALSE;
    m_dRadius = g_ProfileSettings.GetDouble("FilletRad", g_bPlumoMetric ? 5.0 : 0.25);
    UpdateData(FALSE);
    return TRUE;
}

// The radius is remembered only after a successful exchange; a failed one leaves the dialog open
// and the stored value as it was.
void CFilletRad::OnOK()
{
    if (!UpdateData(TRUE)) return;
    g_ProfileSettings.SetDouble("FilletRad", m_dRadius);
    EndDialog(IDOK);
}

// ---- Modify circle ----

BEGIN_MESSAGE_MAP(CCircleMod, CDialogEx)
ON_EN_CHANGE(CCircleMod::IDC_RADIUS, &CCircleMod::OnChangeRadius)
ON_EN_CHANGE(CCircleMod::IDC_DIAMETER, &CCircleMod::OnChangeDiameter)
END_MESSAGE_MAP()

CCircleMod::CCircleMod(CWnd* pParent) : CDialogEx(Template(), pParent) {}

// All four lengths share one format, so radius and diameter show the same number of decimals. On
// reading, each value comes from its own field; the two agree because the change handlers keep the
// fields matched.
void CCircleMod::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RADIUS, m_editRadius);
    DDX_Control(pDX, IDC_CENTRE_X, m_editCentreX);
    DDX_Control(pDX, IDC_CENTRE_Y, m_editCentreY);
    DDX_Control(pDX, IDC_DIAMETER, diameterEdit);
    const char* unit = zarn::UnitFormat();
    DDX_FormattedDouble(pDX, IDC_RADIUS, radius, unit);
    DDX_FormattedDouble(pDX, IDC_DIAMETER, diameter, unit);
    DDX_FormattedDouble(pDX, IDC_CENTRE_X, centreX, unit);
    DDX_FormattedDouble(pDX, IDC_CENTRE_Y, centreY, unit);
}

// The circle is only read here. When it is null the fields show the values the members already
// hold. The diameter is derived rather than read, so a radius of 3 opens with 6 beside it.
BOOL CCircleMod::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    for (CNumericEdit* e : {&m_editRadius, &m_editCentreX, &m_editCentreY}) {
        e->m_bAllowNegative = FALSE;
        e->m_nDecimalPlaces = static_cast<USHORT>(zarn::UnitDecimals());
    }
    if (circle) {
        radius = circle->arc.radius;
        centreX = circle->arc.centre.x;
        centreY = circle->arc.centre.y;
    }
    diameter = 2.0 * radius;
    UpdateData(FALSE);
    return TRUE;
}

// Writing the radius field raises its own change notice, which would run OnChangeRadius and
// rewrite the diameter under the user's cursor. In millimetres, typing "5" puts "2.50" in the
// radius field; without the flag, the diameter would at once turn into "5.00". The flag must be
// cleared on leaving, or both handlers would stay silent.
void CCircleMod::OnChangeDiameter()
{
    if (g_CircleModUpdating) return;
    g_CircleModUpdating = true;
    CString text;
    GetDlgItemText(IDC_DIAMETER, text);
    radius = zarn::ReadNumber(text) / 2.0;
    SetDlgItemText(IDC_RADIUS, zarn::FormatNumber(zarn::UnitFormat(), radius));
    g_CircleModUpdating = false;
}

// The mirror image of OnChangeDiameter under the same flag: in inches, "1.25" here puts "2.5000"
// in the diameter field. An emptied field reads as 0, so the other one then shows zero. Only the
// diameter member is set here; the radius member follows at the next UpdateData(TRUE).
void CCircleMod::OnChangeRadius()
{
    if (g_CircleModUpdating) return;
    g_CircleModUpdating = true;
    CString text;
    GetDlgItemText(IDC_RADIUS, text);
    diameter = zarn::ReadNumber(text) * 2.0;
    SetDlgItemText(IDC_DIAMETER, zarn::FormatNumber(zarn::UnitFormat(), diameter));
    g_CircleModUpdating = false;
}
