/*
 * Keeps two edits in step through the small-swing law T = 2 pi sqrt(L / g): a change in either
 * recomputes the other. Both handlers test the raw text first, then read the controls, compute in
 * metric units and write the result back, with inches converted at the edges.
 */
#include "older/dialogs/Pendulum.h"

#include <cmath>

#include "older/dialogs/CalcMath.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {
enum { kText = 5891, kSeconds, kUnits };
constexpr double kPi = 3.1415926538;
constexpr double kInch = 25.4;
constexpr double kGravity = 9.81;
}  // namespace

const platform::DialogTemplate& CPendulum::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Pendulum Length",
        {
            {kText, Ctl::Static,
             "The Pendulums length is the variable that controls the time of the swing.\nYou may "
             "specify the time of swing..or the length of swing. "},
            {IDC_PERIOD, Ctl::Edit, "Time for swing (one period)"},
            {kSeconds, Ctl::Static, "Seconds", "", IDC_PERIOD},
            {IDC_LENGTH, Ctl::Edit, "Length of Pendulum"},
            {kUnits, Ctl::Static, "Units (mm or inch)", "", IDC_LENGTH},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CPendulum::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CPendulum, CDialog)
ON_EN_CHANGE(CPendulum::IDC_PERIOD, &CPendulum::OnPeriodChanged)
ON_EN_CHANGE(CPendulum::IDC_LENGTH, &CPendulum::OnLengthChanged)
END_MESSAGE_MAP()

CPendulum::CPendulum() : CDialog(Template()) {}

void CPendulum::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PERIOD, period);
    DDX_Text(pDX, IDC_LENGTH, length);
}

BOOL CPendulum::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The length first shown is derived from the period, not taken from the field's initial value.
    OnPeriodChanged();
    return TRUE;
}

void CPendulum::OnPeriodChanged()
{
    CString text;
    GetDlgItemText(IDC_PERIOD, text);
    if (!tessarina::TextTakesValue(text, true)) return;
    // A period of 0 leaves the length box as it stands.
    if (!UpdateData(TRUE) || period == 0) return;
    // One second gives (1 / 6.2832)^2 * 9.81 * 1000 = 248.49 mm, which is 9.783 inches.
    double mm = std::pow(period / (2 * kPi), 2) * kGravity * 1000;
    length = tessarina::Truncate3(m_metric ? mm : mm / kInch);
    UpdateData(FALSE);
}

void CPendulum::OnLengthChanged()
{
    CString text;
    GetDlgItemText(IDC_LENGTH, text);
    if (!tessarina::TextTakesValue(text, true)) return;
    if (!UpdateData(TRUE) || length == 0) return;
    // The inverse of the step above: 248.49 mm gives back about one second.
    const double mm = m_metric ? length : length * kInch;
    // A negative length has no period: it shows 0.
    period = tessarina::Truncate3(2 * kPi * std::sqrt(mm / 1000 / kGravity));
    UpdateData(FALSE);
}
