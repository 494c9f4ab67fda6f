#pragma once
// The "NonCircular Gears" tab's designer, joined to the frame.
namespace tessarina {
// Installs the non-circular designer's factory (designer 3), its project-tab
// entry, and the follower rules its parts turn by in the project.
void InstallNonCircTab();
}  // namespace tessarina
