#pragma once
// "Scale STL": the mesh centred on the origin, new extents typed together
// (Aspect Lock) or per axis, a uniform factor, millimetre and inch
// conversion, six fixed orientations or a dragged one in the preview, and
// the mesh's material. OK bakes the scaling and the turn into the points.
#include <memory>
#include <vector>

#include "companion/controls/NumericEdit.h"
#include "companion/kernel/GLBounds.h"
#include "platform/ui/Dialog.h"

class CStlDisplay;
class VCadGroup;

class CScaleStl : public CDialog {
public:
    enum {
        IDD = 444,
        IDC_PREVIEW = 1619,
        IDC_BASE_WIDTH = 1620,
        IDC_BASE_DEPTH = 1621,
        IDC_BASE_HEIGHT = 1622,
        IDC_WIDTH = 1051,
        IDC_DEPTH = 1052,
        IDC_HEIGHT = 1053,
        IDC_ASPECT = 1571,
        IDC_SCALE = 363,
        IDC_APPLY = 1585,
        IDC_TO_INCH = 1623,
        IDC_TO_MM = 1624,
        IDC_FRONT = 1628,
        IDC_BACK = 1629,
        IDC_LEFT = 1630,
        IDC_RIGHT = 1631,
        IDC_BOTTOM = 1632,
        IDC_TOP = 1633,
        IDC_MATERIAL = 1716,
    };
    explicit CScaleStl(VCadGroup* group);
    ~CScaleStl() override;
    static const platform::DialogTemplate& Template();

    // Scales from the base points; a factor of 0 takes the typed extent.
    void ApplyScale(double fx, double fy, double fz);
    // changed: 0 Scale %, 1 width, 2 height, 3 depth is being typed.
    void RefreshExtentEdits(int changed);
    // The turn of a quick-set button (IDC_FRONT .. IDC_TOP).
    void SetOrientation(int button);
    // A point through the preview's current rotation, as OK bakes it.
    GLPoint Turned(const GLPoint& p) const;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnOK() override;
    void OnWidthChange();
    void OnHeightChange();
    void OnDepthChange();
    void OnScaleChange();
    void OnAspectLock();
    void OnToInch();
    void OnToMm();
    void OnQuickSet(UINT id);
    void OnMaterial(NMHDR* hdr, LRESULT* result);

    VCadGroup* m_pGroup;
    std::unique_ptr<CStlDisplay> m_pPreview;
    GLBounds m_BaseBounds;
    std::vector<GLPoint> m_BasePoints;
    double m_dBaseWidth = 0, m_dBaseHeight = 0, m_dBaseDepth = 0;
    double m_dNewWidth = 0, m_dNewHeight = 0, m_dNewDepth = 0;
    double m_dScale = 1.0;
    int m_bAspectLock = 1;
    CNumericEdit m_editBaseWidth, m_editBaseDepth, m_editBaseHeight;
    CNumericEdit m_editWidth, m_editDepth, m_editHeight, m_editScale;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void Typed(int id, int changed, double base, int axis);
};
