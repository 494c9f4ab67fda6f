#pragma once
// What the programs' window tests share: wx started once per test process,
// whichever suite comes first, the waits for a state (WxWait.h) and what a
// window shows.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/core/Types.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/testing/ToolkitWarnings.h"
#include "platform/testing/WxWait.h"
#include "platform/ui/WxUiLoop.h"

namespace platform::testing {

// The dialog layer on wx, glut for the GL views, the image handlers.
inline bool StartWxOnce()
{
    static bool ok = [] {
        static int argc = 1;
        static char name[] = "tessarin_gui_tests";
        static char* argv[] = {name, nullptr};
        FailOnToolkitWarnings();
        if (!wxTheApp) {
            wxApp::SetInstance(new wxApp);
            if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
        }
        platform::InitGlutOnce(&argc, argv);
        platform::InstallWxLayer();
        wxInitAllImageHandlers();
        return true;
    }();
    return ok;
}

// A fixed pump, for the other programs' older tests; new ones wait for a state.
inline void PumpWx(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// What a window's client area shows now (its own context reads the server).
inline wxImage ClientPixels(wxWindow* w)
{
    const wxSize size = w->GetClientSize();
    wxBitmap bmp(size.GetWidth(), size.GetHeight(), 24);
    {
        wxMemoryDC mem(bmp);
        wxClientDC client(w);
        mem.Blit(0, 0, size.GetWidth(), size.GetHeight(), &client, 0, 0);
    }
    return bmp.ConvertToImage();
}

// What the screen shows of a window, as the user sees it.
inline wxImage GrabScreen(wxWindow* w)
{
    const wxRect r = w->GetScreenRect();
    wxBitmap bmp(r.GetWidth(), r.GetHeight(), 24);
    {
        wxScreenDC screen;
        wxMemoryDC mem(bmp);
        mem.Blit(0, 0, r.GetWidth(), r.GetHeight(), &screen, r.GetX(), r.GetY());
    }
    return bmp.ConvertToImage();
}

// The part of a window the user sees: its rectangle clipped by every parent
// up to its top-level window.
inline wxRect VisiblePart(const wxWindow* w)
{
    wxRect r = w->GetScreenRect();
    for (const wxWindow* p = w->GetParent(); p; p = p->GetParent()) {
        r.Intersect(wxRect(p->ClientToScreen(wxPoint(0, 0)), p->GetClientSize()));
        if (p->IsTopLevel()) break;
    }
    return r;
}

// The pixels of r within tolerance of a colour (the three channels' differences summed);
// what lies outside the image counts as none.
inline int CountNear(const wxImage& img, const CRect& r, COLORREF c, int tolerance)
{
    const int x0 = std::max(0, static_cast<int>(r.left)), y0 = std::max(0, static_cast<int>(r.top));
    const int x1 = std::min(img.GetWidth(), static_cast<int>(r.right));
    const int y1 = std::min(img.GetHeight(), static_cast<int>(r.bottom));
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += std::abs(img.GetRed(x, y) - GetRValue(c)) +
                     std::abs(img.GetGreen(x, y) - GetGValue(c)) +
                     std::abs(img.GetBlue(x, y) - GetBValue(c)) <=
                 tolerance;
    return n;
}

}  // namespace platform::testing
