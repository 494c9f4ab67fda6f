#include "main/view/CncReadout.h"

#include <cmath>
#include <cstdint>

namespace platform {

namespace {
constexpr double kLargestSeconds = 9007199254740992.0;  // 2^53: whole seconds stay exact
}

CString FormatJobTime(double minutes)
{
    const double seconds = minutes * 60.0;
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds >= kLargestSeconds) return CString();
    const std::int64_t whole = static_cast<std::int64_t>(seconds);
    const std::int64_t days = whole / 86400;
    const int rest = static_cast<int>(whole % 86400);
    CString text(" ");
    if (days > 0) text.AppendFormat("%lld-Days:", static_cast<long long>(days));
    text.AppendFormat("%02d:%02d:%02d", rest / 3600, rest / 60 % 60, rest % 60);
    return text;
}

int DrawSinglePathLines(SummaryLineSink& sink, int column, int a, const CncPathReadout& p,
                        const CString* toolName)
{
    auto line = [&](int n, const CString& text) { sink.DrawTextLine(column, text, n, 100.0, 0); };
    CString s;
    line(a, " Single Path on this profile: ");
    s.Format(" Tool Number:%d ", p.m_ToolNumber);
    line(a + 2, s);
    int n = a + 3;
    if (toolName) {
        s.Format(" Tool Name:%s ", toolName->GetString());
        line(n++, s);
    }
    s.Format(" Tool Diam:%.3f , Climbmill : %s ", p.m_ToolDiameter, p.m_bClimb ? "Yes" : "No");
    line(n++, s);
    s.Format(" Feedrate: %.0f , PlungeRate: %.0f ", p.m_Feed, p.m_Plunge);
    line(n++, s);
    // Three decimals like its neighbours; the depth is what the machinist checks.
    s.Format(" Initial Depth: %.3f , Final Depth: %.3f ", p.m_InitialDepth, p.m_FinalDepth);
    line(n++, s);
    s.Format(" Final Pass: %.3f , DepthPerPass:: %.3f  ", p.m_FinalPass, p.m_DepthPerPass);
    line(n++, s);
    s.Format(" Safe_Z: %.3f  , Spindle RPM: %.0f", p.m_SafeZ, p.m_Spindle);
    line(n++, s);
    s.Format(" Tabs: %d  , Tab Lenght: %.3f", p.m_Tabs, p.m_TabLength);
    line(n++, s);
    return n;
}

}  // namespace platform
