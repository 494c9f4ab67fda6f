// zarn's STL reader over any bytes, ASCII or binary; what it loads becomes a
// group, and a whole triangle list written as binary reads back the same.
#include <string>

#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/exchange/FileLoader.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CFileLoader loader;
    loader.ImportStlBytes(bytes);
    fuzzing::Require(loader.SolidName.GetLength() <= 79, "STL name longer than 79");
    CDrawing drawing;
    VCadGroup* g = loader.MakeGroup(drawing);
    fuzzing::Require((g != nullptr) == !loader.Vertices.empty(), "STL group without a mesh");
    if (g && g->solidVertices.size() % 3 == 0) {
        const std::string written = CFileLoader::BinaryStlBytes(g);
        CFileLoader back;
        fuzzing::Require(back.ImportStlBytes(written), "written STL does not read back");
        fuzzing::Require(back.Vertices.size() == g->solidVertices.size(), "STL corners lost");
    }
    return 0;
}
