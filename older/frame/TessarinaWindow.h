#pragma once
// The older program's start: one copy of the pair with the main program, the
// settings key "TessarinMotion", then the main frame on wx.
class CMainFrame;
class CTessarinaView;
class wxWindow;
#include "platform/gl/GLCanvasBase.h"
#include "platform/ui/WxFrameView.h"

namespace tessarina {
int RunTessarina(int argc, char** argv);

// The frame's wx window: the caption bar as a strip above the view's area,
// which holds the 3D view and makes its GL canvas at its first paint.
struct MainWindow {
    platform::WxFrameView* view;
    wxWindow* caption;
    wxWindow* viewArea;
};
// The area's canvas; null until the area was first painted.
platform::GLCanvasBase* ViewCanvasOf(const MainWindow& window);
// The 3D view of the area, made with it.
CTessarinaView* ViewOf(const MainWindow& window);
MainWindow BuildMainWindow(CMainFrame& frame);

// The splash, centred on the screen without taking the focus: it blends in
// over 510 ms, stays 3 seconds by a timer and blends out over 1200 ms, then
// goes. The window is returned for tests; it destroys itself.
wxWindow* ShowSplash();
}  // namespace tessarina
