#pragma once
// Mouse cursors made from a bitmap in which exactly one key colour is
// transparent: the bitmap splits into a mask (white where transparent) and a
// colour image (black there), and the cursor is built from the two with its
// hot spot. The caller owns the cursor and frees it with DestroyCursor.
#include <memory>

#include "platform/core/Types.h"
#include "platform/media/ImageIO.h"

class wxCursor;

namespace platform {
// A cursor's picture: RGBA, alpha 0 where the mask was white.
struct CursorImage {
    Image rgba;
    int hotX = 0;
    int hotY = 0;
};
}  // namespace platform

using HCURSOR = platform::CursorImage*;

// Every pixel that equals key exactly becomes white in the mask and black in
// the colour image; every other pixel black in the mask and itself in the
// colour image. Both come out RGB and of the bitmap's size; empty for an
// empty bitmap.
void SplitBitmapByKeyColor(const platform::Image& bitmap, COLORREF key, platform::Image& mask,
                           platform::Image& colour);
// Null for a null or empty bitmap.
HCURSOR MakeCursorFromBitmap(const platform::Image* bitmap, COLORREF key, int x, int y);
void DestroyCursor(HCURSOR cursor);

namespace platform {
// The toolkit's cursor of it, with its hot spot.
wxCursor WxCursorOf(const CursorImage& cursor);
}  // namespace platform
