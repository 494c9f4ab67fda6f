#include "main/controls/BitmapResource.h"

#include "platform/core/Paths.h"
#include "platform/media/ImageIO.h"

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

}  // namespace tessarin
