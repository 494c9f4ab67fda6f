#include "main/exchange/VideoCapture.h"

#include <chrono>

namespace {

// A machine without cameras: the chain is there, the device list empty.
class NoDeviceCapture : public CVideoCapture {
public:
    bool GraphComplete() const override { return true; }
    int GetDeviceCount() const override { return 0; }
    CString GetDeviceName(int) const override { return CString(); }
    std::vector<CString> ListFormats(int) override { return {}; }
    void SelectDevice(int, int) override {}
    void Run() override {}
    void Stop() override {}
    double GetClockSeconds() const override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    void ShowPropertyPages() override {}
};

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
    if (Factory()) return Factory()();
    return std::make_unique<NoDeviceCapture>();
}

}  // namespace tessarin
