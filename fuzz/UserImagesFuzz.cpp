// The picture strip zarn's user toolbars take from "UserImages.bmp" in the work folder.
#include "companion/frame/ToolBarIcons.h"
#include "fuzz/FuzzTarget.h"
#include "platform/media/ImageIO.h"

// Decodes the input as a picture and asks for 16-pixel tiles of it at several indexes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::ScratchPath("UserImages.bmp");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    platform::Image strip;
    if (!platform::LoadImage(CString(path.c_str()), strip, 3)) return 0;
    // A negative index and one far beyond a usual strip may give an empty tile, not one of another
    // size.
    for (int index : {-1, 0, 1, 7, 1000}) {
        const platform::Image tile = zarn::UserImageTile(strip, index, 16);
        fuzzing::Require(tile.Empty() || (tile.width == 16 && tile.height == 16),
                         "a user picture is not one toolbar tile");
    }
    return 0;
}
