/*
 * Shows messages in a caption bar and progress in a ribbon bar, either of which may be absent, and
 * turns Escape into a cancel request. The state is shared by the whole program, so an operation
 * reports zero first to clear the bar and any earlier request. Later reports move the bar and poll
 * the key.
 */
#include "older/app/StatusLine.h"

#include <algorithm>
#include <ctime>

#include "platform/core/MessageBeep.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CaptionBar.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/ScreenInput.h"

bool g_cancelRequested = false;

namespace {
CMFCCaptionBar* g_caption = nullptr;
CMFCRibbonProgressBar* g_progress = nullptr;
std::function<std::int64_t()> g_clock;
bool g_protectionSet = false;
std::int64_t g_protectedUntil = 0;
bool g_asked = false;
double g_progressTotal = 0;

std::int64_t Now()
{
    return g_clock ? g_clock() : static_cast<std::int64_t>(std::time(nullptr));
}

void SetBar(int pos)
{
    if (g_progress) g_progress->SetPos(pos);
}

void ResetOperation()
{
    SetBar(0);
    g_asked = false;
    g_cancelRequested = false;
}

void AskOnEscape()
{
    // The high bit means the key is down now. The flag is set before the question opens, so one
    // operation asks at most once, even after a No.
    if (g_asked || !(GetAsyncKeyState(VK_ESCAPE) & 0x8000)) return;
    g_asked = true;
    if (platform::Prompts().Message("Quit Operation?", "Escape detected!", MB_YESNO) == IDYES)
        g_cancelRequested = true;
}
}  // namespace

namespace tessarina {
void SetStatusTargets(CMFCCaptionBar* caption, CMFCRibbonProgressBar* progress)
{
    g_caption = caption;
    g_progress = progress;
}

void SetStatusClock(std::function<std::int64_t()> clock)
{
    g_clock = std::move(clock);
}

void ResetStatusLine()
{
    g_protectionSet = false;
    g_protectedUntil = 0;
    g_asked = false;
    g_progressTotal = 0;
    g_cancelRequested = false;
}
}  // namespace tessarina

void SetStatusText(const CString& text, bool alert)
{
    const std::int64_t now = Now();
    // The first call sets the limit to the present, so an ordinary first text passes.
    if (!g_protectionSet) {
        g_protectionSet = true;
        g_protectedUntil = now;
    }
    if (!alert) {
        // An alert at second 100 sets the limit to 105: a text at 104 is dropped, one at 105 is
        // shown.
        if (now < g_protectedUntil) return;
        if (g_caption) {
            g_caption->SetTextColor(RGB(0, 0, 0));
            g_caption->SetBackColor(RGB(255, 255, 255));
            g_caption->SetText(text, CMFCCaptionBar::ALIGN_LEFT);
        }
        return;
    }
    if (g_caption) {
        g_caption->SetTextColor(RGB(255, 0, 0));
        g_caption->SetBackColor(RGB(255, 255, 255));
        g_caption->SetText(text, CMFCCaptionBar::ALIGN_CENTER);
    }
    MessageBeep(0xFFFFFFFF);
    g_protectedUntil = now + 5;
}

void ReportProgress(double done, double total)
{
    if (done == 0) {
        ResetOperation();
        return;
    }
    AskOnEscape();
    int pos = 0;
    // 30 of 120 gives 125. A finished operation or a total of zero leaves 0, which empties the
    // bar.
    if (done != total && total > 0) pos = static_cast<int>(done / total * 500);
    SetBar(pos);
}

void ReportProgressFraction(double fraction)
{
    if (fraction == 0) {
        ResetOperation();
        return;
    }
    // Avoids dividing by zero; with a total of 1, 0.25 gives 250 and anything above 1 stops at
    // 1000.
    if (g_progressTotal == 0) g_progressTotal = 1;
    SetBar(static_cast<int>(std::min(fraction / g_progressTotal, 1.0) * 1000));
    AskOnEscape();
}
