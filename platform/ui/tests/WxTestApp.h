#pragma once
// A wx application for the gui tests: started once per test process, with the
// layer's wx loop and views installed. Settle lets the toolkit catch up.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>

namespace uitest {

// Runs wx's queue (events, posted work, idle) for about ms milliseconds.
void Settle(int ms = 150);
// The screen's pixels under a window (Xvfb draws no decorations).
wxImage GrabScreen(const wxRect& screenRect);

}  // namespace uitest
