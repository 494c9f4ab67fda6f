#pragma once
// "Non-timing Pulleys": a pulley for round (O-ring) or flat-sided belts with
// one to ten grooves. Its section is previewed in the editing view while the
// dialog shows; "Create" revolves it into a mesh group with a circle of the
// pulley's diameter. Modeless: the document keeps it and shows it again.
#include <vector>

#include "companion/controls/NumericEdit.h"
#include "companion/controls/SliderGdiCtrl.h"
#include "companion/document/GeneratorPreview.h"
#include "companion/generators/RingPulley.h"
#include "platform/ui/Dialog.h"

class VCadGroup;

class CRingPulley : public CDialogEx, public CGeneratorPreview {
public:
    enum {
        IDD = 491,
        IDC_DIAMETER = 1012,
        IDC_SHAFT = 1718,
        IDC_BELT_WIDTH = 1717,
        IDC_ROUND_BELT = 1719,
        IDC_GROOVES = 1712,
        IDC_DEPTH = 1052,
        IDC_WALL_ANGLE = 1053,
        IDC_SEPARATION = 1713,
        IDC_PREVIEW = 1585,
    };

    CRingPulley();
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DrawPreview() override;

    void GenerateProfile();
    void UpdateSliderStates();
    // The mesh of the quadrilaterals; nothing without any.
    void BuildPulleyMesh(VCadGroup* group);

    std::vector<GLPoint> m_Profile;
    double m_dDiameter = 50.0, m_dShaft = 6.25, m_dBeltWidth = 3.0;
    double m_dGrooves = 1.0;
    int m_bRoundBelt = 1;
    double m_dDepth = 0.1;
    double m_dWallAngle = 0.0;     // radians
    std::vector<GLPoint> m_Quads;  // four points each, only inside Create
    SliderGdi::CSliderGdiCtrlT<double> m_Grooves, m_Depth, m_WallAngle, m_Separation;
    CNumericEdit m_DiameterEdit, m_ShaftEdit, m_BeltEdit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBeltWidth();
    void OnDepth(NMHDR* hdr, LRESULT* result);
    void OnWallAngle(NMHDR* hdr, LRESULT* result);
    void OnGrooves(NMHDR* hdr, LRESULT* result);
    void OnSeparation(NMHDR* hdr, LRESULT* result);
    void OnPreview();
    void OnRoundBelt();
    DECLARE_MESSAGE_MAP()

private:
    void ReadControls();
    void Changed();
    void RangeWallAngle();
    RingPulleyParams Params() const;
};
