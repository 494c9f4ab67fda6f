#pragma once
// The project tree's item pictures, drawn in code: a strip of 16-pixel images
// on red, the colour the image list leaves transparent.
#include "platform/media/ImageIO.h"

namespace tessarin {

// Bitmaps 177 and 178: a body shown (0), a body hidden (1), a group (2) and an
// information line (3); bitmap 172: the pane's toolbar buttons. Any other id
// is empty.
platform::Image TreeBitmap(UINT bitmapId);

}  // namespace tessarin
