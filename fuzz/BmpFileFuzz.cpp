// The photometric module's photos: Windows bitmaps read from a path.
#include "fuzz/FuzzTarget.h"
#include "main/exchange/BmpImage.h"

// A refused file is a good outcome; only an image that is returned is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::ScratchPath("input.bmp");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    if (auto image = ReadBmpFile(path.c_str())) {
        fuzzing::Require(image->width > 0 && image->height > 0, "BMP size not positive");
        // Both factors are widened before multiplying, so large sizes cannot overflow int. A 2 x 3
        // image must hold 18 bytes.
        fuzzing::Require(image->pixels.size() == static_cast<std::size_t>(image->width) *
                                                     static_cast<std::size_t>(image->height) * 3,
                         "BMP pixels not width x height x 3");
    }
    return 0;
}
