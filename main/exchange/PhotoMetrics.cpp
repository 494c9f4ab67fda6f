/*
 * Turns four photos of one subject, lit from the right, top, left and bottom, into a relief mesh.
 * The photos come from a camera capture or from four BMP files; ComputeNormals turns them into
 * gradients on a processing grid, and CreateSculpture integrates those into heights laid on
 * m_Sculpture, which can then be clipped, decimated, textured and exported. m_bPhotosComplete and
 * m_bNormalsReady gate these steps, and an empty vertex list means there is no sculpture. Camera
 * frames arrive on another thread, so the photo buffers are replaced under m_BufferLock, and
 * OnTimer picks up the results of a capture.
 */
#include "main/exchange/PhotoMetrics.h"

#include <algorithm>
#include <cmath>

#include "main/app/AppGlobals.h"
#include "main/exchange/BmpImage.h"
#include "main/exchange/GradientIntegrator.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/Materials.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"
#include "main/view/ViewServices.h"
#include "platform/core/MessageBeep.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/gl/Glew.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"

// Points at the module most recently constructed; the destructor clears it only if it still names
// the object being destroyed.
CPhotoMetrics* g_pPhotoMetrics = nullptr;

namespace tessarin {

const platform::DialogTemplate& PhotoMetricsTemplate()
{
    using platform::Ctl;
    // These four texts are the group captions: each control below names the group it belongs to.
    static const char* const kStep1 = "Step 1: Select and initialize camera";
    static const char* const kStep2 = "Step2 Aquire Images";
    static const char* const kStep3 = "Step 3- Review Normals -- Filter";
    static const char* const kFinal = "Final Step";
    static const platform::DialogTemplate t{
        388,
        "Stereo Photometrics",
        {
            {1386, Ctl::ComboBox, "Detected Devices", kStep1, 0, CBS_DROPDOWNLIST},
            {1396, Ctl::ComboBox, "Resolutions", kStep1, 0, CBS_DROPDOWNLIST},
            {1354, Ctl::Button, "Select", kStep1},
            {1355, Ctl::Button, "Configure", kStep1},
            {1382, Ctl::Check, "Video Sampleing On", kStep1},
            {1385, Ctl::ComboBox, "Aquisition Speed", kStep2, 0, CBS_DROPDOWNLIST},
            {1390, Ctl::Slider, "Flash Reduction", kStep2},
            {1297, Ctl::Button, "Fire!!", kStep2},
            {1406, Ctl::Button, "Load Photos", kStep2},
            {1405, Ctl::Button, "Save Photos", kStep2},
            {1383, Ctl::Edit, "Confidence", kStep2, 0, ES_READONLY},
            {1091, Ctl::Button, "Calculate Normals", kStep3},
            {1407, Ctl::Radio, "LowRes", kStep3, 0, WS_GROUP},
            {1408, Ctl::Radio, "FullRes", kStep3},
            {1401, Ctl::Check, "Ambient correction", kStep3, 0, WS_GROUP},
            {1409, Ctl::Check, "Zero noise gradients", kStep3},
            {1395, Ctl::Slider, "Noise Thresh", kStep3},
            {1392, Ctl::Slider, "Fisheye Corr. X", kStep3},
            {1402, Ctl::Slider, "Fisheye Corr. Y", kStep3},
            {1389, Ctl::Slider, "Gradient Field Scale.", kFinal},
            {1387, Ctl::Button, "Create 3D", kFinal},
            {1397, Ctl::Button, "Decimate", kFinal},
            {1398, Ctl::Edit, "Vertices", kFinal, 0, ES_READONLY},
            {1093, Ctl::NumberEdit, "Clip Height", kFinal},
            {1015, Ctl::Button, "Clip", kFinal},
            {1391, Ctl::Check, "Texture", kFinal},
            {1275, Ctl::Check, "Neg", kFinal},
            {1400, Ctl::Check, "Pedestal Closure", kFinal},
            {1281, Ctl::Check, "Aspect Lock", kFinal},
            {1394, Ctl::NumberEdit, "X", kFinal},
            {1090, Ctl::NumberEdit, "Y", kFinal},
            {1092, Ctl::NumberEdit, "Z", kFinal},
            {1393, Ctl::Button, "Add STL", kFinal},
            {1399, Ctl::Button, "Depthmap output", kFinal},
        }};
    return t;
}

namespace {
// Registering during static initialisation works because the template is built inside the function
// on its first call.
const platform::TemplateRegistration kRegistration(PhotoMetricsTemplate(),
                                                   platform::TemplateUse::Page);

void Message(const char* text)
{
    ShowViewMessage(text, 0);
}

// Long calculations report through this plain function. The callers in this module finish with (0,
// -1) once the work is done.
void Progress(int pos, int range)
{
    Host().ShowProgress(pos, range);
}

// Copies n grey bytes into an object's picture, or nothing at all when the buffer is missing or
// too small. A picture made for another grid size therefore leaves the old content instead of
// running past the end.
void SetPixels(C3DObject& o, const BYTE* src, size_t n)
{
    // Negative sizes are raised to 0 first, since converted to size_t they would turn into huge
    // numbers and pass the room check.
    const size_t room =
        static_cast<size_t>(std::max(o.m_ImageWidth, 0)) * std::max(o.m_ImageHeight, 0);
    if (!o.m_pPixels || room < n) return;
    std::copy(src, src + n, o.m_pPixels);
}

// Gives the object a fresh black picture and frees the old one, so pointers taken earlier, such as
// those from PhotoPixels, are dead afterwards. Nothing may be writing to the old buffer at that
// moment.
void NewPixelBuffer(C3DObject& o, int w, int h)
{
    delete[] o.m_pPixels;
    const size_t n = static_cast<size_t>(std::max(w, 0)) * std::max(h, 0);
    // At least one byte is allocated, so m_pPixels is not null even for an empty picture; the
    // trailing parentheses set every byte to zero.
    o.m_pPixels = new BYTE[std::max<size_t>(n, 1)]();
    o.m_PixelBytes = static_cast<int>(n);
    o.m_ImageWidth = w;
    o.m_ImageHeight = h;
}

std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form writes into the local struct instead of a buffer shared by the whole
    // process.
    localtime_r(&now, &local);
    return local;
}
}  // namespace

}  // namespace tessarin

// Picking another resolution selects the device again at once, while picking another device just
// refills the resolutions; that device is taken into use with the Select button.
BEGIN_MESSAGE_MAP(CPhotoMetrics, CPaneDialog)
ON_BN_CLICKED(1354, &CPhotoMetrics::OnSelectDevice)
ON_CBN_SELCHANGE(1396, &CPhotoMetrics::OnSelectDevice)
ON_CBN_SELCHANGE(1386, &CPhotoMetrics::OnDeviceChanged)
ON_BN_CLICKED(1355, &CPhotoMetrics::OnConfigure)
ON_BN_CLICKED(1382, &CPhotoMetrics::OnVideoSampling)
ON_BN_CLICKED(1297, &CPhotoMetrics::OnFire)
ON_BN_CLICKED(1406, &CPhotoMetrics::OnLoadPhotos)
ON_BN_CLICKED(1405, &CPhotoMetrics::OnSavePhotos)
ON_BN_CLICKED(1091, &CPhotoMetrics::OnCalculateNormals)
ON_BN_CLICKED(1407, &CPhotoMetrics::OnResolution)
ON_BN_CLICKED(1408, &CPhotoMetrics::OnResolution)
ON_BN_CLICKED(1409, &CPhotoMetrics::OnReadControls)
ON_BN_CLICKED(1275, &CPhotoMetrics::OnReadControls)
ON_BN_CLICKED(1281, &CPhotoMetrics::OnReadControls)
ON_BN_CLICKED(1387, &CPhotoMetrics::OnCreate3D)
ON_BN_CLICKED(1397, &CPhotoMetrics::OnDecimate)
ON_BN_CLICKED(1015, &CPhotoMetrics::OnClip)
ON_BN_CLICKED(1391, &CPhotoMetrics::OnTexture)
ON_EN_CHANGE(1394, &CPhotoMetrics::OnOutputXChanged)
ON_EN_CHANGE(1090, &CPhotoMetrics::OnOutputYChanged)
ON_BN_CLICKED(1393, &CPhotoMetrics::OnAddStl)
ON_BN_CLICKED(1399, &CPhotoMetrics::OnDepthmapOutput)
ON_COMMAND(1025, &CPhotoMetrics::OnRegenerate)
ON_UPDATE_COMMAND_UI(1297, &CPhotoMetrics::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1354, &CPhotoMetrics::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1387, &CPhotoMetrics::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1355, &CPhotoMetrics::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1091, &CPhotoMetrics::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1393, &CPhotoMetrics::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1397, &CPhotoMetrics::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1399, &CPhotoMetrics::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1405, &CPhotoMetrics::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1406, &CPhotoMetrics::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1015, &CPhotoMetrics::OnUpdateButton)
END_MESSAGE_MAP()

CPhotoMetrics::CPhotoMetrics()
{
    platform::RegisterTemplate(tessarin::PhotoMetricsTemplate(), platform::TemplateUse::Page);
    g_pPhotoMetrics = this;
    // The clock can be replaced, so the time stamped into photo names can be chosen from outside;
    // OnSavePhotos falls back to LocalNow when it is empty.
    m_Clock = tessarin::LocalNow;
    tessarin::Message("Select and activate Video device.");
}

CPhotoMetrics::~CPhotoMetrics()
{
    // No frame may arrive once the window and the buffers go.
    if (m_pCapture) m_pCapture->Stop();
    m_pLightWnd.reset();
    if (g_pPhotoMetrics == this) g_pPhotoMetrics = nullptr;
}

void CPhotoMetrics::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1389, m_ScaleSlider);
    DDX_Control(pDX, 1390, m_FlashSlider);
    DDX_Control(pDX, 1392, m_FisheyeXSlider);
    DDX_Control(pDX, 1402, m_FisheyeYSlider);
    DDX_Control(pDX, 1395, m_ThresholdSlider);
    DDX_Text(pDX, 1394, m_dOutX);
    DDX_Text(pDX, 1090, m_dOutY);
    DDX_Text(pDX, 1092, m_dOutZ);
    DDX_Text(pDX, 1093, m_dClipHeight);
    DDX_Text(pDX, 1383, m_dConfidence);
    DDX_Text(pDX, 1398, m_nVertices);
    DDX_Radio(pDX, 1407, m_nResolution);
    DDX_Check(pDX, 1382, m_bStreaming);
    DDX_Check(pDX, 1391, m_bTexture);
    DDX_Check(pDX, 1281, m_bAspectLock);
    DDX_Check(pDX, 1275, m_bNegate);
    DDX_Check(pDX, 1400, m_bPedestal);
    DDX_Check(pDX, 1401, m_bAmbient);
    DDX_Check(pDX, 1409, m_bZeroNoise);
}

// Returns false when the exchange rejects a field, for example text in a number box. OnAddStl
// relies on this; the other callers carry on regardless.
bool CPhotoMetrics::ReadControls()
{
    return UpdateData(TRUE) != FALSE;
}

void CPhotoMetrics::ShowControls()
{
    // Writing the X and Y edits raises their change messages, which would make CoupleOutputSize
    // recompute the sizes being shown. The guard makes it return at once.
    m_bSizeGuard = true;
    UpdateData(FALSE);
    m_bSizeGuard = false;
}

void CPhotoMetrics::EnableOutputs(bool enable)
{
    for (int id : {1393, 1399})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

// Sets up the controls, then the capture device, the image objects, the lighting window and
// finally the timer. The timer starts last because its handler uses the objects made before it.
void CPhotoMetrics::InitModule()
{
    m_nResolution = 0;
    m_bStreaming = 0;
    m_bTexture = 0;
    m_bAspectLock = 1;
    m_bZeroNoise = 1;
    m_dConfidence = 0.0;
    auto* speed = static_cast<CComboBox*>(GetDlgItem(1385));
    // The speeds are added when the list is empty, so a second call does not double them. Entry 3
    // is "250ms", the same figure the capture timer gets below.
    if (speed && speed->GetCount() == 0)
        for (const char* s : {"10ms", "25ms", "50ms", "250ms", "500ms", "1sec"})
            speed->AddString(s);
    if (speed) speed->SetCurSel(3);

    g_TraceCode = 9923;
    tessarin::ViewLog("Creating Capture Device ");
    m_pCapture = tessarin::MakeVideoCapture();
    if (m_pCapture) m_pCapture->m_Callback = PhotoFrameCallback;
    tessarin::ViewLog("Capture Device initially Created. ");
    g_TraceCode = 99231;
    m_ScaleSlider.SetRange(1, 20, 1, 10);
    m_ScaleSlider.SetCaption("Gradient Field Scale.");
    m_FlashSlider.SetRange(0, 0.25, 2, 0);
    m_FlashSlider.SetCaption("Flash Reduction");
    m_FisheyeXSlider.SetRange(0, 100, 2, 0);
    m_FisheyeXSlider.SetCaption("X ");
    m_FisheyeYSlider.SetRange(0, 100, 2, 0);
    m_FisheyeYSlider.SetCaption("Y ");
    m_ThresholdSlider.SetRange(0.1, 10, 2, 10);
    m_ThresholdSlider.SetCaption("Noise Thresh");

    // Without a camera the module still works on photos loaded from files.
    if (!m_pCapture) {
        tessarin::ViewLog("Capture Device Creationb Failure");
    } else {
        tessarin::ViewLog("Capture Device Created");
        if (!m_pCapture->GraphComplete()) tessarin::Message("Failed to get Camera interface.");
        g_TraceCode = 99232;
        auto* devices = static_cast<CComboBox*>(GetDlgItem(1386));
        // A capture object can exist without any camera behind it; the device list is then left
        // alone and loading photos still works.
        if (m_pCapture->GetDeviceCount() == 0) {
            platform::Prompts().Message("No CaptureDevices Found on your system.", " Problem!", MB_OK);
        } else if (devices) {
            devices->ResetContent();
            for (int i = 0; i < m_pCapture->GetDeviceCount(); ++i)
                devices->AddString(m_pCapture->GetDeviceName(i).GetString());
            FillResolutions(0);
            devices->SetCurSel(0);
        }
    }

    g_TraceCode = 9925;
    // These objects start without pictures. SetupImageObjects gives them buffers once a photo size
    // is known from a device or from files.
    m_pLiveImage = std::make_unique<C3DObject>();
    for (auto& p : m_pPhotos) p = std::make_unique<C3DObject>();
    for (auto& p : m_pNormalMaps) p = std::make_unique<C3DObject>();
    m_pShading = std::make_unique<C3DObject>();
    m_Extents[0] = GLPoint(0, 0, 0, 0);
    m_Extents[1] = GLPoint(10, 10, 10, 0);
    tessarin::Host().SetModuleBox(m_Extents[0], m_Extents[1]);

    g_TraceCode = 9926;
    CreateLightingWindow();

    g_TraceCode = 9927;
    m_bCapturing = 0;
    SetCaptureTimer(250);
    if (speed) speed->SetCurSel(3);
    ShowControls();
    // Add STL and the depth map stay disabled until FinishSculpture has something to export.
    EnableOutputs(false);
}

void CPhotoMetrics::FillResolutions(int device)
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(1396));
    if (!list || !m_pCapture) return;
    list->ResetContent();
    for (const CString& f : m_pCapture->ListFormats(device)) list->AddString(f.GetString());
    // A device that names no format runs in its own default one.
    if (list->GetCount() == 0) list->AddString("Non Selectable");
    list->SetCurSel(0);
}

void CPhotoMetrics::OnDeviceChanged()
{
    ReadControls();
    auto* devices = static_cast<CComboBox*>(GetDlgItem(1386));
    if (devices && devices->GetCurSel() >= 0) FillResolutions(devices->GetCurSel());
}

// An empty vertex list is the module's sign for "no sculpture": DrawModuleScene then shows the
// shading or the live picture, and the next CreateSculpture builds the mesh again.
void CPhotoMetrics::EmptySculpture()
{
    m_Sculpture.m_Vertices.RemoveAll();
    m_Sculpture.m_Normals.RemoveAll();
}

void CPhotoMetrics::StopStream()
{
    // The device is stopped before the flag and the check box are cleared, so the display does not
    // claim that the stream is off while frames still arrive.
    if (m_pCapture) m_pCapture->Stop();
    m_bStreaming = 0;
    CheckDlgButton(1382, 0);
}

// Stops a running stream, selects the device with its format, replaces all picture buffers for the
// new frame size and starts the stream again. Old normals and the old sculpture are dropped
// because they belong to the previous size.
void CPhotoMetrics::OnSelectDevice()
{
    if (!m_pCapture || !m_pCapture->GraphComplete()) return;
    auto* devices = static_cast<CComboBox*>(GetDlgItem(1386));
    auto* formats = static_cast<CComboBox*>(GetDlgItem(1396));
    if (!devices || devices->GetCurSel() < 0) return;
    tessarin::ModuleHost& host = tessarin::Host();
    tessarin::Message("Requesting Device.");
    host.RepaintNow();
    m_bLiveFrame = 0;
    m_bNormalsReady = 0;
    EmptySculpture();
    // The stream stays off while the buffers the frames land in are replaced.
    const bool wasRunning = m_bStreaming != 0;
    if (wasRunning) m_pCapture->Stop();
    m_pCapture->SelectDevice(devices->GetCurSel(), formats ? formats->GetCurSel() : 0);
    const double w = m_pCapture->m_dFrameWidth;
    const double h = m_pCapture->m_dFrameHeight;
    // A refused width leaves the module without a selected device and with the stream off, so
    // video cannot be switched on before another resolution has been accepted.
    if (w < 0 || w > 2000) {
        // Frames of that width no longer fit the photos: nothing may convert them.
        StopStream();
        m_bDeviceSelected = 0;
        CString text;
        text.Format("Frame width %.0f refused. Select another resolution.", w);
        ShowViewMessage(text, 0);
        return;
    }
    m_dPhotoW = w;
    m_dPhotoH = h;
    // The warning depends on the pixel count: 640 x 480 is 307200 and passes silently, while 1024
    // x 768 is 786432 and asks for attention. It does not stop the selection.
    if (w * h > 500000)
        platform::Prompts().Message(
            "Warning: This will make VERY large outputs and may "
            "overwhelm your system.",
            "", MB_OK);
    tessarin::Message("Video Device Selected and Initialized.");
    SetupImageObjects();
    m_bDeviceSelected = 1;
    if (wasRunning) m_pCapture->Run();
}

void CPhotoMetrics::OnConfigure()
{
    if (m_pCapture && m_pCapture->GraphComplete()) m_pCapture->ShowPropertyPages();
}

// Switching video on or off discards the normals and the sculpture, since the live picture is
// drawn only while no sculpture exists.
void CPhotoMetrics::OnVideoSampling()
{
    ReadControls();
    EnableOutputs(false);
    m_bNormalsReady = 0;
    EmptySculpture();
    if (!m_bDeviceSelected || !m_pCapture) {
        m_bStreaming = 0;
        CheckDlgButton(1382, 0);
        tessarin::Message("Select Device First.");
        return;
    }
    // ReadControls has just copied the check box into m_bStreaming, so here it holds the state the
    // user asked for.
    if (!m_bStreaming) {
        m_pCapture->Stop();
        return;
    }
    tessarin::Message("Activating Video.");
    tessarin::Host().RepaintNow();
    m_pCapture->Run();
    tessarin::Message("Video Activated. May take a few seconds.");
    m_Sculpture.m_Vertices.RemoveAll();
    m_Sculpture.m_Indices.RemoveAll();
}

// Makes an object a flat textured rectangle. The two flags are independent: gridSized picks the
// resolution of its pixels, quarterSize the size it is drawn at, so a normal map holds the full
// grid yet appears at a quarter of the photo's width and height.
void CPhotoMetrics::SetupImageObject(C3DObject& o, bool quarterSize, bool gridSized)
{
    const int pw = static_cast<int>(gridSized ? m_dGridW : m_dPhotoW);
    const int ph = static_cast<int>(gridSized ? m_dGridH : m_dPhotoH);
    tessarin::NewPixelBuffer(o, pw, ph);
    o.m_Vertices.RemoveAll();
    o.m_Indices.RemoveAll();
    o.m_ImageKind = 29;
    o.m_Type = 28;
    o.m_Material = 26;
    const double l = quarterSize ? m_dPhotoW / 4 : m_dPhotoW;
    const double m = quarterSize ? m_dPhotoH / 4 : m_dPhotoH;
    if (quarterSize) o.m_Name = "Normal";
    for (const GLPoint& p :
         {GLPoint(0, 0, 0, 0), GLPoint(l, 0, 0, 0), GLPoint(l, m, 0, 0), GLPoint(0, m, 0, 0)})
        o.m_Vertices.Add(p);
    // Two triangles, 0-3-2 and 2-1-0, cover the rectangle. They wind clockwise seen from +z and so
    // face away from it, which is why DrawModuleScene turns face culling off before drawing the
    // pictures.
    for (int i : {0, 3, 2, 2, 1, 0}) o.m_Indices.Add(i);
    o.m_Position = GLPoint();
    const double s = quarterSize ? 0.25 : 1.0;
    // The bounds shrink with the rectangle: for a 640 x 480 photo a quarter-size map is bounded by
    // 160 x 120.
    o.m_BoundsMin = GLPoint(m_Extents[0].x * s, m_Extents[0].y * s, m_Extents[0].z * s, 0);
    o.m_BoundsMax = GLPoint(m_Extents[1].x * s, m_Extents[1].y * s, m_Extents[1].z * s, 0);
    o.MarkForRebuild();
}

void CPhotoMetrics::SetupImageObjects()
{
    m_Extents[0] = GLPoint(0, 0, 0, 0);
    m_Extents[1] = GLPoint(m_dPhotoW, m_dPhotoH, 0, 0);
    if (!m_pLiveImage) return;
    {
        // Frames are written into these buffers on the camera's thread, and NewPixelBuffer deletes
        // the old ones. The lock covers just the live image and the photos; the grid pictures set
        // up afterwards are filled by this module's own calculations.
        std::lock_guard<std::mutex> lock(m_BufferLock);
        SetupImageObject(*m_pLiveImage, false, false);
        for (auto& p : m_pPhotos) SetupImageObject(*p, false, false);
    }
    SetupProcessingGrid();
    ShowControls();
}

// Sizes everything that depends on the LowRes or FullRes choice: the normal maps, the shading and
// the sculpture's texture. It needs the photo size and m_nResolution to be up to date.
void CPhotoMetrics::SetupProcessingGrid()
{
    const tessarin::GridSize g = tessarin::ProcessingGrid(
        static_cast<int>(m_dPhotoW), static_cast<int>(m_dPhotoH), m_nResolution == 1);
    m_dGridW = g.width;
    m_dGridH = g.height;
    tessarin::Host().SetModuleBox(m_Extents[0], m_Extents[1]);
    if (!m_pShading) return;
    for (auto& p : m_pNormalMaps) SetupImageObject(*p, true, true);
    SetupImageObject(*m_pShading, false, true);
    m_dOutX = m_dPhotoW;
    m_dOutY = m_dPhotoH;
    tessarin::NewPixelBuffer(m_Sculpture, GridW(), GridH());
    // The texture buffer exists from here on, but its byte count stays 0 until BuildGridMesh or
    // OnTexture sets it to the grid's size.
    m_Sculpture.m_PixelBytes = 0;
    m_Sculpture.m_Type = 28;
    m_Sculpture.m_ImageKind = 0;
}

// The order is right, top, left, bottom, the same as in the saved file names. The pointers are
// borrowed and end with the next SetupImageObjects.
tessarin::PhotoSet CPhotoMetrics::PhotoPixels() const
{
    return {m_pPhotos[0]->m_pPixels, m_pPhotos[1]->m_pPixels, m_pPhotos[2]->m_pPixels,
            m_pPhotos[3]->m_pPixels};
}

void CPhotoMetrics::ComputeConfidence()
{
    if (!m_bPhotosComplete || !m_pPhotos[0]) return;
    m_dConfidence = tessarin::PhotoConsistency(PhotoPixels(), static_cast<int>(m_dPhotoW),
                                               static_cast<int>(m_dPhotoH));
    ShowControls();
}

void CPhotoMetrics::OnLoadPhotos()
{
    // Loaded photos replace the camera as the source: the device counts as deselected, and video
    // needs a new selection before it can run.
    m_bDeviceSelected = 0;
    m_bNormalsReady = 0;
    // The stream stops before its buffers can be replaced under it.
    if (m_bStreaming) StopStream();
    m_bStreaming = 0;
    CheckDlgButton(1382, 0);
    CFileDialog dlg(TRUE, nullptr, nullptr,
                    OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                    "BMP Files(*.BMP)|*.BMP|", this);
    const CString folder = tessarin::Host().ProjectFolder();
    dlg.m_ofn.lpstrInitialDir = folder.GetString();
    if (dlg.DoModal() != IDOK) return;
    std::vector<std::unique_ptr<BmpImage>> images;
    for (const CString& path : dlg.GetPathNames()) {
        // Files that cannot be read are skipped and reading stops at four pictures, so one bad
        // file among five still leaves a full set.
        if (images.size() == 4) break;
        auto img = ReadBmpFile(path.GetString());
        if (img) images.push_back(std::move(img));
    }
    bool ok = images.size() == 4;
    for (const auto& img : images)
        ok = ok && img->width == images[0]->width && img->height == images[0]->height;
    if (!ok) {
        tessarin::Message(" 4 same size files required, nothing loaded.");
        ComputeConfidence();
        return;
    }
    // The photo size changes only after all four pictures passed the check; a refused set leaves
    // the earlier photos and their size as they were.
    m_dPhotoW = images[0]->width;
    m_dPhotoH = images[0]->height;
    SetupImageObjects();
    const int w = images[0]->width;
    const int h = images[0]->height;
    {
        std::lock_guard<std::mutex> lock(m_BufferLock);
        for (size_t k = 0; k < 4; ++k) {
            // The files keep their bottom row first; the photos keep the top row first.
            BYTE* out = m_pPhotos[k]->m_pPixels;
            // A file pixel has three bytes and the first is taken as its grey value. With h = 480,
            // photo row 0 is read from file row 479.
            const std::vector<BYTE>& rgb = images[k]->pixels;
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c)
                    out[static_cast<size_t>(r) * w + c] =
                        rgb[(static_cast<size_t>(h - 1 - r) * w + c) * 3];
            m_pPhotos[k]->MarkForRebuild();
        }
    }
    m_bPhotosComplete = 1;
    ComputeConfidence();
    OnCalculateNormals();
}

void CPhotoMetrics::OnSavePhotos()
{
    if (!m_bPhotosComplete) {
        tessarin::Message("Not saved. No Data.");
        return;
    }
    // With the stream stopped, no new frame can change the photos while they are being written.
    if (m_bStreaming) StopStream();
    static const char* const kNames[4] = {"Photo1-Right%d-%H.%M.%S.bmp",
                                          "Photo2-Top%d-%H.%M.%S.bmp", "Photo3-Left%d-%H.%M.%S.bmp",
                                          "Photo4-Bottom%d-%H.%M.%S.bmp"};
    const std::tm now = m_Clock ? m_Clock() : tessarin::LocalNow();
    const CString folder = tessarin::Host().ProjectFolder();
    for (size_t k = 0; k < 4; ++k) {
        char name[64];
        // The name carries the day of the month and the time: on the 7th at 14:05:09 the first
        // photo becomes Photo1-Right07-14.05.09.bmp. All four share one time, so a set can be
        // recognised by it.
        std::strftime(name, sizeof name, kNames[k], &now);
        CString path;
        path.Format("%s%s", folder.GetString(), name);
        platform::Image img;
        img.width = static_cast<int>(m_dPhotoW);
        img.height = static_cast<int>(m_dPhotoH);
        img.channels = 1;
        img.pixels.assign(m_pPhotos[k]->m_pPixels,
                          m_pPhotos[k]->m_pPixels + static_cast<size_t>(img.width) * img.height);
        // The first failure ends the loop; photos written before it stay on disk.
        if (!platform::SaveImage(path, img)) {
            CString text;
            text.Format("Photo not saved: %s", path.GetString());
            ShowViewMessage(text, 0);
            return;
        }
        if (k == 0) tessarin::Message("Photos saved. ");
    }
}

void CPhotoMetrics::OnResolution()
{
    ReadControls();
    OnCalculateNormals();
}

// Drops the sculpture even when no full photo set exists, then reads the controls so that the
// resolution is known before ComputeNormals sizes the grid.
void CPhotoMetrics::OnCalculateNormals()
{
    EmptySculpture();
    if (!m_bPhotosComplete) return;
    ReadControls();
    tessarin::Message("Making Normal Maps.. be a few secs..");
    tessarin::Host().RepaintNow();
    ComputeNormals();
    if (m_bNormalsReady) MakeNormalMaps();
}

void CPhotoMetrics::ComputeNormals()
{
    // The grid is laid out first because the gradient field is computed at GridW() by GridH(), and
    // the shading buffer must have that size for SetPixels to accept the result.
    SetupProcessingGrid();
    if (!m_bPhotosComplete) return;
    m_Sculpture.m_Vertices.RemoveAll();
    m_Sculpture.m_Indices.RemoveAll();
    ReadControls();
    // The capture is stopped so that no frame can alter the photos during the calculation.
    if (m_pCapture) m_pCapture->Stop();
    m_bStreaming = 0;
    ShowControls();
    tessarin::NormalOptions o;
    o.ambient = m_bAmbient != 0;
    o.zeroNoise = m_bZeroNoise != 0;
    o.threshold = m_ThresholdSlider.GetPos();
    o.fisheyeX = m_FisheyeXSlider.GetPos();
    o.fisheyeY = m_FisheyeYSlider.GetPos();
    tessarin::GradientField f = tessarin::ComputeGradientField(
        PhotoPixels(), static_cast<int>(m_dPhotoW), static_cast<int>(m_dPhotoH), {GridW(), GridH()},
        o, tessarin::Progress);
    // Only the records are moved out; the shading in the same result is still read by the lines
    // that follow.
    m_Gradients = std::move(f.records);
    tessarin::SetPixels(*m_pShading, f.shading.data(), f.shading.size());
    // The sculpture shows the shading as its texture, and the project object inherits it.
    tessarin::SetPixels(m_Sculpture, f.shading.data(), f.shading.size());
    m_pShading->MarkForRebuild();
    // From here OnCreate3D may run and the scene shows the shading and the normal maps.
    m_bNormalsReady = 1;
    tessarin::Progress(0, -1);
}

void CPhotoMetrics::MakeNormalMaps()
{
    const auto maps = tessarin::MakeNormalMapPixels(m_Gradients);
    for (size_t k = 0; k < 4; ++k) {
        tessarin::SetPixels(*m_pNormalMaps[k], maps[k].data(), maps[k].size());
        // The four maps stand side by side along the photo's top edge, each a quarter as wide: for
        // 640 x 480 they start at x = 0, 160, 320 and 480, all at y = 480.
        m_pNormalMaps[k]->m_Position =
            GLPoint(m_dPhotoW * static_cast<double>(k) / 4, m_dPhotoH, 0, 0);
        m_pNormalMaps[k]->MarkForRebuild();
    }
    m_pShading->m_Position = GLPoint();
    m_pShading->MarkForRebuild();
    tessarin::Host().Redraw();
}

void CPhotoMetrics::OnCreate3D()
{
    ReadControls();
    if (!m_bNormalsReady) {
        tessarin::Message("Make Normals First.");
        return;
    }
    CreateSculpture();
}

// Integrates the gradients into m_Heights, builds the flat grid if needed, scales the heights and
// lays them on the mesh. FinishSculpture measures the scaled heights, so the scaling has to come
// before it.
void CPhotoMetrics::CreateSculpture()
{
    {
        // The block ends the integrator's life before the mesh is built, which releases its
        // working memory early.
        CGradientIntegrator integ;
        integ.m_Progress = tessarin::Progress;
        integ.Integrate(m_Gradients, m_Heights, GridW(), GridH());
    }
    // A mesh with one vertex per gradient record is kept and just gets new heights. After a
    // decimation has changed the vertex count the grid is built afresh.
    if (m_Sculpture.m_Vertices.GetSize() != static_cast<int>(m_Gradients.size())) BuildGridMesh();
    m_Sculpture.m_TextureOn = 0;
    double s = m_ScaleSlider.GetPos();
    // At LowRes the heights are multiplied by four. A slider value of 10 then scales by 40, or by
    // -40 with Neg checked, which turns hills into hollows.
    if (m_nResolution == 0) s *= 4;
    if (m_bNegate) s = -s;
    for (double& h : m_Heights) h *= s;
    FinishSculpture();
    ApplyHeights();
    tessarin::Progress(0, -1);
    tessarin::Host().Redraw();
}

void CPhotoMetrics::BuildGridMesh()
{
    const int w = GridW(), h = GridH();
    // A grid of the right size keeps its triangles and is only flattened to z = 0; otherwise it is
    // built anew across the photo's full width and height.
    if (m_Sculpture.m_Vertices.GetSize() != w * h)
        tessarin::BuildReliefGrid(m_Sculpture, w, h, m_dPhotoW, m_dPhotoH, tessarin::Progress);
    else
        for (GLPoint& v : m_Sculpture.m_Vertices) v.z = 0.0;
    m_Sculpture.m_Position = GLPoint();
    m_Sculpture.m_Material = tessarin::kReliefMaterial;
    m_Sculpture.m_Type = 28;
    m_Sculpture.m_ImageKind = 29;
    m_Sculpture.m_PixelBytes = w * h;
    m_Sculpture.m_BoundsMin = GLPoint(0, 0, 0, 0);
    m_Sculpture.m_BoundsMax = GLPoint(m_dPhotoW, m_dPhotoH, 0, 0);
    ReadControls();
}

void CPhotoMetrics::FinishSculpture()
{
    tessarin::Message("3D sculpture Complete.");
    const tessarin::HeightSpan span = tessarin::SpanOf(m_Heights);
    m_fHeightMax = span.highest;
    m_fHeightMin = span.lowest;
    m_dHeightRange = span.Range();
    // The output size starts as the grid size in pixels. OnAddStl compares against exactly these
    // values to tell that the user has not entered a real size yet.
    m_dOutX = m_dGridW;
    m_dOutY = m_dGridH;
    m_dOutZ = m_dHeightRange;
    m_nVertices = m_Sculpture.m_Vertices.GetSize();
    ShowControls();
    EnableOutputs(true);
}

// Moves the mesh to the new heights, keeps a copy of z for the depth map, and then recomputes the
// normals, which must follow the moved vertices.
void CPhotoMetrics::ApplyHeights()
{
    MessageBeep(MB_OK);
    tessarin::LayHeights(m_Sculpture, m_Heights, GridW(), GridH());
    // m_GridZ keeps one height per grid point even after OnDecimate has thinned the mesh, so a
    // depth map can still be written at full grid resolution.
    m_GridZ.resize(static_cast<size_t>(m_Sculpture.m_Vertices.GetSize()));
    for (size_t i = 0; i < m_GridZ.size(); ++i)
        m_GridZ[i] = m_Sculpture.m_Vertices[static_cast<int>(i)].z;
    tessarin::SmoothNormals(m_Sculpture);
    m_Sculpture.MarkForRebuild();
    tessarin::Host().Redraw();
}

void CPhotoMetrics::OnDecimate()
{
    // Fewer than three indices make no triangle, so there is nothing to thin out.
    if (m_Sculpture.m_Indices.GetSize() < 3) return;
    tessarin::HalveTriangles(m_Sculpture);
    tessarin::SmoothNormals(m_Sculpture);
    m_nVertices = m_Sculpture.m_Vertices.GetSize();
    ShowControls();
    m_Sculpture.MarkForRebuild();
    tessarin::Host().Redraw();
}

void CPhotoMetrics::OnClip()
{
    ReadControls();
    // Raises everything below the clip height up to it: with a clip height of 0, the heights -5, 0
    // and 3 become 0, 0 and 3. The mesh and the depth map's copy are clipped alike so that both
    // exports agree, and what was cut off comes back only by creating the sculpture again.
    for (GLPoint& v : m_Sculpture.m_Vertices) v.z = std::max(v.z, m_dClipHeight);
    for (double& z : m_GridZ) z = std::max(z, m_dClipHeight);
    tessarin::SmoothNormals(m_Sculpture);
    m_Sculpture.MarkForRebuild();
    tessarin::Host().Redraw();
}

void CPhotoMetrics::OnTexture()
{
    ReadControls();
    m_Sculpture.m_TextureOn = m_bTexture ? 1 : 0;
    m_Sculpture.m_Material = m_bTexture ? 3 : tessarin::kReliefMaterial;
    m_Sculpture.m_PixelBytes = GridW() * GridH();
    // A rebuild is asked for when the texture is wanted and the sculpture is not yet marked as
    // textured; switching it off needs none.
    if (m_bTexture && !m_Sculpture.m_Textured) m_Sculpture.MarkForRebuild();
    tessarin::Host().Redraw();
}

void CPhotoMetrics::OnOutputXChanged()
{
    CoupleOutputSize(true);
}

void CPhotoMetrics::OnOutputYChanged()
{
    CoupleOutputSize(false);
}

// The edit typed in sets the other side at the photo's aspect, and Z at the relief's.
void CPhotoMetrics::CoupleOutputSize(bool fromX)
{
    // Returns during the module's own writes to the edits, and when there is no relief or photo
    // size to take a proportion from; the size checks also keep the divisions below from dividing
    // by zero.
    if (m_bSizeGuard || m_Sculpture.m_Vertices.IsEmpty() || m_dPhotoW <= 0 || m_dPhotoH <= 0)
        return;
    CString text;
    // The text is read straight from the edit being typed in, so m_dOutX and m_dOutY keep their
    // old values until the next ReadControls. Text that is no number counts as 0.
    GetDlgItemText(fromX ? 1394 : 1090, text);
    const double value = std::atof(text.GetString());
    const double along = fromX ? m_dPhotoW : m_dPhotoH;
    const double across = fromX ? m_dPhotoH : m_dPhotoW;
    // Setting the other edit raises its own change message; without the guard the two edits would
    // keep answering each other.
    m_bSizeGuard = true;
    CString v;
    // For a 640 x 480 photo an X of 8 gives a Y of 6.00, and a height range of 64 gives a Z of
    // 0.80.
    v.Format("%.2f", value * across / along);
    SetDlgItemText(fromX ? 1090 : 1394, v);
    v.Format("%.2f", value * m_dHeightRange / along);
    SetDlgItemText(1092, v);
    m_bSizeGuard = false;
}

void CPhotoMetrics::OnAddStl()
{
    if (!ReadControls()) return;
    if (m_dOutX == m_dGridW && m_dOutY == m_dGridH) {
        tessarin::Message("Change size of output from pixels to inches or mm's.");
        return;
    }
    if (m_Sculpture.m_Vertices.IsEmpty()) return;
    tessarin::ModuleHost& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    if (!db) return;
    // The snapshot is taken before the object is added, so undo returns to the database without
    // it.
    host.SaveUndoSnapshot();
    // release() gives up ownership, so from here the object belongs to the database and not to
    // this module.
    db->AddObject(MakeSculptureObject().release());
    host.DefaultView();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

// Copies the sculpture into a new object at the output size. The order matters: scale, smooth the
// normals, set the bounds, then close the pedestal, which may lower the bounds again.
std::unique_ptr<C3DObject> CPhotoMetrics::MakeSculptureObject()
{
    ReadControls();
    auto o = std::make_unique<C3DObject>();
    o->m_Material = m_Sculpture.m_Material;
    o->m_TextureOn = m_Sculpture.m_TextureOn;
    o->m_Name = "BasRelief";
    o->m_Type = 28;
    o->m_ImageKind = 29;
    const int w = GridW(), h = GridH();
    tessarin::NewPixelBuffer(*o, w, h);
    // If the sculpture's picture is smaller than the grid, the copy is skipped and the new object
    // keeps its black one.
    if (m_Sculpture.m_pPixels && m_Sculpture.m_ImageWidth * m_Sculpture.m_ImageHeight >= w * h)
        std::copy(m_Sculpture.m_pPixels, m_Sculpture.m_pPixels + static_cast<size_t>(w) * h,
                  o->m_pPixels);
    const tessarin::HeightSpan span{m_fHeightMax, m_fHeightMin};
    const double zlow = tessarin::ScaleRelief(m_Sculpture, *o, m_dOutX, m_dOutY, m_dOutZ, m_dPhotoW,
                                              m_dPhotoH, span);
    // From the scaled surface, before the walls and plate, which keep their facet normals.
    tessarin::SmoothNormals(*o);
    // The object is centred in x and y, and its height runs from -m_dOutZ up to 0.
    o->m_BoundsMin = GLPoint(-m_dOutX / 2, -m_dOutY / 2, -m_dOutZ, 0);
    o->m_BoundsMax = GLPoint(m_dOutX / 2, m_dOutY / 2, 0, 0);
    o->m_Thickness = m_dOutZ;
    o->m_Position = GLPoint(0, 0, -m_dOutZ / 2, 0);
    ClosePedestal(*o, zlow);
    // The new object starts without a texture name, so it does not share or free the one the
    // sculpture uses.
    o->m_TextureId = 0;
    o->MarkForRebuild();
    return o;
}

void CPhotoMetrics::ClosePedestal(C3DObject& obj, double zlow)
{
    if (!m_bPedestal) return;
    tessarin::Message("Processing Frame");
    // The plate lies a little below the relief's lowest point, whatever the units.
    const double plate = zlow - (g_bMetric ? 2.0 : 0.1);
    // The triangles come from m_Sculpture, whose indices also fit the scaled copy. With zlow = -3
    // the plate lies at -3.1, or at -5 in metric.
    const tessarin::PedestalReport r = tessarin::ClosePedestalMesh(
        obj, m_Sculpture.m_Indices, plate, m_BoundaryLoop, m_CapContour);
    if (!r.oneLoop)
        platform::Prompts().Message(
            "Failure in closing manifold. Try decimating once more, or once less.", "", MB_OK);
    if (r.injected)
        platform::Prompts().Message("Tesselator reports injected vertices. Reinjecting..", "",
                                    MB_OK);
    // The plate lies below the relief, so the box has to reach down to it.
    obj.m_BoundsMin.z = std::min(obj.m_BoundsMin.z, plate);
}

void CPhotoMetrics::OnDepthmapOutput()
{
    CFileDialog dlg(FALSE, "bmp", "photo", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Bitmap Files(*.bmp)|*.bmp||", this);
    const CString start = g_ProfileSettings.GetString("ImageDefLoc", tessarin::DataFolder());
    dlg.m_ofn.lpstrInitialDir = start.GetString();
    if (dlg.DoModal() != IDOK) return;
    const tessarin::HeightSpan span{m_fHeightMax, m_fHeightMin};
    platform::Image img;
    img.width = GridW();
    img.height = GridH();
    img.channels = 1;
    // The map is made from the stored grid heights, not from the mesh, so its pixels match the
    // grid even after decimation.
    img.pixels = tessarin::DepthMapBytes(m_GridZ, img.width, img.height, span);
    const CString path = dlg.GetPathName();
    if (!platform::SaveImage(path, img)) {
        CString text;
        text.Format("Depth map not saved: %s", path.GetString());
        ShowViewMessage(text, 0);
        return;
    }
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('/');
    // The path is remembered without its extension. Comparing dot and slash keeps a dot in a
    // folder name from cutting the path: "/a.b/relief" stays whole, "/a.b/relief.bmp" loses
    // ".bmp".
    g_ProfileSettings.SetString("ImageDefLoc", dot > slash ? path.Left(dot) : path);
}

void CPhotoMetrics::OnRegenerate()
{
    ReadControls();
    tessarin::Host().SetModuleBox(m_Extents[0], m_Extents[1]);
    tessarin::Host().Redraw();
}

// During a capture each tick just drives the capture forward. Between captures it refreshes the
// live view and takes over a finished set of photos, and requested normals are computed here as
// well.
void CPhotoMetrics::OnTimer(UINT_PTR)
{
    if (m_bCapturing) {
        CaptureTick();
    } else {
        AfterCapture();
        if (m_bStreaming) tessarin::Host().Redraw();
        if (m_bPhotosCaptured) {
            // The flag is cleared first, so one finished capture is handled once.
            m_bPhotosCaptured = 0;
            for (auto& p : m_pPhotos)
                if (p) p->MarkForRebuild();
            ShowControls();
            // ComputeConfidence returns without a result while this flag is 0, so it has to be set
            // before the call.
            m_bPhotosComplete = 1;
            ComputeConfidence();
        }
    }
    if (m_bNormalsRequested) {
        m_bNormalsRequested = 0;
        ComputeNormals();
        m_bNormalsReady = 1;
        MakeNormalMaps();
        ShowControls();
    }
}

void CPhotoMetrics::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    tessarin::ModuleHost& host = tessarin::Host();
    host.ShowToolsTab();
    host.ClearInfoDisplay();
    host.SetModuleBox(m_Extents[0], m_Extents[1]);
    host.SetRotationAllowed(true);
    host.DefaultView();
}

void CPhotoMetrics::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    tessarin::ModuleHost& host = tessarin::Host();
    host.SetRotationAllowed(true);
    // Leaving the module also ends a running simulation display and clears the information the
    // module put on the view.
    host.SetSimulationRunning(false);
    host.ClearInfoDisplay();
    host.DefaultView();
}

void CPhotoMetrics::DrawModuleScene()
{
    g_TraceCode = 2917;
    // m_pShading is the last of the image objects InitModule makes, so once it exists the live
    // image and the maps can be drawn without checks of their own.
    if (!m_pShading) return;
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    if (!m_Sculpture.m_Vertices.IsEmpty()) {
        glDisable(GL_CULL_FACE);
        // Unit normals whatever the view's zoom scales the scene by.
        glEnable(GL_NORMALIZE);
        glEnable(GL_LIGHTING);
        // The relief can be seen from behind and Neg turns it over, so both sides are lit. The
        // pushed attributes bring the view's own light model back at the end.
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        m_Sculpture.Draw();
    }
    // The pictures show their own pixels, unlit and opaque: lit, their quads face away from
    // the view's lights and came out nearly black.
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    // The shading fills the photo's place until a sculpture exists; both cover the same area.
    if (m_Sculpture.m_Vertices.IsEmpty() && m_bNormalsReady) {
        glDisable(GL_CULL_FACE);
        m_pShading->Draw();
    }
    g_TraceCode = 2919;
    if (m_bLiveFrame && m_Sculpture.m_Vertices.IsEmpty() && m_bStreaming) {
        glDisable(GL_CULL_FACE);
        // The live pixels change with the camera, so the picture is marked for rebuilding on each
        // frame; otherwise the first one uploaded would stay on screen.
        m_pLiveImage->MarkForRebuild();
        m_pLiveImage->DrawSolid(false);
    }
    if (m_bNormalsReady) {
        glDisable(GL_CULL_FACE);
        // The maps stay visible beside the sculpture, since they lie above the photo's area and do
        // not cover it.
        for (auto& m : m_pNormalMaps) m->Draw();
    }
    glPopAttrib();
}
