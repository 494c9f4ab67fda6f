/*
 * Collects the numbers for a ring of slots and keeps them between uses. OnInitDialog sets the
 * limits of the edits, fills the members from the profile settings and pushes them to the controls
 * through DoDataExchange. OnOK pulls them back the same way and stores them before it closes the
 * dialog. The centre is exchanged like the rest but is neither loaded nor stored here.
 */
#include "companion/dialogs/SlotDlg.h"

#include "companion/kernel/GLPoint.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CSlotDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Slot Wizard",
        {
            {IDC_CENTRE_X, Ctl::NumberEdit, "X", "Center of Rotation"},
            {IDC_CENTRE_Y, Ctl::NumberEdit, "Y", "Center of Rotation"},
            {IDC_COUNT, Ctl::NumberEdit, "# of Slots"},
            {IDC_SWEEP, Ctl::NumberEdit, "Sweep %"},
            {IDC_WIDTH, Ctl::NumberEdit, "Slot Width"},
            {IDC_RADIUS, Ctl::NumberEdit, "Radius   "},
            {IDC_UNITS, Ctl::Static, "Units"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CSlotDlg::Template());

const char* WidthKey()
{
    // Each unit has its own key, so a width saved as 6.25 in millimetres is not read back as 6.25
    // inches.
    return g_bPlumoMetric ? "SlotWidthM" : "SlotWidthI";
}
const char* RadiusKey()
{
    return g_bPlumoMetric ? "SlotRadiusM" : "SlotRadiusI";
}
}  // namespace

CSlotDlg::CSlotDlg() : CDialog(Template()) {}

void CSlotDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CENTRE_X, m_XEdit);
    DDX_Control(pDX, IDC_CENTRE_Y, m_YEdit);
    DDX_Control(pDX, IDC_COUNT, m_CountEdit);
    DDX_Control(pDX, IDC_SWEEP, m_SweepEdit);
    DDX_Control(pDX, IDC_WIDTH, m_WidthEdit);
    DDX_Control(pDX, IDC_RADIUS, m_RadiusEdit);
    DDX_Text(pDX, IDC_CENTRE_X, m_dCentreX);
    DDX_Text(pDX, IDC_CENTRE_Y, m_dCentreY);
    DDX_Text(pDX, IDC_COUNT, m_nSlots);
    DDX_Text(pDX, IDC_SWEEP, m_dSweep);
    DDX_Text(pDX, IDC_WIDTH, m_dWidth);
    DDX_Text(pDX, IDC_RADIUS, m_dRadius);
}

BOOL CSlotDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool mm = g_bPlumoMetric;
    SetDlgItemText(IDC_UNITS, mm ? "mms" : "in");
    for (CNumericEdit* e : {&m_XEdit, &m_YEdit, &m_WidthEdit, &m_RadiusEdit}) {
        e->m_bAllowNegative = 0;
        // The smallest step is 0.01 mm or 0.0001 in.
        e->m_nDecimalPlaces = mm ? 2 : 4;
    }
    for (CNumericEdit* e : {&m_CountEdit, &m_SweepEdit}) {
        e->m_bAllowNegative = 0;
        e->m_nDecimalPlaces = 0;
    }
    m_dWidth = g_ProfileSettings.GetDouble(WidthKey(), mm ? 6.25 : 0.25);
    m_nSlots = g_ProfileSettings.GetInt("nSlots", 3);
    m_dSweep = g_ProfileSettings.GetDouble("SlotSweep", 50.0);
    m_dRadius = g_ProfileSettings.GetDouble(RadiusKey(), mm ? 50.0 : 2.0);
    // Until this call the settings are only in the members; it shows them in the edits together
    // with the centre the caller set.
    UpdateData(FALSE);
    return TRUE;
}

void CSlotDlg::OnOK()
{
    // When the exchange fails nothing is stored and EndDialog is not reached, so the dialog stays
    // open.
    if (!UpdateData(TRUE)) return;
    g_ProfileSettings.SetDouble(WidthKey(), m_dWidth);
    g_ProfileSettings.SetDouble(RadiusKey(), m_dRadius);
    g_ProfileSettings.SetInt("nSlots", m_nSlots);
    g_ProfileSettings.SetDouble("SlotSweep", m_dSweep);
    EndDialog(IDOK);
}
