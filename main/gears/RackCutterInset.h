#pragma once
// The rack cutter's tooth in a small square at the view's upper left corner,
// drawn by the designers that cut teeth with a rolled rack: the tooth lowered
// by the shift, its pitch line black without a shift, red above, yellow below.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

namespace tessarin {

// halfWidth: the half width shown (a module times pi); shift in the tooth's
// own units. Leaves the GL matrices and attributes as it found them.
void DrawRackCutterInset(const CArray<GLPoint>& tooth, double halfWidth, double shift);

}  // namespace tessarin
