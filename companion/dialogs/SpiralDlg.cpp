#include "companion/dialogs/SpiralDlg.h"

#include <algorithm>

#include "companion/dialogs/DialogExchange.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CSpiralDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Spiral",
        {
            {IDC_RATIO, Ctl::NumberEdit, "Spiral Ratio"},
            {IDC_GOLDEN, Ctl::Button, "Golden Spiral"},
            {IDC_INITIAL, Ctl::NumberEdit, "Initial Radius"},
            {IDC_ATTENUATION, Ctl::Edit, "Attenuation constant (0 - .99)"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CSpiralDlg::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CSpiralDlg, CDialog)
ON_BN_CLICKED(CSpiralDlg::IDC_GOLDEN, &CSpiralDlg::OnGoldenSpiral)
END_MESSAGE_MAP()

CSpiralDlg::CSpiralDlg() : CDialog(Template()) {}

void CSpiralDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RATIO, m_RatioEdit);
    DDX_Control(pDX, IDC_INITIAL, m_InitialEdit);
    DDX_Text(pDX, IDC_RATIO, m_dRatio);
    DDX_Text(pDX, IDC_INITIAL, m_dInitial);
    DDX_FormattedDouble(pDX, IDC_ATTENUATION, m_dAttenuation, "%.2f");
}

BOOL CSpiralDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_RatioEdit.m_bAllowNegative = 0;
    m_RatioEdit.m_nDecimalPlaces = 10;
    m_InitialEdit.m_bAllowNegative = 0;
    m_InitialEdit.m_nDecimalPlaces = 2;
    m_dAttenuation = 0.0;
    m_dInitial = g_ProfileSettings.GetDouble("SpiralInitial", g_bPlumoMetric ? 1.0 : 0.05);
    // The store's default goes through its four decimals; the golden ratio keeps all ten.
    const CString ratio = g_ProfileSettings.GetString("SpiralRatio", "");
    m_dRatio = ratio.IsEmpty() ? kGolden : zarn::ReadNumber(ratio);
    UpdateData(FALSE);
    return TRUE;
}

void CSpiralDlg::OnGoldenSpiral()
{
    // What was typed in the other fields stays.
    UpdateData(TRUE);
    m_dRatio = kGolden;
    UpdateData(FALSE);
}

void CSpiralDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // A ratio typed as its fraction above 1 is taken as meant: 0.5 is 1.5.
    if (m_dRatio <= 1.0) m_dRatio += 1.0;
    if (m_dRatio <= 1.01) m_dRatio = 1.01;
    g_ProfileSettings.SetDouble("SpiralInitial", m_dInitial);
    m_dAttenuation = std::clamp(m_dAttenuation, 0.0, 0.9);
    // Ten decimals, so the golden ratio comes back as it was set.
    g_ProfileSettings.SetString("SpiralRatio", zarn::FormatNumber("%.10f", m_dRatio));
    EndDialog(IDOK);
}
