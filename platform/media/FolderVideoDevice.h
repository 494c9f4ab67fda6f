#pragma once
// A folder of images that stands in for a camera: it delivers the folder's images in name
// order, again and again, in the formats it lists, on a thread of its own. Tests may drive it
// by hand instead, one frame at a time, with their own clock.
//
// The formats are those of an optional "formats.txt" in the folder, one "FOURCC width height"
// a line; without one, every convertible format at the first image's size.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/VideoDevice.h"

namespace platform {

class FolderVideoDevice : public VideoDevice {
public:
    explicit FolderVideoDevice(const CString& folder);
    ~FolderVideoDevice() override;
    FolderVideoDevice(const FolderVideoDevice&) = delete;
    FolderVideoDevice& operator=(const FolderVideoDevice&) = delete;

    CString Name() const override { return m_name; }
    CString Location() const override { return m_folder; }
    std::vector<VideoFormat> Formats() override { return m_formats; }
    bool Select(VideoFormat& format, CString& error) override;
    bool Start(VideoFrameSink sink, CString& error) override;
    void Stop() override;
    bool Running() const override { return m_running.load(); }
    double ClockSeconds() const override;

    // From now on no thread runs: Step hands the next image over, stamped with the clock.
    void DriveByHand(std::function<double()> clock);
    // One frame to the sink on the caller's thread; false while stopped or without images.
    bool Step();
    // Time between frames on the device's own thread.
    void SetFramePeriod(std::chrono::microseconds period) { m_period = period; }
    size_t ImageCount() const { return m_images.size(); }

    // The lines of a formats file; lines that do not read are left out.
    static std::vector<VideoFormat> ParseFormats(const std::string& text);
    // One RGB picture (rows top down) in a format, width x height, no row padding; empty for a
    // format that is not converted.
    static std::vector<BYTE> Encode(const BYTE* rgb, int width, int height, std::uint32_t fourcc);

private:
    void Deliver();
    void Run();

    CString m_folder, m_name;
    std::vector<CString> m_images;
    std::vector<VideoFormat> m_formats;
    VideoFormat m_format;
    std::vector<std::vector<BYTE>> m_frames;
    size_t m_next = 0;
    VideoFrameSink m_sink;
    std::function<double()> m_clock;
    bool m_byHand = false;
    std::atomic<bool> m_running{false};
    std::atomic<std::chrono::microseconds> m_period{std::chrono::microseconds(33333)};
    std::mutex m_wake;
    std::condition_variable m_wakeUp;
    bool m_stop = false;
    std::thread m_thread;
};

// The folders named in a list separated by ';' or ':' that exist, as devices.
std::vector<std::unique_ptr<VideoDevice>> FindImageFolders(const CString& list, size_t most);

}  // namespace platform
