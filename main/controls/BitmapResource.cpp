/*
 * Turns image files and byte buffers into RGBA pixels for the controls to draw. A bitmap resource
 * is read from its file, copied by ToPixels and then has three fixed greys swapped for current
 * system colours. ImageListPicture builds on that loader: it loads the list's strips in order
 * until one holds the wanted index, then copies that cell out.
 */
#include "main/controls/BitmapResource.h"

#include <algorithm>

#include "platform/core/Paths.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/Controls.h"

namespace tessarin {

namespace {
void ToPixels(const platform::Image& img, platform::Pixels& out)
{
    out.width = img.width;
    out.height = img.height;
    out.rgba = img.pixels;
}
}  // namespace

std::shared_ptr<platform::Pixels> LoadBitmapResource(UINT id)
{
    CString name;
    name.Format("%u.bmp", id);
    const CString path = platform::JoinPath(
        platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "bitmaps"),
        name);
    platform::Image img;
    if (!platform::LoadImage(path, img, 4)) return nullptr;
    auto px = std::make_shared<platform::Pixels>();
    ToPixels(img, *px);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE),
                   light = GetSysColor(COLOR_3DLIGHT);
    for (int y = 0; y < px->height; ++y)
        for (int x = 0; x < px->width; ++x) {
            // The colour is read once and the tests are chained, so a grey replaced by a system
            // colour that equals another of these greys is not replaced again.
            const COLORREF c = px->Colour(x, y);
            if (c == RGB(128, 128, 128))
                px->SetColour(x, y, shadow);
            else if (c == RGB(192, 192, 192))
                px->SetColour(x, y, face);
            else if (c == RGB(223, 223, 223))
                px->SetColour(x, y, light);
        }
    return px;
}

bool DecodePixels(const BYTE* bytes, size_t count, platform::Pixels& out)
{
    platform::Image img;
    if (!platform::DecodeImage(bytes, count, img, 4)) return false;
    ToPixels(img, out);
    return true;
}

std::shared_ptr<const platform::Pixels> ImageListPicture(const CImageList& list, int index)
{
    const int cx = list.Width(), cy = list.Height();
    if (index < 0 || cx <= 0) return nullptr;
    int first = 0;
    for (const auto& strip : list.Strips()) {
        const auto pixels = LoadBitmapResource(strip.bitmapId);
        // Only whole cells count: a strip 100 wide with cells of 16 holds 6. A strip that did not
        // load counts 0, and since index is never below first here, the branch that reads pixels
        // is not entered.
        const int count = pixels ? pixels->width / cx : 0;
        if (index < first + count) {
            auto img = std::make_shared<platform::Pixels>();
            img->width = cx;
            img->height = std::min(cy, pixels->height);
            img->rgba.resize(static_cast<size_t>(img->width) * img->height * 4);
            // With 6 images in earlier strips, index 8 at width 16 starts at x 32.
            const int x0 = (index - first) * cx;
            for (int y = 0; y < img->height; ++y)
                for (int x = 0; x < cx; ++x) {
                    const BYTE* p = pixels->At(x0 + x, y);
                    BYTE* q = img->At(x, y);
                    q[0] = p[0], q[1] = p[1], q[2] = p[2];
                    q[3] = pixels->Colour(x0 + x, y) == strip.mask ? 0 : 255;
                }
            return img;
        }
        first += count;
    }
    return nullptr;
}

}  // namespace tessarin
