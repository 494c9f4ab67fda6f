/*
 * Makes capture objects through one replaceable factory shared by the whole program, or from the
 * capture devices found when none is set.
 */
#include "main/exchange/VideoCapture.h"

#include "main/exchange/DeviceCapture.h"

namespace {

tessarin::CaptureFactory& Factory()
{
    static tessarin::CaptureFactory f;
    return f;
}

}  // namespace

namespace tessarin {

CaptureFactory SetCaptureFactory(CaptureFactory factory)
{
    CaptureFactory old = std::move(Factory());
    Factory() = std::move(factory);
    return old;
}

std::unique_ptr<CVideoCapture> MakeVideoCapture()
{
    // An empty factory selects the default below.
    if (Factory()) return Factory()();
    return std::make_unique<DeviceCapture>(FindCaptureDevices(CaptureFolderList()));
}

}  // namespace tessarin
