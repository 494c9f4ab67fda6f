#pragma once
// What placing and moving objects asks of the 3D view, the project tree, the
// document and the options. The view and the panes install their own; the
// default does nothing, so placement runs headless.
#include "main/geometry/GLPoint.h"

class C3DObject;

namespace tessarin {

class PlacementServices {
public:
    virtual ~PlacementServices() = default;

    // Project tree: drop the selection before a new target is chosen.
    virtual void DeselectTree() {}
    // 3D view: forget that a dialog's edit field holds the keyboard focus.
    virtual void ClearEditFocus() {}
    // 3D view: look along an axis (the Y form for shafts), and back to the default view.
    virtual void ViewAlongNormal(const GLPoint& /*axis*/) {}
    virtual void ViewAlongNormalY(const GLPoint& /*axis*/) {}
    virtual void ViewDefault() {}
    // Document: reset the simulation before a rack is meshed.
    virtual void ResetSimulation() {}
    virtual void SaveUndoSnapshot() {}
    // Crash filter: the step reached, for the report after a fault.
    virtual void SetTraceCode(int /*code*/) {}
    // Round-gear designer: regenerate the outlines of the pair for the module
    // scaled by ratio (open the designer, load, regenerate, restore its own pair).
    // False when no designer could be opened.
    virtual bool RegeneratePair(C3DObject& /*driver*/, C3DObject& /*driven*/, double /*ratio*/)
    {
        return false;
    }
    // Mesh builder: the contour mesh of a gear that is not a plain spur.
    virtual void BuildContourMesh(C3DObject& /*obj*/) {}
    // Main frame and module pane: show the project and the properties tabs.
    virtual void ShowProjectTabs() {}
    // 3D view: stop a running video recording (free the recorder, clear the
    // hint line, the counters and the progress bar). True when one was running.
    virtual bool StopVideoRecording() { return false; }
};

// The view's pick point in model coordinates and its "Snap" step, set by the
// view as the mouse moves.
struct TrackingState {
    GLPoint pickPoint;
    double snapDegrees = 0.0;
};
TrackingState& Tracking();

PlacementServices& PlaceServices();
// Installs a service; null restores the default. Returns the previous one.
PlacementServices* SetPlacementServices(PlacementServices* services);

}  // namespace tessarin
