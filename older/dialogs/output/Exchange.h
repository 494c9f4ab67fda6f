#pragma once
// The exchange outputs of the output run: 2D DXF drawings of parts and plates
// (exact and compensated by half the tool diameter), 3D DXF and STL bodies,
// and the 1:1 print. Every writer takes the part and the output manager; a
// file that cannot be written is told as a status alert naming it, any older
// file stays, and the run goes on.
#include "platform/core/String.h"

class GearSolid;
class COutputMan;

namespace tessarina {

// Rewrites the kernel's drawing at the path (ending ".tmp") into the final
// one: the same path with its trailing ".tmp" made ".dxf". The temporary file
// is deleted. False when it could not be read or the final file could not be
// written (an older final file then stays).
bool PostProcessDxf(const CString& tempPath);

void Export2DDxf(GearSolid& part, COutputMan& manager);
void Export2DDxfComped(GearSolid& part, COutputMan& manager);
void ExportPawlDxf(GearSolid& part, COutputMan& manager);
void ExportPawlCompedDxf(GearSolid& part, COutputMan& manager);
void ExportGrassPawlDxf(GearSolid& part, COutputMan& manager);
void ExportGrassFootDxf(GearSolid& part, COutputMan& manager);
void ExportGrassClawDxf(GearSolid& part, COutputMan& manager);
void ExportGrassCompedDxf(GearSolid& part, COutputMan& manager);
void ExportPlateDxf(GearSolid& part, COutputMan& manager);

// A part's 3D body (or, for a bevel or helical part without one, its mesh)
// and its escapement bodies, each in a file of its own.
void Export3DDxf(GearSolid& part, COutputMan& manager);
void ExportStl(GearSolid& part, COutputMan& manager);

// Fills the output run's writer table with the writers above.
void InstallExchangeWriters();

}  // namespace tessarina
