#pragma once
// "ClubFoot Escapement": the escape wheel, pallet and fork assembly edited
// live in the canvas's preview lines; OK writes them into the drawing as
// contours. Modeless and made once by the document: it keeps its values
// while hidden and shown again.
#include "companion/clubfoot/ClubFootEngine.h"
#include "companion/controls/NumericEdit.h"
#include "companion/controls/SliderGdiCtrl.h"
#include "platform/ui/Dialog.h"

class CDrawing;

class CClubFootDlg : public CDialogEx, public zarn::ClubFootEngine {
public:
    enum {
        IDD = 500,
        IDC_TEETH = 1724,
        IDC_TEETH_SPIN = 1642,
        IDC_TOOTH_SPAN = 1012,
        IDC_RATCHET_SHAFT = 1725,
        IDC_PALLET_SHAFT = 1042,
        IDC_PALLET_BOSS = 1045,
        IDC_DROP_ANGLE = 1043,
        IDC_SHAFT_DIST = 1726,
        IDC_ADD_FORK = 1161,
        IDC_REGEN = 1585,
        IDC_DISTANCE = 1728,
        IDC_ROTATION = 1729,
        IDC_SIM_SPEED = 1730,
        IDC_SIMULATE = 1704,
    };
    static constexpr UINT_PTR kSimTimer = 1;

    // The drawing is the document's when null.
    explicit CClubFootDlg(CDrawing* drawing = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnRegen();
    void OnDeltaPosSpin1642(NMHDR* hdr, LRESULT* result);
    void OnSimulate();
    void OnSliders(NMHDR* hdr, LRESULT* result);
    void OnAddForkAssmbly();
    void OnSlider1730(NMHDR* hdr, LRESULT* result);

    int m_bSimulate = 0;
    bool m_bTimerRunning = false;

    SliderGdi::CSliderGdiCtrlT<double> m_DistanceSlider;
    SliderGdi::CSliderGdiCtrlT<double> m_RotationSlider;
    SliderGdi::CSliderGdiCtrlT<double> m_SpeedSlider;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    DECLARE_MESSAGE_MAP()

private:
    void StopSimulation();
    CDrawing* m_pDrawing;
    CNumericEdit m_TeethEdit, m_SpanEdit, m_RatchetEdit, m_PalletEdit, m_DropEdit, m_DistEdit;
    CEdit m_BossEdit;
    CButton m_SimulateButton;
};
