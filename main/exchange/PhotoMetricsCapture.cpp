// The photometric module's camera side: the frame callback with its conversion, "Fire!!" and
// the capture of the four photos under the lighting window, and the capture's timer steps.
#include <cmath>

#include "main/exchange/FrameConversion.h"
#include "main/exchange/PhotoMetrics.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Prompt.h"

namespace {

// The lighting window's view of the module.
class PhotoLightingHost : public tessarin::ReliefCaptureHost {
public:
    explicit PhotoLightingHost(CPhotoMetrics& m) : m_module(m) {}
    bool IsCapturing() const override { return m_module.m_bCapturing != 0; }
    double FlashReduction() const override { return m_module.m_FlashSlider.GetPos(); }
    // OnFrame measures the armed g_FlashCaptureTime against this same clock, so both sides must
    // keep using it; without a capture it reads 0.0.
    double ClockSeconds() const override
    {
        return m_module.m_pCapture ? m_module.m_pCapture->GetClockSeconds() : 0.0;
    }
    double SettleDelay() const override { return m_module.m_dCaptureDelay; }
    void OnTimer(int id) override { m_module.OnTimer(static_cast<UINT_PTR>(id)); }
    void CancelCapture() override { m_module.CancelCapture("Capture cancelled."); }

private:
    CPhotoMetrics& m_module;
};

bool Convert(const BYTE* data, long length, int bits, int luma, C3DObject& to)
{
    // A negative byte count becomes zero room, since a plain cast to size_t would turn it into a
    // huge one. The picture needs one byte per pixel, so a width times height beyond the room is
    // refused before anything is written.
    const size_t room = to.m_PixelBytes > 0 ? static_cast<size_t>(to.m_PixelBytes) : 0;
    if (!to.m_pPixels || static_cast<size_t>(std::max(to.m_ImageWidth, 0)) *
                                 static_cast<size_t>(std::max(to.m_ImageHeight, 0)) >
                             room)
        return false;
    return tessarin::ConvertFrame(data, length > 0 ? static_cast<size_t>(length) : 0, bits, luma,
                                  to.m_ImageWidth, to.m_ImageHeight, to.m_pPixels);
}

}  // namespace

void PhotoFrameCallback(BYTE* data, long length, int bitsPerPixel, double sampleTime)
{
    // The callback carries no context of its own, so it reaches the module through the global
    // pointer; a frame that comes while the pointer is null is dropped.
    if (CPhotoMetrics* m = g_pPhotoMetrics) m->OnFrame(data, length, bitsPerPixel, sampleTime);
}

void CPhotoMetrics::CreateLightingWindow()
{
    m_pLightHost = std::make_unique<PhotoLightingHost>(*this);
    m_pLightWnd = tessarin::MakeLightingWindow(*m_pLightHost);
    if (m_pLightWnd) m_pLightWnd->Hide();
}

void CPhotoMetrics::SetCaptureTimer(UINT period)
{
    SetTimer(1, period);
    m_nTimerPeriod = period;
}

// Sends a frame to the live picture outside a capture, or into the next photo during one. The time
// is noted before anything can reject the frame, so CaptureTick counts even an unusable frame as a
// sign of life. The buffer lock covers both the test of m_bCapturing and the conversion, so
// CancelCapture cannot end the capture halfway through a photo.
void CPhotoMetrics::OnFrame(BYTE* data, long length, int bitsPerPixel, double)
{
    // Frames come only while the stream runs: every path that clears streaming stops it.
    if (!m_pCapture) return;
    const double now = m_pCapture->GetClockSeconds();
    m_dLastFrameTime = now;
    const int luma = m_pCapture->m_nLumaByte.load();
    std::lock_guard<std::mutex> lock(m_BufferLock);
    if (!m_bCapturing) {
        if (m_pLiveImage && Convert(data, length, bitsPerPixel, luma, *m_pLiveImage))
            m_bLiveFrame = 1;
        return;
    }
    // A target of -1.0 means that no photo is armed; an armed photo is taken from the first usable
    // frame at or after its time.
    double target = g_FlashCaptureTime.load();
    if (target == -1.0 || target > now || !m_pLightWnd) return;
    std::atomic<double>& phase = m_pLightWnd->Phase();
    const double next = phase.load() + 1.0;
    // The phase counts the photos taken: OnFire sets 0.0, so the first frame gives next 1.0 and k
    // 0, and the fourth gives next 4.0 and k 3. The second remainder keeps k within 0 to 3 even
    // for a negative phase.
    const int k = ((static_cast<int>(std::trunc(next - 1.0)) % 4) + 4) % 4;
    // A short or odd frame is no photo: the capture waits for the next one.
    if (!m_pPhotos[k] || !Convert(data, length, bitsPerPixel, luma, *m_pPhotos[k])) return;
    phase = next;
    // Disarms only the time read above; if another one was stored meanwhile, the exchange fails
    // and the new time stands.
    g_FlashCaptureTime.compare_exchange_strong(target, -1.0);
    // The fourth photo ends the capture here, still under the lock, and asks for the normals. The
    // window and the timer are left to AfterCapture.
    if (k == 3) {
        phase = -1.0;
        m_bCapturing = 0;
        m_bPhotosCaptured = 1;
        m_bNormalsRequested = 1;
        m_bNormalsReady = 0;
    }
}

void CPhotoMetrics::OnFire()
{
    if (!m_pCapture || !m_pCapture->GraphComplete()) return;
    ReadControls();
    m_bPhotosComplete = 0;
    m_bNormalsReady = 0;
    static const double kDelays[6] = {0.01, 0.025, 0.05, 0.25, 0.5, 1.0};
    if (auto* speed = static_cast<CComboBox*>(GetDlgItem(1385))) {
        // With nothing selected the index is -1, and the delay in use is kept.
        const int sel = speed->GetCurSel();
        if (sel >= 0 && sel < 6) m_dCaptureDelay = kDelays[sel];
    }
    // A press during a capture still takes over the chosen delay, but does not start the sequence
    // again.
    if (m_bCapturing) return;
    if (!m_bStreaming) {
        platform::Prompts().Message("Start Video stream first.", "", MB_OK);
        return;
    }
    if (!m_pLightWnd) CreateLightingWindow();
    // The first photo, like the others, waits until its band is on the screen: the window's
    // second paint arms the capture time.
    g_FlashPaintPhase = 0;
    g_FlashCaptureTime = -1.0;
    // Starts the frame timeout afresh, so CaptureTick does not count the time before this capture.
    m_dLastFrameTime = m_pCapture->GetClockSeconds();
    m_pLightWnd->Phase() = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_BufferLock);
        // Set only after the phase and the capture time are reset: a frame that sees the flag
        // earlier could store a photo under a leftover time or phase.
        m_bCapturing = 1;
    }
    m_pLightWnd->ShowOnTop();
    SetCaptureTimer(10);
    m_pLightWnd->Repaint();
}

void CPhotoMetrics::CaptureTick()
{
    if (m_pCapture && m_pCapture->GetClockSeconds() - m_dLastFrameTime.load() > kFrameTimeout) {
        CancelCapture("Capture cancelled: the camera delivered no frame for 5 seconds.");
        return;
    }
    // The window reads "Flash Reduction" itself at every paint.
    if (m_pLightWnd) m_pLightWnd->Repaint();
}

// Both steps are conditional, so calling this again changes nothing. It puts the timer back from
// OnFire's 10 to 250.
void CPhotoMetrics::AfterCapture()
{
    if (m_pLightWnd && m_pLightWnd->Shown()) m_pLightWnd->Hide();
    if (m_nTimerPeriod != 250) SetCaptureTimer(250);
}

void CPhotoMetrics::CancelCapture(const char* message)
{
    {
        std::lock_guard<std::mutex> lock(m_BufferLock);
        // The flag is tested and cleared under the lock OnFrame holds, so a capture whose fourth
        // photo has just arrived counts as finished and is not cancelled. The window, timer and
        // message work follows after the lock is released, so a frame does not wait for it.
        if (!m_bCapturing) return;
        m_bCapturing = 0;
        if (m_pLightWnd) m_pLightWnd->Phase() = -1.0;
        g_FlashCaptureTime = -1.0;
    }
    m_bPhotosComplete = 0;
    m_bNormalsReady = 0;
    AfterCapture();
    ShowViewMessage(message, 0);
}
