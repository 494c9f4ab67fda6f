// The master part's picture, read by Tessarina's view: whatever the file
// holds, it is refused or read as RGB rows with sides that are powers of two.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "older/view/TextureHolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::ScratchPath("texture");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    platform::Image pixels;
    if (!LoadBmpPixels(CString(path.c_str()), pixels)) {
        fuzzing::Require(pixels.Empty(), "a refused picture left pixels");
        return 0;
    }
    fuzzing::Require(size >= 2 && data[0] == 'B' && data[1] == 'M',
                     "a picture without BM was read");
    fuzzing::Require(IsPowerOfTwo(pixels.width) && IsPowerOfTwo(pixels.height),
                     "a side that is no power of two was read");
    fuzzing::Require(
        pixels.channels == 3 &&
            pixels.pixels.size() == static_cast<size_t>(pixels.width) * pixels.height * 3,
        "pixels and size disagree");
    return 0;
}
