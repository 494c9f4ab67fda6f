#pragma once
// The photometric stereo module (dialog 388, module type 33, "Stereo Photometrics"): four
// photos of one subject lit from the right, top, left and bottom, from a camera or from BMP
// files, become gradient records and a shading image, then a height field laid onto a grid
// mesh, and finally the closed sculpture "BasRelief" in the project or a grey depth map.
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "main/controls/SliderGdiCtrl.h"
#include "main/exchange/LightingWindow.h"
#include "main/exchange/PhotometricNormals.h"
#include "main/exchange/ReliefMesh.h"
#include "main/exchange/VideoCapture.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& PhotoMetricsTemplate();  // resource 388
}

class CPhotoMetrics : public CPaneDialog {
public:
    enum { IDD = 388 };
    CPhotoMetrics();
    ~CPhotoMetrics() override;
    CPhotoMetrics(const CPhotoMetrics&) = delete;
    CPhotoMetrics& operator=(const CPhotoMetrics&) = delete;

    void InitModule();
    void DrawModuleScene();

    void OnSelectDevice();
    void OnDeviceChanged();
    void OnConfigure();
    void OnVideoSampling();
    void OnFire();
    void OnLoadPhotos();
    void OnSavePhotos();
    void OnCalculateNormals();
    void OnResolution();
    void OnCreate3D();
    void OnDecimate();
    void OnClip();
    void OnTexture();
    void OnOutputXChanged();
    void OnOutputYChanged();
    void OnAddStl();
    // The working sculpture scaled to the output size (and closed with "Pedestal Closure"),
    // before the database places it in the project.
    std::unique_ptr<C3DObject> MakeSculptureObject();
    void OnDepthmapOutput();
    void OnRegenerate();
    void OnTimer(UINT_PTR id) override;

    void SetupImageObjects();
    void SetupProcessingGrid();
    void ComputeNormals();
    void MakeNormalMaps();
    void ComputeConfidence();
    void CreateSculpture();

    // The local time the photo names are made of; tests fix it.
    std::function<std::tm()> m_Clock;

    GLPoint m_Extents[2] = {GLPoint(0, 0, 0, 0), GLPoint(10, 10, 10, 0)};
    std::unique_ptr<C3DObject> m_pLiveImage;
    std::unique_ptr<C3DObject> m_pPhotos[4];
    std::unique_ptr<C3DObject> m_pNormalMaps[4];
    std::unique_ptr<C3DObject> m_pShading;
    C3DObject m_Sculpture;
    std::vector<GLPoint> m_Gradients;
    std::vector<double> m_Heights;
    // The heights as laid onto the grid (vertex order), with any clip: the depth map's source
    // whatever decimating did to the mesh.
    std::vector<double> m_GridZ;
    CArray<int> m_BoundaryLoop;
    CArray<GLPoint> m_CapContour;
    std::unique_ptr<CVideoCapture> m_pCapture;

    double m_dPhotoW = 0.0, m_dPhotoH = 0.0;
    double m_dGridW = 0.0, m_dGridH = 0.0;
    double m_dOutX = 0.0, m_dOutY = 0.0, m_dOutZ = 0.0;
    double m_dHeightRange = 0.0;
    float m_fHeightMax = -999.0f, m_fHeightMin = 999.0f;
    double m_dClipHeight = 0.0;
    double m_dCaptureDelay = 0.001;
    double m_dConfidence = 0.0;
    int m_nVertices = 0;
    int m_nResolution = 0;
    int m_bStreaming = 0;
    int m_bTexture = 0;
    int m_bAspectLock = 1;
    int m_bNegate = 0;
    int m_bPedestal = 0;
    int m_bAmbient = 1;
    int m_bZeroNoise = 1;
    // The frame callback sets and clears these on the camera's thread.
    std::atomic<BYTE> m_bCapturing{0};
    std::atomic<BYTE> m_bPhotosCaptured{0};
    std::atomic<BYTE> m_bNormalsRequested{0};
    std::atomic<BYTE> m_bPhotosComplete{0};
    std::atomic<BYTE> m_bNormalsReady{0};
    BYTE m_bDeviceSelected = 0;
    std::atomic<BYTE> m_bLiveFrame{0};

    // The capture of the four photos: the lighting window, the lock that the frame
    // conversion and every replacement of the live image and photo buffers take, the
    // capture clock of the newest frame, and the period timer 1 runs at.
    std::unique_ptr<tessarin::ReliefCaptureHost> m_pLightHost;
    std::unique_ptr<tessarin::LightingWindow> m_pLightWnd;
    std::mutex m_BufferLock;
    std::atomic<double> m_dLastFrameTime{0.0};
    UINT m_nTimerPeriod = 0;
    static constexpr double kFrameTimeout = 5.0;  // seconds a capture waits for a frame

    // The frame callback's work for this module (camera's thread).
    void OnFrame(BYTE* data, long length, int bitsPerPixel, double sampleTime);
    // Ends a running capture with the message: lighting window hidden, photos incomplete.
    void CancelCapture(const char* message);

    CSliderGdiCtrlT<double> m_ScaleSlider;      // 1389
    CSliderGdiCtrlT<double> m_FlashSlider;      // 1390
    CSliderGdiCtrlT<double> m_FisheyeXSlider;   // 1392
    CSliderGdiCtrlT<double> m_FisheyeYSlider;   // 1402
    CSliderGdiCtrlT<double> m_ThresholdSlider;  // 1395

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    void OnReadControls() { ReadControls(); }
    bool ReadControls();
    void ShowControls();
    void SetupImageObject(C3DObject& o, bool quarterSize, bool gridSized);
    void BuildGridMesh();
    void FinishSculpture();
    void ApplyHeights();
    void ClosePedestal(C3DObject& obj, double zlow);
    void FillResolutions(int device);
    void CaptureTick();
    void AfterCapture();
    void SetCaptureTimer(UINT period);
    void CreateLightingWindow();
    void EmptySculpture();
    void StopStream();
    void EnableOutputs(bool enable);
    void CoupleOutputSize(bool fromX);
    tessarin::PhotoSet PhotoPixels() const;
    int GridW() const { return static_cast<int>(m_dGridW); }
    int GridH() const { return static_cast<int>(m_dGridH); }

    bool m_bSizeGuard = false;
};

extern CPhotoMetrics* g_pPhotoMetrics;

// The capture object's frame callback: the frame into the live image, or during a capture into
// the photo of the band on the screen.
void PhotoFrameCallback(BYTE* data, long length, int bitsPerPixel, double sampleTime);
