#pragma once
// The "Project Graph" tab's project tree, joined to the frame and the view.
namespace tessarina {
// Installs the project tree's factory (designer 0) and its frame and view entries.
void InstallProjectTree();
}  // namespace tessarina
