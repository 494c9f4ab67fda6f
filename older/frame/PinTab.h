#pragma once
// The "Lantern and Pinion" tab's designer, joined to the frame.
namespace tessarina {
// Installs the pin designer's factory (designer 2) and its project-tab entry
// on the main frame.
void InstallPinTab();
}  // namespace tessarina
