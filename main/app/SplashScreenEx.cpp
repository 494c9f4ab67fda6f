/*
 * Draws the splash picture, places it, cuts its transparent colour out of its shape and closes the
 * window after a time-out or a press. Create comes first, because SetBitmap and Show read the
 * style it stores, and SetBitmap comes before Show. Timer and press both end in Hide, which
 * destroys the window; OnDestroy then posts the object's own deletion to the UI loop. The live
 * count and the view maker are shared by all splash windows.
 */
#include "main/app/SplashScreenEx.h"

#include <cmath>

#include "platform/core/ProfileSettings.h"
#include "platform/ui/UiLoop.h"

namespace {

int g_live = 0;
tessarin::SplashViewMaker g_maker;

const platform::DialogTemplate& EmptyTemplate()
{
    static const platform::DialogTemplate t{0, "", {}};
    return t;
}

}  // namespace

namespace tessarin {

// An empty picture, or one with fewer than three channels, gives no rectangles, as does one that
// holds nothing but the given colour.
std::vector<CRect> RegionFromColour(const platform::Image& image, BYTE red, BYTE green, BYTE blue)
{
    std::vector<CRect> rects;
    if (image.Empty() || image.channels < 3) return rects;
    for (int y = image.height - 1; y >= 0; --y) {
        int x = 0;
        while (x < image.width) {
            auto opaque = [&](int px) {
                const BYTE* p = image.Pixel(px, y);
                return p[0] != red || p[1] != green || p[2] != blue;
            };
            while (x < image.width && !opaque(x)) ++x;
            if (x >= image.width) break;
            int a = x;
            while (x < image.width && opaque(x)) ++x;
            // Right and bottom are exclusive: in row 5, with only pixels 2 and 3 opaque, a is 2
            // and x stops at 4, giving (2, 5, 4, 6).
            rects.emplace_back(a, y, x, y + 1);
        }
    }
    return rects;
}

platform::Image MakeSplashPicture()
{
    // A gear wheel on a rounded plate; white is the transparent colour.
    platform::Image img;
    img.width = 1092;
    img.height = 820;
    img.channels = 3;
    img.pixels.assign(static_cast<size_t>(img.width) * img.height * 3, 255);
    const double cx = 546.0, cy = 380.0, corner = 90.0, margin = 30.0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Rounded plate.
            double qx = std::max(std::abs(x + 0.5 - 546.0) - (546.0 - margin - corner), 0.0);
            double qy = std::max(std::abs(y + 0.5 - 410.0) - (410.0 - margin - corner), 0.0);
            if (qx * qx + qy * qy > corner * corner) continue;
            double t = static_cast<double>(y) / img.height;
            BYTE r = static_cast<BYTE>(46 - 20 * t), g = static_cast<BYTE>(61 - 20 * t),
                 b = static_cast<BYTE>(87 - 10 * t);
            // Wheel: 24 teeth, a rim, six spokes and the hub.
            double dx = x - cx, dy = y - cy, rr = std::sqrt(dx * dx + dy * dy);
            double a = std::atan2(dy, dx);
            // The angle gives -12 to 12 here; adding 24 keeps it positive, since fmod keeps the
            // sign of its argument. Each tooth takes 15 degrees, and the middle half of that
            // reaches out to 300 instead of 270.
            double tooth = std::fmod(a * 24.0 / (2 * M_PI) + 24.0, 1.0);
            double outer = (tooth > 0.25 && tooth < 0.75) ? 300.0 : 270.0;
            bool metal = (rr <= outer && rr >= 230.0) || rr <= 60.0;
            // The same folding with 60 degrees per spoke: metal within 0.06 of a whole number
            // makes a spoke 7.2 degrees wide, the first centred on angle 0.
            double spoke = std::fmod(a * 6.0 / (2 * M_PI) + 6.0, 1.0);
            if (rr < 230.0 && (spoke < 0.06 || spoke > 0.94)) metal = true;
            if (rr <= 22.0) metal = false;
            if (metal) {
                // The shade runs from 0.5 to 1, so the brightest metal is 210, 170, 90. No drawn
                // pixel is ever pure white, which is why keying out white removes just the
                // surroundings.
                double shade = 0.75 + 0.25 * std::cos(a - 0.8);
                r = static_cast<BYTE>(210 * shade);
                g = static_cast<BYTE>(170 * shade);
                b = static_cast<BYTE>(90 * shade);
            }
            BYTE* p = img.pixels.data() + (static_cast<size_t>(y) * img.width + x) * 3;
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    return img;
}

SplashScreenMetrics& SplashMetrics()
{
    static SplashScreenMetrics m;
    return m;
}

void SetSplashViewMaker(SplashViewMaker maker)
{
    g_maker = std::move(maker);
}

}  // namespace tessarin

// An object whose window may close by itself must come from new, because OnDestroy ends in delete
// this.
CSplashScreenEx::CSplashScreenEx()
{
    ++g_live;
}

CSplashScreenEx::~CSplashScreenEx()
{
    // Set before DestroyWindow, so that OnDestroy does not post a second deletion of an object
    // already being destroyed.
    m_deleting = true;
    DestroyWindow();
    --g_live;
}

int CSplashScreenEx::LiveCount()
{
    return g_live;
}

BOOL CSplashScreenEx::Create(CWnd* pWndParent, const char* szText, DWORD dwTimeout, DWORD dwStyle)
{
    m_pWndParent = pWndParent;
    m_strText = szText ? szText : "";
    m_dwTimeout = dwTimeout;
    m_dwStyle = dwStyle;
    // Hidden until Show; its view is the splash window, not a dialog.
    platform::ViewFactory* saved = platform::SetViewFactory(nullptr);
    bool ok = CreateFromTemplate(EmptyTemplate(), nullptr);
    // Put back before the result is looked at, so a failed creation also leaves the factory as it
    // was for later dialogs.
    platform::SetViewFactory(saved);
    m_visible = false;
    return ok ? TRUE : FALSE;
}

BOOL CSplashScreenEx::SetBitmap(UINT nBitmapID, short red, short green, short blue)
{
    if (nBitmapID != IDB_SPLASH) return FALSE;
    return SetBitmap(tessarin::MakeSplashPicture(), red, green, blue);
}

BOOL CSplashScreenEx::SetBitmap(const platform::Image& image, short red, short green, short blue)
{
    if (image.Empty()) return FALSE;
    m_bitmap = image;
    const auto& m = tessarin::SplashMetrics();
    // Centring on the screen wins when both styles are set; with neither, the position stays as it
    // was. A 1092 x 820 picture on a 1280 x 1024 screen lands at 94, 102. One larger than the
    // owner gets an offset left of or above it.
    if (m_dwStyle & CSS_CENTERSCREEN) {
        m_nxPos = (m.screen.cx - image.width) / 2;
        m_nyPos = (m.screen.cy - image.height) / 2;
        m_rcText = CRect(m_nxPos - 100, m_nyPos, image.width, image.height);
    } else if (m_dwStyle & CSS_CENTERAPP) {
        m_nxPos = m.owner.left + (m.owner.Width() - image.width) / 2;
        m_nyPos = m.owner.top + (m.owner.Height() - image.height) / 2;
        m_rcText = CRect(m_nxPos - 100, m_nyPos, image.width, image.height);
    }
    m_region.clear();
    // A -1 in any of the three means no transparent colour, and the region stays empty.
    if (red != -1 && green != -1 && blue != -1)
        m_region = tessarin::RegionFromColour(image, static_cast<BYTE>(red),
                                              static_cast<BYTE>(green), static_cast<BYTE>(blue));
    return TRUE;
}

void CSplashScreenEx::SetText(const char* szText)
{
    m_strText = szText ? szText : "";
    Changed(0);
}

void CSplashScreenEx::Show()
{
    if (!IsWindow()) return;
    m_animate = -1;
    if (m_dwStyle & CSS_FADEIN) {
        int counter = g_ProfileSettings.GetInt("LastAnimate", 0);
        // Turns any stored counter into 0 to 3, even a negative one: 5 gives 1, and -3 gives -3,
        // then 1. Storing counter + 1 makes the next showing slide from the next side.
        m_animate = ((counter % 4) + 4) % 4;
        g_ProfileSettings.SetInt("LastAnimate", counter + 1);
    }
    if (g_maker && !View()) g_maker(*this);
    ShowWindow(SW_SHOW);
    // A time-out of 0 starts no timer: the splash then stays until Hide is called, directly or by
    // a press.
    if (m_dwTimeout != 0) SetTimer(0, m_dwTimeout);
}

void CSplashScreenEx::Hide()
{
    if (!IsWindow()) return;
    ShowWindow(SW_HIDE);
    DestroyWindow();
}

void CSplashScreenEx::OnUserPress()
{
    if (m_dwStyle & CSS_HIDEONCLICK) Hide();
}

void CSplashScreenEx::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != 0) return;
    // Stopped first, so the timer fires once per showing.
    KillTimer(0);
    Hide();
}

void CSplashScreenEx::OnDestroy()
{
    // The object goes with its window, once the caller of this is done with it.
    if (m_deleting) return;
    m_deleting = true;
    // Deletion has to wait for the loop, since Hide and perhaps OnTimer are still running on this
    // object. Nobody else may delete it in the meantime, as the posted call holds a plain pointer.
    platform::CurrentLoop().Post([this] { delete this; });
}
