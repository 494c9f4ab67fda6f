#pragma once
// The "Spur Gears" tab's designer and the part dialogs, joined to the frame.
namespace tessarina {
// Installs the involute designer's factory (designer 1), its pane and
// project-tab entries on the main frame, and the part dialogs of the seam.
void InstallInvoluteTab();
}  // namespace tessarina
