/*
 * Works out a gear pair's ratio, outside diameters and shaft distance from two tooth counts and a
 * pitch, in a dialog whose number fields are read-only. RunGearCalculator fills the members, runs
 * the dialog and copies the results back. Recalculate derives the other values from the tooth
 * counts and pitchValue, so those three must be set first. Asking for a new shaft distance works
 * backwards: the pitch changes and the teeth stay.
 */
#include "older/dialogs/GearCalc.h"

#include <cmath>

#include "older/app/TessarinaDoc.h"
#include "older/dialogs/CalcMath.h"
#include "older/dialogs/ShaftDist.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {
enum { kRatioUnit = 5211 };
constexpr double kInch = 25.4;
}  // namespace

// The function static is built on the first call, so the registration object below can use it
// during static initialisation.
const platform::DialogTemplate& CGearCalc::Template()
{
    constexpr DWORD ro = ES_READONLY;
    static const platform::DialogTemplate t{
        IDD,
        "Gear Calculator",
        {
            {IDC_WHEEL_TEETH, Ctl::NumberEdit, "Wheel Teeth", "", 0, ro},
            {IDC_PINION_TEETH, Ctl::NumberEdit, "Pinion Teeth", "", 0, ro},
            {IDC_RATIO, Ctl::NumberEdit, "Gear Ratio", "", 0, ro},
            {kRatioUnit, Ctl::Static, "x : 1", "", IDC_RATIO},
            {IDC_WHEEL_OD, Ctl::NumberEdit, "Wheel Outside Dia.", "", 0, ro},
            {IDC_PINION_OD, Ctl::NumberEdit, "Pinion Outside Dia.", "", 0, ro},
            {IDC_PITCH_LABEL, Ctl::Static, "Module"},
            {IDC_PITCH, Ctl::NumberEdit, "", "", 0, ro},
            {IDC_SHAFT_DISTANCE, Ctl::NumberEdit, "Shaft Distance", "", 0, ro},
            {IDOK, Ctl::Button, "Send to Design", "", 0, BS_DEFPUSHBUTTON},
            {IDC_NEW_DISTANCE, Ctl::Button, "Calc New Shaft Dist"},
            {IDCANCEL, Ctl::Button, "Exit"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CGearCalc::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CGearCalc, CDialog)
ON_BN_CLICKED(IDOK, &CGearCalc::OnSendToDesign)
ON_BN_CLICKED(CGearCalc::IDC_NEW_DISTANCE, &CGearCalc::OnNewShaftDistance)
END_MESSAGE_MAP()

CGearCalc::CGearCalc() : CDialog(Template()) {}

void CGearCalc::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WHEEL_TEETH, wheelTeeth);
    DDX_Text(pDX, IDC_PINION_TEETH, pinionTeeth);
    DDX_Text(pDX, IDC_RATIO, gearRatio);
    DDX_Text(pDX, IDC_WHEEL_OD, wheelOutsideDiameter);
    DDX_Text(pDX, IDC_PINION_OD, pinionOutsideDiameter);
    DDX_Text(pDX, IDC_PITCH, pitchValue);
    DDX_Text(pDX, IDC_SHAFT_DISTANCE, shaftDistance);
}

// Lengths are worked out in inches from the module m in mm, then turned back to mm when metric.
// With module 5 and 20 and 12 teeth the diameters are 5 * 22 = 110 and 5 * 14 = 70, and the
// distance is 5 * 32 / 2 = 80.
void CGearCalc::Recalculate()
{
    double dp = pitchValue;
    if (m_metric && pitchValue != 0) dp = kInch / pitchValue;
    // The cast makes this a floating division: a pinion of 0 teeth gives infinity or NaN, which
    // the next line turns into 0.
    const double ratio = static_cast<double>(wheelTeeth) / pinionTeeth;
    gearRatio = std::isfinite(ratio) ? ratio : 0;
    const double m = kInch / dp;
    double wheelOd = m * (wheelTeeth + 2) / kInch;
    double pinionOd = m * (pinionTeeth + 2) / kInch;
    double distance = m * (wheelTeeth + pinionTeeth) / 2 / kInch;
    double pitch = dp;
    if (m_metric) {
        wheelOd *= kInch;
        pinionOd *= kInch;
        distance *= kInch;
        pitch = m;
    }
    // A 0 pitch or pinion gives values that are not finite: they show as 0.
    wheelOutsideDiameter = tessarina::Truncate3(wheelOd);
    pinionOutsideDiameter = tessarina::Truncate3(pinionOd);
    pitchValue = tessarina::Truncate3(pitch);
    shaftDistance = tessarina::Truncate3(distance);
}

BOOL CGearCalc::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateData(FALSE);
    UpdateData(TRUE);
    Recalculate();
    UpdateData(FALSE);
    SetDlgItemText(IDC_PITCH_LABEL, m_metric ? "Module" : "DP");
    return TRUE;
}

void CGearCalc::OnNewShaftDistance()
{
    if (!UpdateData(TRUE)) return;
    CShaftDist ask;
    ask.distance = shaftDistance;
    ask.DoModal();
    // Distance grows with the module but shrinks with diametral pitch, so f is applied in opposite
    // ways. Going from 80 to 100 gives f = 0.8, and module 5 becomes 6.25.
    const double f = shaftDistance / ask.distance;
    if (m_metric)
        pitchValue /= f;
    else
        pitchValue *= f;
    Recalculate();
    UpdateData(FALSE);
}

void CGearCalc::OnSendToDesign()
{
    // The members as computed; the controls are not read again.
    m_sent = true;
    EndDialog(IDOK);
}

namespace tessarina {

int RunGearCalculator(int& wheelTeeth, int& pinionTeeth, double& pitchValue, bool metric)
{
    CGearCalc dlg;
    dlg.wheelTeeth = wheelTeeth;
    dlg.pinionTeeth = pinionTeeth;
    dlg.pitchValue = pitchValue;
    dlg.m_metric = metric;
    // Any other way out leaves all three arguments untouched.
    if (dlg.DoModal() != IDOK || !dlg.m_sent) return IDCANCEL;
    if (dlg.wheelTeeth != 0) wheelTeeth = dlg.wheelTeeth;
    if (dlg.pinionTeeth != 0) pinionTeeth = dlg.pinionTeeth;
    if (std::isfinite(dlg.pitchValue) && dlg.pitchValue > 0) pitchValue = dlg.pitchValue;
    return IDOK;
}

bool ProgramMetric()
{
    const DocumentView* view = GetDocumentView();
    // Without a view the program counts as metric.
    return view ? view->m_metric : true;
}

}  // namespace tessarina
