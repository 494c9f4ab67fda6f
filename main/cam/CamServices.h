#pragma once
// What the CAM code takes from the shell above it. Each entry is filled by the
// subsystem that owns the service; left empty, the CAM code falls back to
// what it can do on its own, so it runs in plain tests.
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CTool;
namespace tessarin {
class CncToolState;
}

struct CamServices {
    // CModulePane::Log: one line in the module pane's log.
    void (*Log)(const CString& line) = nullptr;
    // The data folder in force (g_DataFolder); without it the stored setting.
    CString (*DataFolder)() = nullptr;
    // g_Home4th: how the rotary axis is mounted (0 to 3); without it 0.
    int (*Home4th)() = nullptr;
    // The prolog and epilog texts of 2.5D programs (fourth false) and of
    // 4th-axis programs, each line ended by CR LF; without them the placeholders.
    CString (*Prolog)(bool fourth) = nullptr;
    CString (*Epilog)(bool fourth) = nullptr;
    // CTessarinMentriDoc::GetProjectFolder: where a G-code Save-As starts.
    CString (*ProjectFolder)() = nullptr;
    // "GlobalPlungeColor", "GlobalRapidColor", "GlobalFeedColor" as the view
    // read them; without it yellow, red and green.
    void (*PathColors)(COLORREF& plunge, COLORREF& rapid, COLORREF& feed) = nullptr;
    // The main frame's current CNC tool with the ribbon's tool values.
    tessarin::CncToolState* (*ToolState)() = nullptr;
    // CMainFrame::OnToolValueChanged: the ribbon's tool edits into the current tool.
    void (*TakeToolValues)() = nullptr;
    // CMainFrame::ShowProgress.
    void (*ShowProgress)(int pos, int range) = nullptr;
    // The view's abort flag, which Escape in the view sets; null without a view.
    bool* (*AbortFlag)() = nullptr;
};

CamServices& GetCamServices();

namespace tessarin {
// The data folder: the service's, else "DataFolder" of "Setup" in the program's
// store, else the default folder.
CString CamDataFolder();
// A failure line for the view's overlay and the module pane's log.
void CamReport(const CString& text);
// The frame's tool state; without a frame one of our own (tool "None", values 0).
CncToolState& CamToolState();
// Whether a long operation is to stop: the view's abort flag, or Escape held
// now, since the view's key handler cannot run while the operation holds the
// UI thread.
bool CamCancelRequested();
// Long operations clear the view's abort flag as they start.
void CamClearAbort();
}  // namespace tessarin
