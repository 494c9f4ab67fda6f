#pragma once
// Where top-level windows open: inside the work area of their screen (the
// screen less panels and docks), dialogs centred on their parent, program
// windows where the user left them last time.
class wxTopLevelWindow;
class wxSize;
class wxWindow;

namespace platform {

// Centres the window on its parent (or the screen) and moves it inside the
// work area, shrinking it when it is larger.
void CentreInWorkArea(wxTopLevelWindow* w);

// Against the right or left edge of the work area, whichever leaves more of
// the owner (its parent, else the screen) in view, and off the owner's
// middle where the dialog is narrow enough; centred on the owner's height.
void PlaceBesideOwner(wxTopLevelWindow* w);

// A program's main window: the size and place kept in the settings section
// (its first time: the preferred size, at most the work area, centred); what
// the user makes of it is written back when it closes.
void PlaceProgramWindow(wxTopLevelWindow* w, const wxSize& preferred, const char* section);
void SaveProgramWindow(const wxTopLevelWindow* w, const char* section);

}  // namespace platform
