#pragma once
// What the 4th-axis ribbon reads and writes of the rotary bench. The bench
// keeps its settings and simulation state in this record, so the ribbon's
// writes are the bench's own; the frame holds a copy only while no bench is
// installed.
#include "platform/core/Types.h"

namespace tessarin {

struct Bench4Fields {
    double faceWidth = 0, safeZ = 0, clearance = 0, finalPass = 0;
    int segments = 0;
    // Per operation (tangential, rooting, root wall, shaped tool): marked,
    // available.
    BYTE mark[4] = {};
    BYTE avail[4] = {};
    BYTE simPause = 0, oneDirection = 0, keepRootDepth = 0, tipToRoot = 0, reverse = 0;
    BYTE simRunning = 0;
    double simSpeed = 20;
};

}  // namespace tessarin
