/*
 * Calculates a two-pulley belt drive from the values typed in. SetPulley gives the teeth and
 * pitch, OnInitDialog shows them and resets the rest, and OnCalc reads the fields, works in
 * millimetres, fills in what is missing and writes the results back in the current unit. A field
 * holding 0 counts as not given.
 */
#include "main/drives/BeltLength.h"

#include <cmath>

#include "main/mechanism/MechanismServices.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {

constexpr double kPi = 3.1415926538;
constexpr int kCalc = 1015, kReset = 1249, kMessage = 1286, kLabel = 1287;
const char* const kPrompt = "Enter two values and press Calc.";

const platform::TemplateRegistration kRegistration(CBeltLength::Template());

}  // namespace

const platform::DialogTemplate& CBeltLength::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Pulley Belt Length",
        {
            {kLabel, Ctl::Static, "ToothCnt#1"},
            {1288, Ctl::Edit, "Tooth"},
            {1282, Ctl::Edit, "Center Distance:"},
            {1283, Ctl::Edit, "Belt Length"},
            {1175, Ctl::Edit, "Teeth On Belt:"},
            {kMessage, Ctl::Static, "Static"},
            {kCalc, Ctl::Button, "Calc", "", 0, WS_GROUP},
            {kReset, Ctl::Button, "Reset"},
            {IDOK, Ctl::Button, "Exit", "", 0, BS_DEFPUSHBUTTON},
        }};
    return t;
}

BEGIN_MESSAGE_MAP(CBeltLength, CDialogEx)
ON_BN_CLICKED(kCalc, &CBeltLength::OnCalc)
ON_BN_CLICKED(kReset, &CBeltLength::OnReset)
ON_BN_CLICKED(IDOK, &CBeltLength::OnExit)
END_MESSAGE_MAP()

CBeltLength::CBeltLength(CWnd* pParent) : CDialogEx(Template(), pParent)
{
    platform::RegisterTemplate(Template());
}

// Call before the dialog opens: the label is made once from teeth1, and OnCalc divides by the
// pitch, so it must not be 0.
void CBeltLength::SetPulley(int teeth1, int teeth2, double pitchMm)
{
    m_Teeth1 = teeth1;
    m_Teeth2 = teeth2;
    m_Pitch = pitchMm;
}

void CBeltLength::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1282, m_Centre);
    DDX_Text(pDX, 1283, m_Length);
    DDX_Text(pDX, 1175, m_BeltTeeth);
    DDX_Text(pDX, 1288, m_Teeth2);
}

BOOL CBeltLength::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    CString label;
    label.Format("%i tooth mating with ", m_Teeth1);
    SetDlgItemText(kLabel, label);
    OnReset();
    return TRUE;
}

// Leaves m_Teeth2 alone, so the second pulley from SetPulley is still shown after a reset.
void CBeltLength::OnReset()
{
    m_BeltTeeth = 0;
    m_Centre = 0.0;
    m_Length = 0.0;
    SetDlgItemText(kMessage, kPrompt);
    UpdateData(FALSE);
}

void CBeltLength::OnExit()
{
    CDialogEx::OnOK();
}

void CBeltLength::OnCalc()
{
    if (!UpdateData(TRUE)) return;
    const double d1 = m_Teeth1 * m_Pitch / kPi;
    const double d2 = m_Teeth2 * m_Pitch / kPi;
    const double unit = g_bMetric ? 1.0 : 25.4;
    double c = m_Centre * unit;
    double l = m_Length * unit;
    // A tooth count stands in for the length where none was typed: 110 teeth of 5 mm pitch give
    // 550 mm.
    if (l == 0.0 && m_BeltTeeth > 0) {
        l = m_BeltTeeth * m_Pitch;
        m_Length = l / unit;
        UpdateData(FALSE);
    }
    // Teeth and centre distance win over a length that is also present. After a calculation they
    // are filled in, so to calculate from a new length one of them must first be cleared to 0.
    if (d2 > 0.0 && c > 0.0) {
        // With 20 and 40 teeth, 5 mm pitch and 200 mm centres: 150 + 400 + 1.27 = 551.27 mm, which
        // line by line below becomes 110 whole belt teeth.
        l = kPi * (d1 + d2) / 2.0 + 2.0 * c + (d1 - d2) * (d1 - d2) / (4.0 * c);
    } else if (d2 > 0.0 && l > 0.0) {
        c = (l - kPi * (d1 + d2) / 2.0) / 2.02;
    } else if (c > 0.0 && l > 0.0) {
        // Leaves out the squared term of the length formula. For 20 teeth, 5 mm pitch, 200 mm
        // centres and a 551 mm belt it gives 40.4, cut to 40 teeth.
        m_Teeth2 = static_cast<int>(std::trunc(((l - 2.0 * c) * 2.0 / kPi - d1) * kPi / m_Pitch));
    } else {
        SetDlgItemText(kMessage, "Enter any two factors.");
        return;
    }
    m_BeltTeeth = static_cast<int>(std::trunc(l / m_Pitch));
    m_Centre = c / unit;
    m_Length = l / unit;
    UpdateData(FALSE);
}
