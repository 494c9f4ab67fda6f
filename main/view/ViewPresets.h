#pragma once
// The fixed view directions of the 3D view and the turn that makes a normal
// face the viewer. Only rotations: the view stores them in its arcball.
#include "main/geometry/VectorMath.h"

namespace tessarin {

enum class ViewPreset {
    Default,   // OnViewDefault, preset number 5
    Preset0,   // 0
    Preset1,   // 1
    Preset2,   // 2
    Preset3,   // 3
    Preset3B,  // 3
    Preset4,   // 4
    Preset5B,  // 5
    Preset6,   // 6
    Preset7,   // 7
    Preset8,   // 8
    Preset9,   // 9
};

// The preset number the view records for a preset.
int PresetNumber(ViewPreset p);
// Q = C x B x A, normalised.
unitquaternion PresetRotation(ViewPreset p);
// Rotation turning reference r onto n (the Y variant uses r = (0, -1, 0) and
// falls back to the X axis for a parallel n). False for the plain variant when
// n is parallel to r: the caller shows the default view instead.
bool AlongNormalRotation(double nx, double ny, double nz, bool yVariant, unitquaternion& out);

}  // namespace tessarin
