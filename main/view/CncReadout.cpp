/*
 * Writes the milling read-outs as numbered text lines into a SummaryLineSink. The drawing
 * functions return the next free line, so a caller can stack further text below them.
 * DrawItemToolpathLines chooses by mode between the item's cut paths, which end in
 * DrawSinglePathLines when exactly one path lies on the selected profile, and the blank's size
 * with the job time from FormatJobTime. Draw4thAxisPaths separately lists the operations, the
 * turns of the blank and the simulated tool. Tool names come from the global g_ToolTable, and an
 * index is checked against its size before use.
 */
#include "main/view/CncReadout.h"

#include <cmath>
#include <cstdint>

#include "main/cam/BenchItem.h"
#include "main/cam/CutPath.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench.h"
#include "main/cam/WorkBench4.h"
#include "main/mechanism/3DObject.h"
#include "main/view/SummaryFields.h"

namespace tessarin {

namespace {
constexpr double kLargestSeconds = 9007199254740992.0;  // 2^53: whole seconds stay exact
constexpr double kPi = 3.1415926538;
constexpr double kHalfPi = 1.5707963269;

// Every read-out line is opaque and black.
struct Lines {
    // Held by reference, so a Lines object must not outlive the sink it was made with.
    SummaryLineSink& sink;
    int column;
    void operator()(int n, const CString& text) const
    {
        sink.DrawTextLine(column, text, n, 100.0, 0);
    }
};

// The overloads pick the argument type for the printf-style format: an int needs %d and a double
// %f, so a whole-number double passed with %d would not match.
CString Fmt(const char* format, int v)
{
    CString t;
    t.Format(format, v);
    return t;
}
CString Fmt(const char* format, double v)
{
    CString t;
    t.Format(format, v);
    return t;
}
CString Fmt(const char* format, int v, double d)
{
    CString t;
    t.Format(format, v, d);
    return t;
}

}  // namespace

CString FormatJobTime(double minutes)
{
    const double seconds = minutes * 60.0;
    // Checked before the cast, because converting a NaN, an infinity or a value too large for the
    // integer type is undefined.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds >= kLargestSeconds) return CString();
    const std::int64_t whole = static_cast<std::int64_t>(seconds);
    const std::int64_t days = whole / 86400;
    // Less than one day is left, so it fits an int. For 1501.5 minutes, 90090 seconds give 1 day
    // and a rest of 3690, shown as " 1-Days:01:01:30"; fractions of a second are cut off.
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

}  // namespace tessarin

namespace tessarin {

int Draw4thAxisPaths(SummaryLineSink& sink, int column, int firstLine, const CWorkBench4& b,
                     int toolObjectType)
{
    using B = CWorkBench4;
    const Lines line{sink, column};
    int n = firstLine;
    auto tool = [&](int op) { return b.m_OpTools[op].m_ToolNumber; };
    auto diam = [&](int op) { return b.m_OpTools[op].m_Diameter; };
    // An operation counts as present once its path has entries; its tool is found under the same
    // index in m_OpTools.
    auto has = [&](int op) { return b.m_OpPaths[op].GetSize() > 0; };
    line(n++, "Paths:");
    if (has(B::kShapedCutter))
        line(n++, Fmt("Involute Cutter: Tool %d   ", tool(B::kShapedCutter)));
    if (has(B::kRooting))
        line(n++, Fmt("Rooting: Tool %d : Diam: %.3f", tool(B::kRooting), diam(B::kRooting)));
    if (has(B::kRootWalls))
        line(n++,
             Fmt("Root Walls : Tool %d : Diam: %.3f", tool(B::kRootWalls), diam(B::kRootWalls)));
    if (has(B::kTangential))
        line(n++,
             Fmt("Tangental : Tool %d : Diam: %.3f", tool(B::kTangential), diam(B::kTangential)));

    // The sequencing describes the job path; without one there is nothing to turn.
    const bool job = b.m_JobPath.GetSize() > 0;
    // One bit mask for each turn of the blank, telling which operations run in it. A second mask
    // with the root-wall and tangential bits gives its heading and two lines; a mask of 0 leaves
    // out the heading too.
    const int first = b.m_TurnFlags[0], second = b.m_TurnFlags[1], third = b.m_TurnFlags[2];
    if (first != 0 && job) {
        line(n++, " ");
        line(n++, "ToolPath Sequencing:");
        line(n++, "First rotation of Blank:");
        if (first & B::kFlycutBit)
            line(n++, Fmt("    Flycutting with Tool # %d", tool(B::kShapedCutter)));
        if (first & B::kRootingBit) line(n++, Fmt("    Rooting with Tool # %d", tool(B::kRooting)));
        if (first & B::kRootWallBit)
            line(n++, Fmt("    Straighten Root :Tool # %d", tool(B::kRootWalls)));
        if (first & B::kTangentialBit)
            line(n++, Fmt("    Tangential Shave :Tool # %d", tool(B::kTangential)));
    }
    if (second != 0 && job) {
        line(n++, "Second rotation of Blank:");
        if (second & B::kRootWallBit)
            line(n++, Fmt("    Straighten Root :Tool # %d", tool(B::kRootWalls)));
        if (second & B::kTangentialBit)
            line(n++, Fmt("    Tangential Shave :Tool # %d", tool(B::kTangential)));
    }
    if (third != 0 && job) {
        line(n++, "Third rotation of Blank:");
        if (third & B::kTangentialBit)
            line(n++, Fmt("    Tangential Shave :Tool # %d", tool(B::kTangential)));
    }
    if (first != 0 && job) line(n++, "No further rotations.");

    if (b.m_bSimOn) {
        const int i = b.m_SimToolIndex;
        // An index outside the tool table drops only the name line; the position below is still
        // shown.
        if (i >= 0 && i < g_ToolTable.GetSize()) {
            CString t;
            t.Format("Current Tool in Sim: %s", g_ToolTable[i].m_Name.GetString());
            line(n++, t);
        }
        const GLPoint& p = b.m_SimPosition;
        const bool saw = toolObjectType == kSlitSaw;
        CString t;
        // For a saw, a position of (1, 2, 3) reads X1, Y3, Z2. The angle p.w is in radians and is
        // shown in degrees.
        t.Format("Current Position: X%.3f,Y%.3f,Z%.3f,A%.3f", p.x, saw ? p.z : p.y, saw ? p.y : p.z,
                 p.w * 180.0 / kPi);
        line(n++, t);
    }
    return n;
}

int DrawItemToolpathLines(SummaryLineSink& sink, int column, const CBenchItem& item,
                          const ItemReadoutContext& c)
{
    const Lines line{sink, column};
    CString t;
    t.Format("   Name: %s", item.m_ObjectName.GetString());
    line(4, t);
    int a = 5;
    if (!c.m_b4thAxisMode) {
        const int count = item.m_Paths.GetSize();
        line(5, Fmt("   # of Toolpaths: %d", count));
        line(6, Fmt(" Total  # of Toolpaths: %d", count));
        const GLPoint& centre = item.m_Position;
        t.Format(" Center: ( %.3f,%.3f,%.3f)", centre.x, centre.y, centre.z);
        line(7, t);
        // h is the line for the profile heading and a the next free line. Both move from 8 to 10
        // when the two simulation lines take 8 and 9.
        int h = 8;
        a = 8;
        if (c.m_pBench3 && c.m_pBench3->m_bSimRunning) {
            line(8, Fmt(" Simulation on at %.0f %%", c.m_pBench3->m_SimProgress));
            const GLPoint& tp = c.m_pBench3->m_ToolPosition;
            t.Format(" Current Coords: %.3f,%.3f,%.3f", tp.x, tp.y, tp.z);
            line(9, t);
            h = 10;
            a = 10;
        }
        const int p = item.m_SelectedProfile;
        if (p == CBenchItem::kNoProfile) return a;
        int k = 0;
        const CCutPath* last = nullptr;
        for (int i = 0; i < count; ++i) {
            const CCutPath* path = item.m_Paths[i];
            // Null entries are skipped here, although they are part of the count shown above.
            if (path && path->m_Settings.m_Profile == p) {
                ++k;
                last = path;
            }
        }
        // Two values of the profile stand for the shaft hole and the outline; any other is printed
        // as the number of an inner profile.
        if (p == CBenchItem::kShaftHole)
            line(h, Fmt(" Shaft Hole: # of Toolpaths: %d", k));
        else if (p == CBenchItem::kOutline)
            line(h, Fmt(" Outside Profile: # of Toolpaths: %d", k));
        else {
            t.Format(" Inner Profile: #%d of Toolpaths: %d ", p, k);
            line(h, t);
        }
        a = h + 1;
        if (k > 1) {
            line(a, " More than one profile, use Post to view.");
            return a + 1;
        }
        if (k == 0) {
            line(a, " No Toolpaths defined for profile");
            return a + 1;
        }
        // Both early returns are behind us, so k is 1 and last is set.
        const CutPathSettings& s = last->m_Settings;
        CncPathReadout r;
        r.m_ToolNumber = s.m_ToolNumber;
        r.m_ToolDiameter = s.m_ToolDiameter;
        r.m_bClimb = s.m_bClimb;
        r.m_Feed = s.m_FeedRate;
        r.m_Plunge = s.m_PlungeRate;
        r.m_InitialDepth = s.m_Top;
        r.m_FinalDepth = s.m_Depth;
        r.m_FinalPass = s.m_FinalPass;
        r.m_DepthPerPass = s.m_DepthPerPass;
        r.m_SafeZ = s.m_SafeZ;
        r.m_Spindle = s.m_Spindle;
        r.m_Tabs = s.m_Tabs;
        r.m_TabLength = s.m_TabLength;
        // Calling an empty std::function would throw, so without a finder the index is -1, the
        // name stays null and the tool's name line is left out.
        const int index = c.m_FindTool ? c.m_FindTool(s.m_ToolNumber, s.m_ToolType, s.m_ToolTaper,
                                                      s.m_ToolDiameter)
                                       : -1;
        const CString* name =
            index >= 0 && index < g_ToolTable.GetSize() ? &g_ToolTable[index].m_Name : nullptr;
        return DrawSinglePathLines(sink, column, a, r, name);
    }

    // In this mode a is still 5, so the blank follows directly under the name. Without a bench or
    // stock both sizes show as 0.000.
    const C3DObject* stock = c.m_pBench4 ? c.m_pBench4->m_pStock : nullptr;
    line(a++, " Blank Size:");
    line(a++, Fmt("   Diameter = %.3f", stock ? 2.0 * stock->m_TipRadius : 0.0));
    line(a++, Fmt("   Thickness  %.3f", stock ? stock->m_Thickness : 0.0));
    if (const C3DObject* gear = c.m_pWorkObject; gear && gear->m_Type == 0) {
        namespace f = summaryfields;
        double tool = f::At<double>(gear, f::kMaxToolDiameter);
        // sin(pi/2 - helix) is the cosine of the helix angle, in radians: at 30 degrees a limit of
        // 0.25 shrinks to 0.2165.
        if (f::SubType(gear) == 1 && gear->m_HelixAngle != 0.0)
            tool *= std::sin(kHalfPi - gear->m_HelixAngle);
        line(a++, Fmt("Recommended Max Tool Diam: %.4f", tool));
    }
    const double minutes = c.m_pBench4 ? c.m_pBench4->m_JobTime : 0.0;
    // Zero means there is no time to show; a time FormatJobTime rejects comes back empty and gets
    // no line either.
    if (minutes != 0.0) {
        const CString time = FormatJobTime(minutes);
        if (!time.IsEmpty()) {
            t.Format("Approximate Time of Job: %s", time.GetString());
            line(a++, t);
        }
    }
    return a;
}

}  // namespace tessarin
