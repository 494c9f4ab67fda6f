/*
 * Scales a gear pair's module so that the shaft distance or the wheel size becomes the number the
 * user types. OnOK reads the chosen radio button and asks the matching question, which hands the
 * current and the wanted size to OfferScale. That changes m_Module in proportion and keeps the
 * change only on a Yes. The dialog also closes with IDOK when the user accepts that nothing
 * changes, so the caller must look at m_Module, not the result, to learn whether it did.
 */
#include "main/gears/CaclDlg.h"

#include <cmath>

#include "main/app/GetNumberDlg.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CCaclDlg::Template()
{
    // WS_GROUP on the first radio button and on OK marks where the radio group starts and ends.
    // The order inside it gives m_nChoice its 0 and 1.
    static const platform::DialogTemplate t{
        IDD,
        "Round Gear Calculator",
        {
            {1177, Ctl::Radio, "How do I make these two gears have the shaft distance I need.", "",
             0, WS_GROUP},
            {1056, Ctl::Radio, "How do I make the Wheel to a set Diameter."},
            {IDOK, Ctl::Button, "OK", "", 0, WS_GROUP | BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CCaclDlg::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CCaclDlg::CCaclDlg(CWnd* pParent) : CDialog(Template(), pParent)
{
    platform::RegisterTemplate(Template());
}

void CCaclDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1177, m_nChoice);
}

BOOL CCaclDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nChoice = 0;
    UpdateData(FALSE);
    return TRUE;
}

void CCaclDlg::OnOK()
{
    UpdateData(TRUE);
    bool done = false;
    if (m_nChoice == 0)
        done = ForCentreDistance();
    else if (m_nChoice == 1)
        done = ForWheelDiameter();
    if (done) EndDialog(IDOK);
}

namespace {

bool AskNoChangeDone()
{
    return AfxMessageBox("No Change in current settings. Done?", MB_YESNO) == IDYES;
}

// The dialog's result is not looked at: the answer is what m_Value holds afterwards, and the
// callers take an unchanged value as no change.
double AskNumber(const char* prompt, double value)
{
    auto* dlg = new CGetNumberDlg;
    dlg->m_Prompt = prompt;
    dlg->m_Value = value;
    dlg->DoModal();
    const double v = dlg->m_Value;
    delete dlg;
    return v;
}

}  // namespace

bool CCaclDlg::OfferScale(double a, double b)
{
    // Without a current size there is nothing to scale from (the module would
    // come out infinite).
    if (!(a > 0) || !std::isfinite(b)) return AskNoChangeDone();
    // The old module is kept because the message shows the new one from the member. Module 2 at
    // distance 50, with 60 wanted, becomes 2.4; a No puts back 2.
    const double old = m_Module;
    m_Module = m_Module * b / a;
    CString msg;
    if (g_bMetric)
        msg.Format("This will require changing MOD to %.4f, is this OK?", m_Module);
    else
        msg.Format("This will require changing DP to %.4f, is this OK?", 25.4 / m_Module);
    if (AfxMessageBox(msg, MB_YESNO) == IDYES) return true;
    m_Module = old;
    return AskNoChangeDone();
}

bool CCaclDlg::ForCentreDistance()
{
    const double a = m_CentreDistance;
    const double b = AskNumber("Desired Shaft to Shaft distance?", a);
    if (b == a || b <= 0) return AskNoChangeDone();
    return OfferScale(a, b);
}

bool CCaclDlg::ForWheelDiameter()
{
    const double a = AskNumber("Desired Wheel Diameter?", 2 * m_WheelRadius) / 2;
    // Radii are compared, so a diameter that differs by less than 0.002 counts as unchanged.
    if (std::fabs(a - m_WheelRadius) < 0.001 || a <= 0) return AskNoChangeDone();
    return OfferScale(m_WheelRadius, a);
}
