/*
 * Asks for the settings of a circular and a rectangular array of copies and remembers them between
 * uses. Both dialogs work alike: a static template describes the controls and is registered at
 * start-up, OnInitDialog sets the edits' limits, loads the last values from the profile settings
 * and shows them. DoDataExchange moves values between members and controls in both directions.
 * OnOK reads the controls back and stores the values only when that succeeds, so the members are
 * the result once the dialog has closed with IDOK. The unit setting decides the number of decimals
 * and the labels.
 */
#include "companion/dialogs/ArrayDlgs.h"

#include "companion/dialogs/DialogExchange.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/ProfileSettings.h"

using platform::Ctl;

namespace {
enum { kCircNote = 3961, kGridNote = 3981 };
// Rows and columns beyond this would build millions of copies.
constexpr int kMaxGrid = 1000;
}  // namespace

// WS_GROUP marks where a radio group starts. Sweep Angle opens one, Incremental belongs to it, and
// the mark on Use Radius ends it, so the order of these entries fixes the index that the data
// exchange stores.
const platform::DialogTemplate& CCircArrDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Circular Array",
        {
            {IDC_CENTRE_X, Ctl::NumberEdit, "X", "Center of Rotation"},
            {IDC_CENTRE_Y, Ctl::NumberEdit, "Y", "Center of Rotation"},
            {kCircNote, Ctl::Static,
             "Center can be set with Center Dot in selected\nitems mask on the screen prior to "
             "this call.",
             "Center of Rotation"},
            {IDC_COPIES, Ctl::NumberEdit, "Copies"},
            {IDC_ANGLE, Ctl::NumberEdit, "Degrees"},
            {IDC_SWEEP, Ctl::Radio, "Sweep Angle", "", 0, WS_GROUP},
            {IDC_INCREMENTAL, Ctl::Radio, "Incremental"},
            {IDC_USE_RADIUS, Ctl::Check, "Use Radius", "", 0, WS_GROUP},
            {IDC_RADIUS, Ctl::Edit, "Radius"},
            {IDC_UNITS, Ctl::Static, "mms", "", IDC_RADIUS},
            {IDC_CORRECT_ROTATION, Ctl::Check, "Correct  Object Rotation"},
            {IDC_INCREMENTAL_ROTATION, Ctl::Check, "Optional Incremental Rotation"},
            {IDC_INCREMENT, Ctl::NumberEdit, "Increment per item (Degrees)"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

// Offset opens the radio group with Gap as its second member, and the mark on X ends it. The text
// of the size label is only a placeholder, which the first data exchange replaces.
const platform::DialogTemplate& CGridArray::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Grid Array",
        {
            {IDC_SIZE, Ctl::Static, "Contour Size:   100x100"},
            {IDC_ROWS, Ctl::NumberEdit, "Rows: "},
            {IDC_COLUMNS, Ctl::NumberEdit, "Columns:"},
            {IDC_TYPE_OFFSET, Ctl::Radio, "Offset", "Spacing", 0, WS_GROUP},
            {IDC_TYPE_GAP, Ctl::Radio, "Gap", "Spacing"},
            {IDC_X, Ctl::NumberEdit, "X", "Spacing", 0, WS_GROUP},
            {IDC_Y, Ctl::NumberEdit, "Y", "Spacing"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
// These objects are built during static initialisation. Template() holds its table in a local
// static, so the table is made on this first call and does not depend on the order in which files
// are initialised.
const platform::TemplateRegistration kCircRegistration(CCircArrDlg::Template());
const platform::TemplateRegistration kGridRegistration(CGridArray::Template());
}  // namespace

CCircArrDlg::CCircArrDlg(CWnd* pParent) : CDialog(Template(), pParent) {}

// Binds the edits to their members, then exchanges the values. Lengths use the unit's format,
// while the copies and the angles in degrees use the plain exchange.
void CCircArrDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CENTRE_X, m_editCentreX);
    DDX_Control(pDX, IDC_CENTRE_Y, m_editCentreY);
    DDX_Control(pDX, IDC_COPIES, m_editCopies);
    DDX_Control(pDX, IDC_ANGLE, m_editAngle);
    DDX_Control(pDX, IDC_INCREMENT, m_editIncrement);
    DDX_Control(pDX, IDC_UNITS, unitsLabel);
    const char* unit = zarn::UnitFormat();
    DDX_FormattedDouble(pDX, IDC_CENTRE_X, centreX, unit);
    DDX_FormattedDouble(pDX, IDC_CENTRE_Y, centreY, unit);
    DDX_Text(pDX, IDC_COPIES, copies);
    DDX_Text(pDX, IDC_ANGLE, angle);
    DDX_Text(pDX, IDC_INCREMENT, incrementPerItem);
    DDX_Check(pDX, IDC_CORRECT_ROTATION, correctRotation);
    DDX_Check(pDX, IDC_INCREMENTAL_ROTATION, incrementalRotation);
    // Takes the id of the group's first button and stores an index: 0 for Sweep Angle, 1 for
    // Incremental.
    DDX_Radio(pDX, IDC_SWEEP, angleType);
    DDX_FormattedDouble(pDX, IDC_RADIUS, radius, unit);
    DDX_Check(pDX, IDC_USE_RADIUS, useRadius);
}

// Limits first, then values: the members are loaded from the settings and a second exchange brings
// them to the screen.
BOOL CCircArrDlg::OnInitDialog()
{
    // The base class runs a first data exchange, which binds the edit members. The limits below
    // need that, so this call has to stay in front.
    CDialog::OnInitDialog();
    const USHORT places = static_cast<USHORT>(zarn::UnitDecimals());
    for (CNumericEdit* e : {&m_editCentreX, &m_editCentreY}) {
        e->m_bAllowNegative = TRUE;
        e->m_nDecimalPlaces = places;
    }
    // Copies are a plain count: no sign and no separator can be typed.
    m_editCopies.m_bAllowNegative = FALSE;
    m_editCopies.m_nDecimalPlaces = 0;
    for (CNumericEdit* e : {&m_editAngle, &m_editIncrement}) {
        e->m_bAllowNegative = TRUE;
        e->m_nDecimalPlaces = 2;
    }
    useRadius = g_ProfileSettings.GetInt("CircUseRadius", 0);
    radius = g_ProfileSettings.GetDouble("CircRadius", 1.0);
    copies = g_ProfileSettings.GetInt("CircCopies", 10);
    angle = g_ProfileSettings.GetDouble("CircStartAng", 360.0);
    incrementPerItem = g_ProfileSettings.GetDouble("CircOptInc", 0.0);
    // Only a stored 1 ticks the box; any other number counts as off.
    incrementalRotation = g_ProfileSettings.GetInt("OptRot", 0) == 1 ? 1 : 0;
    correctRotation = g_ProfileSettings.GetInt("RotCor", 1);
    angleType = g_ProfileSettings.GetInt("AngleType", 0);
    // No control shows this value. The dialog loads it and writes it back on OK, so it must be
    // read here or OK would store whatever the member held before.
    gearScale = g_ProfileSettings.GetInt("CircGearScale", 0);
    // Without this exchange the controls would keep showing the values the members had before the
    // settings were read.
    UpdateData(FALSE);
    SetDlgItemText(IDC_UNITS, g_bPlumoMetric ? "mms" : "In.");
    return TRUE;
}

// Every key written here is read in OnInitDialog under the same name, so a renamed key has to
// change in both places.
void CCircArrDlg::OnOK()
{
    // Only values that passed the number checks are remembered: a refused OK
    // leaves the previous ones.
    if (!UpdateData(TRUE)) return;
    g_ProfileSettings.SetInt("CircUseRadius", useRadius);
    g_ProfileSettings.SetDouble("CircRadius", radius);
    g_ProfileSettings.SetInt("CircGearScale", gearScale);
    g_ProfileSettings.SetInt("CircCopies", copies);
    g_ProfileSettings.SetDouble("CircStartAng", angle);
    g_ProfileSettings.SetDouble("CircOptInc", incrementPerItem);
    g_ProfileSettings.SetInt("OptRot", incrementalRotation);
    g_ProfileSettings.SetInt("RotCor", correctRotation);
    g_ProfileSettings.SetInt("AngleType", angleType);
    EndDialog(IDOK);
}

CGridArray::CGridArray() : CDialog(Template()) {}

// Exchanges the values and refreshes the size label. The label is rewritten in both directions,
// also when OK reads the controls.
void CGridArray::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SIZE, m_sizeLabel);
    DDX_Text(pDX, IDC_ROWS, m_nRows);
    // The check directly follows the exchange of its own field, because a failed check reports on
    // the control exchanged last. Rows and columns must each lie in 1 to 1000.
    DDV_MinMaxInt(pDX, m_nRows, 1, kMaxGrid);
    DDX_Text(pDX, IDC_COLUMNS, m_nColumns);
    DDV_MinMaxInt(pDX, m_nColumns, 1, kMaxGrid);
    // Stores 0 for Offset and 1 for Gap.
    DDX_Radio(pDX, IDC_TYPE_OFFSET, m_nGridType);
    DDX_Text(pDX, IDC_X, m_dX);
    DDX_Text(pDX, IDC_Y, m_dY);
    DDX_Control(pDX, IDC_X, m_editX);
    DDX_Control(pDX, IDC_Y, m_editY);
    DDX_Control(pDX, IDC_ROWS, m_editRows);
    DDX_Control(pDX, IDC_COLUMNS, m_editColumns);
    // Two decimals in metric and four otherwise: a width of 12.5 shows as 12.50 or 12.5000.
    // m_bounds is only read here, so it has to hold the size before the dialog opens.
    CString label;
    label.Format(g_bPlumoMetric ? "Orig.( wxh) %.2f x %.2f" : "Orig.( wxh) %.4f x %.4f",
                 m_bounds.Width(), m_bounds.Height());
    SetDlgItemText(IDC_SIZE, label);
}

// Spacings may be negative and follow the unit's decimals; rows and columns are unsigned whole
// numbers. The base call comes first because it binds the edits whose limits are set next.
BOOL CGridArray::OnInitDialog()
{
    CDialog::OnInitDialog();
    const USHORT places = static_cast<USHORT>(zarn::UnitDecimals());
    for (CNumericEdit* e : {&m_editX, &m_editY}) {
        e->m_nDecimalPlaces = places;
        e->m_bAllowNegative = TRUE;
    }
    for (CNumericEdit* e : {&m_editRows, &m_editColumns}) {
        e->m_nDecimalPlaces = 0;
        e->m_bAllowNegative = FALSE;
    }
    // A stored count outside 1 to 1000 is not corrected on loading; the range check refuses it
    // when OK is pressed.
    m_nColumns = g_ProfileSettings.GetInt("GridColumns", 4);
    m_nRows = g_ProfileSettings.GetInt("GridRows", 4);
    m_dX = g_ProfileSettings.GetDouble("GridX", 4.0);
    m_dY = g_ProfileSettings.GetDouble("GridY", 4.0);
    m_nGridType = g_ProfileSettings.GetInt("GridType", 0);
    UpdateData(FALSE);
    return TRUE;
}

// A number that cannot be read or a count out of range makes UpdateData fail. The dialog then
// stays open and the stored settings keep their previous values.
void CGridArray::OnOK()
{
    if (!UpdateData(TRUE)) return;
    g_ProfileSettings.SetInt("GridColumns", m_nColumns);
    g_ProfileSettings.SetInt("GridRows", m_nRows);
    g_ProfileSettings.SetDouble("GridX", m_dX);
    g_ProfileSettings.SetDouble("GridY", m_dY);
    g_ProfileSettings.SetInt("GridType", m_nGridType);
    EndDialog(IDOK);
}
