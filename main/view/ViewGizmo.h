#pragma once
// The two pictures in the view's top-left corner: the orientation circles shown while a
// rotation is dragged, and the compass model turned with the view. Each sets its own
// viewport and projection and leaves the matrix stacks as it found them.
#include "platform/core/Types.h"

class C3DObject;

namespace tessarin {

class ViewFrame;

// The insets' sizes for a client area: the aspect factor f (H / W when wider than tall,
// else 1), the inset size s = W / (5 / f), and the two viewports (x, y, width, height).
struct InsetLayout {
    double aspect = 0.0;
    double size = 0.0;
    int compass[4] = {};
    int axes[4] = {};
    // False when the client area is too small for a one-pixel compass inset.
    bool compassFits = false;
};
InsetLayout ComputeInsetLayout(int width, int height);

// The compass's orthographic window from its bounding box in x and y (left, right, bottom,
// top) and the centre height it turns about; false for a box without width or height.
bool CompassWindow(double minX, double minY, double maxX, double maxY, double window[4],
                   double& centreY);

}  // namespace tessarin

class CViewGizmo {
public:
    void Init();
    // The orientation circles, with the view's lights and arcball.
    void DrawAxes(tessarin::ViewFrame& view);
    // The compass model; nothing without one, with an empty box or a tiny client area.
    void DrawCompass(tessarin::ViewFrame& view, C3DObject* compass);
    void DrawCircle();

    int m_Segments = 0;
};
