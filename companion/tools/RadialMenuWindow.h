#pragma once
// The radial menu on screen: a borderless popup over the editing canvas that
// holds the mouse and runs its own event loop until the menu ends, painting
// only the item images. Installed once, it answers the canvas's right click.
#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace zarn {

void InstallRadialMenu();
// The open menu's window on the screen; empty while none is open.
CRect OpenRadialMenuRect();
// Ends the open menu as Esc does.
void CancelOpenRadialMenu();
// Where the strips of item images are: the normal and the highlighted ones.
CString RadialStripPath(bool hot);

}  // namespace zarn
