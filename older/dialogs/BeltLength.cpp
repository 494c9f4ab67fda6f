/*
 * Solves for the belt round two pulleys from a centre distance, a tooth count or a length. The
 * caller sets the pulley tooth counts, pitch and unit before the dialog opens; OnCalc reads the
 * fields, works in millimetres, cuts the belt down to whole teeth and writes all three fields
 * back. Since a result fills the fields, OnReset clears them for a start from another value.
 */
#include "older/dialogs/BeltLength.h"

#include <algorithm>
#include <cmath>

#include "older/dialogs/CalcMath.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {
constexpr double kPi = 3.1415926538;
constexpr double kInch = 25.4;
constexpr const char* kTooSmall = "Belt too small to fit pulleys";
}  // namespace

const platform::DialogTemplate& CBeltLength::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Timing Belt Length Calculator",
        {
            {IDC_CENTER, Ctl::Edit, "Center Distance"},
            {IDC_LENGTH, Ctl::Edit, "Belt Length"},
            {IDC_TEETH, Ctl::Edit, "# of Teeth"},
            {IDC_MESSAGE, Ctl::Static, "Enter one value and press Calc."},
            {IDC_CALC, Ctl::Button, "Calc", "", 0, BS_DEFPUSHBUTTON},
            {IDC_RESET, Ctl::Button, "Reset"},
            {IDOK, Ctl::Button, "Exit"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CBeltLength::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CBeltLength, CDialog)
ON_BN_CLICKED(CBeltLength::IDC_CALC, &CBeltLength::OnCalc)
ON_BN_CLICKED(CBeltLength::IDC_RESET, &CBeltLength::OnReset)
END_MESSAGE_MAP()

CBeltLength::CBeltLength() : CDialog(Template()) {}

void CBeltLength::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CENTER, centerDistance);
    DDX_Text(pDX, IDC_LENGTH, beltLength);
    DDX_Text(pDX, IDC_TEETH, beltTeeth);
}

BOOL CBeltLength::OnInitDialog()
{
    CDialog::OnInitDialog();
    OnReset();
    return TRUE;
}

// Only the three fields and the message are cleared, so the pulley data set before DoModal stays
// in force.
void CBeltLength::OnReset()
{
    centerDistance = beltLength = 0;
    beltTeeth = 0;
    SetDlgItemText(IDC_MESSAGE, "Enter one value and press Calc.");
    UpdateData(FALSE);
}

void CBeltLength::OnCalc()
{
    if (!UpdateData(TRUE)) return;
    const double pitch = beltPitch;
    // Pitch diameters: teeth times pitch is the circumference, so 40 teeth at 5 mm give about
    // 63.66 mm.
    const double a = wheelTeeth * pitch / kPi, b = pinionTeeth * pitch / kPi;
    const double big = std::max(a, b), small = std::min(a, b);
    const double unit = m_metric ? 1.0 : kInch;
    double c = centerDistance * unit;
    double length = beltLength * unit;
    const char* label = nullptr;
    // A nonzero centre distance wins over the tooth count, and the tooth count over the length.
    if (c == 0) {
        if (beltTeeth == 0) {
            if (length == 0) {
                AfxMessageBox("One Variable must be non-zero.");
                return;
            }
            beltTeeth = tessarina::TruncateCount(length / pitch);
        }
        length = beltTeeth * pitch;
    } else {
        const double cosine = (small - big) / (2 * c);
        // The negated range test sends a NaN down this branch too; acos needs a value from -1 to
        // 1.
        if (!(cosine >= -1 && cosine <= 1)) {
            // Closer than half the difference of the diameters: no belt wraps them.
            label = kTooSmall;
            beltTeeth = 0;
            length = 0;
        } else {
            const double theta = std::acos(cosine);
            // Diameters 63.66 and 31.83 at a centre of 100 give theta of about 1.731 and an open
            // length of 352.5; a 5 mm pitch truncates that to 70 teeth, or 350 mm.
            const double open = big * theta + small * (kPi - theta) + 2 * c * std::sin(theta);
            beltTeeth = tessarina::TruncateCount(open / pitch);
            length = beltTeeth * pitch;
        }
    }
    if (!label) {
        const double rest = length - kPi * (big + small) / 2;
        // Discriminant for the larger root of 8c² - 4·rest·c + (big - small)² = 0, the usual
        // open-belt approximation. The 350 mm belt above moves the centre from 100 to about 98.72.
        const double square = rest * rest - 2 * (big - small) * (big - small);
        if (square < 0 || !std::isfinite(square)) {
            label = kTooSmall;
            c = 0;
        } else {
            c = (rest + std::sqrt(square)) / 4;
            label = c < (big + small) / 2 ? kTooSmall : "Use Specified Length and center.";
        }
    }
    SetDlgItemText(IDC_MESSAGE, label);
    centerDistance = c / unit;
    beltLength = length / unit;
    UpdateData(FALSE);
}

namespace tessarina {

void RunBeltCalculator(int wheelTeeth, int pinionTeeth, double beltPitchMm, bool metric)
{
    CBeltLength dlg;
    dlg.wheelTeeth = wheelTeeth;
    dlg.pinionTeeth = pinionTeeth;
    dlg.beltPitch = beltPitchMm;
    dlg.m_metric = metric;
    dlg.DoModal();
}

}  // namespace tessarina
