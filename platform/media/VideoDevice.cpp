/*
 * Lookups keyed by a pixel format code, plus the default frame clock. The three switches are kept
 * separately, so a format that becomes convertible needs an entry in each; a code in none of them,
 * such as MJPG, gives 0, an empty name and -1.
 */
#include "platform/media/VideoDevice.h"

#include <chrono>

namespace platform {

CString FourccText(std::uint32_t fourcc)
{
    // Five zeroed bytes, so the text stays terminated after four characters.
    char text[5] = {};
    for (int i = 0; i < 4; ++i) {
        // The first character sits in the lowest byte, the order in which Fourcc() packs them.
        const char c = static_cast<char>((fourcc >> (8 * i)) & 0xff);
        text[i] = c >= 32 && c < 127 ? c : '?';
    }
    return CString(text);
}

int FourccBitsPerPixel(std::uint32_t fourcc)
{
    switch (fourcc) {
        case kFourccYUYV:
        case kFourccUYVY:
        case kFourccYVYU:
            return 16;
        case kFourccBGR24:
        case kFourccRGB24:
            return 24;
        case kFourccBGR32:
        case kFourccXBGR32:
        case kFourccAYUV:
            return 32;
        default:
            return 0;
    }
}

CString FourccListName(std::uint32_t fourcc)
{
    switch (fourcc) {
        case kFourccYUYV:
            return "YUY2";
        case kFourccUYVY:
            return "UYVY";
        case kFourccYVYU:
            return "YVYU";
        case kFourccBGR24:
        case kFourccRGB24:
            return "RGB24";
        case kFourccBGR32:
        case kFourccXBGR32:
            return "RGB32";
        case kFourccAYUV:
            return "AYUV";
        default:
            return CString();
    }
}

int FourccLumaByte(std::uint32_t fourcc)
{
    switch (fourcc) {
        case kFourccYUYV:
        case kFourccYVYU:
            return 0;
        case kFourccUYVY:
        case kFourccAYUV:  // A, Y, U, V
            return 1;
        // RGB and unknown formats both end here; FourccBitsPerPixel tells them apart.
        default:
            return -1;
    }
}

double MonotonicSeconds()
{
    using namespace std::chrono;
    // A steady clock never steps back, but its starting point is arbitrary, so only differences
    // mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
