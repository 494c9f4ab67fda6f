#pragma once
// The ribbon's "Add Pendulum", "Add Clock Hand" and "Add Crank Handle": the
// part goes to placement, then the project comes to the front with the view
// turned for placing it.
namespace tessarina {
// Fills the document's three entries where they are empty.
void InstallClockPartCommands();
}  // namespace tessarina
