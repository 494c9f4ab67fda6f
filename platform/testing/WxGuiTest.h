#pragma once
// What the programs' window tests share: wx started once per test process,
// whichever suite comes first, and the event loop pumped for a while.
#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <chrono>

#include "platform/gl/GLCanvasBase.h"
#include "platform/testing/ToolkitWarnings.h"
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

inline void PumpWx(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

}  // namespace platform::testing
