/*
 * Asks three separate sets of questions and leaves the answers in the dialogs' members. The
 * new-project and extrusion dialogs fill their fields from g_ProfileSettings and store them back
 * on OK, while the photo dialog starts from the size already in its members and stores no
 * settings. In each, UpdateData moves values between fields and members through DoDataExchange, so
 * members must be set before UpdateData(FALSE) and are current after a successful
 * UpdateData(TRUE).
 */
#include "companion/dialogs/ProjectDlgs.h"

#include <cmath>

#include "companion/dialogs/DialogExchange.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/ProfileSettings.h"

using platform::Ctl;

namespace {
enum { kPhotoTitle = 4421 };
// The photo's two handlers rewrite each other's field; one flag stops that.
bool g_PhotoSizeUpdating = false;
}  // namespace

// DDX_Radio numbers a group's buttons in order from the one marked WS_GROUP, so Inch is 0, MM is 1
// and the origins run from 0 at the top left to 4 at the centre. These numbers go into the
// settings, so reordering the buttons would change what stored values mean.
const platform::DialogTemplate& CNewOptionsDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "New Project",
        {
            {IDC_INCH, Ctl::Radio, "Inch", "Units", 0, WS_GROUP},
            {IDC_MM, Ctl::Radio, "MM", "Units"},
            {IDC_WIDTH, Ctl::NumberEdit, "Width", "Size", 0, WS_GROUP},
            {IDC_HEIGHT, Ctl::NumberEdit, "Height", "Size"},
            {IDC_TOP_LEFT, Ctl::Radio, "", "Origin", 0, WS_GROUP},
            {IDC_TOP_RIGHT, Ctl::Radio, "", "Origin"},
            {IDC_BOTTOM_LEFT, Ctl::Radio, "", "Origin"},
            {IDC_BOTTOM_RIGHT, Ctl::Radio, "", "Origin"},
            {IDC_CENTRE, Ctl::Radio, "", "Origin"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON | WS_GROUP},
        }};
    return t;
}

const platform::DialogTemplate& CPhotoSize::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Photo Size",
                                            {
                                                {kPhotoTitle, Ctl::Static, "Imported image Size"},
                                                {IDC_WIDTH, Ctl::NumberEdit, "Width"},
                                                {IDC_HEIGHT, Ctl::NumberEdit, "Height"},
                                                {IDC_ASPECT, Ctl::Check, "Aspect Lock"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                            }};
    return t;
}

const platform::DialogTemplate& CPlaneExtrude::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Plane Extrusion",
                                            {
                                                {IDC_DEPTH, Ctl::Edit, "Thickness of Solid?"},
                                                {IDC_UNITS, Ctl::Static, "units", "", IDC_DEPTH},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

namespace {
const platform::TemplateRegistration kProjectRegistration(CNewOptionsDlg::Template());
const platform::TemplateRegistration kPhotoRegistration(CPhotoSize::Template());
const platform::TemplateRegistration kPlaneRegistration(CPlaneExtrude::Template());
}  // namespace

// ---- New project ----

BEGIN_MESSAGE_MAP(CNewOptionsDlg, CDialogEx)
ON_BN_CLICKED(CNewOptionsDlg::IDC_MM, &CNewOptionsDlg::OnUnitsMM)
ON_BN_CLICKED(CNewOptionsDlg::IDC_INCH, &CNewOptionsDlg::OnUnitsInch)
END_MESSAGE_MAP()

CNewOptionsDlg::CNewOptionsDlg() : CDialogEx(Template()) {}

void CNewOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_INCH, m_nUnits);
    DDX_Text(pDX, IDC_WIDTH, m_dWidth);
    DDX_Text(pDX, IDC_HEIGHT, m_dHeight);
    DDX_Control(pDX, IDC_HEIGHT, m_editHeight);
    DDX_Control(pDX, IDC_WIDTH, m_editWidth);
    DDX_Radio(pDX, IDC_TOP_LEFT, m_nOrigin);
}

BOOL CNewOptionsDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_nUnits = g_ProfileSettings.GetInt("Units", 0);
    // The unit is read first because the fallback size depends on it: 250 for MM, 10 for Inch.
    // OnOK stores size and unit together, so a stored size is in the stored unit.
    const double size = m_nUnits == 1 ? 250.0 : 10.0;
    m_dWidth = g_ProfileSettings.GetDouble("ProjWidth", size);
    m_dHeight = g_ProfileSettings.GetDouble("ProjHeight", size);
    m_nOrigin = g_ProfileSettings.GetInt("Origin", 2);
    for (CNumericEdit* e : {&m_editWidth, &m_editHeight}) {
        e->m_nDecimalPlaces = 2;
        e->m_bAllowNegative = FALSE;
    }
    UpdateData(FALSE);
    return TRUE;
}

// m_nUnits still holds the old unit when the click arrives, so a click on the unit already chosen
// returns before the sizes can be converted a second time. Otherwise the sizes are read, scaled
// and written back: 10 inches times 25.4 gives 254 mm.
void CNewOptionsDlg::SwitchUnits(int units, double factor)
{
    if (m_nUnits == units) return;
    if (!UpdateData(TRUE)) {
        // A size that cannot be read is not converted; the unit stays too.
        CheckRadioButton(IDC_INCH, IDC_MM, m_nUnits == 1 ? IDC_MM : IDC_INCH);
        return;
    }
    m_dWidth *= factor;
    m_dHeight *= factor;
    UpdateData(FALSE);
}

void CNewOptionsDlg::OnUnitsMM()
{
    SwitchUnits(1, 25.4);
}

void CNewOptionsDlg::OnUnitsInch()
{
    SwitchUnits(0, 1.0 / 25.4);
}

void CNewOptionsDlg::OnOK()
{
    // A field that cannot be read keeps the dialog open and leaves the settings as they were.
    if (!UpdateData(TRUE)) return;
    // A negative size is taken as its magnitude, so the project box is never
    // inverted; an empty one becomes 1.
    m_dWidth = std::fabs(m_dWidth);
    m_dHeight = std::fabs(m_dHeight);
    // The 1 is in the chosen unit, so it means one inch or one millimetre.
    if (m_dWidth == 0.0) m_dWidth = 1.0;
    if (m_dHeight == 0.0) m_dHeight = 1.0;
    g_ProfileSettings.SetInt("Units", m_nUnits);
    g_ProfileSettings.SetDouble("ProjWidth", m_dWidth);
    g_ProfileSettings.SetDouble("ProjHeight", m_dHeight);
    g_ProfileSettings.SetInt("Origin", m_nOrigin);
    EndDialog(IDOK);
}

// ---- Photo size ----

BEGIN_MESSAGE_MAP(CPhotoSize, CDialog)
ON_EN_CHANGE(CPhotoSize::IDC_WIDTH, &CPhotoSize::OnWidthChange)
ON_EN_CHANGE(CPhotoSize::IDC_HEIGHT, &CPhotoSize::OnHeightChange)
END_MESSAGE_MAP()

CPhotoSize::CPhotoSize() : CDialog(Template()) {}

void CPhotoSize::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_HEIGHT, m_editHeight);
    DDX_Text(pDX, IDC_WIDTH, m_dWidth);
    DDX_Text(pDX, IDC_HEIGHT, m_dHeight);
    DDX_Check(pDX, IDC_ASPECT, m_bAspectLock);
}

BOOL CPhotoSize::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (CNumericEdit* e : {&m_editWidth, &m_editHeight}) {
        e->m_bAllowNegative = FALSE;
        e->m_nDecimalPlaces = static_cast<USHORT>(zarn::UnitDecimals());
    }
    // An empty preset has no aspect to keep.
    m_dHeightPerWidth = m_dWidth != 0.0 ? m_dHeight / m_dWidth : 1.0;
    m_dWidthPerHeight = m_dHeight != 0.0 ? m_dWidth / m_dHeight : 1.0;
    // The ratios are worked out before this call because writing a field can raise a change
    // handler that uses them.
    UpdateData(FALSE);
    return TRUE;
}

// Reads the field's text directly, so m_dWidth itself is not updated while the user types; with
// the lock on, the height follows. A preset of 4 by 3 has 0.75 height per width, so typing 8 puts
// 6.00 in the height.
void CPhotoSize::OnWidthChange()
{
    if (g_PhotoSizeUpdating) return;
    g_PhotoSizeUpdating = true;
    CString text;
    GetDlgItemText(IDC_WIDTH, text);
    const double w = zarn::ReadNumber(m_editWidth.DecimalText(text));
    if (IsDlgButtonChecked(IDC_ASPECT)) {
        m_dHeight = w * m_dHeightPerWidth;
        // Setting the text raises the height's change notification before the call returns, so
        // OnHeightChange runs inside this handler and must find the flag still set.
        SetDlgItemText(IDC_HEIGHT, zarn::FormatNumber("%.2f", m_dHeight));
    }
    g_PhotoSizeUpdating = false;
}

// The mirror of OnWidthChange, using width per height. Both ratios date from OnInitDialog, so
// turning the lock back on returns to the preset's shape, not to that of sizes typed in between.
void CPhotoSize::OnHeightChange()
{
    if (g_PhotoSizeUpdating) return;
    g_PhotoSizeUpdating = true;
    CString text;
    GetDlgItemText(IDC_HEIGHT, text);
    const double h = zarn::ReadNumber(m_editHeight.DecimalText(text));
    if (IsDlgButtonChecked(IDC_ASPECT)) {
        m_dWidth = h * m_dWidthPerHeight;
        SetDlgItemText(IDC_WIDTH, zarn::FormatNumber("%.2f", m_dWidth));
    }
    g_PhotoSizeUpdating = false;
}

// ---- Plane extrusion ----

CPlaneExtrude::CPlaneExtrude() : CDialogEx(Template()) {}

void CPlaneExtrude::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DEPTH, m_dDepth);
    DDX_Control(pDX, IDC_UNITS, m_unitLabel);
}

BOOL CPlaneExtrude::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetDlgItemText(IDC_UNITS, g_bPlumoMetric ? "mm's" : "Inches");
    // Offers the last accepted depth other than 0, or 1.0 when none is stored.
    m_dDepth = g_ProfileSettings.GetDouble("PlaneDepth", 1.0);
    UpdateData(FALSE);
    return TRUE;
}

void CPlaneExtrude::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // 0 removes the extrusion; it is not a depth to offer next time.
    if (m_dDepth != 0.0) g_ProfileSettings.SetDouble("PlaneDepth", m_dDepth);
    // A depth of 0 also ends with IDOK, so the caller has to look at m_dDepth to tell a removal
    // from a thickness.
    EndDialog(IDOK);
}
