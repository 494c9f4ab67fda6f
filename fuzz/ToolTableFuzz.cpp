// The tool library file Tools.dat.
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "main/cam/ToolLibrary.h"
#include "platform/core/File.h"

namespace {

// Reads a tool table from the input, writes it, reads that back and writes again: the two written
// forms must match byte for byte.
std::vector<BYTE> Store(const CArray<CTool>& table)
{
    return fuzzing::Stored([&](CArchive& ar) { tessarin::WriteToolTable(ar, table); });
}

bool Load(std::vector<BYTE> bytes, CArray<CTool>& table)
{
    CMemFile mem(std::move(bytes));
    CArchive ar(&mem, CArchive::load);
    return tessarin::ReadToolTable(ar, table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CArray<CTool> table;
    if (!Load(std::vector<BYTE>(data, data + size), table)) return 0;
    const std::vector<BYTE> once = Store(table);
    CArray<CTool> again;
    fuzzing::Require(Load(once, again), "tool table written is not read back");
    // Comparing with the first save, not with the input, leaves room for input that loads but is
    // written differently.
    fuzzing::Require(Store(again) == once, "tool table changes on its second round");
    return 0;
}
