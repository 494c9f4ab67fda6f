// STL files, binary and text: the reader takes a path and decides by content.
#include "fuzz/FuzzTarget.h"
#include "main/app/FileLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::ScratchPath("input.stl");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    CFileLoader loader;
    if (loader.ReadStl(path.c_str())) {
        fuzzing::Require(loader.m_Vertices.GetSize() % 3 == 0, "STL vertices not in triangles");
    }
    return 0;
}
