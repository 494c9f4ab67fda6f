#pragma once
// The running program's answers to the drawing model's dialog requests.
namespace zarn {
void FillDialogSlots();
void ClearDialogSlots();
}  // namespace zarn
