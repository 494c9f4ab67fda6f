#pragma once
// The photometric module's capture object over real devices: the cameras of the kernel's
// video interface and image folders standing in for them, at most 8 together. RGB frames
// reach the callback bottom row first, all frames without row padding.
#include <memory>
#include <vector>

#include "main/exchange/VideoCapture.h"
#include "platform/media/VideoDevice.h"

namespace tessarin {

class DeviceCapture : public CVideoCapture {
public:
    static constexpr size_t kMostDevices = 8;

    explicit DeviceCapture(std::vector<std::unique_ptr<platform::VideoDevice>> devices);
    ~DeviceCapture() override;
    DeviceCapture(const DeviceCapture&) = delete;
    DeviceCapture& operator=(const DeviceCapture&) = delete;

    bool GraphComplete() const override { return true; }
    int GetDeviceCount() const override { return static_cast<int>(m_devices.size()); }
    CString GetDeviceName(int device) const override;
    // The formats frames can be converted from, as " W x H  NAME "; the others are logged.
    std::vector<CString> ListFormats(int device) override;
    void SelectDevice(int device, int formatIndex) override;
    void Run() override;
    void Stop() override;
    // The selected device's clock; 0 before a device was selected.
    double GetClockSeconds() const override;
    // Starts the program of "CameraSettingsCommand" for the selected device.
    void ShowPropertyPages() override;

    platform::VideoDevice* Device(int device) const;
    platform::VideoDevice* Current() const { return m_pCurrent; }
    const platform::VideoFormat& Format() const { return m_format; }
    // The settings program as an argument vector for the selected device; empty without one.
    std::vector<CString> SettingsCommand() const;

private:
    std::vector<platform::VideoFormat> Accepted(int device);
    void OnFrame(const BYTE* data, size_t length, int bytesPerLine, double time);
    void ReapChildren();

    std::vector<std::unique_ptr<platform::VideoDevice>> m_devices;
    platform::VideoDevice* m_pCurrent = nullptr;
    platform::VideoFormat m_format;
    int m_nBits = 16;
    std::vector<BYTE> m_scratch;
    std::vector<int> m_children;
};

// The system's cameras, then the image folders of the list.
std::vector<std::unique_ptr<platform::VideoDevice>> FindCaptureDevices(const CString& folders);
// The folder list in force: TESSARIN_CAPTURE_FOLDERS, else the setting "CaptureFolders".
CString CaptureFolderList();
// Splits a command line into words ("..." keeps spaces) and puts the location in place of
// every "<device>".
std::vector<CString> CommandWords(const CString& command, const CString& location);

}  // namespace tessarin
