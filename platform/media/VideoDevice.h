#pragma once
// One source of video frames: a camera of the kernel's video interface, or a folder of images
// standing in for one. Frames come on the device's own thread, rows top to bottom.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace platform {

// The pixel formats by their FOURCC, as the kernel's video interface names them.
constexpr std::uint32_t Fourcc(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}
constexpr std::uint32_t kFourccYUYV = Fourcc('Y', 'U', 'Y', 'V');
constexpr std::uint32_t kFourccUYVY = Fourcc('U', 'Y', 'V', 'Y');
constexpr std::uint32_t kFourccYVYU = Fourcc('Y', 'V', 'Y', 'U');
constexpr std::uint32_t kFourccBGR24 = Fourcc('B', 'G', 'R', '3');
constexpr std::uint32_t kFourccRGB24 = Fourcc('R', 'G', 'B', '3');
constexpr std::uint32_t kFourccBGR32 = Fourcc('B', 'G', 'R', '4');
constexpr std::uint32_t kFourccXBGR32 = Fourcc('X', 'R', '2', '4');
constexpr std::uint32_t kFourccAYUV = Fourcc('A', 'Y', 'U', 'V');
constexpr std::uint32_t kFourccMJPG = Fourcc('M', 'J', 'P', 'G');

struct VideoFormat {
    std::uint32_t fourcc = 0;
    int width = 0;
    int height = 0;
};

// The four characters, unprintable ones as '?'.
CString FourccText(std::uint32_t fourcc);
// 16, 24 or 32 for the formats frames can be converted from; 0 for any other.
int FourccBitsPerPixel(std::uint32_t fourcc);
// The name a format is listed under ("YUY2" for YUYV, "RGB24", "RGB32" ...); empty for
// formats that are not converted.
CString FourccListName(std::uint32_t fourcc);
// The byte of each pixel (16 bits: of each pair) that holds the luma, or -1 when the pixel
// is colour bytes to be averaged.
int FourccLumaByte(std::uint32_t fourcc);

// The monotonic clock in seconds.
double MonotonicSeconds();

// (frame bytes, byte length, bytes per row, time stamp in seconds).
using VideoFrameSink = std::function<void(const BYTE*, size_t, int, double)>;

class VideoDevice {
public:
    virtual ~VideoDevice() = default;
    virtual CString Name() const = 0;
    // What a settings program is pointed at: the device node, or the folder.
    virtual CString Location() const = 0;
    // Every format offered, also those that cannot be converted, one entry per frame size.
    virtual std::vector<VideoFormat> Formats() = 0;
    // Sets the format; the device may adjust the size, and `format` then says what it took.
    // False (with the reason) when the device refused.
    virtual bool Select(VideoFormat& format, CString& error) = 0;
    // Starts delivering frames of the selected format to the sink on the device's thread.
    virtual bool Start(VideoFrameSink sink, CString& error) = 0;
    // Stops the stream; no frame reaches the sink once this returns.
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
    // The clock the frames are stamped with.
    virtual double ClockSeconds() const { return MonotonicSeconds(); }
};

// The capture devices among the nodes (/dev/video0 ... when empty), at most `most`.
std::vector<std::unique_ptr<VideoDevice>> FindCameras(std::size_t most,
                                                      const std::vector<CString>& nodes = {});

}  // namespace platform
