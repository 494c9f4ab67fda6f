#pragma once
// What placing and moving objects asks of the 3D view, the project tree, the
// document and the options. The view and the panes install their own; the
// default does nothing, so placement runs headless.
#include "main/geometry/GLPoint.h"

namespace platform {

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

}  // namespace platform
