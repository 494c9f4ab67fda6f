#pragma once
// The program's bitmap resources: BMP files by resource id in the shipped
// resource folder, loaded with the classic 3D greys mapped to the toolkit's
// button colours so their background matches the button face.
#include <memory>

#include "platform/ui/DC.h"

class CImageList;

namespace tessarin {

// "<resources>/main/bitmaps/<id>.bmp"; null when it is missing or unreadable.
std::shared_ptr<platform::Pixels> LoadBitmapResource(UINT id);
// The pixels of an image file's bytes as RGBA; false when they are no image.
bool DecodePixels(const BYTE* bytes, size_t count, platform::Pixels& out);
// Image index of an image list, cut from its bitmap resources at the list's
// width, its strip's mask colour transparent; null when there is no such image.
std::shared_ptr<const platform::Pixels> ImageListPicture(const CImageList& list, int index);

}  // namespace tessarin
