// Camera frames and an image folder's formats file: the conversion reads no byte past a
// frame's end and converts exactly the frames long enough; the formats file never gives a
// size outside the limits.
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "main/exchange/FrameConversion.h"
#include "platform/media/FolderVideoDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const platform::VideoFormat& f :
         platform::FolderVideoDevice::ParseFormats(std::string(data, data + size)))
        fuzzing::Require(f.width > 0 && f.height > 0 && f.width <= 8192 && f.height <= 8192,
                         "formats file size out of range");
    if (size < 4) return 0;
    // Bit count, luma byte and size from the first bytes; the rest is the frame, copied so
    // that a read past its end is seen.
    static const int kBits[4] = {16, 24, 32, 8};
    const int bits = kBits[data[0] & 3];
    const int luma = static_cast<int>(data[0] >> 2 & 3) - 1;
    const int w = data[1] % 64, h = data[2] % 64;
    const std::vector<BYTE> frame(data + 4, data + size);
    std::vector<BYTE> grey(static_cast<size_t>(w) * h + 1, 0);
    const bool converted =
        tessarin::ConvertFrame(frame.data(), frame.size(), bits, luma, w, h, grey.data());
    const size_t need = tessarin::FrameBytesNeeded(bits, w, h);
    fuzzing::Require(converted == (need > 0 && frame.size() >= need),
                     "frame converted against its length");
    fuzzing::Require(grey.back() == 0, "frame conversion wrote past the picture");
    return 0;
}
