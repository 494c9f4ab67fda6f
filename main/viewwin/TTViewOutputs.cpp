// The view's corner insets and what it writes out of a finished frame: the video frame, the
// depth map and the colour snapshot. All of it runs before the buffers are swapped, while the
// back buffer still holds the frame.
#include <vector>

#include "main/exchange/SnapshotWriter.h"
#include "main/exchange/VideoRecording.h"
#include "main/mechanism/PlacementServices.h"
#include "main/view/ViewServices.h"
#include "main/viewwin/TTView.h"
#include "platform/gl/OffscreenContext.h"

namespace {
wxSize PixelSize(const wxWindow& w)
{
    return w.GetClientSize() * w.GetContentScaleFactor();
}

// Escape's CancelVideo reaches the recording through the placement services. When the program
// installs services of its own, theirs stay and must forward StopVideoRecording to the view.
class RecordingPlacement final : public tessarin::PlacementServices {
public:
    bool StopVideoRecording() override { return g_pView && g_pView->StopVideoRecording(); }
};
RecordingPlacement g_RecordingPlacement;
}  // namespace

void CTTView::InstallOutputServices()
{
    if (tessarin::PlacementServices* other = tessarin::SetPlacementServices(&g_RecordingPlacement))
        tessarin::SetPlacementServices(other);
}

void CTTView::RemoveOutputServices()
{
    if (&tessarin::PlaceServices() == &g_RecordingPlacement)
        tessarin::SetPlacementServices(nullptr);
}

void CTTView::DrawCornerInsets()
{
    // The depth map's frame shows the mechanism alone.
    if (m_bRotationAllowed && !m_bDepthSnapshotPending) m_Gizmo.DrawCompass(*this, m_pCompass);
    if (m_bRotating && !tessarin::View3AxisMode()) m_Gizmo.DrawAxes(*this);
}

void CTTView::RequestSnapshot(const CString& jpegPath)
{
    m_SnapshotFileName = jpegPath;
    m_bSnapshotPending = true;
    Redraw(false);
}

void CTTView::RequestDepthSnapshot(const CString& bmpPath, bool invert)
{
    m_DepthFileName = bmpPath;
    m_bInvertDepth = invert;
    m_bDepthSnapshotPending = true;
    Redraw(false);
}

bool CTTView::StartVideoRecording(const CString& aviPath)
{
    if (m_pRecording) return false;
    m_pRecording = std::make_unique<tessarin::VideoRecord>(aviPath);
    m_MoviePath = aviPath;
    auto& vs = tessarin::GetViewServices();
    if (vs.showProgress) vs.showProgress(0, tessarin::kVideoFrameCount);
    m_bSimulating = true;
    Redraw(false);
    return true;
}

bool CTTView::StopVideoRecording()
{
    if (!m_pRecording) return false;
    m_pRecording.reset();
    ReportMovie();
    m_InfoDisplay.ClearHint();
    m_Clock.StopThrottle();
    auto& vs = tessarin::GetViewServices();
    if (vs.showProgress) vs.showProgress(0, -1);
    return true;
}

void CTTView::AppendVideoFrame()
{
    m_Clock.StartThrottle();
    const wxSize sz = PixelSize(*this);
    glReadBuffer(GL_BACK);
    const platform::Image shot = platform::ReadFramebuffer(0, 0, sz.x, sz.y, 3);
    const platform::Image frame = tessarin::SnapshotWriter::Stretch(
        shot, tessarin::VideoRecord::kWidth, tessarin::VideoRecord::kHeight);
    const tessarin::VideoFrameOutcome out = tessarin::RecordVideoFrame(
        m_pRecording->sink, frame, m_pRecording->state, static_cast<long>(tessarin::MonotonicMs()));
    if (!out.message.IsEmpty()) ShowMessage(out.message, 0);
    auto& vs = tessarin::GetViewServices();
    if (vs.showProgress) vs.showProgress(out.progressPosition, out.progressRange);
    m_bSimulating = out.simulationOn;
    if (out.clearOverlayHint) m_InfoDisplay.ClearHint();
    if (out.clearThrottle) m_Clock.StopThrottle();
    if (out.endRecording) {
        m_pRecording.reset();
        if (out.movieComplete) ReportMovie();
    }
}

void CTTView::ReportMovie()
{
    // After the line that said why the recording ended ("Video Complete.",
    // "Video Canceled."), so the user reads where to find it last.
    CString text;
    text.Format("Video saved as %s.", m_MoviePath.GetString());
    CallAfter([this, text] {
        ShowMessage(text, 0);
        Redraw(false);
    });
}

void CTTView::ServeOutputRequests()
{
    if (m_pRecording) AppendVideoFrame();
    const wxSize sz = PixelSize(*this);
    if (sz.x <= 0 || sz.y <= 0) return;
    COLORREF colour = 0;
    if (m_bDepthSnapshotPending) {
        std::vector<float> depth(static_cast<size_t>(sz.x) * sz.y);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, sz.x, sz.y, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        const bool saved = tessarin::SnapshotWriter::SaveDepth(m_DepthFileName, depth.data(), sz.x,
                                                               sz.y, m_bInvertDepth);
        const CString text = tessarin::SnapshotWriter::Message(saved, m_DepthFileName, colour);
        ShowMessage(text, colour);
        m_bDepthSnapshotPending = false;
        // This frame was drawn for the depth map (black, no compass): the colour picture
        // waits for the next one.
        if (m_bSnapshotPending) CallAfter([this] { Redraw(false); });
        return;
    }
    if (m_bSnapshotPending) {
        glReadBuffer(GL_BACK);
        const platform::Image shot = platform::ReadFramebuffer(0, 0, sz.x, sz.y, 3);
        const bool saved = tessarin::SnapshotWriter::SaveColour(m_SnapshotFileName, shot);
        m_bSnapshotPending = false;
        const CString text = tessarin::SnapshotWriter::Message(saved, m_SnapshotFileName, colour);
        ShowMessage(text, colour);
    }
}
