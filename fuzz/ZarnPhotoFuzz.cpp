// The companion's photo loader: whatever a file holds, it is refused with
// "File load failed." and no pixels, or read at 1000 pixels on its long side;
// a 64 x 64 crop of what was read then goes through the whole vectoriser.
#include <algorithm>
#include <string>

#include "companion/document/PhotoImage.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::ScratchPath("photo");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    CPhotoImage photo;
    if (!photo.LoadFile(CString(path.c_str()))) {
        fuzzing::Require(photo.pixels.empty(), "a refused photo left pixels");
        return 0;
    }
    fuzzing::Require(std::max(photo.width, photo.height) == 1000 || photo.width == photo.height,
                     "the long side is not 1000 pixels");
    fuzzing::Require(photo.pixels.size() ==
                         static_cast<size_t>(photo.width) * photo.height * photo.bytesPerPixel,
                     "pixels and size disagree");
    CPhotoImage crop;
    crop.width = std::min(photo.width, 64);
    crop.height = std::min(photo.height, 64);
    crop.bytesPerPixel = photo.bytesPerPixel;
    const size_t row = static_cast<size_t>(crop.width) * crop.bytesPerPixel;
    for (int r = 0; r < crop.height; ++r) {
        const BYTE* from =
            photo.pixels.data() + static_cast<size_t>(r) * photo.width * photo.bytesPerPixel;
        crop.pixels.insert(crop.pixels.end(), from, from + row);
    }
    crop.spatialRadius = 3;
    crop.colourRadius = 6.5;
    crop.Segment(false, true);
    fuzzing::Require(!crop.tracedLists.empty() && crop.tracedLists.back().empty(),
                     "the traced lists do not end with an empty list");
    return 0;
}
