/*
 * Declares three dialogs that hand over their answers in public members, which hold the accepted
 * values once the dialog has ended with IDOK. Each pairs an enum of control IDs with a Template
 * that lays those controls out, and its DoDataExchange ties them to the members.
 */
#pragma once
// "New Project", "Photo Size" and "Plane Extrusion": the questions of the
// project, photo import and extrude-on-plane commands.
#include "companion/controls/NumericEdit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

// Only an OK button: Escape and the close box cancel.
class CNewOptionsDlg : public CDialogEx {
public:
    enum {
        IDD = 324,
        IDC_INCH = 1003,
        IDC_MM = 1005,
        IDC_WIDTH = 1008,
        IDC_HEIGHT = 1022,
        IDC_TOP_LEFT = 1029,
        IDC_TOP_RIGHT = 1032,
        IDC_BOTTOM_LEFT = 1033,
        IDC_BOTTOM_RIGHT = 1035,
        IDC_CENTRE = 1037,
    };
    CNewOptionsDlg();
    static const platform::DialogTemplate& Template();

    int m_nUnits = 0;  // 0 "Inch", 1 "MM"
    double m_dWidth = 10.0;
    double m_dHeight = 10.0;
    CNumericEdit m_editHeight, m_editWidth;
    int m_nOrigin = 0;  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 centre

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnUnitsMM();
    void OnUnitsInch();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    // The factor takes a size from the present unit to the new one: 25.4 towards MM, 1 / 25.4
    // towards Inch.
    void SwitchUnits(int units, double factor);
};

class CPhotoSize : public CDialog {
public:
    enum { IDD = 442, IDC_WIDTH = 1617, IDC_HEIGHT = 1618, IDC_ASPECT = 1571 };
    CPhotoSize();
    static const platform::DialogTemplate& Template();

    CNumericEdit m_editWidth, m_editHeight;
    double m_dWidth = 0.0;  // set by the import
    double m_dHeight = 0.0;
    // Both ratios are fixed from the starting size when the dialog opens, so the size must be set
    // before that; 1.0 stands in where the divisor is 0.
    double m_dWidthPerHeight = 1.0;
    double m_dHeightPerWidth = 1.0;
    int m_bAspectLock = 1;

    BOOL OnInitDialog() override;
    void OnWidthChange();
    void OnHeightChange();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

class CPlaneExtrude : public CDialogEx {
public:
    enum { IDD = 431, IDC_DEPTH = 1052, IDC_UNITS = 1003 };
    CPlaneExtrude();
    static const platform::DialogTemplate& Template();

    double m_dDepth = 0.0;
    CStatic m_unitLabel;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
