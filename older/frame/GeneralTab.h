#pragma once
// The "General Toothing" tab's designer, joined to the frame.
namespace tessarina {
// Installs the general toothing designer's factory (designer 7) and its
// project-tab entry on the main frame.
void InstallGeneralTab();
}  // namespace tessarina
