#pragma once
// A camera of the kernel's video interface: its formats and frame sizes, one format set, and
// the stream through mmap buffers on a thread of its own that is kept and joined.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/media/VideoDevice.h"

namespace platform {

class V4l2Camera : public VideoDevice {
public:
    // Opens the node; Valid() says whether it is a camera that can stream.
    explicit V4l2Camera(const CString& node);
    ~V4l2Camera() override;
    V4l2Camera(const V4l2Camera&) = delete;
    V4l2Camera& operator=(const V4l2Camera&) = delete;

    bool Valid() const { return m_fd >= 0; }
    CString Name() const override { return m_name; }
    CString Location() const override { return m_node; }
    std::vector<VideoFormat> Formats() override;
    bool Select(VideoFormat& format, CString& error) override;
    bool Start(VideoFrameSink sink, CString& error) override;
    void Stop() override;
    bool Running() const override { return m_thread.joinable(); }

private:
    struct Buffer {
        void* start = nullptr;
        size_t length = 0;
    };
    void Stream();
    void ReleaseBuffers();

    CString m_node, m_name;
    int m_fd = -1;
    int m_bytesPerLine = 0;
    std::vector<Buffer> m_buffers;
    VideoFrameSink m_sink;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace platform
