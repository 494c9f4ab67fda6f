#pragma once
// The designers' "DP" (1076) and "Module" (1080) edits mirror each other: a
// value typed into one writes 25.4 / value into the other.
#include "platform/ui/Wnd.h"

namespace tessarin {

// Writes the mirrored value of edit id into the other edit unless guard is
// set (the other edit's own write) or the text does not read as a number yet;
// 0 counts as 0.001.
void MirrorPitchEdit(CWnd& dialog, UINT id, bool& guard);

}  // namespace tessarin
