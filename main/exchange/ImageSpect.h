#pragma once
// The image engraving module (dialog 349, module type 25, "Image->DXF"): a
// photograph read as one grey channel stays the untouched source picture; the
// working picture is made from it by the limit sliders, the expansion and
// contraction curves, invert, rotation and mirroring. Both show side by side
// with their histograms; the working picture goes out as a laser job (motion
// and image file), a BMP file or a textured plate in the project.
#include <array>
#include <vector>

#include "main/controls/NumericEdit.h"
#include "main/controls/SliderGdiCtrl.h"
#include "main/exchange/PhotoSegmenter.h"
#include "main/geometry/GLPoint.h"
#include "main/geometry/PolylineList.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& ImageSpectTemplate();  // resource 349

// 256 pixel counts and the largest of bins 1 to 254: black and white fields
// would flatten every other bar.
struct GreyHistogram {
    std::array<int, 256> counts{};
    int maximum = 0;
};
GreyHistogram MakeHistogram(const std::vector<BYTE>& image);
}  // namespace tessarin

class ImageSpect : public CPaneDialog {
public:
    enum { IDD = 349 };
    ImageSpect();
    ~ImageSpect() override;
    ImageSpect(const ImageSpect&) = delete;
    ImageSpect& operator=(const ImageSpect&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void InitModule();
    void DrawModuleScene();

    void OnLoadImage();
    void OnRotate90();
    void OnFlipHorizontal();
    void OnFlipVertical();
    // Expansion modes 0 linear, 1 exponential, 2 midband reject, 3 sinusoidal;
    // contraction modes 0, 1 and 3 likewise.
    void Expand(int mode);
    void Contract(int mode);
    void OnInvert();
    void OnApply();
    void OnResetSize();
    void OnEngraveObject();
    void OnSaveBitmap();
    void OnWriteLaserFile();
    // White (1262) or black (1263) limit moved: white stays above black.
    void OnLimitChanged(int sliderId);
    void SaveSettings();

    CPhotoSegmenter m_Segmenter;
    GLPoint m_SceneMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_SceneMax{-9999.0, -9999.0, -9999.0, 0.0};
    CMeshBuilder m_MeshBuilder;
    double m_dPreviewScale = 1.0;
    bool m_bImageLoaded = false;
    int m_nActiveSlider = -1;  // 0 white, 1 black
    double m_dRamp = 10.0;
    CSliderGdiCtrlT<double> m_WhiteSlider;  // 1262
    CSliderGdiCtrlT<double> m_BlackSlider;  // 1263
    CPolylineList m_Regions;                // pixel columns and rows
    std::vector<BYTE> m_Source;
    std::vector<BYTE> m_Scratch;
    std::vector<BYTE> m_Working;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nChannels = 0;  // the file's own channel count, for information
    unsigned m_SourceTexture = 0;
    unsigned m_WorkingTexture = 0;
    double m_dOutputWidth = 250.0;
    double m_dOutputHeight = 200.0;
    double m_dStepOver = 0.2;
    bool m_bApplied = false;
    int m_nPatternType = 0;           // -1 while no button is selected
    CNumericEdit m_OutputHeightEdit;  // 1248
    CNumericEdit m_OutputWidthEdit;   // 1247
    tessarin::GreyHistogram m_SourceHistogram;
    tessarin::GreyHistogram m_WorkingHistogram;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    void OnLinearExpansion() { Expand(0); }
    void OnExponentialExpansion() { Expand(1); }
    void OnMidbandReject() { Expand(2); }
    void OnSinusoidalExpansion() { Expand(3); }
    void OnLinearContraction() { Contract(0); }
    void OnExponentialContraction() { Contract(1); }
    void OnSinusoidalContraction() { Contract(3); }
    void OnWhiteLimit(NMHDR*, LRESULT*) { OnLimitChanged(1262); }
    void OnBlackLimit(NMHDR*, LRESULT*) { OnLimitChanged(1263); }
    void OnOutputWidthChange() { CoupleSize(1247, 1248); }
    void OnOutputHeightChange() { CoupleSize(1248, 1247); }

    void LoadImage();
    // The edit typed in sets the other at the picture's aspect.
    void CoupleSize(int fromId, int toId);
    // The working picture is now this one: histogram, texture, redraw.
    void TakeWorking(std::vector<BYTE>&& image);
    // A new source picture: its texture, and a fresh working copy.
    void TakeSource(std::vector<BYTE>&& image, int width, int height);
    int WhiteLimit() const;
    int BlackLimit() const;
    bool ReadControls();
    void ShowControls();
    void DrawPicture(unsigned texture, double left, const tessarin::GreyHistogram& h, bool source);
    void RefreshTextures();
    void ReleaseTextures();

    bool m_bCoupling = false;         // shared by the two size edits
    bool m_bTexturesStale = false;    // made again in the next frame
    double m_dShownOutputHeight = 0;  // what the controls were last loaded with
};
