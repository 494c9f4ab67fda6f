#pragma once
// The view's pictures as files: the colour snapshot as a JPEG, the depth snapshot as a grey
// BMP, and the video frame stretched to the movie's size. Each file is complete or not there:
// written beside its name and renamed into place.
#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/media/ImageIO.h"

namespace tessarin {

class SnapshotWriter {
public:
    // JPEG under the name whatever its extension; false when it could not be written.
    static bool SaveColour(const CString& path, const platform::Image& frame);
    // Depth values as read from GL (bottom row first), stretched to grey between the nearest
    // and farthest drawn depth and written in the order read; BMP whatever the extension.
    static bool SaveDepth(const CString& path, const float* depth, int width, int height,
                          bool invert);
    // Nearest-pixel scaling to width x height, whatever the source's aspect.
    static platform::Image Stretch(const platform::Image& source, int width, int height);
    // The overlay line after a save and its colour.
    static CString Message(bool saved, const CString& path, COLORREF& colour);
};

}  // namespace tessarin
