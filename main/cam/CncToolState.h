#pragma once
// The main frame's current CNC tool and its milling modes, without the frame:
// tool selection and unit conversion, the table searches, "Prev"/"Next" and
// the order of the mode switches. The frame derives from it and fills the
// steps it alone can do (panes, ribbon categories, view, benches).
#include "main/cam/Tool.h"
#include "platform/core/Types.h"

namespace tessarin {

// The frame's part of a mode switch, in the order the switch needs them.
enum class FrameStep {
    HidePanes,  // the module pane and the left pane
    ShowPanes,
    Show3AxisCategory,    // context 378 shown, "3-Axis CNC" active, layouts recalculated
    Show4thAxisCategory,  // context 379 shown, "4th-axis" active
    ShowDesignCategory,   // "Tessarin" active, every context category hidden
    CloseModule,          // CModulePane::OpenModule(-1)
    StopSimulation,       // the mechanism simulation, forced off
    Stop3AxisCutSimulation,
    Stop4thAxisSimulation,  // its running flag cleared
    AllowRotation,
    ShowBench,  // CWorkBench::ShowBench(TRUE)
    ViewPreset5B,
    ClearInfoItem,  // the overlay's bench item
    ResetView,      // OnViewDefault and ResetPan
    ShowProjectTab,
    ShowPropertiesTab,
    Redraw,
};

class CncToolState {
public:
    CncToolState() = default;
    virtual ~CncToolState() = default;

    // Makes the record the current tool, converting it in place into the
    // program's unit (g_bMetric); its unit flag then says that unit. Given the
    // tool it made current, it converts afresh from the record it came from.
    void SelectTool(CTool& tool);
    // After g_bMetric changed (the options dialog): the current tool in the new unit.
    void OnProgramUnitChanged();
    // Index of the first table tool with the record's name; 0 when none.
    int FindToolByName(const CTool& tool) const;
    // Index of the first table tool of that number and type whose taper and
    // program-unit diameter match; -1 when none.
    int FindMatchingTool(int toolNumber, int toolType, double taper, double diameter) const;

    void Enter3AxisMode();
    void Enter4thAxisMode();
    void ReturnToDesign();
    // The ribbon reports a new active category; 0 is "Tessarin".
    void OnRibbonCategoryChanged(int categoryIndex);

    // "Prev" (391) and "Next" (390): the neighbouring favourite; false when none.
    bool OnPrevTool();
    bool OnNextTool();
    // After the Tool Crib ran: on OK its stored choice becomes the current tool.
    void AfterToolCrib(int result);
    // The six tool edits of the active milling category, as typed. A number
    // that does not read whole keeps the value it had; returns the first such
    // edit (0 feed ... 4 depth per pass), -1 when every number was read.
    int TakeToolEdits(const CString& name, const CString& feed, const CString& plunge,
                      const CString& spindle, const CString& stepOver, const CString& depthPerPass);

    CTool m_CurrentTool;
    CString m_ToolName;
    double m_Feed = 0.0;
    double m_Plunge = 0.0;
    double m_Spindle = 0.0;
    double m_DepthPerPass = 0.0;
    double m_StepOver = 0.0;
    BYTE m_b3AxisMode = 0;
    BYTE m_b4thAxisMode = 0;

protected:
    virtual void DoFrameStep(FrameStep) {}
    // Writes the current values into the active milling category's edits.
    virtual void UpdateToolEdits() {}
    // Gives the view's tool object the record's shape; false when the mesh failed.
    virtual bool BuildToolObject(const CTool&) { return true; }

private:
    // The last selected record before and after its conversion.
    CTool m_SelectedRecord;
    CTool m_ConvertedTool;
    bool m_bConverted = false;
    // "LastToolNum" clamped to the table; -1 when it names no record.
    static int StoredToolIndex();
    void TakeTableTool(int index);
};

}  // namespace tessarin
