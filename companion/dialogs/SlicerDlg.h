#pragma once
// "Slicing": the mesh made a plain, refined triangle list, the slice
// thickness or count, planar or cylindrical slicing into the preview, and
// Save writing the layers as a CLI file.
#include <memory>
#include <vector>

#include "companion/controls/NumericEdit.h"
#include "companion/controls/SliderGdiCtrl.h"
#include "companion/kernel/GLPoint.h"
#include "platform/ui/Dialog.h"

class CStlDisplay;
class CStlSlicer;
class VCadGroup;

class CSlicerDlg : public CDialog {
public:
    enum {
        IDD = 456,
        IDC_SLICE = 374,
        IDC_PREVIEW = 1629,
        IDC_WIDTH = 1022,
        IDC_HEIGHT = 1008,
        IDC_DEPTH = 1052,
        IDC_STEP = 1012,
        IDC_TOTAL = 1630,
        IDC_TRANSPARENCY = 1631,
        IDC_CYLINDRICAL = 1632,
        IDC_UNWRAP = 1633,
    };
    static constexpr const char* kCliNotWritten = "CLI file could not be created.";

    explicit CSlicerDlg(VCadGroup* group);
    ~CSlicerDlg() override;
    static const platform::DialogTemplate& Template();

    // The longest x-z edge the refinement leaves: min(width, depth) / 20.
    static double RefinementLimit(const VCadGroup& group);
    void RefineMesh();
    void RefineTriangle(const GLPoint& a, const GLPoint& b, const GLPoint& c, int depth = 0);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnOK() override;
    void OnSlice();
    void OnCylinderUnwrap();
    void OnChangeStep();
    void OnChangeTotal();
    void OnSlider(NMHDR* hdr, LRESULT* result);
    void OnMouseWheel(short delta);

    VCadGroup* m_pGroup;
    std::unique_ptr<CStlDisplay> m_pPreview;
    std::unique_ptr<CStlSlicer> m_pEngine;
    double m_dWidth = 0, m_dHeight = 0, m_dDepth = 0;
    double m_dStep = 0.25, m_dTotal = 0;
    int m_bCylindrical = 0;
    int m_bUnwrap = 0;
    double m_dRefineLimit = 0;
    std::vector<std::vector<GLPoint>> m_Rings;
    std::vector<GLPoint> m_Refined;
    CNumericEdit m_editStep, m_editTotal;
    SliderGdi::CSliderGdiCtrlT<double> m_Transparency;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
