/*
 * Lists whole tooth pairs close to a requested ratio, each with the pitch value that makes the
 * pair span the free distance between two shafts. An edit of ratio or backlash goes through its
 * handler, which calls FillSuggestions when the value differs from the last one seen. The list
 * lines and m_suggestions are built together in one order, so OnOK can use the selected line as an
 * index and hand that pair to the involute designer.
 */
#include "older/dialogs/Suggest.h"

#include <cmath>
#include <cstdlib>

#include "older/dialogs/CalcMath.h"
#include "older/dialogs/InvoluteAccess.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {
enum { kRatioUnit = 5681 };
constexpr const char* kNoSuggestions = "<Enter Requested Ratio for Suggestions>";
}  // namespace

const platform::DialogTemplate& Suggest::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Suggest Gears to fit Distance",
        {
            {IDC_DISTANCE, Ctl::Edit, "Distance Between Shafts", "", 0, ES_READONLY},
            {IDC_RATIO, Ctl::Edit, "Requested Ratio"},
            {kRatioUnit, Ctl::Static, ": 1", "", IDC_RATIO},
            {IDC_BACKLASH, Ctl::Edit, "Backlash"},
            {IDC_LIST, Ctl::ComboBox, "Select Tooth ratio for closest match", "", 0,
             CBS_DROPDOWNLIST},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(Suggest::Template());
}  // namespace

BEGIN_MESSAGE_MAP(Suggest, CDialog)
ON_EN_CHANGE(Suggest::IDC_RATIO, &Suggest::OnRatioChanged)
ON_EN_CHANGE(Suggest::IDC_BACKLASH, &Suggest::OnBacklashChanged)
END_MESSAGE_MAP()

Suggest::Suggest() : CDialog(Template()) {}

void Suggest::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DISTANCE, distance);
    DDX_Text(pDX, IDC_RATIO, ratio);
    DDX_Text(pDX, IDC_BACKLASH, backlash);
}

BOOL Suggest::OnInitDialog()
{
    CDialog::OnInitDialog();
    platform::ControlState& list = Control(IDC_LIST);
    // This line has no entry in m_suggestions; the size check in OnOK keeps it from being taken
    // for a pair.
    list.items = {kNoSuggestions};
    list.sel = 0;
    Changed(IDC_LIST);
    const CString last =
        platform::SettingsStore::Current().GetString("Setup", "LastBacklash", "0.0");
    backlash = std::strtod(last.GetString(), nullptr);
    // strtod also accepts texts such as "inf" and "nan", which would spoil the arithmetic in
    // FillSuggestions.
    if (!std::isfinite(backlash)) backlash = 0;
    m_lastBacklash = backlash;
    m_lastRatio = ratio;
    UpdateData(FALSE);
    return TRUE;
}

void Suggest::OnRatioChanged()
{
    CString text;
    GetDlgItemText(IDC_RATIO, text);
    if (!tessarina::TextTakesValue(text, false)) return;
    if (!UpdateData(TRUE)) return;
    if (ratio < 0) {
        ratio = 1;
        UpdateData(FALSE);
    }
    if (ratio != m_lastRatio) {
        m_lastRatio = ratio;
        FillSuggestions();
    }
}

void Suggest::OnBacklashChanged()
{
    CString text;
    GetDlgItemText(IDC_BACKLASH, text);
    if (!tessarina::TextTakesValue(text, true)) return;
    if (!UpdateData(TRUE)) return;
    if (backlash < 0) {
        backlash = 0;
        UpdateData(FALSE);
    }
    if (backlash != m_lastBacklash) {
        backlash = tessarina::Truncate3(backlash);
        m_lastBacklash = backlash;
        FillSuggestions();
    }
}

void Suggest::FillSuggestions()
{
    const bool inverted = ratio < 1;
    // A ratio of 0.5 is searched as 2, so the second count of a pair comes out about twice the
    // first either way.
    const double r = inverted ? 1 / ratio : ratio;
    m_suggestions.clear();
    platform::ControlState& list = Control(IDC_LIST);
    list.items.clear();
    const double room = distance - backlash;
    for (int w = 8; w <= 100; ++w) {
        const int p = tessarina::TruncateCount(w * r);
        if (p <= 0) continue;
        const double half = (w + p) / 2.0;
        // The shafts stand half the tooth sum times the module apart: with 100 of room, 8 and 16
        // teeth give a half of 12 and a module of 8.3333. The other branch is the reciprocal,
        // teeth per unit of length.
        const double pitch = m_metric ? room / half : half / room;
        // A backlash at or beyond the distance leaves no pitch to offer.
        if (!std::isfinite(pitch) || pitch <= 0) continue;
        // Shows the ratio that the whole tooth counts really give, turned back below 1 when the
        // request was.
        double q = static_cast<double>(p) / w;
        if (inverted && q > 1) q = 1 / q;
        m_suggestions.push_back({w, p, pitch});
        CString line;
        line.Format("Wheel :%d  -  Pinion:%d  -  Mod/DP:%.4f  -  Ratio:%.4f ", w, p, pitch, q);
        list.items.push_back(line);
    }
    list.sel = list.items.empty() ? -1 : 0;
    Changed(IDC_LIST);
}

void Suggest::OnOK()
{
    if (!UpdateData(TRUE)) return;
    ratio = tessarina::Truncate3(ratio);
    const int sel = Control(IDC_LIST).sel;
    if (sel >= 0 && sel < static_cast<int>(m_suggestions.size())) {
        const Suggestion& s = m_suggestions[static_cast<size_t>(sel)];
        tessarina::InvoluteAccess& designer = tessarina::Involute();
        if (designer.setPair) designer.setPair(s.wheelTeeth, s.pinionTeeth, s.pitchValue);
        if (designer.show) designer.show();
    }
    EndDialog(IDOK);
}
