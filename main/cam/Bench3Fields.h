#pragma once
// What the "3-Axis CNC" ribbon reads and writes of the milling bench. The
// bench keeps these values in this record, so the ribbon's writes are the
// bench's own; the frame holds a copy only while no bench is installed.
#include "platform/core/Types.h"

namespace tessarin {

struct Bench3Fields {
    // Operation available: inside, outside, engrave, pocket, auto cut, centre
    // line.
    BYTE allow[6] = {};
    double depth = 0, finalPass = 0, safeZ = 0, tabWidth = 0, tabHeight = 0;
    int tabs = 0;
    BYTE climb = 0;
    int resolution = 1;  // 0 Low ... 3 Extreme
    BYTE hidePaths = 0;
    BYTE canUndo = 0, canRedo = 0;
    BYTE simReverse = 0, simPause = 0, simRunning = 0;
    double simSpeed = 10;
    BYTE rebuild = 0;  // the drawing is made again at the next frame
};

}  // namespace tessarin
