#pragma once
// The photometric module opened over one folder-of-images device, stepped by hand at the
// test's clock unless asked otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "main/exchange/DeviceCapture.h"
#include "main/exchange/PhotoMetrics.h"
#include "platform/media/FolderVideoDevice.h"

namespace exchangetest {

// Returns the device, which the module's capture object owns.
inline platform::FolderVideoDevice* OpenOverFolder(CPhotoMetrics& m, const std::string& folder,
                                                   std::function<double()> clock)
{
    auto dev = std::make_unique<platform::FolderVideoDevice>(CString(folder.c_str()));
    platform::FolderVideoDevice* device = dev.get();
    if (clock) device->DriveByHand(std::move(clock));
    auto pending = std::make_shared<std::vector<std::unique_ptr<platform::VideoDevice>>>();
    pending->push_back(std::move(dev));
    tessarin::CaptureFactory old = tessarin::SetCaptureFactory(
        [pending] { return std::make_unique<tessarin::DeviceCapture>(std::move(*pending)); });
    EXPECT_TRUE(
        m.Create("", nullptr, TRUE, tessarin::PhotoMetricsTemplate(), WS_CHILD | WS_VISIBLE, 1));
    m.InitModule();
    tessarin::SetCaptureFactory(old);
    return device;
}

}  // namespace exchangetest
