#pragma once
// The gear-train calculator's schematic: the selected wheel/pinion train as a
// to-scale side view (shafts and gear bodies) or front view (pitch circles)
// on black. It takes the place of the calculator's static control (bound by id).
#include <vector>

#include "main/geometry/GLPoint.h"
#include "main/mechanism/GearTrainLayout.h"
#include "platform/ui/Controls.h"

class wxDC;
class wxSize;

class CGearTrainDisplay : public CControl {
public:
    CGearTrainDisplay();

    int m_nWheelTeeth[3] = {0, 0, 0};
    int m_nPinionTeeth[3] = {0, 0, 0};
    int m_nPairMode = 0;
    BYTE m_bValid = 0;
    BYTE m_bFrontView = 1;
    double m_dWheelRadius[3] = {0, 0, 0};
    double m_dPinionRadius[3] = {0, 0, 0};
    GLPoint m_ptShaft[4];
    double m_dMaxRadius = 0.0;
    double m_dExtent = 0.0;

    // Radii, shafts, extent and largest radius from the tooth counts.
    void ComputeLayout();
    // What a paint of a W x H client area draws over the black background:
    // nothing unless a solution is shown.
    std::vector<tessarin::SchematicOp> PaintOps(int W, int H);
    // The erase (black) and the paint, on a toolkit device context.
    void OnEraseBkgnd(wxDC& dc, const wxSize& size);
    void OnPaint(wxDC& dc, const wxSize& size);
};
