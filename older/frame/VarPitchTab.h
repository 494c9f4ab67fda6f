#pragma once
// The "Imaginary Gears" tab's designer, joined to the frame.
namespace tessarina {
// Installs the variable-pitch designer's factory (designer 4) and its
// project-tab entry on the main frame.
void InstallVarPitchTab();
}  // namespace tessarina
