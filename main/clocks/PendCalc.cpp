/*
 * Relates a simple pendulum's period and length to each other, and sums up the large-swing period
 * of a pendulum with two side masses. Each change handler takes the same path: Typed checks the
 * edited text, Read pulls the fields into the members, the result is computed, and Write puts all
 * the fields back. The compound handlers share UpdateCompound for the computing step. Fields hold
 * mm or inches as g_bMetric says, so lengths are converted on their way into and out of the
 * formulas.
 */
#include "main/clocks/PendCalc.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include "main/mechanism/MechanismServices.h"
#include "platform/core/Numbers.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WxDialogView.h"

using platform::Ctl;

namespace {

constexpr int kDiagram = 392;
constexpr double kGravity = 9.81;
constexpr double kTwoPi = 6.2831853076;

const platform::TemplateRegistration kRegistration(CPendCalc::Template());

// Toward zero to 3 decimals, in floating point: long lengths and periods stay whole.
double Cut3(double x)
{
    return std::trunc(x * 1000.0) / 1000.0;
}

double ToMm(double v)
{
    return g_bMetric ? v : v * 25.4;
}

// The diagram beside the compound fields: bob M at L below the pivot, the two
// side masses m at d either side of it on the cross bar. Rows follow the
// font's height, so no label is cut whatever the theme's font.
void PaintDiagram(wxDC& dc, const wxSize& size)
{
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    dc.SetPen(wxPen(ink, 2));
    dc.SetBrush(wxBrush(ink));
    dc.SetTextForeground(ink);
    const int th = dc.GetCharHeight();
    const int w = size.GetWidth(), h = size.GetHeight();
    const int cx = w / 2, arm = w * 3 / 10;
    const int top = th + 6;         // the "d" row above the bar
    const int legend = h - th - 3;  // the legend's row at the foot
    // The bob's disc has radius 10, so 14 above the legend leaves a gap of 4. With th 16 and h
    // 120, top is 22, legend 101 and bob 87; in a low control the bob stays two text rows below
    // the bar instead.
    const int bob = std::max(top + 2 * th, legend - 14);
    dc.DrawLine(cx - arm, top, cx + arm, top);
    dc.DrawLine(cx, top, cx, bob);
    dc.DrawCircle(cx, top, 3);
    dc.DrawCircle(cx - arm, top, 6);
    dc.DrawCircle(cx + arm, top, 6);
    dc.DrawCircle(cx, bob, 10);
    const int mw = dc.GetTextExtent("m").x;
    dc.DrawText("m", cx - arm - mw / 2, top + 8);
    dc.DrawText("m", cx + arm - mw / 2, top + 8);
    dc.DrawText("d", cx + arm / 2 - dc.GetTextExtent("d").x / 2, top - th - 3);
    dc.DrawText("L", cx + 6, (top + bob - th) / 2);
    dc.DrawText("M", cx + 14, bob - th / 2);
    dc.DrawText("L = length, M = 1, m = % of M", 4, legend);
}

}  // namespace

const platform::DialogTemplate& CPendCalc::Template()
{
    static const char* const simple = "Simple Pendulum ( Small angle assumption )";
    static const char* const compound = "Compound pendulum";
    static const platform::DialogTemplate t{
        IDD,
        "Pendulum Calculator",
        {
            {1416, Ctl::Static, "Specify time of swing or length of pendulum", simple},
            {1410, Ctl::Edit, "Time for one period of the pendulm", simple},
            {1417, Ctl::Static, "Seconds", simple, 1410},
            {1089, Ctl::Edit, "Length of pendulum :", simple},
            {kDiagram, Ctl::Custom, "", compound},
            {1411, Ctl::Edit, "L (length)", compound},
            {1412, Ctl::Edit, "d (lateral)", compound},
            {1413, Ctl::Edit, "m (percentage of M)", compound},
            {1415, Ctl::Edit, "Angle", compound},
            {1418, Ctl::Static, "Degrees", compound, 1415},
            {1414, Ctl::Edit, "Time for one period of the pendulm", compound},
            {1419, Ctl::Static, "Seconds", compound, 1414},
            {IDOK, Ctl::Button, "OK", "", 0, WS_GROUP | BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

BEGIN_MESSAGE_MAP(CPendCalc, CDialogEx)
ON_EN_CHANGE(1089, &CPendCalc::OnChangeLength)
ON_EN_CHANGE(1410, &CPendCalc::OnChangePeriod)
ON_EN_CHANGE(1411, &CPendCalc::OnChangeCompoundLength)
ON_EN_CHANGE(1412, &CPendCalc::OnChangeLateral)
ON_EN_CHANGE(1413, &CPendCalc::OnChangeMassShare)
ON_EN_CHANGE(1415, &CPendCalc::OnChangeAngle)
END_MESSAGE_MAP()

CPendCalc::CPendCalc(CWnd* pParent) : CDialogEx(Template(), pParent)
{
    platform::RegisterTemplate(Template());
}

CPendCalc::~CPendCalc() = default;

void CPendCalc::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1410, m_PeriodEdit);
    DDX_Control(pDX, 1089, m_LengthEdit);
    DDX_Text(pDX, 1410, m_Period);
    DDX_Text(pDX, 1089, m_Length);
    DDX_Text(pDX, 1411, m_CompoundLength);
    DDX_Text(pDX, 1412, m_Lateral);
    DDX_Text(pDX, 1413, m_MassShare);
    DDX_Text(pDX, 1415, m_Angle);
    DDX_Text(pDX, 1414, m_CompoundPeriod);
}

BOOL CPendCalc::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // Room for the bar, the rod, the bob and the legend under it.
    if (auto* view = dynamic_cast<platform::WxDialogView*>(View()))
        view->SetPainter(kDiagram, PaintDiagram, wxSize(34, 7));
    OnChangePeriod();
    if (!g_bMetric) {
        // The defaults are in mm: 300 becomes 11.811 in. Write has to come before
        // OnChangeCompoundLength, whose Read would otherwise load the mm figures back from the
        // fields. m_Length needs no such step, as OnChangePeriod works it out in the current unit.
        m_CompoundLength /= 25.4;
        m_Lateral /= 25.4;
        Write();
    }
    OnChangeCompoundLength();
    return TRUE;
}

void CPendCalc::OnOK()
{
    EndDialog(IDOK);
}

// Holds back half-typed input, since Write rewrites the field being edited: on the way to "0.05"
// the texts "0", "0." and "0.0" are passed over and only the last one acts.
bool CPendCalc::Typed(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    if (text.IsEmpty() || text[text.GetLength() - 1] == '.') return false;
    return platform::ParseDouble(text.GetString()) != 0.0;
}

bool CPendCalc::Read()
{
    return UpdateData(TRUE) != FALSE;
}

void CPendCalc::Write()
{
    UpdateData(FALSE);
}

// Integrates the quarter swing from the lowest point to the amplitude, 4 * sqrt(leq / 2g) times
// the integral of dphi / sqrt(cos phi - cos a0), by left-hand sums in steps of 1e-4 rad. At 3
// degrees a0 is 0.05236, about 524 terms; the work grows with the angle.
double CPendCalc::CompoundPeriod(double lc, double d, double m) const
{
    const double l = lc / 1000.0, e = d / 1000.0;
    const double leq = (2.0 * m * e * e + l * l) / (l / (2.0 * m + 1.0));
    // 19.62 is 2 * 9.81, so a change of kGravity has to be made here too.
    const double k = std::sqrt(leq / 19.62);
    const double a0 = m_Angle * 3.141592653589793 / 180.0;
    const double cosA0 = std::cos(a0);
    double sum = 0.0;
    for (double phi = 0.0; phi <= a0; phi += 1e-4)
        if (phi != a0) sum += 1e-4 / std::sqrt(std::cos(phi) - cosA0);  // the end is singular
    return 4.0 * k * sum;
}

void CPendCalc::UpdateCompound()
{
    // From half a turn on the sum takes roots of negative numbers.
    if (m_Angle >= 180.0) return;
    const double t = CompoundPeriod(ToMm(m_CompoundLength), ToMm(m_Lateral), m_MassShare);
    // Editing the lateral distance while the length field holds 0 makes CompoundPeriod divide by
    // zero; the infinity or NaN is dropped here.
    if (std::isfinite(t)) m_CompoundPeriod = t;
}

void CPendCalc::OnChangeLength()
{
    if (!Typed(1089) || !Read() || m_Length == 0.0) return;
    m_Period = Cut3(kTwoPi * std::sqrt(ToMm(m_Length) / 1000.0 / kGravity));
    Write();
}

void CPendCalc::OnChangePeriod()
{
    if (!Typed(1410) || !Read() || m_Period == 0.0) return;
    // The inverse of OnChangeLength: 1 s gives 248.490 mm, or 9.783 in. Both results are cut, not
    // rounded, so 248.49 mm typed back gives 0.999 s.
    const double mm = (m_Period / kTwoPi) * (m_Period / kTwoPi) * kGravity * 1000.0;
    m_Length = Cut3(g_bMetric ? mm : mm / 25.4);
    Write();
}

void CPendCalc::OnChangeCompoundLength()
{
    if (!Typed(1411) || !Read() || m_CompoundLength == 0.0) return;
    UpdateCompound();
    Write();
}

void CPendCalc::OnChangeLateral()
{
    if (!Typed(1412) || !Read() || m_Lateral == 0.0) return;
    UpdateCompound();
    Write();
}

void CPendCalc::OnChangeMassShare()
{
    if (!Typed(1413) || !Read() || m_MassShare == 0.0) return;
    UpdateCompound();
    Write();
}

void CPendCalc::OnChangeAngle()
{
    if (!Typed(1415) || !Read()) return;
    // Typed has already turned 0 away; 0.5 becomes 1 and 400 becomes 359, and Write shows the
    // clamped figure. Angles from 180 up stay in the field, but UpdateCompound keeps the last
    // period for them.
    m_Angle = std::clamp(m_Angle, 1.0, 359.0);
    UpdateCompound();
    Write();
}
