#pragma once
// The editing view's state that the drawing pass reads: the selection box's
// drag, the marker switches and the flags of the frame being painted. The
// view owns it; the linked-group preview turns the angle and the pivot for
// the time one linked group is drawn and puts them back.
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"

struct ViewDrawState {
    // The selection box being dragged. Whether it is shown at all is the
    // view's SelectionBoxShown.
    bool scaling = false;
    bool rotating = false;
    double rotationAngle = 0.0;  // radians
    GLPoint pivot;
    bool pivotSet = false;
    GLBounds startBox;    // the selection's box when the drag began
    GLBounds currentBox;  // and as dragged now
    GLPoint scaleFactors{1.0, 1.0, 1.0, 0.0};
    bool keyPointsShown = false;

    bool nodeEdit = false;
    bool nodeDragging = false;  // a Bezier spline node is under the mouse
    bool resized = false;       // since the last frame
    bool refPointsHidden = false;
    GLPoint snapPoint;

    // Set by the drawing pass of the frame being painted, cleared before it:
    // the palette's checked looks follow what the last frame drew selected.
    bool anyContourSelected = false;
    bool anyGroupSelected = false;
    bool photoGroupSelected = false;
    bool stlGroupSelected = false;
};
