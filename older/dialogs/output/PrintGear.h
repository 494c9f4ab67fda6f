#pragma once
// The 1:1 print of a part's outlines: true size, tiled over as many pages as
// the part needs, each page with a map of the tiles and its own crossed.
#include <memory>

#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/ui/PrintSurface.h"

class GearSolid;
class COutputMan;

class CPrintGear {
public:
    // The print dialog; false when cancelled or when the printer leaves no
    // printable area (told as an alert). A chosen printer stays for the run.
    bool ChoosePrinter();
    bool HasPrinter() const { return m_dc != nullptr; }
    // Hole mode: the main outline with the part's hole circles (plates);
    // otherwise its outline set.
    void PrintGear(GearSolid& part, bool holeMode);

private:
    void DrawTileMap(int columns, int tile, int rows);
    void DrawOutline(const CArray<GLPoint>& points, double xScale, double yScale,
                     const GLPoint& origin, int pageX, int pageY);
    void MakeHoleCircle(GearSolid& part, double cx, double cy, double diameter);

    CArray<GLPoint> m_pins;
    std::unique_ptr<platform::PrintSurface> m_dc;
    platform::PrintGeometry m_g;
};

namespace tessarina {
// The "1:1 Scale Print" writers: the printer is asked for once per run; after
// a cancelled dialog nothing more is printed.
void PrintPart(GearSolid& part, COutputMan& manager);
void PrintPlate(GearSolid& part, COutputMan& manager);
}  // namespace tessarina
