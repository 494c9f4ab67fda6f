#pragma once
// Pieces of the milling-mode read-outs that need no workbench: the job-time
// text and the lines of the one toolpath on a selected profile.
#include "main/view/ObjectSummary.h"
#include "platform/core/String.h"

namespace platform {

// The toolpath values the single-path lines show, as the bench item holds them.
struct CncPathReadout {
    int m_ToolNumber = 0;
    double m_ToolDiameter = 0.0;
    bool m_bClimb = false;
    double m_Feed = 0.0;
    double m_Plunge = 0.0;
    double m_InitialDepth = 0.0;
    double m_FinalDepth = 0.0;
    double m_FinalPass = 0.0;
    double m_DepthPerPass = 0.0;
    double m_SafeZ = 0.0;
    double m_Spindle = 0.0;
    int m_Tabs = 0;
    double m_TabLength = 0.0;
};

// " %H:%M:%S" of the estimated job time, with "%D-Days:" in front from one day
// on; empty (no line) for a time that is negative, not finite or too large.
CString FormatJobTime(double minutes);

// The lines of a profile's single toolpath from line a: its tool number (one
// line left empty before it), the table tool's name when one matched (null
// when none) and its values. Returns the next free line.
int DrawSinglePathLines(SummaryLineSink& sink, int column, int a, const CncPathReadout& path,
                        const CString* toolName);

}  // namespace platform
