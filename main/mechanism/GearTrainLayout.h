#pragma once
// The gear-train schematic's geometry: where the shafts of a wheel/pinion
// train lie (module 1, so a pitch radius is half the tooth count) and the
// drawing of its side and front views as plain operations on a pixel grid,
// so the picture can be checked without a display.
#include <vector>

#include "main/geometry/GLPoint.h"
#include "platform/core/Types.h"

namespace tessarin {

struct GearTrainLayout {
    int wheelTeeth[3] = {0, 0, 0};
    int pinionTeeth[3] = {0, 0, 0};
    int pairMode = 0;  // 0, 1, 2: one, two, three pairs
    double wheelRadius[3] = {0, 0, 0};
    double pinionRadius[3] = {0, 0, 0};
    GLPoint shaft[4];
    double maxRadius = 0.0;
    double extent = 0.0;
};

// Radii of the pairs in use (the others keep what they had), shafts, extent
// and the largest radius.
void ComputeGearTrainLayout(GearTrainLayout& l);

// Half of a tooth count.
double TeethToRadius(int teeth);

struct SchematicOp {
    enum Kind { FillRect, Line, Ellipse } kind = FillRect;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // a rectangle, or the line's ends
    COLORREF colour = 0;                 // fill of a rectangle, pen of a line or ellipse
    int penWidth = 1;
    bool hollow = false;  // an ellipse drawn with the hollow brush
};

// What a paint of the laid-out train draws in a W x H window after the black
// background. Nothing for an empty window or a train without length.
std::vector<SchematicOp> GearTrainSchematic(const GearTrainLayout& l, int W, int H, bool frontView);

}  // namespace tessarin
