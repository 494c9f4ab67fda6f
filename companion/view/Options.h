#pragma once
// "Options": the canvas's drawing, conversion and DXF options. Five check
// boxes act on the view and its stored key at every click, so Escape keeps
// them; the numbers and the other boxes take effect on OK. There is no
// Cancel button: Escape and the close box cancel.
#include "companion/controls/NumericEdit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class Options : public CDialog {
public:
    enum {
        IDD = 321,
        IDC_AUTO_BEZIER = 1034,
        IDC_SNAP_INTERSECTIONS = 1038,
        IDC_BEZIER_CONVERT = 1036,
        IDC_OFFSET_TO_CURVES = 1086,
        IDC_POLY_ARC = 1164,
        IDC_POLY_ARC_TOLERANCE = 1056,
        IDC_LOCK_CIRCLES = 1161,
        IDC_LOCK_ARCS = 1264,
        IDC_ANGLE_SNAP = 1051,
        IDC_ALLOW_ARCS = 1603,
        IDC_ALLOW_BEZIERS = 1604,
        IDC_ALLOW_ARC_TOL = 1018,
        IDC_ACAD_2009 = 1614,
        IDC_ACAD_2015 = 1005,
    };

    Options();
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAutoBezier();
    void OnBezierConvert();
    void OnSnapToIntersections();
    void OnArcsInOffsets();
    void OnPolyArc();

    CButton m_btnAutoBezier;
    CButton m_btnSnapToIntersections;
    CButton m_btnBezierConvert;
    CButton m_btnOffsetToCurves;
    CButton m_btnPolyArc;
    CNumericEdit m_editPolyArcTolerance;
    CNumericEdit m_editAngleSnap;
    CNumericEdit m_editAllowArcTol;

    int m_bBezierConvert = 0;
    int m_bOffsetToCurves = 0;
    int m_bPolyArc = 0;
    double m_dPolyArcTolerance = 0.0;
    int m_bLockCircles = 0;
    int m_bLockArcs = 0;
    double m_dAngleSnap = 0.0;
    int m_bAllowArcs = 0;
    int m_bAllowBeziers = 0;
    double m_dAllowArcTol = 0.0;
    int m_nAcadType = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    // Inverts the view's flag, shows it and stores it under key.
    void Toggle(bool& flag, int id, const char* key);
};
