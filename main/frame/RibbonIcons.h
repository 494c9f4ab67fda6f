#pragma once
// The ribbon's button pictures, drawn in code: a tinted tile per command with
// a glyph for its kind (play, stop, view cube, ruler, arrows, lens).
#include "platform/media/ImageIO.h"

namespace tessarin {

// size x size RGBA; transparent outside the tile.
platform::Image RibbonIcon(UINT commandId, int size);

}  // namespace tessarin
