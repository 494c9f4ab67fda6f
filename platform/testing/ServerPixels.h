#pragma once
// The screen's pixels straight from the X server. The toolkit's screen
// context keeps the first picture it read in a process, and only the server
// shows how windows lie over each other. Tests using it link X11.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/utils.h>

namespace platform::testing {

inline wxImage ServerPixels(const wxRect& r)
{
    static Display* display = XOpenDisplay(nullptr);
    wxImage img(r.width, r.height);
    if (!display) return img;
    // What the program asked for so far is drawn before the read.
    if (_XDisplay* own = wxGetX11Display()) XSync(own, False);
    XImage* x =
        XGetImage(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.width),
                  static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (!x) return img;
    for (int y = 0; y < r.height; ++y)
        for (int px = 0; px < r.width; ++px) {
            const unsigned long p = XGetPixel(x, px, y);
            img.SetRGB(px, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    XDestroyImage(x);
    return img;
}

}  // namespace platform::testing
