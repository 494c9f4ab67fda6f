#pragma once
// "Scale Selected Contours": the new size of the selection as percentages or
// lengths, with an optional aspect lock, and the corner that stays put.
#include "companion/controls/NumericEdit.h"
#include "companion/kernel/GLBounds.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CScaleDlg : public CDialog {
public:
    enum {
        IDD = 393,
        IDC_TOP_LEFT = 1464,
        IDC_TOP_RIGHT = 1565,
        IDC_BOTTOM_RIGHT = 1566,
        IDC_BOTTOM_LEFT = 1568,
        IDC_CENTRE = 1567,
        IDC_WIDTH_PCT = 1008,
        IDC_WIDTH = 1013,
        IDC_HEIGHT_PCT = 1022,
        IDC_HEIGHT = 1025,
        IDC_CENTRE_X = 1028,
        IDC_CENTRE_Y = 1030,
        IDC_ASPECT = 1571,
        IDC_WIDTH_UNITS = 1569,
        IDC_HEIGHT_UNITS = 1570,
    };
    CScaleDlg();
    static const platform::DialogTemplate& Template();

    GLBounds m_bounds;  // the selection's; the caller sets it
    int m_nAnchor = 0;  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, 4 centre
    double m_dWidthPct = 0.0;
    double m_dWidth = 0.0;
    double m_dHeightPct = 0.0;
    double m_dHeight = 0.0;
    double m_dCenterX = 0.0;
    double m_dCenterY = 0.0;
    int m_bAspectLock = 0;
    CNumericEdit m_editWidthPct, m_editHeightPct, m_editWidth, m_editHeight;
    CStatic m_widthUnits, m_heightUnits;
    CNumericEdit m_editCenterX, m_editCenterY;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // kind: 1 width %, 2 height %, 3 width, 4 height was typed.
    void UpdateScale(int kind);
    void OnWidthPctChange();
    void OnHeightPctChange();
    void OnWidthChange();
    void OnHeightChange();
    void OnSizeFieldFocus(UINT id);
    void OnAnchor(UINT id);
    void OnAspectLock();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void Typed(int id, double& member, int kind);
    // A side of zero length cannot be scaled by a size: it stays at 100 %.
    bool FlatWidth() const { return !(m_bounds.Width() > 0.0); }
    bool FlatHeight() const { return !(m_bounds.Height() > 0.0); }
    CNumericEdit* EditOf(UINT id);
};
