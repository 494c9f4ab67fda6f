// The wait for a paint: GTK paints a top-level window in frames of its frame
// clock, after the frame's layout; "after-paint" ends each one. Native
// controls paint in the same frame, so this covers them too.
#include <gtk/gtk.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>

#include "platform/testing/WxWait.h"

namespace platform::testing {

bool WaitForPaint(wxWindow* w, std::chrono::milliseconds limit)
{
    if (!w) return false;
    GtkWidget* widget = w->GetHandle();
    if (!widget) return false;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    // Not realized yet: wait until it is, within the same limit.
    const auto until = std::chrono::steady_clock::now() + limit;
    if (!WaitFor([&] { return gtk_widget_get_frame_clock(top) != nullptr; }, limit)) return false;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(top);
    int painted = 0;
    const gulong id = g_signal_connect_swapped(
        clock, "after-paint", G_CALLBACK(+[](int* n) { ++*n; }), &painted);
    w->Refresh();
    const bool ok = WaitFor(
        [&] { return painted > 0; },
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
    g_signal_handler_disconnect(clock, id);
    // What the program drew reaches the server before anyone reads it back.
    if (_XDisplay* d = wxGetX11Display()) XSync(d, False);
    return ok;
}

void InputHandled()
{
    // The round trip returns after every event the server had for the program.
    if (_XDisplay* d = wxGetX11Display()) XSync(d, False);
    Settle();
}

}  // namespace platform::testing
