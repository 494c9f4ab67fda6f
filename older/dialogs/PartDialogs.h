#pragma once
// The creation, naming and property dialogs as the dialog seam's entries.
namespace tessarina {
// Fills the seam's entries for "Create Solid Gear", the two renames, the
// rotation angle, the shaft diameter and the plate bearing.
void InstallPartDialogs();
}  // namespace tessarina
