#pragma once
// A look at a DXF drawing's group codes before dxflib parses it: dxflib sizes
// a light-weight polyline's vertex array from its count (group 90) and trusts
// it, so a count that disagrees with the vertices that follow makes it free
// memory twice or allocate gigabytes. Such drawings are refused here.
#include <string>

namespace tessarin {

// True when the text is a sequence of code/value pairs and every LWPOLYLINE
// holds one count that matches its vertices and what the file's size allows.
bool DxfGroupsAreSound(const std::string& bytes);

}  // namespace tessarin
