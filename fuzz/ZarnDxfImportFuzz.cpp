// zarn's DXF import: the group check, then dxflib over the bytes into the
// receiver over an empty drawing. Whatever it holds, nothing of the drawing
// may carry a number that is not finite.
#include <dl_dxf.h>

#include <cmath>
#include <sstream>
#include <string>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/exchange/DXFReader.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/DxfPreScan.h"

namespace {

bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!platform::DxfGroupsAreSound(bytes)) return 0;
    CDrawing drawing;
    CDXFReader reader;
    reader.BeginImport(&drawing);
    std::istringstream stream(bytes);
    DL_Dxf dxf;
    if (dxf.in(stream, &reader)) reader.EndImport();
    for (int i = 0; i < drawing.GetContourCount(); ++i) {
        const VCadContour* c = drawing.GetContour(i);
        for (int k = 0; k < c->GetCount(); ++k) {
            const VCadObject* e = c->GetObject(k);
            for (int n = 0; n < e->GetPointCount(); ++n)
                fuzzing::Require(Finite(e->GetPoint(n)), "an element point is not finite");
        }
    }
    return 0;
}
