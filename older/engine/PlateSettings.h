#pragma once
// The case the plates are built around, as the plates tab edits it: one plain
// record that the plate rebuild, the project load and the drawing read, and
// that the tab's data exchange reads and writes.

namespace tessarina {

struct PlateSettings {
    double width = 0.0;   // along x
    double depth = 0.0;   // along z
    double height = 0.0;  // along y
    int front = 0, left = 0, top = 0, back = 0, right = 0, bottom = 0;
    int tabbed = 0;
    double tabWidth = 20.0;
    // Joints off on the side plates' bottom edges, and one value a loaded
    // plate brings back; neither has a control.
    int plateFlag = 0;
    int plateValue = 0;
    double materialThickness = 5.0;
    int clockFaced = 0;
};

PlateSettings& Plates();

}  // namespace tessarina
