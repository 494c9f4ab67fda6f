/*
 * Captures frames from a V4L2 device through buffers shared with the driver. The constructor keeps
 * the node open if it can capture and stream, Select settles the format, and Start maps and queues
 * the buffers, turns the stream on and starts the thread. That thread, in Stream, lends each
 * filled buffer to the sink and queues it again until Stop joins it and gives the buffers back.
 * Without an open descriptor in m_fd, Formats is empty and Select and Start fail.
 */
#include "platform/media/V4l2Camera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

// A signal may interrupt the call before it has done its work, so that case is tried again; other
// errors go back to the caller with errno set.
int Ioctl(int fd, unsigned long request, void* arg)
{
    int r;
    do r = ::ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

// Has to be called before anything else that may change errno, which is why Start builds its
// message before it releases the buffers.
CString Errno(const char* what)
{
    CString text;
    text.Format("%s: %s", what, std::strerror(errno));
    return text;
}

}  // namespace

V4l2Camera::V4l2Camera(const CString& node) : m_node(node)
{
    // Non-blocking, so that taking a buffer when none is ready returns EAGAIN instead of holding
    // up the thread, and not inherited by programs this process starts.
    const int fd = ::open(node, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    v4l2_capability cap{};
    if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) < 0) {
        ::close(fd);
        return;
    }
    // capabilities covers the whole physical device, device_caps just the opened node, so the
    // latter is used when the driver fills it in.
    const std::uint32_t caps =
        (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    // Metadata and output nodes of the same camera are not captures.
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) {
        ::close(fd);
        return;
    }
    const char* card = reinterpret_cast<const char*>(cap.card);
    // card is a fixed-size array, so the length is bounded in case no terminator is found.
    m_name = CString(std::string(card, strnlen(card, sizeof cap.card)).c_str());
    if (m_name.IsEmpty()) m_name = node;
    m_fd = fd;
}

// The thread polls m_fd and Stop still sends requests through it, so it is closed last.
V4l2Camera::~V4l2Camera()
{
    Stop();
    if (m_fd >= 0) ::close(m_fd);
}

std::vector<VideoFormat> V4l2Camera::Formats()
{
    std::vector<VideoFormat> out;
    if (m_fd < 0) return out;
    // The driver ends both enumerations with an error once the index runs past its list. Sizes are
    // also cut off at 64 for each pixel format.
    for (std::uint32_t i = 0;; ++i) {
        v4l2_fmtdesc fd{};
        fd.index = i;
        fd.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(m_fd, VIDIOC_ENUM_FMT, &fd) < 0) break;
        bool any = false;
        for (std::uint32_t k = 0; k < 64; ++k) {
            v4l2_frmsizeenum fs{};
            fs.index = k;
            fs.pixel_format = fd.pixelformat;
            if (Ioctl(m_fd, VIDIOC_ENUM_FRAMESIZES, &fs) < 0) break;
            any = true;
            if (fs.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                out.push_back({fd.pixelformat, static_cast<int>(fs.discrete.width),
                               static_cast<int>(fs.discrete.height)});
                continue;
            }
            // A range of sizes: its largest and smallest.
            out.push_back({fd.pixelformat, static_cast<int>(fs.stepwise.max_width),
                           static_cast<int>(fs.stepwise.max_height)});
            if (fs.stepwise.min_width != fs.stepwise.max_width)
                out.push_back({fd.pixelformat, static_cast<int>(fs.stepwise.min_width),
                               static_cast<int>(fs.stepwise.min_height)});
            break;
        }
        if (!any) {
            // No size list: the size the device has now.
            v4l2_format f{};
            f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (Ioctl(m_fd, VIDIOC_G_FMT, &f) == 0)
                out.push_back({fd.pixelformat, static_cast<int>(f.fmt.pix.width),
                               static_cast<int>(f.fmt.pix.height)});
        }
    }
    return out;
}

// On success format holds what the driver chose, which may differ from the request in size and
// even in pixel format, so callers must read it back. On failure it is unchanged.
bool V4l2Camera::Select(VideoFormat& format, CString& error)
{
    if (m_fd < 0) {
        error = "Device not open";
        return false;
    }
    // Drivers refuse a new format while stream buffers are allocated, so these go first.
    Stop();
    ReleaseBuffers();
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // A negative size would turn into a huge unsigned one, so it becomes 0 and the driver picks a
    // size.
    f.fmt.pix.width = static_cast<std::uint32_t>(std::max(format.width, 0));
    f.fmt.pix.height = static_cast<std::uint32_t>(std::max(format.height, 0));
    f.fmt.pix.pixelformat = format.fourcc;
    f.fmt.pix.field = V4L2_FIELD_NONE;
    if (Ioctl(m_fd, VIDIOC_S_FMT, &f) < 0) {
        error = Errno("Format refused");
        return false;
    }
    format.fourcc = f.fmt.pix.pixelformat;
    format.width = static_cast<int>(f.fmt.pix.width);
    format.height = static_cast<int>(f.fmt.pix.height);
    m_bytesPerLine = static_cast<int>(f.fmt.pix.bytesperline);
    return true;
}

bool V4l2Camera::Start(VideoFrameSink sink, CString& error)
{
    if (m_fd < 0) {
        error = "Device not open";
        return false;
    }
    Stop();
    ReleaseBuffers();
    v4l2_requestbuffers req{};
    // The driver may grant another number than 4, so the loop below goes by the count it wrote
    // back.
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(m_fd, VIDIOC_REQBUFS, &req) < 0 || req.count == 0) {
        error = Errno("No stream buffers");
        return false;
    }
    for (std::uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        if (Ioctl(m_fd, VIDIOC_QUERYBUF, &b) < 0) {
            error = Errno("Stream buffer query");
            ReleaseBuffers();
            return false;
        }
        void* p = ::mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, b.m.offset);
        if (p == MAP_FAILED) {
            error = Errno("Stream buffer map");
            ReleaseBuffers();
            return false;
        }
        // Recorded before it is queued, so ReleaseBuffers also unmaps this one if the queueing
        // fails.
        m_buffers.push_back({p, b.length});
        if (Ioctl(m_fd, VIDIOC_QBUF, &b) < 0) {
            error = Errno("Stream buffer queue");
            ReleaseBuffers();
            return false;
        }
    }
    // Turned on only after all buffers are queued, so the driver has somewhere to write from the
    // first frame.
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(m_fd, VIDIOC_STREAMON, &type) < 0) {
        error = Errno("Stream start");
        ReleaseBuffers();
        return false;
    }
    m_sink = std::move(sink);
    m_stop = false;
    m_thread = std::thread([this] { Stream(); });
    return true;
}

void V4l2Camera::Stream()
{
    while (!m_stop.load()) {
        pollfd p{m_fd, POLLIN, 0};
        // Waits at most 100 ms, so Stop is noticed even when the camera sends nothing.
        const int r = ::poll(&p, 1, 100);
        // Returning ends the capture but leaves the thread joinable, so a later Stop still turns
        // the stream off and frees the buffers.
        if (r < 0 && errno != EINTR) return;
        if (r <= 0) continue;
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(m_fd, VIDIOC_DQBUF, &b) < 0) {
            if (errno == EAGAIN) continue;
            return;  // unplugged
        }
        double t = MonotonicSeconds();
        // A monotonic driver stamp is nearer to the capture than the time of dequeuing, which is
        // the fallback: 12 s and 500000 us give 12.5.
        if ((b.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC)
            t = static_cast<double>(b.timestamp.tv_sec) + b.timestamp.tv_usec * 1e-6;
        // A frame the driver marks as damaged is not passed on, but its buffer is still queued
        // again below.
        if (b.index < m_buffers.size() && !(b.flags & V4L2_BUF_FLAG_ERROR)) {
            const size_t used = std::min<size_t>(b.bytesused, m_buffers[b.index].length);
            m_sink(static_cast<const BYTE*>(m_buffers[b.index].start), used, m_bytesPerLine, t);
        }
        // From here the driver may overwrite the buffer, so the sink must finish with the pixels,
        // or copy them, before it returns. Without this call the stream would run dry after a few
        // frames.
        Ioctl(m_fd, VIDIOC_QBUF, &b);
    }
}

void V4l2Camera::Stop()
{
    if (!m_thread.joinable()) return;
    // The thread reads the mapped buffers, so it must have ended before the stream is turned off
    // and they are unmapped. The sink must not call Stop, as it runs on that thread.
    m_stop = true;
    m_thread.join();
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    Ioctl(m_fd, VIDIOC_STREAMOFF, &type);
    ReleaseBuffers();
}

void V4l2Camera::ReleaseBuffers()
{
    // Unmapped first, since a driver may refuse to free buffers that are still mapped; a request
    // for 0 buffers then frees them.
    for (const Buffer& b : m_buffers) ::munmap(b.start, b.length);
    if (!m_buffers.empty() && m_fd >= 0) {
        v4l2_requestbuffers req{};
        req.count = 0;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        Ioctl(m_fd, VIDIOC_REQBUFS, &req);
    }
    m_buffers.clear();
}

std::vector<std::unique_ptr<VideoDevice>> FindCameras(std::size_t most,
                                                      const std::vector<CString>& nodes)
{
    std::vector<CString> paths = nodes;
    if (paths.empty()) {
        std::error_code ec;
        std::vector<std::pair<int, std::string>> found;
        for (const auto& e : std::filesystem::directory_iterator("/dev", ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
            const std::string digits = name.substr(5);
            // Six digits at most keep stoi within range. Sorting by the number puts video2 before
            // video10, which sorting by name would not.
            if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            found.emplace_back(std::stoi(digits), e.path().string());
        }
        std::sort(found.begin(), found.end());
        for (const auto& f : found) paths.emplace_back(f.second.c_str());
    }
    std::vector<std::unique_ptr<VideoDevice>> out;
    for (const CString& p : paths) {
        if (out.size() >= most) break;
        auto cam = std::make_unique<V4l2Camera>(p);
        // A node that cannot be used is closed again when cam goes out of scope and does not count
        // towards most.
        if (cam->Valid()) out.push_back(std::move(cam));
    }
    return out;
}

}  // namespace platform
