/*
 * Keeps the current cutting tool of the milling modes in the program's unit and steps through the
 * tool table. Mode entry, previous and next, the tool crib and a unit change all end in
 * SelectTool, which converts the record, copies its values for the ribbon and builds the tool
 * model. The setting "LastToolNum" carries the choice between them: TakeTableTool writes it, mode
 * entry and AfterToolCrib read it. Work on the window goes through DoFrameStep, in the order given
 * by each mode change.
 */
#include "main/cam/CncToolState.h"

#include <cmath>
#include <utility>

#include "main/cam/ToolLibrary.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Numbers.h"

namespace tessarin {

namespace {
// The single-precision tolerances the stored paths were matched with.
constexpr double kTaperTolerance = static_cast<double>(1e-7f);
// Applies to diameters already converted to the program's unit.
constexpr double kDiameterTolerance = static_cast<double>(2e-7f);

// Compares doubles exactly, which works because an unchanged tool is a plain copy of the converted
// one. One edited field makes it a different tool.
bool SameTool(const CTool& a, const CTool& b)
{
    return a.m_bMetric == b.m_bMetric && a.m_Name == b.m_Name && a.m_ToolType == b.m_ToolType &&
           a.m_FeedUnits == b.m_FeedUnits && a.m_Diameter == b.m_Diameter &&
           a.m_FeedRate == b.m_FeedRate && a.m_PlungeRate == b.m_PlungeRate &&
           a.m_SpindleSpeed == b.m_SpindleSpeed && a.m_ToolNumber == b.m_ToolNumber &&
           a.m_CornerRadius == b.m_CornerRadius && a.m_BottomFlat == b.m_BottomFlat &&
           a.m_Taper == b.m_Taper && a.m_FluteLength == b.m_FluteLength &&
           a.m_StepOver == b.m_StepOver && a.m_DepthPerPass == b.m_DepthPerPass &&
           a.m_bFavourite == b.m_bFavourite;
}
}  // namespace

// Converts the caller's record in place, so callers pass a copy and never an entry of g_ToolTable,
// which keeps its own unit.
void CncToolState::SelectTool(CTool& tool)
{
    // A record this call already converted (the current tool reselected on a
    // mode entry or a unit switch) is taken again from the record it came from,
    // so neither its sizes nor its feeds are scaled twice.
    if (m_bConverted && SameTool(tool, m_ConvertedTool)) tool = m_SelectedRecord;
    // Saved before the conversion, so each later unit switch starts from the source record. A 0.25
    // inch tool shown as 6.35 mm returns to exactly 0.25, with no rounding gathered on the way.
    m_SelectedRecord = tool;
    const bool metric = g_bMetric != 0;
    ConvertToolUnits(tool, metric);
    // The sizes are now in the program's unit; a flag left on the old unit would
    // have the same record scaled again at its next selection.
    tool.m_bMetric = metric;
    m_Feed = tool.m_FeedRate;
    const int dash = tool.m_Name.Find('-');
    // Only the part before the first dash is shown: "T1-Long" becomes "T1".
    m_ToolName = dash >= 0 ? tool.m_Name.Left(dash) : tool.m_Name;
    m_Plunge = tool.m_PlungeRate;
    m_Spindle = tool.m_SpindleSpeed;
    m_DepthPerPass = tool.m_DepthPerPass;
    m_StepOver = tool.m_StepOver;
    UpdateToolEdits();
    // A failed model is only reported; the tool still becomes the current one.
    if (!BuildToolObject(tool)) ShowViewMessage("Tool Creation Failure", 0x8F);
    m_CurrentTool = tool;
    m_ConvertedTool = tool;
    m_bConverted = true;
    DoFrameStep(FrameStep::Redraw);
}

int CncToolState::FindToolByName(const CTool& tool) const
{
    for (int i = 0; i < g_ToolTable.GetSize(); ++i)
        if (g_ToolTable[i].m_Name == tool.m_Name) return i;
    // An unknown name counts as entry 0, so the previous and next searches then start from the
    // first tool.
    return 0;
}

int CncToolState::FindMatchingTool(int toolNumber, int toolType, double taper,
                                   double diameter) const
{
    const bool metric = g_bMetric != 0;
    for (int i = 0; i < g_ToolTable.GetSize(); ++i) {
        const CTool& t = g_ToolTable[i];
        if (t.m_ToolNumber != toolNumber || t.m_ToolType != toolType) continue;
        if (std::fabs(t.m_Taper - taper) >= kTaperTolerance) continue;
        // The diameter asked for is in the program's unit, so each entry is scaled before the
        // comparison: in metric a 0.25 inch entry is compared as 6.35. The taper is compared
        // unscaled.
        const double d = t.m_Diameter * ToolSizeFactor(t.m_bMetric, metric);
        if (std::fabs(d - diameter) < kDiameterTolerance) return i;
    }
    return -1;
}

int CncToolState::StoredToolIndex()
{
    int i = g_ProfileSettings.GetInt("LastToolNum", 0);
    const int count = g_ToolTable.GetSize();
    // An index beyond a table that has become shorter falls back to the last tool: 7 with 5
    // entries gives 4. An empty table gives -1, as does a negative index.
    if (i >= count) i = count - 1;
    return i >= 0 && i < count ? i : -1;
}

void CncToolState::Enter3AxisMode()
{
    DoFrameStep(FrameStep::HidePanes);
    DoFrameStep(FrameStep::Show3AxisCategory);
    // Without a usable table entry the tool already held is selected again.
    if (const int i = StoredToolIndex(); i >= 0) m_CurrentTool = g_ToolTable[i];
    SelectTool(m_CurrentTool);
    // The two mode flags exclude each other, so both are set at every entry.
    m_b3AxisMode = 1;
    m_b4thAxisMode = 0;
    DoFrameStep(FrameStep::CloseModule);
    DoFrameStep(FrameStep::StopSimulation);
    DoFrameStep(FrameStep::AllowRotation);
    DoFrameStep(FrameStep::ShowBench);
    DoFrameStep(FrameStep::Redraw);
}

void CncToolState::Enter4thAxisMode()
{
    DoFrameStep(FrameStep::StopSimulation);
    DoFrameStep(FrameStep::HidePanes);
    DoFrameStep(FrameStep::Show4thAxisCategory);
    if (const int i = StoredToolIndex(); i >= 0) m_CurrentTool = g_ToolTable[i];
    SelectTool(m_CurrentTool);
    m_b4thAxisMode = 1;
    m_b3AxisMode = 0;
    DoFrameStep(FrameStep::CloseModule);
    DoFrameStep(FrameStep::StopSimulation);
    DoFrameStep(FrameStep::ShowBench);
    DoFrameStep(FrameStep::ViewPreset5B);
    DoFrameStep(FrameStep::AllowRotation);
    DoFrameStep(FrameStep::Redraw);
}

// The simulations are stopped while the mode flags still stand. The tool and its stored index are
// left alone for the next mode entry.
void CncToolState::ReturnToDesign()
{
    DoFrameStep(FrameStep::Stop3AxisCutSimulation);
    DoFrameStep(FrameStep::Stop4thAxisSimulation);
    DoFrameStep(FrameStep::StopSimulation);
    DoFrameStep(FrameStep::ShowPanes);
    DoFrameStep(FrameStep::ShowDesignCategory);
    m_b3AxisMode = 0;
    m_b4thAxisMode = 0;
    DoFrameStep(FrameStep::ClearInfoItem);
    DoFrameStep(FrameStep::ResetView);
    DoFrameStep(FrameStep::ShowProjectTab);
    DoFrameStep(FrameStep::StopSimulation);
    DoFrameStep(FrameStep::ShowPropertiesTab);
    DoFrameStep(FrameStep::Redraw);
}

void CncToolState::OnProgramUnitChanged()
{
    // g_bMetric must already hold the new unit. The current tool equals the last converted one, so
    // SelectTool goes back to its source record.
    SelectTool(m_CurrentTool);
}

void CncToolState::OnRibbonCategoryChanged(int categoryIndex)
{
    if (categoryIndex == 0) ReturnToDesign();
}

// The index must be valid, as it is not checked here. The entry is copied first, so the conversion
// leaves the table untouched.
void CncToolState::TakeTableTool(int index)
{
    m_CurrentTool = g_ToolTable[index];
    SelectTool(m_CurrentTool);
    g_ProfileSettings.SetInt("LastToolNum", index);
}

bool CncToolState::OnPrevTool()
{
    const int count = g_ToolTable.GetSize();
    const int i0 = FindToolByName(m_CurrentTool);
    // Goes down to 0 and then wraps from the end. From entry 2 of 5 the order is 1, 0, 4, 3; the
    // current entry itself is not tried, so a lone favourite that is already current gives false.
    for (int i = i0 - 1; i >= 0; --i) {
        if (g_ToolTable[i].m_bFavourite) {
            TakeTableTool(i);
            return true;
        }
    }
    for (int i = count - 1; i > i0; --i) {
        if (g_ToolTable[i].m_bFavourite) {
            TakeTableTool(i);
            return true;
        }
    }
    return false;
}

bool CncToolState::OnNextTool()
{
    const int count = g_ToolTable.GetSize();
    const int i0 = FindToolByName(m_CurrentTool);
    auto fits = [this](const CTool& t) {
        // In 3-axis mode slit saws are passed over even when marked as favourites.
        return t.m_bFavourite && !(m_b3AxisMode && t.m_ToolType == kSlitSaw);
    };
    for (int i = i0 + 1; i < count; ++i) {
        if (fits(g_ToolTable[i])) {
            TakeTableTool(i);
            return true;
        }
    }
    for (int i = 0; i < i0 && i < count; ++i) {
        if (fits(g_ToolTable[i])) {
            TakeTableTool(i);
            return true;
        }
    }
    return false;
}

void CncToolState::AfterToolCrib(int result)
{
    if (result != IDOK) return;
    // The choice made in the crib is taken from the setting. Unlike on mode entry, an index out of
    // range is reported and not moved to the last tool.
    const int i = g_ProfileSettings.GetInt("LastToolNum", 0);
    if (i >= 0 && i < g_ToolTable.GetSize()) {
        CTool work = g_ToolTable[i];
        SelectTool(work);
    } else {
        ShowViewMessage("No new tool selected.", 0x8F);
    }
}

int CncToolState::TakeToolEdits(const CString& name, const CString& feed, const CString& plunge,
                                const CString& spindle, const CString& stepOver,
                                const CString& depthPerPass)
{
    // Outside the milling modes nothing is taken, and the result is the same -1 as when all
    // numbers are accepted.
    if (!m_b3AxisMode && !m_b4thAxisMode) return -1;
    m_ToolName = name;
    const std::pair<const CString*, double*> numbers[] = {{&feed, &m_Feed},
                                                          {&plunge, &m_Plunge},
                                                          {&spindle, &m_Spindle},
                                                          {&stepOver, &m_StepOver},
                                                          {&depthPerPass, &m_DepthPerPass}};
    int refused = -1;
    // The parse stands first in the condition so that all five fields are read even after a
    // refusal. The result is the first refused position, from 0 for feed to 4 for depth per pass:
    // a bad plunge and a bad step-over give 1.
    for (int i = 0; i < 5; ++i)
        if (!platform::ParseWholeDouble(numbers[i].first->str(), *numbers[i].second) && refused < 0)
            refused = i;
    return refused;
}

}  // namespace tessarin
