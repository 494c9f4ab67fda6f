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

// What the designers say when CorrectTeethOrdersModule changed anything.
inline constexpr const char* kCorrectedMessage =
    "Fewer than 4 teeth, an order below 1 or a Module of 0 or less cannot be cut: put back in "
    "range.";

// Whether every edit of the dialog's template except the text fields reads
// as a whole number. The first that does not is refused as the data exchange
// refuses it (its label's message, the focus back on it), before any field
// is read, so a refused text leaves every value and derived field as it was.
// Its id goes to refused.
bool NumberEditsRead(CWnd& dialog, std::initializer_list<int> textFields, int& refused);

}  // namespace tessarin
