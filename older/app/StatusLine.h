#pragma once
// How the older program talks to the user while it works: the message line
// (the caption bar) with its red alerts, and the ribbon's progress bar with
// the "Quit Operation?" question on Escape.
#include <cstdint>
#include <functional>

#include "platform/core/String.h"

class CMFCCaptionBar;
class CMFCRibbonProgressBar;

namespace tessarina {
// The frame names its caption bar and progress bar; null leaves them out.
void SetStatusTargets(CMFCCaptionBar* caption, CMFCRibbonProgressBar* progress);
// Seconds now; tests script it. Null restores the real clock.
void SetStatusClock(std::function<std::int64_t()> clock);
// The next operation starts unprotected, as at start-up.
void ResetStatusLine();
}  // namespace tessarina

// The user confirmed "Quit Operation?"; long operations stop when set.
extern bool g_cancelRequested;

// An ordinary text is dropped while an alert (red, centred, with a beep) is
// less than 5 seconds old.
void SetStatusText(const CString& text, bool alert);
void ReportProgress(double done, double total);
void ReportProgressFraction(double fraction);
