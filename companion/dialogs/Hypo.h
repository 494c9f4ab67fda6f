#pragma once
// "HypoCycloids": the cycloidal reducer designer. Previews the rotors, the
// pin ring, the outer ring of the differential layout and the output flange
// in the drawing's preview runs, turns them on the simulation timer through
// the runs' styles, and "OK" writes the parts as groups. Modeless: the
// document keeps it and shows it again.
#include "companion/controls/NumericEdit.h"
#include "companion/controls/SliderGdiCtrl.h"
#include "companion/document/GeneratorPreview.h"
#include "companion/generators/CycloidalReducer.h"
#include "platform/ui/Dialog.h"

class CHypo : public CDialogEx, public CGeneratorPreview {
public:
    enum {
        IDD = 504,
        IDC_SPEED = 1698,
        IDC_ECCENTRICITY = 1730,
        IDC_PINS = 1731,
        IDC_RING_DIAMETER = 1733,
        IDC_PIN_DIAMETER = 1734,
        IDC_DUAL = 1735,
        IDC_DIFFERENTIAL = 1736,
        IDC_SIMULATE = 1737,
        IDC_ECCENTRICITY2 = 1738,
        IDC_DRIVE_PIN_DIAMETER = 1739,
        IDC_PREVIEW = 1585,
    };
    static constexpr UINT_PTR kTimer = 0;
    static constexpr UINT kTickMs = 10;

    CHypo();
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DrawPreview() override {}
    // What the dialog does each time it is shown: the simulation stops and
    // the preview is built afresh.
    void OnShown() override;

    void UpdateParameters();
    void AddCircleRun(const GLPoint& centre, double radius, double r, double g, double b);
    void OnPreview();
    void GenerateProfile();
    void OnTimer(UINT_PTR nIDEvent) override;

    double m_dRingDiameter = 0.0, m_dPinDiameter = 0.0, m_dDrivePinDiameter = 0.0;
    int m_bDual = 0, m_bDifferential = 0, m_bSimulate = 0;
    SliderGdi::CSliderGdiCtrlT<double> m_Pins, m_Eccentricity, m_Eccentricity2, m_Speed;
    CNumericEdit m_RingEdit, m_PinEdit, m_DriveEdit;

    CCycloidalReducer m_Reducer;
    double m_dInputAngle = 0.0;
    double m_dSpeed = 10.0;
    int m_nFirstDrivePinRun = 0;
    int m_nFirstPinRun = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSimulate();
    void OnSpeed(NMHDR* hdr, LRESULT* result);
    void OnSliderPreview(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void EndPreview();
};
