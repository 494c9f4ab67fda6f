/*
 * Runs the escapement dialog around the engine it inherits from: fields and sliders are copied
 * into members, Regen rebuilds the drawing's preview, and the view is repainted. The Regen button,
 * the tooth spinner, the distance and rotation sliders and the fork box all go through OnRegen,
 * while the speed slider only changes a value. Simulation is driven by a timer that advances the
 * engine one step per tick. OK turns the preview into contours behind a single undo snapshot;
 * Cancel discards it. Both stop the timer first or on the way out.
 */
#include "companion/dialogs/ClubFootDlg.h"

#include <algorithm>

#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogPlace.h"

using platform::Ctl;

// Built on first call, so the registration below can use it during static initialisation without
// depending on the order of other globals.
const platform::DialogTemplate& CClubFootDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "ClubFoot Escapement",
        {
            {IDC_TEETH, Ctl::NumberEdit, "Teeth"},
            {IDC_TEETH_SPIN, Ctl::Spin, "", "", IDC_TEETH, UDS_AUTOBUDDY | UDS_ARROWKEYS},
            {IDC_TOOTH_SPAN, Ctl::NumberEdit, "Tooth Span"},
            {IDC_RATCHET_SHAFT, Ctl::NumberEdit, "Ratchet Shaft Dia "},
            {IDC_PALLET_SHAFT, Ctl::NumberEdit, "Pallet Shaft Diam"},
            {IDC_PALLET_BOSS, Ctl::Edit, "Pallet Boss %"},
            {IDC_DROP_ANGLE, Ctl::NumberEdit, "Drop Angle (Deg)"},
            {IDC_SHAFT_DIST, Ctl::NumberEdit, "Shaft to Shaft Dist"},
            {IDC_ADD_FORK, Ctl::Check, "Add Fork Assmbly"},
            {IDC_REGEN, Ctl::Button, "Regen"},
            {IDC_DISTANCE, Ctl::Slider, "Distance %"},
            {IDC_ROTATION, Ctl::Slider, "Rotation Degrees"},
            {IDC_SIM_SPEED, Ctl::Slider, "Sim Speed"},
            {IDC_SIMULATE, Ctl::Check, "Simulate"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CClubFootDlg::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CClubFootDlg, CDialogEx)
ON_BN_CLICKED(CClubFootDlg::IDC_REGEN, &CClubFootDlg::OnRegen)
ON_NOTIFY(UDN_DELTAPOS, CClubFootDlg::IDC_TEETH_SPIN, &CClubFootDlg::OnDeltaPosSpin1642)
ON_BN_CLICKED(CClubFootDlg::IDC_SIMULATE, &CClubFootDlg::OnSimulate)
ON_NOTIFY(SliderGdi::CSliderGdiCtrl::kChanged, CClubFootDlg::IDC_DISTANCE, &CClubFootDlg::OnSliders)
ON_NOTIFY(SliderGdi::CSliderGdiCtrl::kChanged, CClubFootDlg::IDC_ROTATION, &CClubFootDlg::OnSliders)
ON_BN_CLICKED(CClubFootDlg::IDC_ADD_FORK, &CClubFootDlg::OnAddForkAssmbly)
ON_NOTIFY(SliderGdi::CSliderGdiCtrl::kChanged, CClubFootDlg::IDC_SIM_SPEED,
          &CClubFootDlg::OnSlider1730)
END_MESSAGE_MAP()

CClubFootDlg::CClubFootDlg(CDrawing* drawing)
    : CDialogEx(Template()), m_pDrawing(drawing ? drawing : DocumentDrawing())
{
    // Live: the canvas it draws in stays in view.
    platform::SetDialogPlace(IDD, platform::DialogPlace::BesideOwner);
}

// Controls are attached before the text exchange that uses them. The sliders are only attached
// here; their values are fetched with GetPos in OnRegen and OnSlider1730.
void CClubFootDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEETH, m_TeethEdit);
    DDX_Control(pDX, IDC_TOOTH_SPAN, m_SpanEdit);
    DDX_Control(pDX, IDC_RATCHET_SHAFT, m_RatchetEdit);
    DDX_Control(pDX, IDC_PALLET_SHAFT, m_PalletEdit);
    DDX_Control(pDX, IDC_PALLET_BOSS, m_BossEdit);
    DDX_Control(pDX, IDC_DROP_ANGLE, m_DropEdit);
    DDX_Control(pDX, IDC_SHAFT_DIST, m_DistEdit);
    DDX_Control(pDX, IDC_SIMULATE, m_SimulateButton);
    DDX_Text(pDX, IDC_TEETH, m_nTeeth);
    DDX_Text(pDX, IDC_TOOTH_SPAN, m_dToothSpan);
    DDX_Text(pDX, IDC_RATCHET_SHAFT, m_dRatchetShaftDia);
    DDX_Text(pDX, IDC_PALLET_SHAFT, m_dPalletShaftDia);
    DDX_Text(pDX, IDC_PALLET_BOSS, m_dPalletBossPct);
    DDX_Text(pDX, IDC_DROP_ANGLE, m_dDropAngle);
    DDX_Text(pDX, IDC_SHAFT_DIST, m_dShaftDist);
    DDX_Check(pDX, IDC_ADD_FORK, m_bAddFork);
    DDX_Check(pDX, IDC_SIMULATE, m_bSimulate);
    DDX_Control(pDX, IDC_DISTANCE, m_DistanceSlider);
    DDX_Control(pDX, IDC_ROTATION, m_RotationSlider);
    DDX_Control(pDX, IDC_SIM_SPEED, m_SpeedSlider);
}

// The order matters: the base call attaches the controls, the sliders get their ranges, and the
// defaults are written to the fields before OnRegen, which reads both fields and sliders back.
// Without the UpdateData(FALSE) it would overwrite the defaults with whatever the fields held.
BOOL CClubFootDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_TeethEdit.m_nDecimalPlaces = 0;
    m_SpanEdit.m_nDecimalPlaces = 1;
    for (CNumericEdit* e : {&m_RatchetEdit, &m_PalletEdit, &m_DropEdit, &m_DistEdit})
        e->m_nDecimalPlaces = g_bPlumoMetric ? 2 : 4;
    m_DistanceSlider.SetRange(40.0, 100.0, 1, 100.0);
    m_DistanceSlider.SetCaption("Distance %");
    m_RotationSlider.SetRange(-180.0, 180.0, 1, 0.0);
    m_RotationSlider.SetCaption("Rotation Degrees");
    m_SpeedSlider.SetRange(1.0, 200.0, 1, 100.0);
    m_SpeedSlider.SetCaption("Sim Speed");
    SetDefaults(g_bPlumoMetric);
    UpdateData(FALSE);
    OnRegen();
    // The escapement reaches well past a small project: shown whole beside the dialog.
    FitViewToPreview();
    return TRUE;
}

// Typed values take effect here, since the edit fields have no change handler of their own. With
// no drawing the members are still refreshed, but nothing is built. A failed Regen shows a message
// and the view is repainted all the same.
void CClubFootDlg::OnRegen()
{
    UpdateData(TRUE);
    // A count the up-down could not reach breaks the wheel or floods the preview.
    const int teeth = std::clamp(m_nTeeth, kMinTeeth, kMaxTeeth);
    if (teeth != m_nTeeth) {
        m_nTeeth = teeth;
        UpdateData(FALSE);
    }
    m_dDistancePct = m_DistanceSlider.GetPos();
    m_dRotation = m_RotationSlider.GetPos();
    if (!m_pDrawing) return;
    if (!Regen(*m_pDrawing)) ShowViewMessage(kNoEscapement);
    InvalidateView();
}

// A delta of 1 lowers the count and -1 raises it, stopping at the limits; other deltas leave it
// alone. The new count must reach the field before OnRegen, which reads the field back and would
// otherwise restore the old number.
void CClubFootDlg::OnDeltaPosSpin1642(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
    if (nm->iDelta == 1 && m_nTeeth > kMinTeeth) --m_nTeeth;
    if (nm->iDelta == -1 && m_nTeeth < kMaxTeeth) ++m_nTeeth;
    UpdateData(FALSE);
    OnRegen();
    Invalidate(TRUE);
    *result = 0;
}

// Ticking the box starts a 10 ms timer; unticking it kills the timer and leaves the preview at the
// step it reached.
void CClubFootDlg::OnSimulate()
{
    UpdateData(TRUE);
    if (m_bSimulate) {
        SetTimer(kSimTimer, 10);
        m_bTimerRunning = true;
    } else {
        KillTimer(kSimTimer);
        m_bTimerRunning = false;
    }
}

// Clears the box directly, because UpdateData(FALSE) would rewrite the other fields as well.
void CClubFootDlg::StopSimulation()
{
    KillTimer(kSimTimer);
    m_bTimerRunning = false;
    // The box shows what runs: unchecked once the timer is gone.
    m_bSimulate = 0;
    if (HasControl(IDC_SIMULATE)) CheckDlgButton(IDC_SIMULATE, 0);
}

// Repaints only when the engine reports that the step changed something to show.
void CClubFootDlg::OnTimer(UINT_PTR)
{
    if (m_pDrawing && SimulationStep(*m_pDrawing)) InvalidateView();
}

void CClubFootDlg::OnSliders(NMHDR*, LRESULT* result)
{
    OnRegen();
    *result = 0;
}

void CClubFootDlg::OnAddForkAssmbly()
{
    OnRegen();
}

// Speed does not enter OnRegen, so a change needs no rebuild of the geometry.
void CClubFootDlg::OnSlider1730(NMHDR*, LRESULT* result)
{
    m_dSimSpeed = m_SpeedSlider.GetPos();
    *result = 0;
}

void CClubFootDlg::OnCancel()
{
    if (m_pDrawing) m_pDrawing->m_PreviewLines.clear();
    StopSimulation();
    InvalidateView();
    EndDialog(IDCANCEL);
}

// An empty preview means there is nothing to write, so the dialog just closes. The undo snapshot
// comes after both early exits, so they leave no empty undo step, and before WriteContours, so
// that it holds the drawing without the escapement.
void CClubFootDlg::OnOK()
{
    StopSimulation();
    if (!m_pDrawing || m_pDrawing->m_PreviewLines.empty()) {
        EndDialog(IDOK);
        return;
    }
    // The preview on screen belongs to earlier values: nothing to write.
    if (!HasResult()) {
        ShowViewMessage(kNoEscapement);
        return;
    }
    // One step for Undo to take the whole escapement out again.
    if (g_pPlumoDoc) g_pPlumoDoc->SaveUndoState();
    WriteContours();
    m_pDrawing->m_PreviewLines.clear();
    InvalidateView();
    if (m_bAddFork) EndDialog(IDOK);
}
