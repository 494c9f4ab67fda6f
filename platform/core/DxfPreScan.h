#pragma once
// A look at a DXF drawing's group codes before dxflib parses it. dxflib sizes
// its vertex, knot and control-point arrays from the counts in the file and
// trusts them: a count that disagrees with the vertices that follow makes it
// free memory twice, a large one allocates gigabytes or throws. Its stream
// reader also loops for ever on a line longer than its line buffer. Such
// drawings are refused here.
#include <string>

namespace platform {

// dxflib's line buffer holds this many characters of a line (with its CR).
constexpr size_t kDxfLongestLine = 1023;

// True when the text is a sequence of code/value pairs of lines dxflib can
// hold, without NUL bytes, where every LWPOLYLINE holds one count that matches
// its vertices and every count dxflib allocates from (polyline vertices,
// spline knots, control and fit points, leader vertices) stays within what
// the file's size allows.
bool DxfGroupsAreSound(const std::string& bytes);

}  // namespace platform
