#pragma once
// The slicing module (dialog 387, module type 32, "STL Slicing"): a mesh from
// an STL file or a project object becomes the module's own slice model, is
// scaled, sliced along the viewing direction and reviewed in a split view, and
// goes out as one DXF file with a layer per slice or as a laser program that
// engraves one slice per playing card.
#include <array>
#include <vector>

#include "main/app/FileLoader.h"
#include "main/controls/NumericEdit.h"
#include "main/controls/SliderGdiCtrl.h"
#include "main/exchange/DxfOutput.h"
#include "main/exchange/GridOutline.h"
#include "main/exchange/SliceEngine.h"
#include "main/exchange/SliceTable.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/File.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& SliceModuleTemplate();  // resource 387
// The slice viewer's turn of the slicing axis onto +z (column-major): none for
// an axis along +z, a rounding away from it included, or for no axis.
std::array<float, 16> SliceViewerRotation(const double axis[4]);
}  // namespace tessarin

class CSliceModule : public CPaneDialog {
public:
    enum { IDD = 387 };
    CSliceModule();
    ~CSliceModule() override;
    CSliceModule(const CSliceModule&) = delete;
    CSliceModule& operator=(const CSliceModule&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void InitModule();
    void DrawModuleScene();
    void DrawModelWithContours();
    void DrawSliceViewer();
    void DrawContourFlat(const CArray<GLPoint>& contour);
    // The project tree's "Send selected To Slicing Module.".
    void CreateSliceObject(C3DObject* source);
    // Every outline of the sample grid at the level, as new contours.
    void TraceGridOutlines(double level);
    void DrawSampleGrid();
    // The preview's step to the next slice group, round to the first.
    void AdvanceSlice();

    void OnLoadStl();
    void OnSlice();
    void OnAnimate();
    void OnReset();
    void OnScale();
    void OnDxfOut();
    void OnAnalyseScale();
    void OnCardGCode();
    void OnRegenerate();
    void OnReadOptions();
    void OnNewXUpdate();
    void OnNewYUpdate();
    void OnNewZUpdate();
    void OnFrameSlider(NMHDR* hdr, LRESULT* result);
    void OnScaleSlider(NMHDR* hdr, LRESULT* result);

    CSliderGdiCtrlT<double> m_FrameSlider;  // 1352
    CSliderGdiCtrlT<double> m_ScaleSlider;  // 1355
    GLPoint m_ExtentMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_ExtentMax{-9999.0, -9999.0, -9999.0, 0.0};
    CFileLoader m_Loader;
    int m_bAspectLock = 0;
    int m_bCumulative = 0;
    int m_nOrigin = 0;
    C3DObject* m_pSliceModel = nullptr;  // owned
    GLPoint m_CardSize;
    double m_dCardMargin = 0.0;
    CNumericEdit m_NewXEdit, m_NewYEdit, m_NewZEdit;
    double m_dNewX = 0.0;
    double m_dNewY = 0.0;
    double m_dNewZ = 0.0;
    double m_dSliceThickness = 0.25;
    int m_nSliceCount = 20;
    int m_nCurrentSlice = -1;
    CSliceEngine* m_pEngine = nullptr;  // owned
    int m_bAnimate = 0;
    std::vector<GridSample> m_SampleGrid;
    int m_nGridColumns = 0;
    int m_nGridRows = 0;
    std::vector<SliceGroup> m_SliceTable;
    CDxfOutput m_DxfOut;
    CStdioFile m_GCodeFile;
    // The preview's frame counter: the animation steps on its odd values.
    int m_nFrameCounter = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateAnimate(CCmdUI* ui);
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    // Load steps shared by the file and the project object: a new model of
    // the mesh, centred, with a new engine and the proposed size.
    void AdoptMesh(const CArray<GLPoint>& vertices, const CArray<GLPoint>* normals,
                   const CArray<int>& indices, const CString& name);
    // New X/Y/Z typed into one edit (axis 0, 1, 2).
    void OnNewSizeUpdate(int axis);
    GLPoint Extent() const;

    // Set while the edit's own update handler fills the controls, so that the
    // field being typed in is not rewritten.
    bool m_bUpdating[3] = {false, false, false};
};
