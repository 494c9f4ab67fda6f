#pragma once
// The "Ratchets" tab's designer, joined to the frame.
namespace tessarina {
// Installs the ratchet and escapement designer's factory (designer 5) and
// its pane and project-tab entries on the main frame.
void InstallRatchetTab();
}  // namespace tessarina
