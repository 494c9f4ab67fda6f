#pragma once
// The milling-mode read-outs of the workbenches: the 4th-axis paths and their
// sequencing, a bench item's toolpaths, the job-time text.
#include <functional>

#include "main/view/ObjectSummary.h"
#include "platform/core/String.h"

class CBenchItem;
class C3DObject;
class CWorkBench;
class CWorkBench4;

namespace tessarin {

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

// The 4th-axis bench's operations, the turns of the blank and, while it
// simulates, the simulated tool from firstLine on. A slitting saw
// (toolObjectType 3) shows Y and Z swapped. Returns the next free line.
int Draw4thAxisPaths(SummaryLineSink& sink, int column, int firstLine, const CWorkBench4& bench,
                     int toolObjectType);

// What a bench item's read-out takes besides the item.
struct ItemReadoutContext {
    bool m_b4thAxisMode = false;
    const CWorkBench* m_pBench3 = nullptr;
    const CWorkBench4* m_pBench4 = nullptr;
    // The gear on the 4th-axis bench, looked up by its name; null when none.
    const C3DObject* m_pWorkObject = nullptr;
    // CMainFrame::FindMatchingTool: the tool-table index, -1 when none.
    std::function<int(int toolNumber, int toolType, double taper, double diameter)> m_FindTool;
};

// The item's name and, by mode, its toolpaths on the selected profile or the
// blank and job figures, from line 4. The caller has checked that the item's
// object exists. Returns the next free line.
int DrawItemToolpathLines(SummaryLineSink& sink, int column, const CBenchItem& item,
                          const ItemReadoutContext& context);

}  // namespace tessarin
