#pragma once
// What the circular gear module asks of the document, the 3D view, the main
// frame and the module pane. The frame installs its own while it exists; the
// default reaches the document's database and undo through g_pDoc and the tabs,
// progress and info display through the document services, and does nothing else.
#include "main/geometry/GLPoint.h"

class C3DDatabase;
class C3DObject;

namespace platform {

class RoundDlgServices {
public:
    virtual ~RoundDlgServices() = default;

    // Document: its mechanism database (null without a document) and the undo
    // snapshot before a change of the project.
    virtual C3DDatabase* Database();
    virtual void SaveUndoSnapshot();

    // 3D view: the info overlay's two objects, its emptying, the simulation-running
    // flag, and what a designer does to the view when it gets the focus (output-module
    // flag cleared, rotation allowed, default view, redraw).
    virtual void SetInfoObjects(C3DObject* primary, C3DObject* secondary);
    virtual void ClearInfoDisplay();
    virtual bool SimulationRunning() { return false; }
    virtual void TakeViewForDesign() {}

    // Main frame: the left pane's tabs (both stop the simulation), its progress
    // bar, and a shaft diameter the module reduced, into the frame's decoration
    // settings and its "Shaft Dia" edit.
    virtual void ShowToolsTab();
    virtual void ShowProjectTab();
    virtual void ShowProgress(int pos, int range);
    virtual void SetFrameShaftDiameter(double /*diameter*/) {}

    // Module pane: "Selected Props" (false) or the module's tab, and the box of
    // the open module's record that the view's grid spans.
    virtual void ShowPropertiesTab(bool module);
    virtual void SetModuleBox(const GLPoint& /*min*/, const GLPoint& /*max*/) {}
};

RoundDlgServices& RoundServices();
// Installs a service; null restores the default. Returns the previous one.
RoundDlgServices* SetRoundDlgServices(RoundDlgServices* services);

}  // namespace platform
