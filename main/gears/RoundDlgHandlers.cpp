// The circular gear module's control handlers: tooth spins, the DP/module
// pair, the helix and shaft angles, the hands and the type radios.
#include "main/gears/PitchModuleEdit.h"
#include "main/gears/RoundDlg.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/ui/DataExchange.h"

namespace {

CString Fixed2(double v)
{
    CString s;
    s.Format("%.2f", v);
    return s;
}

// The edit's number, or false while its text does not read whole ("2,5" is
// not 2): a half-typed value must not rewrite the other field.
bool EditNumber(const CWnd& dlg, int id, double& value)
{
    CString text;
    dlg.GetDlgItemText(id, text);
    return platform::ParseDialogDouble(text, value);
}

// Lets the angle handlers act only on the edit the user is typing in. When one of them rewrites
// the sibling field, focus stays where it was, so a change notice from that field stops here.
bool HasFocus(const CWnd* dlg, int id)
{
    return platform::FocusWindow() == dlg && platform::FocusControlId() == id;
}

}  // namespace

// An iDelta of 1 lowers the count by one and other values raise it by one. A fractional count
// keeps its fraction: 16.5 steps to 15.5.
void CRoundDlg::OnTeethSpin(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
    tessarin::Host().ShowToolsTab();
    *result = 0;
    int refused = 0;
    if (!tessarin::NumberEditsRead(*this, {}, refused)) return;  // nothing read, nothing stepped
    UpdateData(TRUE);
    double& teeth = hdr->idFrom == 1078 ? m_WheelTeeth : m_PinionTeeth;
    teeth += nm->iDelta == 1 ? -1 : 1;
    // SyncControls has the same floor but announces the correction; clamping here keeps the spin
    // at its lower end silent.
    if (teeth < 4) teeth = 4;
    UpdateData(FALSE);
    Regenerate();
}

void CRoundDlg::OnPitchEdit(UINT id)
{
    // Writing the other edit below can call this handler again, which would then rewrite the field
    // being typed in.
    if (m_bPitchGuard) return;
    double v = 0;
    if (!EditNumber(*this, static_cast<int>(id), v)) return;
    if (v == 0) v = 0.001;
    CString other;
    other.Format("%.6f", 25.4 / v);
    m_bPitchGuard = true;
    SetDlgItemText(id == 1076 ? 1080 : 1076, other.GetString());
    m_bPitchGuard = false;
}

void CRoundDlg::OnHelixAngleEdit(UINT id)
{
    if (!HasFocus(this, static_cast<int>(id))) return;
    UpdateData(TRUE);
    const bool sameHands = IsDlgButtonChecked(1083) == IsDlgButtonChecked(1084);
    // Helical and herringbone pairs share one angle when the hands differ or NoResize is set. Only
    // same hands with NoResize clear let the two angles differ.
    if ((m_GearType == 1 || m_GearType == 3) && (m_NoResize || !sameHands)) {
        if (id == 1066) {
            m_PinionAngle = m_WheelAngle;
            SetDlgItemText(1068, Fixed2(m_PinionAngle).GetString());
        } else {
            m_WheelAngle = m_PinionAngle;
            SetDlgItemText(1066, Fixed2(m_WheelAngle).GetString());
        }
    }
    m_ShaftAngle = sameHands ? m_PinionAngle + m_WheelAngle : m_WheelAngle - m_PinionAngle;
    SetDlgItemText(1075, Fixed2(m_ShaftAngle).GetString());
}

void CRoundDlg::OnShaftAngleEdit()
{
    if (!HasFocus(this, 1075)) return;
    double shaft = 0;
    if (!EditNumber(*this, 1075, shaft)) return;
    if (shaft > 90) {
        shaft = 90;
        SetDlgItemText(1075, "90");
    }
    // The members are not read until the end, so the tooth counts come straight from their edits.
    if (m_GearType == 4) {
        double wheel, pinion, wheelTeeth = 0, pinionTeeth = 0;
        if (!EditNumber(*this, 1030, wheelTeeth) || !EditNumber(*this, 1031, pinionTeeth)) return;
        tessarin::BevelConeAngles(shaft, wheelTeeth, pinionTeeth, wheel, pinion);
        SetDlgItemText(1066, Fixed2(wheel).GetString());
        SetDlgItemText(1068, Fixed2(pinion).GetString());
    }
    // Comes last so that the members pick up the capped shaft angle and the new cone angles
    // together.
    UpdateData(TRUE);
}

void CRoundDlg::OnHandCheck()
{
    UpdateData(TRUE);
    const bool sameHands = IsDlgButtonChecked(1083) == IsDlgButtonChecked(1084);
    m_ShaftAngle = sameHands ? m_PinionAngle + m_WheelAngle : m_WheelAngle - m_PinionAngle;
    SetDlgItemText(1075, Fixed2(m_ShaftAngle).GetString());
}

void CRoundDlg::OnTypeRadio()
{
    UpdateData(TRUE);
    // The pinion's earlier angle is dropped; for bevels Regenerate then works both cone angles out
    // of the tooth counts.
    m_PinionAngle = m_WheelAngle;
    UpdateData(FALSE);
    Regenerate();
}
