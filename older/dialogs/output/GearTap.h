#pragma once
// The 2.5D milling programs (.tap) of the output run, and the hand-off of a
// finished program to the desktop's viewer and to the machine controller.
#include <ctime>
#include <functional>

#include "platform/core/String.h"

class GearSolid;
class COutputMan;

namespace tessarina {

// The clock of the date lines (tests fix it); null restores the real one.
void SetTapClock(std::function<std::time_t()> clock);
// The clock's time now.
std::time_t TapClockNow();
// "(Thursday, December 17, 2026 )\n ": local time, C-locale names.
CString TapDateLine();
// A name inside a comment: its parentheses would nest, and rs274 refuses a
// nested comment, so they become brackets.
CString CommentSafe(const CString& name);
// " (Tessarin Motion Version 4.920)"
CString TapVersionLine();

// Opens the file with the desktop's handler.
void OpenInShell(const CString& path);
// Hands the finished file to the configured controller; false when none is
// configured or it could not be started (then with the status alert).
bool SendTapToController(const CString& path);
// What the run's "View" and "Send" check boxes ask for a finished program.
void HandOffTap(const COutputMan& manager, const CString& path);

// Writes the part's .tap file: holes, spokes, pins, then the teeth.
void WriteGearTap(GearSolid& part, COutputMan& manager);

// An escapement's own parts, each in a file of its own: the Graham pawl, the
// grasshopper's rocker pawl (which writes the two link files after it), and
// its left foot and right claw.
void WritePawlTap(GearSolid& part, COutputMan& manager);
void WriteGrassPawlTap(GearSolid& part, COutputMan& manager);
void WriteLeftLinkTap(GearSolid& part, COutputMan& manager, bool palletDepth);
void WriteRightLinkTap(GearSolid& part, COutputMan& manager, bool palletDepth);

// Fills the G-code entries of the output run's writer table.
void InstallGcodeWriters();

}  // namespace tessarina
