#pragma once
// The pictures of the companion's toolbar buttons: the standard bar's four
// drawn here, a user toolbar's from "UserImages.bmp" (square tiles, left to
// right) when it was there at start-up.
#include "platform/media/ImageIO.h"
#include "platform/ui/ToolBar.h"

namespace zarn {
// RGBA of size x size; empty when the command has no picture of its own.
platform::Image ToolBarIcon(UINT command, int size);
// Tile index of the user images, or empty past their end.
platform::Image UserImageTile(const platform::Image& strip, int index, int size);
}  // namespace zarn
