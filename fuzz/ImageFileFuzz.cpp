// Image files read through platform::LoadImage: the image-to-engraving photo,
// the folder camera's images, the bitmap resources. Whatever a file holds, it
// is refused with a message naming it, or read within the size limit.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/media/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::ScratchPath("picture");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    for (int channels : {0, 1, 3, 4}) {
        platform::Image img;
        CString message;
        if (!platform::LoadImage(CString(path.c_str()), img, channels, message)) {
            fuzzing::Require(message.Find(path.c_str()) >= 0, "a refusal does not name the file");
            fuzzing::Require(img.Empty(), "a refused image left pixels");
            continue;
        }
        fuzzing::Require(img.width > 0 && img.height > 0 && img.width <= platform::kMaxImageSide &&
                             img.height <= platform::kMaxImageSide &&
                             static_cast<long long>(img.width) * img.height <= platform::kMaxImagePixels,
                         "an image past the limit was read");
        fuzzing::Require(img.pixels.size() ==
                             static_cast<size_t>(img.width) * img.height * img.channels,
                         "pixels and size disagree");
        platform::Image decoded;
        fuzzing::Require(platform::DecodeImage(data, size, decoded, channels) &&
                             decoded.pixels == img.pixels,
                         "the file and its bytes read differently");
    }
    return 0;
}
