#pragma once
// What the photometric module needs of a camera: its devices and their formats, one device
// and format selected with its frame size, the stream started and stopped, a running clock,
// the device's own settings, and every frame handed to a callback.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CVideoCapture {
public:
    // (frame bytes, byte length, bits per pixel, sample time in seconds), on the stream's thread.
    using FrameCallback = std::function<void(BYTE*, long, int, double)>;

    virtual ~CVideoCapture() = default;
    // False when the capture chain could not be built: nothing can be selected or streamed.
    virtual bool GraphComplete() const = 0;
    virtual int GetDeviceCount() const = 0;
    virtual CString GetDeviceName(int device) const = 0;
    virtual std::vector<CString> ListFormats(int device) = 0;
    // Connects the device at its formatIndex-th format; the frame size follows.
    virtual void SelectDevice(int device, int formatIndex) = 0;
    virtual void Run() = 0;
    virtual void Stop() = 0;
    virtual double GetClockSeconds() const = 0;
    virtual void ShowPropertyPages() = 0;

    double m_dFrameWidth = 0.0;
    double m_dFrameHeight = 0.0;
    bool m_bRunning = false;
    // The byte of each pixel holding the luma in the selected format, or -1 where the colour
    // bytes are averaged; set while the stream is stopped, read on the stream's thread.
    std::atomic<int> m_nLumaByte{-1};
    FrameCallback m_Callback;
};

namespace tessarin {

using CaptureFactory = std::function<std::unique_ptr<CVideoCapture>()>;
// The capture object every new photometric module gets; without one installed, the cameras
// of the system and the image folders of "CaptureFolders" (or of the environment's
// TESSARIN_CAPTURE_FOLDERS). Returns the previous factory.
CaptureFactory SetCaptureFactory(CaptureFactory factory);
std::unique_ptr<CVideoCapture> MakeVideoCapture();

}  // namespace tessarin
