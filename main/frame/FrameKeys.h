#pragma once
// Every key typed in the main window passes the frame first, as the message
// loop's pre-translation does: the accelerator table, Escape while a movie is
// recorded, and the frame's own keys. Keys typed into text fields are no
// shortcuts, apart from what the accelerator table leaves them.
#include <memory>

class CMainFrame;
class wxFrame;

namespace tessarin {

// alive: the frame's owner; once it is gone the window's keys are the toolkit's.
void BindFrameKeys(wxFrame& window, CMainFrame& frame, std::weak_ptr<bool> alive);

}  // namespace tessarin
