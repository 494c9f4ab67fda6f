/*
 * Turns a key-coloured bitmap into a cursor picture with alpha, and that picture into a wxCursor.
 * MakeCursorFromBitmap calls SplitBitmapByKeyColor, then merges the two RGB pieces into one RGBA
 * buffer held by the heap object it returns. WxCursorOf reads that object, so it must run before
 * DestroyCursor does.
 */
#include "platform/ui/BitmapCursor.h"

#include <wx/cursor.h>
#include <wx/image.h>

void SplitBitmapByKeyColor(const platform::Image& bitmap, COLORREF key, platform::Image& mask,
                           platform::Image& colour)
{
    // Cleared first, so an early return leaves both empty, which MakeCursorFromBitmap takes as
    // failure. Neither output may be the input bitmap itself.
    mask = platform::Image();
    colour = platform::Image();
    if (bitmap.Empty() || bitmap.channels < 3) return;
    const int w = bitmap.width, h = bitmap.height;
    for (platform::Image* out : {&mask, &colour}) {
        out->width = w;
        out->height = h;
        out->channels = 3;
        out->pixels.assign(static_cast<size_t>(w) * h * 3, 0);
    }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const BYTE* p = bitmap.Pixel(x, y);
            BYTE* m = mask.pixels.data() + (static_cast<size_t>(y) * w + x) * 3;
            BYTE* c = colour.pixels.data() + (static_cast<size_t>(y) * w + x) * 3;
            // Only the first three channels are compared, with no tolerance: for key RGB(255, 0,
            // 255) a pixel 254, 0, 255 stays opaque.
            if (RGB(p[0], p[1], p[2]) == key) {
                m[0] = m[1] = m[2] = 0xFF;
            } else {
                c[0] = p[0];
                c[1] = p[1];
                c[2] = p[2];
            }
        }
}

HCURSOR MakeCursorFromBitmap(const platform::Image* bitmap, COLORREF key, int x, int y)
{
    if (!bitmap) return nullptr;
    platform::Image mask, colour;
    SplitBitmapByKeyColor(*bitmap, key, mask, colour);
    if (mask.Empty() || colour.Empty()) return nullptr;
    // The pieces are not kept: the cursor's own picture carries both.
    auto cursor = std::make_unique<platform::CursorImage>();
    cursor->hotX = x;
    cursor->hotY = y;
    platform::Image& out = cursor->rgba;
    out.width = colour.width;
    out.height = colour.height;
    out.channels = 4;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (size_t i = 0; i < static_cast<size_t>(out.width) * out.height; ++i) {
        for (int k = 0; k < 3; ++k) out.pixels[i * 4 + k] = colour.pixels[i * 3 + k];
        // A black picture pixel and a transparent one are both 0, 0, 0 in the colour piece; only
        // the mask tells them apart. Pixel 5 reads mask byte 15 and writes alpha byte 23.
        out.pixels[i * 4 + 3] = mask.pixels[i * 3] ? 0 : 0xFF;
    }
    return cursor.release();
}

void DestroyCursor(HCURSOR cursor)
{
    delete cursor;
}

namespace platform {

wxCursor WxCursorOf(const CursorImage& cursor)
{
    const Image& img = cursor.rgba;
    if (img.Empty()) return wxCursor();
    wxImage w(img.width, img.height);
    w.InitAlpha();
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            w.SetRGB(x, y, p[0], p[1], p[2]);
            w.SetAlpha(x, y, p[3]);
        }
    // The hot spot has to be on the image before the cursor is built from it, because wxCursor
    // takes it from these options.
    w.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, cursor.hotX);
    w.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, cursor.hotY);
    return wxCursor(w);
}

}  // namespace platform
