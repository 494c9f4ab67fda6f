/*
 * Declares two dialogs that collect the numbers for repeating a selection, one around a centre
 * point and one in rows and columns. Their public members carry the values between the caller and
 * the controls, and the numeric edits are kept apart from the numbers themselves. Both override
 * the same three steps: OnInitDialog at the start, DoDataExchange for moving values, and OnOK at
 * the end.
 */
#pragma once
// "Circular Array" and "Grid Array": the copies the document's array commands
// make, remembered in "Settings" from the previous OK.
#include "companion/controls/NumericEdit.h"
#include "companion/kernel/GLBounds.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CCircArrDlg : public CDialog {
public:
    enum {
        IDD = 396,
        IDC_CENTRE_X = 1049,
        IDC_CENTRE_Y = 1014,
        IDC_COPIES = 1577,
        IDC_ANGLE = 1573,
        IDC_INCREMENT = 1576,
        IDC_CORRECT_ROTATION = 1578,
        IDC_INCREMENTAL_ROTATION = 1579,
        IDC_SWEEP = 1580,
        IDC_INCREMENTAL = 1005,
        IDC_RADIUS = 1608,
        IDC_USE_RADIUS = 1606,
        IDC_UNITS = 1607,
    };
    explicit CCircArrDlg(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    // Set by the caller before the dialog runs.
    double centreX = 0.0;
    double centreY = 0.0;
    int copies = 0;
    // Starts as a full turn in degrees; angleType, which starts at 0, says how the angle is meant.
    double angle = 360.0;
    double incrementPerItem = 0.0;
    int correctRotation = 0;
    int incrementalRotation = 0;
    CNumericEdit m_editCentreX, m_editCentreY, m_editCopies, m_editAngle, m_editIncrement;
    int angleType = 0;  // 0 "Sweep Angle", 1 "Incremental"
    int gearScale = 0;  // kept, never shown
    double radius = 0.0;
    int useRadius = 0;
    CStatic unitsLabel;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CGridArray : public CDialog {
public:
    // Control ids are unique only within one dialog: 1005 is IDC_TYPE_GAP here but IDC_INCREMENTAL
    // in CCircArrDlg, so keep the class name in front when using them elsewhere.
    enum {
        IDD = 398,
        IDC_SIZE = 1583,
        IDC_ROWS = 1015,
        IDC_COLUMNS = 1582,
        IDC_TYPE_OFFSET = 1581,
        IDC_TYPE_GAP = 1005,
        IDC_X = 1584,
        IDC_Y = 1069,
    };
    CGridArray();
    static const platform::DialogTemplate& Template();

    CStatic m_sizeLabel;
    int m_nRows = 0;
    int m_nColumns = 0;
    int m_nGridType = 0;
    double m_dX = 0.0;
    double m_dY = 0.0;
    CNumericEdit m_editX, m_editY, m_editRows, m_editColumns;
    GLBounds m_bounds;  // the selection's, set by the caller

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
