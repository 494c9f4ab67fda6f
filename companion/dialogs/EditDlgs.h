#pragma once
// The small dialogs of the editing commands: "Mirror Selections", "Offset",
// "Fillet Radius" and "Modify Circle".
#include "companion/controls/NumericEdit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class VCadObject;

// The mirror command keeps the choices in its own keys around the dialog.
class CMirrorDlg : public CDialog {
public:
    enum {
        IDD = 390,
        IDC_MAKE_COPY = 1163,
        IDC_UP = 1165,
        IDC_RIGHT = 1263,
        IDC_DOWN = 1364,
        IDC_LEFT = 1465,
    };
    CMirrorDlg();
    static const platform::DialogTemplate& Template();

    int m_bMakeCopy = 0;
    int m_nDirection = 0;  // 0 up, 1 right, 2 down, 3 left

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class COffsetDlg : public CDialogEx {
public:
    enum {
        IDD = 386,
        IDC_INSIDE = 1064,
        IDC_OUTSIDE = 1070,
        IDC_ROUND = 1065,
        IDC_SQUARE = 1071,
        IDC_MITRED = 1072,
        IDC_DISTANCE = 1067,
        IDC_CLOSED = 1068,
        IDC_BUTT = 1073,
        IDC_OPEN_SQUARE = 1084,
        IDC_OPEN_ROUND = 1085,
    };
    COffsetDlg();
    static const platform::DialogTemplate& Template();

    int m_nDirection = 0;  // 0 inside, 1 outside
    int m_nCorner = 0;     // 0 round, 1 square, 2 mitred
    double m_dDistance = 0.0;
    int m_nOpenEnds = 0;  // 0 closed, 1 butt, 2 square, 3 round

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CFilletRad : public CDialogEx {
public:
    enum { IDD = 481, IDC_RADIUS = 1689 };
    CFilletRad();
    static const platform::DialogTemplate& Template();

    CNumericEdit m_editRadius;
    double m_dRadius = 0.0;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Radius and diameter follow each other while either is typed.
class CCircleMod : public CDialogEx {
public:
    enum {
        IDD = 425,
        IDC_RADIUS = 1011,
        IDC_DIAMETER = 1020,
        IDC_CENTRE_X = 1028,
        IDC_CENTRE_Y = 1030,
    };
    explicit CCircleMod(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    double radius = 0.0;
    double diameter = 0.0;
    double centreX = 0.0;
    double centreY = 0.0;
    CNumericEdit m_editRadius, m_editCentreX, m_editCentreY;
    CEdit diameterEdit;
    // The circle to show; not owned, null when the caller gives the values.
    VCadObject* circle = nullptr;

    BOOL OnInitDialog() override;
    void OnChangeRadius();
    void OnChangeDiameter();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
