#pragma once
// What a designer or output module of the module pane asks of its host: the
// document, the main frame, the 3D view's shared state and the module pane.
// The main frame installs its own while it exists; the default answers
// nothing and keeps nothing, so modules run headless.
#include "main/geometry/GLPoint.h"
#include "platform/core/Paths.h"
#include "platform/core/String.h"

class C3DDatabase;
class C3DObject;

namespace tessarin {

class ModuleHost {
public:
    virtual ~ModuleHost() = default;

    // Document: its mechanism database (null without one) and the undo snapshot
    // taken before a change of the project.
    virtual C3DDatabase* Database() { return nullptr; }
    virtual void SaveUndoSnapshot() {}
    // The project's output folder, ending in '/' (empty without a document).
    virtual CString ProjectFolder() { return CString(); }
    // The project's summary report through the view's information display;
    // false when it was not written.
    virtual bool WriteSummaryReport() { return false; }
    // The document's simulation reset: every object's angles and counters to 0.
    virtual void ResetSimulation() {}

    // Main frame: the left pane's "Tools" and "Project" tabs (both stop the
    // simulation), its progress bar, and a shaft diameter a module reduced.
    virtual void ShowToolsTab() {}
    virtual void ShowProjectTab() {}
    virtual void ShowProgress(int /*pos*/, int /*range*/) {}
    virtual void SetFrameShaftDiameter(double /*diameter*/) {}
    // Clears the spokes-enabled flag of the frame's decoration block (not stored).
    virtual void ClearFrameSpokes() {}
    // Set once the main frame has started closing: previews draw nothing.
    virtual bool FrameClosing() { return false; }

    // The view's shared state: design mode (1 while the palette has the focus),
    // the output-module flag, rotation allowed and simulation running (set here
    // directly, without a redraw).
    virtual int DesignMode() { return 0; }
    virtual void SetDesignMode(int /*mode*/) {}
    virtual bool OutputModuleShown() { return false; }
    virtual void SetOutputModuleShown(bool /*shown*/) {}
    virtual bool RotationAllowed() { return true; }
    virtual void SetRotationAllowed(bool /*allowed*/) {}
    virtual bool SimulationRunning() { return false; }
    virtual void SetSimulationRunning(bool /*running*/) {}
    // The view's box drag: true while the left button drags in the view with
    // the box module open, with the picked points where it began and where it is.
    virtual bool BoxDrag(GLPoint& /*start*/, GLPoint& /*current*/) { return false; }

    // The view's info overlay, its default orientation and its presets 1 and 3, a redraw
    // request, the whole frame drawn at once, and the reference grid over the module's box.
    virtual void ClearInfoDisplay() {}
    virtual void SetHint(const CString& /*text*/) {}
    virtual void ClearHint() {}
    virtual void SetInfoObjects(C3DObject* /*primary*/, C3DObject* /*secondary*/) {}
    virtual void DefaultView() {}
    virtual void ViewPreset1() {}
    virtual void ViewPreset3() {}
    virtual void Redraw(bool /*erase*/ = false) {}
    virtual void RepaintNow() {}
    virtual void DrawGrid() {}
    // The view's grey-level depth bitmap of the next frame, written to the
    // path (white on black, or black on white when inverted), and whether one
    // is pending.
    virtual void RequestDepthSnapshot(const CString& /*path*/, bool /*invert*/) {}
    virtual bool DepthSnapshotPending() { return false; }

    // Module pane: "Selected Props" (false) or the module's tab (true), and the
    // box of the open module's record that the grid spans.
    virtual void ShowPropertiesTab(bool /*module*/) {}
    virtual void SetModuleBox(const GLPoint& /*min*/, const GLPoint& /*max*/) {}

    // A file name for an object's name: modules that write one file per object
    // name it so, whatever the name holds.
    CString SafeFileName(const CString& objectName) const;
};

ModuleHost& Host();
// Installs a host; null restores the default. Returns the previous one.
ModuleHost* SetModuleHost(ModuleHost* host);

// The suite's one safe file-name rule (platform::SafeObjectFileName).
inline CString SafeObjectFileName(const CString& objectName)
{
    return platform::SafeObjectFileName(objectName);
}

}  // namespace tessarin
