#pragma once
// The designers' "DP" (1076) and "Module" (1080) edits mirror each other: a
// value typed into one writes 25.4 / value into the other.
#include <initializer_list>

#include "platform/ui/Wnd.h"

namespace tessarin {

// Writes the mirrored value of edit id into the other edit unless guard is
// set (the other edit's own write) or the text does not read as a number yet;
// 0 counts as 0.001.
void MirrorPitchEdit(CWnd& dialog, UINT id, bool& guard);

// Puts typed values the curve designers cannot work with back in range:
// teeth below 4 (or NaN) become 4, each order below 1 becomes 1, a module that
// is not a positive number becomes 3. True when anything changed.
bool CorrectTeethOrdersModule(double& teeth, std::initializer_list<int*> orders, double& module);

}  // namespace tessarin
