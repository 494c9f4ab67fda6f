// The DXF shape reader behind spoke, tool and indicator shapes.
#include "fuzz/FuzzTarget.h"
#include "main/exchange/DXFImportAdapter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::ScratchPath("input.dxf");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    CPolylineList list;
    if (!tessarin::ReadDxfPolylines(path.c_str(), list))
        fuzzing::Require(list.GetSize() == 0, "a refused drawing left contours behind");
    return 0;
}
